// The Kaplan-Meier data: the headers, every survival row of a small studbook
// (alive, died, lost, moved out, stillborn under each form, neonates, a
// wild-caught animal, a dam born on day 0, animals without an age) and every
// fecundity row (a breeder's KIDS 1, 2, 3 and -1, a non-breeder's 0, a move
// out, the period's end on both sides), the fecundity file unchanged by
// the pedigree order an earlier command leaves, INBRED unknown where F is,
// and the empty export folder.
#include "demography/vekkaplanmeier.h"

#include "lifehistory_test_support.h"

#include "base/vekfilter.h"
#include "base/vektraceparents.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using demography_test::jdn;

using KaplanMeierTest = lifehistory_test::LifeHistoryTest;

std::string q(const std::string& text)
{
    return "\"" + text + "\"";
}

std::string days(const char* from, const char* to)
{
    return std::to_string(jdn(to) - jdn(from));
}

// Cells joined by tabs, then a line end.
std::string row(std::initializer_list<std::string> cells)
{
    std::string text;
    for (const std::string& cell : cells)
        text += (text.empty() ? "" : "\t") + cell;
    return text + "\n";
}

TEST_F(KaplanMeierTest, Headers)
{
    EXPECT_EQ(vek::KaplanMeier().createHeader(), "ID|BIRTHDATE|STARTAGE|TIME|EVENT");
    EXPECT_EQ(vek::KMSurvival().createHeader(),
              "ID|BIRTHDATE|STARTAGE|TIME|EVENT|BIRTHSITE|BREEDER|DAM|DAM_AGE|DAM_F|F|G|INBRED|LITTER_ID|"
              "LITTER_SIZE|LOCATION|REARING|SEX|SIRE_F|TAXON");
    vek::KMFecundity fecundity;
    EXPECT_EQ(fecundity.createHeader(),
              "ID|BIRTHDATE|STARTAGE|TIME|EVENT|BIRTHSITE|F|G|INBRED|KIDS|LOCATION|REARING|SEX|TAXON");
    fecundity.covariates["KIDS"] = false;
    EXPECT_EQ(fecundity.createHeader(),
              "ID|BIRTHDATE|STARTAGE|TIME|EVENT|BIRTHSITE|F|G|INBRED|LOCATION|REARING|SEX|TAXON");
}

// Period 2000-01-01 to 2010-01-01, Europe chosen (Zoo C 2.1 outside), litters
// of one day (BIRTHDATE_RANGE 0). Litter ids: DAM0's first (0, her dam has
// no birth date and sorts first), then DAM's in birth order.
//   K1, K2  one litter (1); K1 alive at the end, K2 died
//   K3      lost to follow-up (litter 2)
//   K4      moved to Zoo B, then out of Europe to Zoo C (litter 3)
//   K5      stillborn (litter 4)       N1  neonatal death (litter 5)
//   K6      dam DAM0 without birth date (litter 0)
//   W1      wild-caught, unknown dam: no litter
//   B0      no birth date; EB ends before its birth; S1, DAM born before
//           the period: no rows
const char* const kSurvival = R"(
DAM   F  1990-01-01  1.1  -           -  -     -     f=0.0625
DAM0  F  -           1.1  -           -  -     -
S1    M  1985-01-01  1.1  -           -  -     -     f=0.125
K1    F  2001-01-01  1.1  -           -  S1    DAM   g=2
K2    M  2001-01-01  1.1  2005-01-01  D  S1    DAM   g=2 f=0.25 rear=H
K3    F  2002-02-02  1.1  2006-06-06  L  S1    DAM
K4    M  2003-03-03  1.1  -           -  S1    DAM   moves=2003-06-06:AS:1.2,2004-04-04:AS:2.1
K5    F  2004-05-05  1.1  2004-05-05  D  S1    DAM
K6    F  2005-01-01  1.2  -           -  -     DAM0
W1    M  2001-06-06  1.1  -           -  WILD  UNKF  origin=W
N1    F  2006-01-01  1.1  2006-01-11  D  S1    DAM
B0    F  -           1.1  -           -  -     -
EB    F  2006-01-01  1.1  2005-01-01  D  -     -
)";

