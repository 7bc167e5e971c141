// What the studbook summary and the parentage tracing share: which parents
// of an animal are unknown ("UNK", "UNKM", "UNKF" and every id beginning
// "UNK") and how such animals are counted.
#pragma once

#include "base/vekanimals.h"

#include <string>

namespace vek {

inline bool isUnknownParent(const std::string& id)
{
    return id.compare(0, UNKNOWN_PARENT.size(), UNKNOWN_PARENT) == 0;
}

// One more in the count of what the animal lacks: both parents, only the
// sire or only the dam; nothing when both are known.
template <typename Count>
void countUnknownParents(const master_data& animal, Count& bothParents, Count& sireOnly, Count& damOnly)
{
    const bool sireUnknown = isUnknownParent(animal.sire);
    const bool damUnknown = isUnknownParent(animal.dam);
    if (sireUnknown && damUnknown)
        ++bothParents;
    else if (sireUnknown)
        ++sireOnly;
    else if (damUnknown)
        ++damOnly;
}

} // namespace vek
