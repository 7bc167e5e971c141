// Kinship of the animals of the pedigree view and their ancestors, and the
// measures a breeding programme is managed by: each animal's mean kinship
// with the living descendants, the group's mean kinship, gene diversity,
// heterozygosity, average inbreeding and founder genome equivalents, the
// founders' contributions, and the kinship of every male-female pair. The
// relationship matrix is never held: every value comes from products of it
// with a vector (genetics/relationship.h), so memory stays linear.
#pragma once

#include "base/vekglobal.h"
#include "genetics/additive_matrix.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vek {

class KinshipMatrix : public AdditiveMatrix {
public:
    // Title "Mean kinship", report name "mean_kinship".
    KinshipMatrix();
    ~KinshipMatrix() override;

    // AdditiveMatrix::initialize (false after "No animals in list"), then
    // the pedigree view; true.
    [[nodiscard]] bool initialize() override;
    // createList, then validate (its line is the only sign of an empty
    // view). Always true.
    bool createMatrix();
    // The inbreeding of every entry and who is in analysis and in the
    // descendant population D (in analysis, a known parent, not pseudo).
    // False after "Relationship matrix has no data" when the list holds no
    // entry besides the placeholder, and false when an interrupt stopped it.
    [[nodiscard]] bool computeMatrix() override;

    // Writes founders-indiv-all.csv (individual) or founders-group-all.csv
    // into the export folder and stores each founder's contribution,
    // fraction and descendants in Founders, where the founders the files
    // show, and only they, are in view. False after "Cannot open
    // <path>", or after "No founders" (file written) when no founder list
    // can be built; false, writing no file and storing nothing, when an
    // interrupt stopped it.
    [[nodiscard]] bool founderRepresentation(bool individual);
    // Mean kinship of every entry in analysis and the group measures; with
    // no descendant they are NaN. False only before computeMatrix.
    bool meanKinship();
    // Orders the list (after the placeholder) by mean kinship, equal values
    // by studbook id, and writes mean_kinship.csv. False after
    // "Cannot open <path>", and false when an interrupt stopped the writing
    // (the file is then given up).
    [[nodiscard]] bool kinshipList();
    // Writes mating_table.csv: the kinship of every female and male in
    // analysis. False after "Cannot open <path>", and false when an
    // interrupt stopped the writing (the file is then given up).
    [[nodiscard]] bool matingMatrix();
    // The summary and the ten lowest mean kinships of each sex on standard
    // output, whatever the verbose flag; then the founder table (verbose).
    void reportConsole() override;
    void reportSex(SEX sex);
    // founders.xml in the report folder.
    void reportXml() override;

    // The relationship core of the list, by row; empty before computeMatrix.
    const Relationship& relationship() const { return relationship_; }

    std::uint64_t populationSize = 0;  // entries in analysis (placeholder excluded)
    std::uint64_t descendants = 0;     // size N of the descendant population D
    double groupKinship = 0;           // mean kinship of D
    double averageInbreeding = 0;      // mean F of D

private:
    // 1 for the rows in D, 0 elsewhere.
    std::vector<double> descendantVector() const;

    Relationship relationship_;          // the pedigree of the list by row
    std::vector<char> inAnalysis_;       // by row: inAnalysis of the entry's animal
    std::vector<char> inDescendants_;    // by row: the entry belongs to D
    std::vector<char> pseudo_;           // by row: a pseudo individual
    bool computed_ = false;              // computeMatrix has run on the current list
};

} // namespace vek
