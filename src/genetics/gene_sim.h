// The frame of the gene-flow simulations (gene drop, chromosome flow):
// founders receive new homologues from the gene pool, descendants empty
// slots, and homologues pass from parents to offspring by Mendelian draws
// down the pedigree, run after run. Each run's measures go to a run file in
// ~/tmp, marked and held as this run's, from which the means and the R
// export are made.
#pragma once

#include "genetics/gene_pool.h"
#include "genetics/genetic_variation.h"
#include "genetics/genetics.h"
#include "genetics/genome_map.h"

#include "udf/file_name.h"
#include "udf/leftovers.h"
#include "udf/write_stream.h"

#include <cstdint>
#include <fstream>
#include <vector>

namespace vek {

struct master_data;
struct pedigree_record;

// The homologue a parent passes on: slot 1 when a fair coin made from two
// outputs of jx_lib::Random's engine (the first the low half) is below 0.5,
// else slot 0. The draw counter does not move.
int Mendelian(const std::vector<std::int32_t>& slots);

class GeneSim : public Genetics {
public:
    // Empties every genome of Animals; runs 1000, title "Genetic
    // simulation", report name "genesim".
    GeneSim();
    // Removes a run file this object made and left behind.
    ~GeneSim() override;

    // Gives every founder of Founders (in view or not) ploidy new homologues
    // per chromosome. False after "No homologues defined" when ploidy x
    // chromosomes x founderCount is 0.
    [[nodiscard]] bool createGenepool();
    // Appends one entry per chromosome of ploidy new homologue ids; the ids
    // of a founder "UNK...", of a group id or of "MULT" are unknown ones.
    // Always true.
    bool createFounderGenome(master_data& record);
    // initializeDescendant for every selected record with an empty genome.
    bool initializeDescendants();
    // One entry per chromosome of ploidy slots -1. Always true.
    bool initializeDescendant(master_data& record);
    // Whether the homologue went to a founder of unknown origin.
    bool isUnknownHomologue(int id) const;
    // living := records that pass inAnalysis.
    void countLiving();

    // Creates ~/tmp when missing and, in it, a run file of a name no other
    // run holds ("vekengine-<report name>-<pid>-XXXXXX.runs", made and held
    // by jx_lib::makeRunFile), opened for binary writing; the run files
    // there of this report name whose run is gone and that nobody holds (a
    // killed run's) are removed first. False after "ERROR: Could not create
    // temporary file "<name>": <reason>" on the error stream.
    [[nodiscard]] bool fileOpen();
    // Closes the run file; always true.
    bool fileClose();
    // Removes the run file this object made, if it is still there.
    void removeRunFile();

    // Living at the monitor date and selected.
    bool inAnalysis(const master_data& animal) override;
    // Slot 0 of every chromosome from the sire and slot 1 from the dam, by
    // Mendel, each unless that parent is the wild pseudo parent (a pseudo
    // founder "WILD<n>" passes its genes). Always true.
    virtual bool inheritance(pedigree_record& record);
    virtual bool samplePedigree() = 0;
    [[nodiscard]] virtual bool simulate() = 0;
    virtual bool runResult() = 0;
    // result := the mean of the run records over runs. The six values are 0
    // and false when the run file cannot be read.
    virtual bool simulationResult();
    // Writes <export folder>/<report name>-all.csv from the run records.
    // False when the run file cannot be read, or after the export's own
    // line when the export cannot be written.
    [[nodiscard]] bool exportToR();

    std::uint64_t founderCount = 0;        // founders in view (the gene drop: whose genes survive)
    GenomeMap genomeMap;                   // chromosomes and ploidy of the simulated genome
    GenePool genePool;                     // every homologue of this simulation
    jx_lib::WriteStream runFile;           // the run file while runs are written
    jx_lib::FileName runFileName;          // ~/tmp/<report name>-XXXXXX.runs once fileOpen made it
    genetic_variation result;              // means of the run records
    std::uint64_t runs = 1000;             // runs asked for
    std::uint64_t living = 0;              // animals that pass inAnalysis
    std::vector<int> unknownHomologues;    // ids given to founders of unknown origin

protected:
    // What both simulations' initialize do first: the founder list when it
    // is empty (coded), the pedigree view, the founders in view
    // (founderCount) and the gene pool (its "No homologues defined" is
    // reported, not returned).
    void prepareFounders();
    // Passes slot 0 of each chromosome from sire and slot 1 from dam (a null
    // parent passes nothing). A parent without that chromosome or slot
    // passes -1 after the same draw, so the draws stay in step.
    void inherit(master_data& child, const master_data* sire, const master_data* dam);
    // Whether a parent of that id passes homologues in inheritance.
    static bool passesGenes(const master_data& parent);
    // Whether the animal's homologues come from its parents: selected, not a
    // pseudo id, and no founder, potential or lost founder at the day.
    static bool receivesGenes(const master_data& animal, std::uint32_t day);
    // Appends one run record when the run file is open.
    void writeRunRecord(const genetic_variation& record);

private:
    std::vector<char> unknownFlag_;  // by homologue id: in unknownHomologues
    bool runFileMade_ = false;       // fileOpen created runFileName's file
    jx_lib::HeldEntry runFileHeld_;  // the run file's lock, marking it as this live run's
};

} // namespace vek
