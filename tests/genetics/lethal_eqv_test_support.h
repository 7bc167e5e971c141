// The studbook of the inbreeding-depression tests: matings that give births
// of F 0, 0.125 (half sibs), 0.25 (full sibs) and, from inbred parents,
// 0.375, with deaths around the 30-day survival age. The period ends on
// 2020-01-01.
//
//   founders 1 M, 2 F, 3 M, 4 F, 5 M (wild-born, 1990)
//   F 0      10 11 (1 x 2), 12 15 (3 x 4), 13 (1 x 4), 14 (3 x 4, died at 19 days);
//            40 42 (12 x 11), 41 (lost to follow-up the day after birth);
//            71 (12 x an unknown dam); 70 (both parents unknown: never counts)
//   F 0.25   20 23 (10 x 11), 21 died at exactly 30 days, 22 at 31 days;
//            60 born 17 days before the period ends: too late to count
//   F 0.125  30 31 (10 x 13, half sibs), both died young
//   inbred parents: 50 (20 x 15, sire inbred), 51 (5 x 23, dam inbred),
//            52 (20 x 23, both inbred, F 0.375)
#pragma once

#include "genetics_test_support.h"

#include "genetics/additive_matrix.h"

namespace lethal_test {

using namespace genetics_test;

inline const char* const kStudbook = R"(
    1  WILD WILD M 1990-01-01
    2  WILD WILD F 1990-01-01
    3  WILD WILD M 1990-01-01
    4  WILD WILD F 1990-01-01
    5  WILD WILD M 1990-01-01
    10 1    2    M 1995-01-01
    11 1    2    F 1995-01-01
    12 3    4    M 1995-01-01
    13 1    4    F 1995-01-01
    14 3    4    F 1995-01-01 1995-01-20
    15 3    4    F 1995-01-01
    20 10   11   M 2000-01-01
    21 10   11   F 2000-01-01 2000-01-31
    22 10   11   F 2000-01-01 2000-02-01
    23 10   11   F 2000-01-01
    30 10   13   F 2001-01-01 2001-01-11
    31 10   13   M 2001-01-01 2001-01-06
    40 12   11   M 2002-01-01
    41 12   11   F 2002-01-01 2002-01-02
    42 12   11   M 2002-01-01
    50 20   15   M 2005-01-01
    51 5    23   M 2005-01-01
    52 20   23   F 2005-01-01
    60 10   11   M 2019-12-15
    70 UNK  UNK  F 2003-01-01
    71 12   UNK  F 2003-01-01)";

// Loads the studbook and sets the period's end; with `inbreeding` also
// computes every F as the inbreeding command does.
inline void loadStudbook(bool inbreeding)
{
    loadAnimals(kStudbook);
    animal("41").death.type = vek::MOVE_LOST;
    vek::View.endDate = day("2020-01-01");
    if (!inbreeding)
        return;
    vek::InbreedingMatrix matrix;
    VerboseGuard quiet(false);
    bool ok = false;
    (void)capture([&] { ok = matrix.initialize() && matrix.createList() && matrix.computeMatrix(); });
    ASSERT_TRUE(ok);
}

} // namespace lethal_test
