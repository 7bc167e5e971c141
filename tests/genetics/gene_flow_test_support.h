// Shared by the gene-flow tests: their two pedigrees, and a parent made the
// wild pseudo parent after loading. The loader never leaves one wild parent
// beside a known one (it makes a pseudo founder "P<id>" of it), so a
// fixture of that kind is made by hand; the pedigree is rebuilt on the next
// initialize.
#pragma once

#include "genetics_test_support.h"

namespace genetics_test {

// Two dead wild founders and their four living offspring.
inline const char* const kFullSibs = R"(
    S WILD WILD M 1990-01-01 2000-01-01
    D WILD WILD F 1990-01-01 2000-01-01
    k1 S D M 1995-01-01
    k2 S D F 1995-01-01
    k3 S D M 1996-01-01
    k4 S D F 1996-01-01)";

// Founders dead and living, a potential and a lost founder, full-sib and
// father-daughter matings, dead animals between founders and the living;
// nobody has exactly one wild parent.
inline const char* const kPedigree = R"(
    F1 WILD WILD M 1990-01-01 2000-01-01
    F2 WILD WILD F 1990-01-01 2001-01-01
    F3 WILD WILD M 1990-01-01 2002-01-01
    F4 WILD WILD F 1990-01-01 2003-01-01
    F5 WILD WILD M 1990-01-01
    F6 WILD WILD F 1990-01-01 2000-01-01
    F7 WILD WILD M 2005-01-01
    F8 WILD WILD F 1990-01-01 1995-01-01
    a1 F1 F2 M 1995-01-01 2010-01-01
    a2 F1 F2 F 1995-01-01 2012-01-01
    a3 F3 F4 F 1996-01-01
    a4 F3 F4 M 1996-01-01 2005-01-01
    a5 F5 F6 F 1997-01-01 2015-01-01
    b1 a1 a3 M 2000-01-01
    b2 a1 a3 F 2000-01-01 2018-01-01
    b3 a4 a2 F 2001-01-01
    b4 a4 a5 M 2002-01-01
    b5 F5 a2 F 2003-01-01
    c6 a1 b2 F 2005-01-01
    c1 b1 b3 F 2006-01-01
    c2 b1 b2 M 2007-01-01
    c3 b4 b5 F 2008-01-01
    c4 b4 c1 F 2012-01-01
    c5 c2 c3 M 2013-01-01)";

// The parent of that side of the animal becomes WILD.
inline void makeWildParent(const std::string& id, bool sire)
{
    vek::master_data& record = animal(id);
    (sire ? record.sire : record.dam) = vek::WILD_PARENT;
    vek::Animals.pedigree.clear();
    vek::Animals.pedigreeOrder = vek::SORT_NONE;
}

} // namespace genetics_test
