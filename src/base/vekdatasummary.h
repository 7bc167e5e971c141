// The studbook summary: a quick count of what the loaded studbook holds -
// living, dead and lost animals, sexes, unknown and group parents, how
// exactly birth and end dates are known, the oldest age seen, breeders and
// animals of wild origin - shown on the console only.
//
// Everything is judged at one reference day: the view's updateDate when
// set, else its monitorDate. An animal born after that day did not exist
// then: it counts as neither living, dead nor lost and has no age, so the
// shares of the first section need not add up to 100%.
#pragma once

#include "base/vekglobal.h"

#include <cstdint>
#include <map>
#include <string>

namespace vek {

class DataSummary {
public:
    DataSummary();
    virtual ~DataSummary() = default;

    // False after "No animals in list" for an empty list; otherwise flags
    // the breeders when the list says they are pending, and true.
    [[nodiscard]] bool initialize();
    // Counts the list's records; pseudo individuals count nowhere. True.
    bool analyse();
    // Shows "Summary of studbook data" with its seven sections (only when
    // verbose).
    void reportConsole() const;

    std::int64_t animalCount = 0;         // records that are no pseudo individual
    std::int64_t livingCount = 0;         // of those, living on the reference day
    std::int64_t deadCount = 0;           // born by the reference day, not living, end not lost to follow-up
    std::int64_t lostCount = 0;           // born by the reference day, not living, end lost to follow-up
    std::int64_t breederCount = 0;        // breeders
    std::int64_t livingBreederCount = 0;  // breeders living on the reference day
    double maxAge = 0;                    // largest age found (days); 0 = none found
    std::string oldestId;                 // id of the first animal of age maxAge; "" = none
    std::map<SEX, std::int64_t> sexCount;                       // animals by sex; female..unknown preset
    std::map<DATE_ACCURACY, std::int64_t> birthAccuracyCount;   // animals by birth accuracy; 0..6 preset
    std::map<DATE_ACCURACY, std::int64_t> deathAccuracyCount;   // the dead (deadCount) by death accuracy; 0..6 preset
    std::int64_t sireOnlyCount = 0;           // sire id begins "UNK", dam id does not
    std::int64_t damOnlyCount = 0;            // dam id begins "UNK", sire id does not
    std::int64_t bothParentsCount = 0;        // both ids begin "UNK"
    std::int64_t multiSireCount = 0;          // sire id names a group
    std::int64_t multiDamCount = 0;           // dam id names a group
    std::int64_t wildOriginCount = 0;         // sire and dam "WILD"
    std::int64_t livingWildOriginCount = 0;   // of those, living on the reference day
    std::int64_t founderCount = 0;            // of those, breeders
    std::int64_t potentialFounderCount = 0;   // of those, living on the reference day and no breeders
};

} // namespace vek