std::string survivalRow(const std::string& id, const char* birth, const std::string& time, int event,
                        const std::string& site, const std::string& dam, const std::string& damAge,
                        const std::string& damF, const std::string& f, const std::string& g, int litter, int size,
                        const std::string& location, const std::string& rearing, const std::string& sex)
{
    // A dam "NA" is a stand-in; a litter of -1 is none, so neither its id
    // nor its size is known.
    const std::string sireF = dam == "DAM" ? "0.12500" : "0.00000";
    return row({q(id), q(birth), "0", time, std::to_string(event), q(site), q("no"), dam == "NA" ? dam : q(dam),
                damAge, damF, f, g, q(f == "0.00000" ? "no" : "yes"), litter < 0 ? "NA" : std::to_string(litter),
                litter < 0 ? "NA" : std::to_string(size), q(location), q(rearing), q(sex), sireF, q("generic")});
}

TEST_F(KaplanMeierTest, SurvivalRows)
{
    lifehistory_test::loadPedigree(kSurvival);
    vek::View.sex = vek::SEX_ALL;
    const char* end = "2010-01-01";
    const std::string k1 = survivalRow("K1", "2001-01-01", days("2001-01-01", end), 0, "Zoo A", "DAM",
                                       days("1990-01-01", "2001-01-01"), "0.06250", "0.00000", "2", 1, 2, "Zoo A",
                                       "parent", "female");
    const std::string k2 = survivalRow("K2", "2001-01-01", days("2001-01-01", "2005-01-01"), 1, "Zoo A", "DAM",
                                       days("1990-01-01", "2001-01-01"), "0.06250", "0.25000", "2", 1, 2, "Zoo A",
                                       "hand", "male");
    const std::string k3 = survivalRow("K3", "2002-02-02", days("2002-02-02", "2006-06-06"), 0, "Zoo A", "DAM",
                                       days("1990-01-01", "2002-02-02"), "0.06250", "0.00000", "0", 2, 1, "Zoo A",
                                       "parent", "female");
    const std::string k4 = survivalRow("K4", "2003-03-03", days("2003-03-03", "2004-04-04"), 0, "Zoo A", "DAM",
                                       days("1990-01-01", "2003-03-03"), "0.06250", "0.00000", "0", 3, 1, "Zoo B",
                                       "parent", "male");
    const std::string k5 = survivalRow("K5", "2004-05-05", "0", 1, "Zoo A", "DAM", days("1990-01-01", "2004-05-05"),
                                       "0.06250", "0.00000", "0", 4, 1, "Zoo A", "parent", "female");
    const std::string k6 = survivalRow("K6", "2005-01-01", days("2005-01-01", end), 0, "Zoo B", "DAM0", "NA",
                                       "0.00000", "0.00000", "0", 0, 1, "Zoo B", "parent", "female");
    const std::string w1 = survivalRow("W1", "2001-06-06", days("2001-06-06", end), 0, "Zoo A", "NA", "NA",
                                       "0.00000", "0.00000", "0", -1, 0, "Zoo A", "parent", "male");
    const std::string n1 = survivalRow("N1", "2006-01-01", "10", 1, "Zoo A", "DAM", days("1990-01-01", "2006-01-01"),
                                       "0.06250", "0.00000", "0", 5, 1, "Zoo A", "parent", "female");
    const std::string header =
        row({q("ID"), q("BIRTHDATE"), q("STARTAGE"), q("TIME"), q("EVENT"), q("BIRTHSITE"), q("BREEDER"), q("DAM"),
             q("DAM_AGE"), q("DAM_F"), q("F"), q("G"), q("INBRED"), q("LITTER_ID"), q("LITTER_SIZE"), q("LOCATION"),
             q("REARING"), q("SEX"), q("SIRE_F"), q("TAXON")});

    struct SurvivalCase {
        const char* label;
        bool stillbirth;
        bool neonates;
        std::string rows;
    };
    const SurvivalCase cases[] = {
        {"export survival alive", false, true, header + k1 + k2 + k3 + k4 + k6 + w1 + n1},
        {"export survival stillbirth", true, true, header + k1 + k2 + k3 + k4 + k5 + k6 + w1 + n1},
        {"without neonates", true, false, header + k1 + k2 + k3 + k4 + k6 + w1},
    };
    for (const SurvivalCase& c : cases) {
        SCOPED_TRACE(c.label);
        vek::View.useNeonates = c.neonates;
        const vek::BIRTH_TYPE origin = vek::View.origin;
        vek::KMSurvival survival;
        survival.stillbirth = c.stillbirth;
        run(survival);
        EXPECT_EQ(vek::View.origin, origin);
        EXPECT_EQ(exportRows("kmsurvival-all.csv"), c.rows);
    }
}

