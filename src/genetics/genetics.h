// The base of every genetic analysis: the two animal filters (who is
// reported on, who opens the pedigree view), an initialize that makes sure
// the population pedigree exists, and the pedigree view that selects the
// living animals of the view together with all their ancestors.
#pragma once

#include "base/vekanalysis.h"
#include "base/vekreport.h"

namespace vek {

struct master_data;

// Sorts the population pedigree (built when empty) by birth, equal birth
// keys in studbook-id order, so the order, and every result computed along
// it, does not depend on the order the records were loaded in or the order
// the pedigree was last left in. pedigreeOrder := SORT_BIRTH.
void sortPedigreeByBirth();
// The same for the animal list's index (built when missing); false after
// "No animals in list" for an empty list.
[[nodiscard]] bool sortIndexByBirth();

class Genetics : public Analysis {
public:
    // Title "Genetic analyses".
    Genetics();
    ~Genetics() override;

    // Analysis::initialize ("No animals in list", false), then builds the
    // population pedigree when it is still empty; true.
    [[nodiscard]] bool initialize() override;
    // Living at the view's monitor date and selected.
    virtual bool inAnalysis(const master_data& animal);
    // Living at the view's monitor date, in the view's taxa, and living in a
    // deme selected in the metapopulation at that date.
    virtual bool inPedigree(const master_data& animal);

    // Clears every selected flag, then selects the animals of the pedigree
    // view and all their ancestors (a pseudo individual selects no parent),
    // leaving the index and the pedigree in birth order. Prints
    // "\tAnimals selected: <n>" whatever the verbose flag. Always true.
    bool pedigreeView();

    ReportWriter writer;  // the XML report frame of the derived analyses
};

} // namespace vek
