// The measures of genetic variation that the gene-flow simulations record
// per run and that a set of allele frequencies implies: gene diversity,
// heterozygosity, polymorphism, alleles per locus, genome types and the
// share of known ancestry; and the small rules on one locus's frequency
// list that the genes file and the measures share.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

namespace vek {

// One locus: allele i has frequency element i.
using allele_frequencies = std::vector<double>;
// The loci of a genes file by ascending locus id.
using locus_frequencies = std::map<std::uint64_t, allele_frequencies>;

// Also the record of the simulation run file: 56 bytes, the id, 4 bytes of
// padding, then the six doubles in this order.
struct genetic_variation {
    std::int32_t id = 0;          // ID: the run's year in the gene drop; 0 when unset
    double geneDiversity = 0;     // GENE_DIVERSITY: 1 - sum of squared allele frequencies
    double heterozygosity = 0;    // HETEROZYGOSITY: share of heterozygous animals (or loci)
    double polymorphism = 0;      // POLYMORPHISM: share of polymorphic loci (the gene drop's one locus: 0 or 1)
    double alleles = 0;           // ALLELES: mean alleles per locus (the gene drop: founder alleles retained)
    double genomeTypes = 0;       // GENOME: distinct genotypes present
    double known = 0;             // KNOWN: share of alleles of known ancestry
};
static_assert(sizeof(genetic_variation) == 56, "the run file's record is 56 bytes");

// The six values become 0; id stays.
void resetGeneticVariation(genetic_variation& variation);
// Mean diversity (also heterozygosity), polymorphism and alleles per locus
// over the loci; genome types and known 0. With no locus the quotients are
// NaN.
genetic_variation computeGeneticVariation(const locus_frequencies& loci);
// 0 for exactly one allele, else 1 - sum of squares (1 for an empty list).
double computeLocusGeneDiversity(const allele_frequencies& frequencies);
// False for exactly one allele; else true when no frequency reaches 0.99.
bool isPolymorphic(const allele_frequencies& frequencies);
// Cuts the frequencies down so their running sum never passes 1 and
// appends the rest to 1 as one more allele when it is above the smallest
// normal double. Always true.
bool validateFrequencies(allele_frequencies& frequencies);
// Every frequency becomes 0 (the lists keep their lengths). False for an
// empty map.
bool resetAlleleFrequencies(locus_frequencies& loci);

} // namespace vek
