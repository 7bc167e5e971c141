// Shared fixture of the studbook model's tests: the process-wide objects put
// back to their freshly loaded state before each test, and a studbook built
// from a table that can be read like a pedigree drawing.
#pragma once

#include "base/vekanimals.h"
#include "base/vekpopulation.h"
#include "base/vekstudbook.h"
#include "base/vektaxon.h"
#include "base/vekuserdata.h"
#include "udf/jx_datetime.h"

#include "support/console_checks.h"
#include "support/test_home.h"
#include "support/verbose_guard.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace base_test {

using vek_test::capture;
using vek_test::Captured;
using vek_test::VerboseGuard;

// Every process-wide object of the model as the loaded library left it.
inline void resetModel()
{
    vek::Animals.clearStudbook();
    vek::Animals.pedigreeOrder = vek::SORT_NONE;
    vek::Animals.maxGeneration = 0;
    vek::MetaPop.clear();
    vek::Management.programs.clear();
    vek::Subspecies = vek::SubTaxa();
    vek::user_field_list.clear();
    vek::Book = vek::Studbook();
}

// Day number of an ISO date; "-" is no date (0).
inline unsigned day(const std::string& iso)
{
    if (iso == "-")
        return 0;
    return static_cast<unsigned>(jx_lib::dateToJulian(iso) / jx_lib::MS_PER_DAY);
}

// Loads the animal list as the studbook reader does: the pseudo parents
// first, then each row through initializeMaster, checkPseudoFounder and
// addMaster. One row per line: id, sire, dam, sex (M, F or U), birth date
// (ISO or "-") and taxon ("-" for generic); a taxon is added to Subspecies.
inline void loadAnimals(const std::string& table)
{
    std::istringstream lines(table);
    std::vector<std::string> rows;
    for (std::string line; std::getline(lines, line);)
        if (line.find_first_not_of(" \t") != std::string::npos)
            rows.push_back(line);
    vek::Animals.clearStudbook();
    (void)vek::Animals.initialize(rows.size());
    for (const std::string& line : rows) {
        std::istringstream fields(line);
        std::string id, sire, dam, sex, birth, taxon;
        fields >> id >> sire >> dam >> sex >> birth >> taxon;
        vek::master_data r{};
        vek::initializeMaster(r);
        r.id = id;
        r.sire = sire;
        r.dam = dam;
        r.sex = sex == "M" ? vek::SEX_MALE : sex == "F" ? vek::SEX_FEMALE : vek::SEX_UNKNOWN;
        r.origin = sire == "WILD" && dam == "WILD" ? vek::ORIGIN_WILD : vek::ORIGIN_CAPTIVE;
        r.birth.date = day(birth);
        if (taxon != "-")
            r.taxon = vek::Subspecies.taxa.insert(taxon).first;
        (void)vek::Animals.checkPseudoFounder(r);
        vek::Animals.addMaster(r);
    }
}

// The fixture studbook: three generations below wild-caught founders.
//
//   10 x 11 -> 20, 21     10 x 12 -> 22     WILD x 12 -> 23 (sire becomes P12)
//   20 x 21 -> 30         21 x 22 -> 31 (a female sire and a male dam)
//   22 x 23 -> 32 (birth date unknown)      20 x 99 -> 33 (dam 99 is missing)
//   20 x UNK -> 34 (twice: a duplicate id)  30 x 23 -> 35 (born before its sire)
//   20 x 23 -> 36 (born on its dam's birthday)
//   30 x 33 -> 40
//
// The founders 10 and 11 are of taxon a, 12 of taxon b.
inline const char* const kFixture = R"(
10  WILD  WILD  M  1990-04-01  a
11  WILD  WILD  F  1991-06-15  a
12  WILD  WILD  F  1992-01-20  b
20  10    11    M  1995-03-01  -
21  10    11    F  1995-03-01  -
22  10    12    M  1996-07-07  -
23  WILD  12    F  1997-02-02  -
30  20    21    M  2000-01-01  -
31  21    22    F  2001-05-05  -
32  22    23    M  -           -
33  20    99    F  2002-08-08  -
34  20    UNK   M  2003-03-03  -
34  20    UNK   F  2003-03-03  -
35  30    23    M  1999-12-31  -
36  20    23    F  1997-02-02  -
40  30    33    M  2005-06-01  -
)";

// The ids of a list of handles, joined by blanks.
inline std::string idsOf(const std::vector<vek::master_data*>& handles)
{
    std::string out;
    for (const vek::master_data* r : handles)
        out += (out.empty() ? "" : " ") + r->id;
    return out;
}

// The ids of the records passing a test, in list order.
template <typename Test>
std::string idsWhere(Test test)
{
    std::string out;
    for (const vek::master_data& r : vek::Animals.records)
        if (test(r))
            out += (out.empty() ? "" : " ") + r.id;
    return out;
}

// Each line's text from the marker on, for the lines holding it, each with
// its line end: a warning can follow a progress bar's stars on one line.
inline std::string linesFrom(const std::string& text, const std::string& marker)
{
    std::istringstream lines(text);
    std::string out;
    for (std::string line; std::getline(lines, line);)
        if (const auto at = line.find(marker); at != std::string::npos)
            out += line.substr(at) + "\n";
    return out;
}

// Resets the model before and after each test.
class ModelTest : public ::testing::Test {
protected:
    void SetUp() override { resetModel(); }
    void TearDown() override { resetModel(); }
};

} // namespace base_test
