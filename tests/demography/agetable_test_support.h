// Shared pieces of the fecundity and mortality tests: a pedigree written as a
// table of rows with dates as day offsets from 2000-01-01, the small fixture
// both suites use, a view of 5 classes of 100 days over that fixture's
// period, the process-wide sex alternation brought to a known state, and the
// decompressed bootstrap export.
#pragma once

#include "demography_test_support.h"

#include "base/vekanimals.h"
#include "base/vekfilter.h"
#include "platform/compress/gzip.h"
#include "stat/random.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace agetable_test {

// Day 0 of the offsets.
inline unsigned day0()
{
    return demography_test::jdn("2000-01-01");
}

// One animal from a row: id, sex (M, F, U), birth offset ("?" unknown),
// end offset ("-" alive), end kind (D died, L lost, "-"), sire and dam ids.
// Captive-born at Zoo A (1.1), dates exact.
inline vek::master_data animal(const std::string& row)
{
    std::istringstream fields(row);
    std::string id, sex, birth, end, kind, sire, dam;
    fields >> id >> sex >> birth >> end >> kind >> sire >> dam;
    vek::master_data r{};
    vek::initializeMaster(r);
    r.id = id;
    r.sire = sire;
    r.dam = dam;
    r.sex = sex == "M" ? vek::SEX_MALE : sex == "F" ? vek::SEX_FEMALE : vek::SEX_UNKNOWN;
    r.origin = vek::ORIGIN_CAPTIVE;
    r.birth.date = birth == "?" ? 0 : static_cast<unsigned>(static_cast<int>(day0()) + std::stoi(birth));
    r.birth.location = view_test::deme("1.1");
    r.death.date = end == "-" ? 0 : static_cast<unsigned>(static_cast<int>(day0()) + std::stoi(end));
    r.death.location = r.death.date ? r.birth.location : 0;
    r.death.type = kind == "L" ? vek::MOVE_LOST : vek::MOVE_DEATH;
    return r;
}

// The pseudo parents, then one animal per non-empty line.
inline void loadPedigree(const std::string& table)
{
    demography_test::loadRows(table, animal);
}

// The fixture. Period [0, 500], classes of 100 days.
//
//   S1 (M, -400) x D1 (F, -100, alive): K1 F 50, K2 M 120, K3 U 260, K4 U 270, K10 F 600
//   S1 x D2 (F, -50, died 200):         K5 F 100, K6 F 210, K7 F 300
//   unknown dam (UNKF):                 K8 F 150, K9 M 400
//   S2 (M, -300, died 450) x D1:        K11 M 20
//
// K6 is the first animal born after D2's death, so it counts for her and
// ends her walk: K7 does not count. K10 is born after the period.
inline const char* const kPedigree = R"(
S1  M  -400  -    -  WILD  WILD
S2  M  -300  450  D  WILD  WILD
D1  F  -100  -    -  WILD  WILD
D2  F  -50   200  D  WILD  WILD
K11 M  20    -    -  S2    D1
K1  F  50    -    -  S1    D1
K5  F  100   480  L  S1    D2
K2  M  120   -    -  S1    D1
K8  F  150   -    -  S1    UNKF
K6  F  210   -    -  S1    D2
K3  U  260   -    -  S1    D1
K4  U  270   -    -  S1    D1
K7  F  300   -    -  S1    D2
K9  M  400   -    -  S1    UNKF
K10 F  600   -    -  S1    D1
)";

// Leaves the process-wide alternation so that its next sex is male.
inline void alternationStartsMale()
{
    vek::restartEqualSex();
}

// The view of the fixture: period [0, 500], 5 classes of 100 days, Zoo A's
// region chosen, the given sex.
inline void fixtureView(vek::SEX sex)
{
    vek::View.startDate = day0();
    vek::View.endDate = day0() + 500;
    vek::View.classWidth = 100;
    vek::View.classCount = 5;
    vek::View.sex = sex;
    vek::View.sameSex = true;
}

// The fixture's pedigree, the book "lions" with data to 2001-06-01, and
// the fixture's view for the given sex.
inline void useFixture(vek::SEX sex)
{
    loadPedigree(kPedigree);
    demography_test::describeBook("2001-06-01");
    fixtureView(sex);
}

// The lines of a decompressed bootstrap export, by class: the values in
// file order; `header` gets the comment block and the header line.
inline std::map<int, std::vector<double>> bootstrapValues(const std::string& file, std::string* text = nullptr)
{
    std::filesystem::copy_file(file + ".gz", file + ".copy.gz", std::filesystem::copy_options::overwrite_existing);
    jx_lib::Gzip gzip;
    gzip.setFileName(file + ".copy");
    EXPECT_TRUE(gzip.decompressFile());
    const std::string content = vek_test::readFile(file + ".copy");
    std::filesystem::remove(file + ".copy");
    if (text)
        *text = content;
    std::map<int, std::vector<double>> values;
    std::istringstream lines(content);
    for (std::string line; std::getline(lines, line);) {
        if (line.empty() || line[0] == '#' || line[0] == '"')
            continue;
        const std::size_t tab = line.find('\t');
        values[std::stoi(line.substr(0, tab))].push_back(std::stod(line.substr(tab + 1)));
    }
    return values;
}

// The text with the "# Analysis date" line's value masked.
inline std::string maskAnalysisDate(std::string text)
{
    const std::size_t at = text.find("# Analysis date");
    if (at != std::string::npos)
        text.replace(at, text.find('\n', at) - at, "# Analysis date #");
    return text;
}

} // namespace agetable_test
