// Shared by the gene-flow tests: a parent made the wild pseudo parent after
// loading. The loader never leaves one wild parent beside a known one (it
// makes a pseudo founder "P<id>" of it), so a fixture of that kind is made
// by hand; the pedigree is rebuilt on the next initialize.
#pragma once

#include "genetics_test_support.h"

namespace genetics_test {

inline void makeWildParent(const std::string& id, bool sire)
{
    vek::master_data& record = animal(id);
    (sire ? record.sire : record.dam) = vek::WILD_PARENT;
    vek::Animals.pedigree.clear();
    vek::Animals.pedigreeOrder = vek::SORT_NONE;
}

} // namespace genetics_test
