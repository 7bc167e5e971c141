// Parentage tracing: for every animal whose sire or dam is unknown ("UNK...")
// or recorded only as a group ("MULT", "COLONY", ...), the animals that could
// have been that parent - of the right sex, alive and of reproductive age
// when it was conceived (sires) or born (dams), and as a rule at its birth
// site - written as an XML report "parents-<sex>.xml" in the report folder,
// with a summary of how many animals lack which parent.
#pragma once

#include "base/vekanalysis.h"
#include "base/vekanimals.h"
#include "base/vekreport.h"

#include <cstdint>

namespace vek {

class TraceParents : public Analysis {
public:
    // title "Possible parents", reportName "parents", counters 0.
    TraceParents();
    ~TraceParents() override;

    // False after "No animals in list" for an empty list. Otherwise builds
    // the index when there is none, sorts it by birth and every animal's
    // events by date, sets the counters to 0 and is true.
    [[nodiscard]] bool initialize() override;
    // Writes the report: one ANIMAL block per traced animal in birth order
    // with its SIRE and DAM candidates, then SUMMARY and the footer. Leaves
    // the index in id order and rebuilds a pedigree that existed. A report
    // file that cannot be created is said by the writer; the trace still runs
    // and is true. False when an interrupt stopped it: the cut report is
    // given up.
    bool trace();
    // Write the SIRE (DAM) block of every candidate parent of the animal and
    // return their number. Only places other than the birth site are ruled
    // out by sameLocation. An animal without a birth date has no candidates.
    std::uint64_t trackSire(master_data& animal, bool sameLocation);
    std::uint64_t trackDam(master_data& animal, bool sameLocation);
    // The SUMMARY block: the list's size and the five counters.
    void writeUnknownCount();

    ReportWriter reportWriter;          // owned; writes the report
    std::uint64_t sireOnlyCount = 0;    // traced animals whose sire id only begins "UNK"
    std::uint64_t damOnlyCount = 0;     // traced animals whose dam id only begins "UNK"
    std::uint64_t bothParentsCount = 0; // traced animals whose sire and dam ids both begin "UNK"
    std::uint64_t multiSireCount = 0;   // traced animals whose sire id names a group
    std::uint64_t multiDamCount = 0;    // traced animals whose dam id names a group

private:
    // The candidates of one parent: of that sex, living on the limit day, at
    // the birth site when asked, aged within the sex's reproductive ages at
    // the animal's birth. Writes a block named element for each.
    std::uint64_t track(const master_data& animal, SEX sex, std::uint32_t limit, bool sameLocation,
                        const char* element);
};

} // namespace vek