// Female view, period 2000-01-01 to 2010-01-01; parents born in it.
//   F1  breeder: C1, C2, C3 in the period (KIDS 1-3), C4 on its end (not
//       counted), C0 recorded before her birth (not counted); alive at the end
//   F2  non-breeder, alive          F3  born on the period's end
//   F4  born on the period's start, breeder, died 2008
//   F5  breeder, moved out to Zoo C in 2007: C6 counted, C7 born after the
//       move ends her count, her last place Zoo A
//   F6  died on the period's end    F7  born before the period: no rows
//   F0  no birth date: no rows
const char* const kFecundity = R"(
F1  F  2000-06-01  1.1  -           -  -  -   f=0.125 g=1
F2  F  2001-01-01  1.2  -           -  -  -
F3  F  2010-01-01  1.1  -           -  -  -
F4  F  2000-01-01  1.1  2008-08-08  D  -  -
F5  F  2000-03-01  1.1  -           -  -  -   moves=2007-06-06:AS:2.1
F6  F  2000-02-02  1.1  2010-01-01  D  -  -
F7  F  1999-12-31  1.1  -           -  -  -
F0  F  -           1.1  -           -  -  -
C0  M  2000-01-01  1.1  -  -  -  F1
C1  M  2003-01-01  1.2  -  -  -  F1
C2  M  2004-03-03  1.1  -  -  -  F1
C3  M  2006-05-05  1.2  -  -  -  F1
C4  M  2010-01-01  1.1  -  -  -  F1
C5  M  2005-02-02  1.1  -  -  -  F4
C6  M  2005-04-04  1.2  -  -  -  F5
C7  M  2008-07-07  1.2  -  -  -  F5
C8  M  2003-01-01  1.1  -  -  -  F7
)";

TEST_F(KaplanMeierTest, FecundityRows)
{
    lifehistory_test::loadPedigree(kFecundity);
    vek::View.sex = vek::SEX_FEMALE;
    const char* end = "2010-01-01";
    const auto event = [](const char* id, const char* birth, const std::string& time, int e, const char* site,
                          const char* f, const char* g, const char* location, int kids) {
        // kids -1: the closing row, which counts no offspring
        return row({q(id), q(birth), "0", time, std::to_string(e), q(site), f, g,
                    q(std::string(f) == "0.000" ? "no" : "yes"), kids < 0 ? "NA" : std::to_string(kids), q(location),
                    q("parent"), q("female"), q("generic")});
    };
    const std::string expected =
        row({q("ID"), q("BIRTHDATE"), q("STARTAGE"), q("TIME"), q("EVENT"), q("BIRTHSITE"), q("F"), q("G"),
             q("INBRED"), q("KIDS"), q("LOCATION"), q("REARING"), q("SEX"), q("TAXON")}) +
        event("F1", "2000-06-01", days("2000-06-01", "2003-01-01"), 1, "Zoo A", "0.125", "1", "Zoo B", 1) +
        event("F1", "2000-06-01", days("2000-06-01", "2004-03-03"), 1, "Zoo A", "0.125", "1", "Zoo A", 2) +
        event("F1", "2000-06-01", days("2000-06-01", "2006-05-05"), 1, "Zoo A", "0.125", "1", "Zoo B", 3) +
        event("F1", "2000-06-01", days("2000-06-01", end), 0, "Zoo A", "0.125", "1", "Zoo B", -1) +
        event("F2", "2001-01-01", days("2001-01-01", end), 0, "Zoo B", "0.000", "0", "Zoo B", 0) +
        event("F3", "2010-01-01", "0", 0, "Zoo A", "0.000", "0", "Zoo A", 0) +
        event("F4", "2000-01-01", days("2000-01-01", "2005-02-02"), 1, "Zoo A", "0.000", "0", "Zoo A", 1) +
        event("F4", "2000-01-01", days("2000-01-01", "2008-08-08"), 0, "Zoo A", "0.000", "0", "Zoo A", -1) +
        event("F5", "2000-03-01", days("2000-03-01", "2005-04-04"), 1, "Zoo A", "0.000", "0", "Zoo B", 1) +
        event("F5", "2000-03-01", days("2000-03-01", end), 0, "Zoo A", "0.000", "0", "Zoo A", -1) +
        event("F6", "2000-02-02", days("2000-02-02", end), 0, "Zoo A", "0.000", "0", "Zoo A", 0);
    vek::KMFecundity fecundity;
    run(fecundity);
    EXPECT_EQ(exportRows("kmfecundity-female.csv"), expected);
}

