// The chromosome flow: founder homologues carry real alleles, drawn locus by
// locus from the genes file's frequencies, along the chromosomes of the
// genome map, and pass down the pedigree by Mendel or, with crossing over
// on, by a four-strand meiosis with recombination between neighbouring
// loci. Each run prints the heterozygosity of the founder generation; no
// file is written.
#pragma once

#include "genetics/gene_sim.h"
#include "genetics/source_genes.h"

#include <cstdint>
#include <vector>

namespace vek {

// Haldane's map function: the recombination fraction of a distance in
// centimorgan, 0.5 (1 - exp(-2 d / 100)).
double MorganToFrequency(double distance);

class ChromoFlow : public GeneSim {
public:
    // Title "Chromoflow simulation", report name "chromoflow"; ploidy 2,
    // crossing over off, runs 1000.
    ChromoFlow();
    ~ChromoFlow() override;

    // Refuses, with one line naming the file, a genome map not numbered as
    // the flow addresses it or not diploid, and a genes file with a number
    // that is none or a locus of too many alleles. Then Genetics::initialize
    // ("No animals in list", false), the founder list when empty, the
    // pedigree view, the gene pool, founder homologues sized to their
    // chromosomes and the descendants. True.
    [[nodiscard]] bool initialize() override;
    // initializeHomologue on every slot of every founder. Always true.
    bool initializeFounders();
    // Appends one allele 0 per locus of the chromosome; false, nothing
    // appended, for a chromosome without loci.
    bool initializeHomologue(homologue& alleles, unsigned long key);
    // Does nothing. Always true.
    bool initializeAlleleFrequencies();
    // sampleAlleles on every slot of every founder. Always true.
    bool sampleFounderAlleles();
    // One drawn allele per locus; false for a chromosome without loci or an
    // empty homologue.
    bool sampleAlleles(homologue& alleles, unsigned long key);
    // Slot 0 from the sire, slot 1 from the dam, each chromosome by Mendel or
    // crossOver4Strands; a parent whose slots hold -1 passes -1. Always true.
    bool inheritance(pedigree_record& record) override;
    // The homologue passed on by one meiosis of four strands; a new one in
    // the gene pool when a crossover took place.
    int crossOver4Strands(const std::vector<std::int32_t>& parent, unsigned long key);
    // The same with two strands exchanging single loci.
    int crossOver2Strands(const std::vector<std::int32_t>& parent, unsigned long key);
    // One run of inheritance down the pedigree. Always true.
    bool samplePedigree() override;
    // "Initial heterozygoty in founder population: <h>" on standard output
    // once generation numbers are known. Always true.
    bool runResult() override;
    // Does nothing. Always true.
    bool simulationResult() override;
    // Every run: founder alleles, inheritance, result. Always true.
    [[nodiscard]] bool simulate() override;

    SourceGenes sourceGenes;    // the genes file's frequencies
    bool crossingOver = false;  // four-strand meiosis instead of plain Mendel; nothing sets it

private:
    // Calls visit(homologue, chromosome key) for every homologue of every
    // founder of the list, in list order, chromosome by chromosome.
    template <typename Visit>
    void visitFounderHomologues(Visit visit);
    // The chromosome under the key, added empty when the map lacks it.
    chromosome_map& chromosome(unsigned long key);
    // Whether both slots name homologues of at least n alleles.
    bool holdsAlleles(const std::vector<std::int32_t>& parent, std::size_t n) const;
};

} // namespace vek
