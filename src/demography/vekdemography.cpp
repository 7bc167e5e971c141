// The demography base: construction and the one test of whether an animal
// takes part, which every demographic analysis starts its own test with.
#include "demography/vekdemography.h"

#include "base/vekanimals.h"
#include "base/vekfilter.h"
#include "base/veknames.h"
#include "base/vekusefilter.h"

namespace vek {

Demography::Demography()
{
    title = "Demography";
}

Demography::~Demography() = default;

bool inDemographyView(const master_data& animal)
{
    // The maternal generation, not the average one, decides.
    constexpr std::size_t kMaternal = 2;
    return !isPseudoIndividual(animal.id) &&
           isInGeneration(static_cast<double>(animal.generation[kMaternal]), View.lowGeneration,
                          View.highGeneration) &&
           isInFcoef(animal.inbreeding, View.lowInbreeding, View.highInbreeding) && isInTaxonView(animal) &&
           isInUserView(animal);
}

bool Demography::inAnalysis(const master_data& animal)
{
    return inDemographyView(animal);
}

bool Demography::updateLifeHistory()
{
    return true;
}

} // namespace vek