TEST_F(KaplanMeierTest, FecundityIgnoresThePedigreeOrderLeftBehind)
{
    lifehistory_test::loadPedigree(kFecundity);
    vek::View.sex = vek::SEX_FEMALE;
    const auto fecundityFile = [this] {
        vek::KMFecundity fecundity;
        run(fecundity);
        return exportText("kmfecundity-female.csv");
    };
    const std::string fresh = fecundityFile();

    vek::TraceParents trace;
    trace.reportPath = dir.path().string();
    ASSERT_TRUE(trace.initialize());
    vek_test::capture([&] { (void)trace.trace(); });
    EXPECT_EQ(fecundityFile(), fresh);

    std::reverse(vek::Animals.pedigree.begin(), vek::Animals.pedigree.end());
    EXPECT_EQ(fecundityFile(), fresh);
}

TEST_F(KaplanMeierTest, EmptyExportFolderWritesNothing)
{
    lifehistory_test::loadPedigree(kFecundity);
    vek::View.sex = vek::SEX_FEMALE;
    vek::KMSurvival survival;
    vek::KMFecundity fecundity;
    for (vek::KaplanMeier* analysis : {static_cast<vek::KaplanMeier*>(&survival),
                                       static_cast<vek::KaplanMeier*>(&fecundity)}) {
        analysis->exportPath = "";
        ASSERT_TRUE(analysis->initialize());
    }
    vek_test::expectRefusal([&] { return survival.analyse(); },
                            "ERROR: cannot write \"kmsurvival-female.csv\": EXPORT_PATH is empty\n");
    vek_test::expectRefusal([&] { return fecundity.analyse(); },
                            "ERROR: cannot write \"kmfecundity-female.csv\": EXPORT_PATH is empty\n");
    EXPECT_FALSE(std::filesystem::exists("/kmsurvival-female.csv"));
}

// INBRED says what F says: unknown (NA) where F was never computed, as
// the F cell beside it, "yes" above 0 and "no" at 0, in either file.
TEST_F(KaplanMeierTest, InbredIsUnknownWhereFIs)
{
    lifehistory_test::loadPedigree(R"(
FN  F  2001-01-01  1.1  -  -  -  -  f=nan
F0  F  2001-01-01  1.1  -  -  -  -  f=0
FQ  F  2001-01-01  1.1  -  -  -  -  f=0.25
)");
    vek::View.sex = vek::SEX_FEMALE;
    const struct {
        const char* id;
        const char* inbred;     // the INBRED cell
        const char* survivalF;  // the F cells of the two files
        const char* fecundityF;
    } animals[] = {
        {"FN", "NA", "NA", "NA"},
        {"F0", "\"no\"", "0.00000", "0.000"},
        {"FQ", "\"yes\"", "0.25000", "0.250"},
    };
    // The cells of each row by column name, keyed by the row's ID.
    const auto cellsById = [this](const std::string& file) {
        std::map<std::string, std::map<std::string, std::string>> rows;
        std::istringstream lines(exportRows(file));
        std::vector<std::string> header;
        for (std::string line; std::getline(lines, line);) {
            std::vector<std::string> cells;
            std::istringstream fields(line);
            for (std::string cell; std::getline(fields, cell, '\t');)
                cells.push_back(cell);
            if (header.empty()) {
                header = cells;
                continue;
            }
            for (std::size_t i = 0; i < cells.size() && i < header.size(); ++i)
                rows[cells[0]][header[i]] = cells[i];
        }
        return rows;
    };
    vek::KMSurvival survival;
    run(survival);
    vek::KMFecundity fecundity;
    run(fecundity);
    const auto survivalRows = cellsById("kmsurvival-female.csv");
    const auto fecundityRows = cellsById("kmfecundity-female.csv");
    ASSERT_EQ(survivalRows.size(), 3u);
    ASSERT_EQ(fecundityRows.size(), 3u);
    for (const auto& a : animals) {
        const std::string id = q(a.id);
        EXPECT_EQ(survivalRows.at(id).at(q("F")), a.survivalF) << a.id;
        EXPECT_EQ(survivalRows.at(id).at(q("INBRED")), a.inbred) << a.id << " in the survival file";
        EXPECT_EQ(fecundityRows.at(id).at(q("F")), a.fecundityF) << a.id;
        EXPECT_EQ(fecundityRows.at(id).at(q("INBRED")), a.inbred) << a.id << " in the fecundity file";
    }
}

} // namespace
