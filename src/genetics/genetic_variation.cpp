// The variation a set of allele frequencies implies, and the completion of
// a locus's frequencies read from a genes file: a list that falls short of
// 1 gets one more allele carrying the rest, one that passes 1 is cut.
#include "genetics/genetic_variation.h"

#include <algorithm>
#include <limits>

namespace vek {

namespace {

constexpr double kPolymorphic = 0.99;  // a locus whose commonest allele reaches this is not polymorphic

} // namespace

void resetGeneticVariation(genetic_variation& variation)
{
    variation.geneDiversity = 0;
    variation.heterozygosity = 0;
    variation.polymorphism = 0;
    variation.alleles = 0;
    variation.genomeTypes = 0;
    variation.known = 0;
}

double computeLocusGeneDiversity(const allele_frequencies& frequencies)
{
    if (frequencies.size() == 1)
        return 0;
    double squares = 0;
    for (double p : frequencies)
        squares += p * p;
    return 1.0 - squares;
}

bool isPolymorphic(const allele_frequencies& frequencies)
{
    if (frequencies.size() == 1)
        return false;
    return std::none_of(frequencies.begin(), frequencies.end(), [](double p) { return p >= kPolymorphic; });
}

genetic_variation computeGeneticVariation(const locus_frequencies& loci)
{
    genetic_variation result;
    double diversity = 0, polymorphic = 0, alleles = 0;
    for (const auto& [id, frequencies] : loci) {
        diversity += computeLocusGeneDiversity(frequencies);
        if (isPolymorphic(frequencies))
            polymorphic += 1;
        alleles += static_cast<double>(frequencies.size());
    }
    const double count = static_cast<double>(loci.size());
    result.geneDiversity = diversity / count;
    result.heterozygosity = diversity / count;
    result.polymorphism = polymorphic / count;
    result.alleles = alleles / count;
    return result;
}

bool validateFrequencies(allele_frequencies& frequencies)
{
    double sum = 0;
    for (double& p : frequencies) {
        if (sum + p > 1.0)
            p = 1.0 - sum;
        sum += p;
    }
    if (1.0 - sum > std::numeric_limits<double>::min())
        frequencies.push_back(1.0 - sum);
    return true;
}

bool resetAlleleFrequencies(locus_frequencies& loci)
{
    if (loci.empty())
        return false;
    for (auto& [id, frequencies] : loci)
        std::fill(frequencies.begin(), frequencies.end(), 0.0);
    return true;
}

} // namespace vek
