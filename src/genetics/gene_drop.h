// The gene drop: every founder gets two alleles of its own at one locus,
// the alleles are dropped down the pedigree many times over, and each run
// counts what the living descendants kept: gene diversity, heterozygosity,
// the founder alleles retained and whether the locus stays polymorphic,
// genotype classes, the share of known ancestry, and the copies of each
// founder's alleles, from which the founders' contributions are made.
#pragma once

#include "genetics/gene_sim.h"

#include "stat/frequency.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace vek {

class GeneDrop : public GeneSim {
public:
    // Title "GeneDrop analyses", report name "genedrop"; one chromosome
    // (id 1, no loci), ploidy 2, runs 1000.
    GeneDrop();
    ~GeneDrop() override;

    // Genetics::initialize ("No animals in list", false); the founder list
    // when it is empty; the pedigree view; founders in view; gene pool,
    // descendants, tables, living and the inheritance order. True.
    [[nodiscard]] bool initialize() override;
    // homologueFrequency: n classes of 0; homologueCopies: n zeros; no
    // allele counted as retained.
    bool initializeFrequency(unsigned long n);
    // Not a pseudo id, founder, potential or lost founder, living at the
    // monitor date, selected.
    bool inAnalysis(const master_data& animal) override;
    // One run of Mendelian inheritance down the pedigree in birth order, for
    // every selected animal that is not a pseudo id nor a founder of any
    // kind. Always true.
    bool samplePedigree() override;
    // One run's counts over the living analysed animals and its run record:
    // ALLELES the distinct founder alleles present, POLYMORPHISM 1 when that
    // is more than one, else 0. Always true.
    bool runResult() override;
    // Contribution n / (2 runs) and fraction n / total of every founder from
    // the copies n of its two alleles over all runs; a founder with none
    // leaves the view. founderCount := founders still in view.
    void founderRepresentation();
    // False after "No genepool with homologues was created", or, before any
    // run, after the export's "no export folder" line. Otherwise the runs,
    // the founder contributions, the summary (verbose), genedrop-all.csv;
    // no run file is left. True.
    [[nodiscard]] bool simulate() override;
    // The report frame without results.
    void reportXml() override;
    // simulationResult, then the summary on standard output.
    void reportConsole() override;

    // Copies of each genotype (lower|higher id) in the last run; those
    // present only.
    std::map<std::string, std::uint64_t> genotypeCounts() const;
    // The runs work on their own copy of the genomes: loadGenomes takes
    // every animal's two slots from Animals (initialize does), storeGenomes
    // puts the last run's back (simulate does at its end).
    void loadGenomes();
    void storeGenomes();

    std::vector<jx_lib::frequency_class> homologueFrequency;  // by homologue id: copies and frequency in the last run
    std::vector<std::uint64_t> homologueCopies;               // by homologue id: copies over all runs

private:
    // A position in genomes_ that passes nothing and takes no draw.
    static constexpr std::uint32_t kNoParent = 0xFFFFFFFFu;

    // One animal of the inheritance order, by positions in genomes_.
    struct drop_step {
        std::uint32_t child = 0;         // the animal receiving homologues
        std::uint32_t sire = kNoParent;  // kNoParent: passes nothing (the wild pseudo parent)
        std::uint32_t dam = kNoParent;   // kNoParent: passes nothing
    };

    // The ordered pair of ids as one key: lower in the high word.
    static std::uint64_t genotypeKey(std::int32_t lower, std::int32_t higher);
    // Counts the genotype in this run's table; true the first time this run.
    bool countGenotype(std::uint64_t key);

    std::vector<drop_step> order_;                  // samplePedigree's animals, in pedigree order
    std::vector<master_data*> holders_;             // the animal of each genomes_ position (null: the empty pair)
    std::vector<std::int32_t> genomes_;             // two slots per holder: the drop order first, then the others
    std::vector<std::uint32_t> analysed_;           // genomes_ positions of the animals that pass inAnalysis
    std::vector<std::int32_t> usedHomologues_;      // homologueFrequency entries counted this run
    std::vector<std::uint32_t> alleleStamps_;       // by homologue id: the stamp of the last run it was present in
    // This run's genotype classes: open addressing over the ordered pairs,
    // an entry belonging to the run whose stamp it carries.
    std::vector<std::uint64_t> genotypeKeys_;
    std::vector<std::uint32_t> genotypeCopies_;
    std::vector<std::uint32_t> genotypeStamps_;
    std::uint32_t stamp_ = 0;          // the current run's stamp
    std::uint64_t genotypeTypes_ = 0;  // genotype classes counted this run
};

} // namespace vek
