// Founder lineages: every animal's set of founder lines (one bit of its
// 256-bit lineage set per coded founder in view, flowing down the pedigree
// as the union of the parents' sets), and the lineage report, which lists
// for each living animal its lines and the living breeding-age animals of
// the opposite sex that carry another set.
#pragma once

#include "genetics/genetics.h"

#include <string>

namespace vek {

struct master_data;
struct pedigree_record;

class Lineage : public Genetics {
public:
    // Title "Blood lineages", report name "lineages" without the sex part.
    Lineage();
    ~Lineage() override;

    // Genetics::initialize: false after "No animals in list".
    [[nodiscard]] bool initialize() override;
    // Builds the founder list when it is empty, selects the pedigree view,
    // codes the founders in view (founder k gets bit k) and passes the sets
    // down the pedigree in birth order. Expects every lineage set empty
    // (the caller runs Animals.clearLineages first). False after
    // "No founders", "No founders in view." or "Too many founders." (more
    // than 255 in view); the sets are then unchanged. False, the sets part
    // passed on, when an interrupt stopped it. Prints "Pedigree view" and
    // the selection count whatever the verbose flag.
    [[nodiscard]] bool analyse();
    // One PARTNER element per living, opposite-sex, breeding-age animal of
    // the view's taxa whose set differs from the focal animal's.
    void findPartner(const master_data& focal);
    // Opens lineages.xml in the report folder and writes its head. False,
    // writing nothing, after "cannot write "lineages.xml": no report folder
    // (REPORT_PATH)" for an empty folder or the report frame's line when the
    // file cannot be created.
    [[nodiscard]] bool openFile();
    // Closes ANALYSIS and the file; the report has no footer. True.
    bool closeFile();
    // The whole report: the head, then one ANIMAL block per living animal
    // that is not a pseudo record, in the order the list stores them.
    void reportXml() override;

    bool usePedigreeView = true;  // select the pedigree view; false selects every animal
};

// One step of the downward pass: an animal that is selected, not a pseudo
// record and not born to WILD x WILD (the founders and potential founders,
// which keep their own bit) gets the union of its parents' sets.
void inheritLineage(pedigree_record& entry);
// The set as 256 characters '0' and '1', bit 255 first.
std::string getBinaryLineage(const master_data& animal);
// The founder codes of the set bits from bit 0 up, joined by ':'; "" for
// an empty set. A bit without a coded founder (the list was rebuilt since)
// gives no code.
std::string getCharLineage(const master_data& animal);
// "ID #<id, 8 wide> : <codes>" for a selected animal, when verbose.
void listLineage(const master_data& animal);

} // namespace vek
