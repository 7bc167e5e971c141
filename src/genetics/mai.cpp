// The rotation of maximum avoidance of inbreeding. With n = 2^k groups every
// group sends its breeders 1, 2, 4, ... 2^(k-1) groups on in successive
// generations, so no two animals share an ancestor for k + 1 generations;
// after that the coefficient starts at 1 / 2^(k+2) and rises by 1 / 2^(k+3)
// a generation. For n not a power of two k is log2(n) truncated.
#include "genetics/mai.h"

#include "udf/jx_console.h"

#include <bit>
#include <cmath>
#include <sstream>
#include <string>

namespace vek {

namespace {

// log2(n) truncated; 0 for n below 2, where the logarithm gives no cycle.
std::uint64_t cycleOf(std::uint64_t groups)
{
    return groups < 2 ? 0 : static_cast<std::uint64_t>(std::bit_width(groups) - 1);
}

// 1 / 2^e.
double inversePower(std::uint64_t e)
{
    return std::ldexp(1.0, -static_cast<int>(e));
}

} // namespace

MAI::MAI() : MAI(8, 3) {}

MAI::MAI(std::uint64_t groups) : MAI(groups, 3) {}

MAI::MAI(std::uint64_t groups, std::uint64_t generations)
    : generations(generations), groups(groups), cycle(cycleOf(groups)), lastWithoutInbreeding(cycle + 1)
{
}

double MAI::getFc(std::uint64_t generation) const
{
    const std::uint64_t c = lastWithoutInbreeding;
    if (generation <= c)
        return 0.0;
    return inversePower(c + 1) + static_cast<double>(generation - c - 1) * inversePower(c + 2);
}

std::uint64_t MAI::disperse(std::uint64_t group, std::uint64_t generation) const
{
    if (generation == 0 || cycle == 0)
        return group;
    const std::uint64_t target = group + (std::uint64_t{1} << ((generation - 1) % cycle));
    return target > groups ? target % groups : target;
}

void MAI::info() const
{
    std::ostringstream s;
    s << "Information on MAI scheme\n"
      << "-------------------------\n"
      << "Groups     : " << groups << '\n'
      << "MAI cycle  : " << cycle << '\n'
      << "F[min]     : " << inversePower(lastWithoutInbreeding + 1) << '\n'
      << "F rate     : " << inversePower(lastWithoutInbreeding + 2) << '\n';
    jx_lib::display(s.str());
}

namespace {

void writeScheme(std::ostringstream& s, const MAI& scheme, std::uint64_t generation)
{
    for (std::uint64_t g = 1; g <= scheme.groups; ++g)
        s << "group #" << g << " => " << scheme.disperse(g, generation) << '\n';
}

} // namespace

void MAI::listGenerationScheme(std::uint64_t generation) const
{
    std::ostringstream s;
    writeScheme(s, *this, generation);
    jx_lib::display(s.str());
}

void MAI::listFuture() const
{
    std::ostringstream s;
    for (std::uint64_t t = 1; t <= generations; ++t) {
        s << "GENERATION #" << t << '\n';
        writeScheme(s, *this, t);
    }
    jx_lib::display(s.str());
}

double computeInbreedingMAI(std::uint64_t groups, std::uint64_t generation)
{
    return MAI(groups).getFc(generation);
}

} // namespace vek
