// Whether the values the view can bound have been computed for the loaded
// studbook. The view's generation and inbreeding tests pass an animal
// without a value, and a load leaves every real animal without one, so
// before the computation such a view would select everything while its
// reports name the bounds: the commands that read the view ask here first.
//
// A computation leaves an animal without its value where it cannot reach
// the animal's parents first (compute generation, for a dam born after her
// offspring), so one real animal with a value tells that the values were
// computed, for the generation numbers and the inbreeding coefficients
// alike.
#include "base/vekusefilter.h"

#include "base/vekerror.h"
#include "base/vekfilter.h"

#include <algorithm>
#include <cmath>

namespace vek {
namespace {

bool hasGeneration(const master_data& animal)
{
    return std::any_of(animal.generation.begin(), animal.generation.end(), [](float g) { return !std::isnan(g); });
}

bool hasInbreeding(const master_data& animal)
{
    return !std::isnan(animal.inbreeding);
}

// Whether an animal that is not a pseudo individual has the value; false
// after "<what> have not been computed: compute <command> first" otherwise.
bool computed(bool (*has)(const master_data&), const std::string& what, const std::string& command)
{
    const auto real = [has](const master_data& animal) { return !isPseudoIndividual(animal.id) && has(animal); };
    if (std::any_of(Animals.records.begin(), Animals.records.end(), real))
        return true;
    return !vekError(what + " have not been computed: compute " + command + " first");
}

// Two NaN bounds admit every value.
bool bounded(double lower, double upper)
{
    return !std::isnan(lower) || !std::isnan(upper);
}

} // namespace

bool generationsComputed()
{
    return computed(hasGeneration, "Generation numbers", "generation");
}

bool inbreedingComputed()
{
    return computed(hasInbreeding, "Inbreeding coefficients", "inbreeding");
}

bool viewValuesComputed()
{
    // Without animals the command says so itself.
    if (Animals.records.empty())
        return true;
    if (bounded(View.lowGeneration, View.highGeneration) && !generationsComputed())
        return false;
    return !bounded(View.lowInbreeding, View.highInbreeding) || inbreedingComputed();
}

} // namespace vek
