// Shared pieces of the life-history tests (life span, reproductive life
// span, first breeding, birth interval, litter size, Kaplan-Meier data): a
// pedigree written as a table with parents, accuracies and rearing, loaded
// as the engine leaves a studbook (pedigree built, breeders flagged); the
// biology settings in a folder of their own and read back from the file;
// the frame of a statistics report; and the statistics of a sample worked
// out independently (two-pass mean and variance, t limits from the
// foundation's t_PercentPoint, quantiles by the foundation's rule: no
// interpolation, an even median the mean of the two middle values).
#pragma once

#include "demography_test_support.h"

#include "base/vekbiology.h"
#include "stat/distributions.h"
#include "udf/jx_strings.h"

#include "support/console_checks.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace lifehistory_test {

using demography_test::jdn;

// One animal from a row: id, sex (M, F, U), birth date ("-" none), birth
// site, end date ("-" alive), end (D died, L lost, "-"), sire and dam ("-"
// for WILD), then options: origin=W|C|U (C), rear=P|H (P), bacc=N and dacc=N
// (date accuracies, 0), g=N (every generation number, 0), f=X (F, 0),
// moves=date:code:site,... as demography_test::animal reads them.
inline vek::master_data animal(const std::string& row)
{
    std::istringstream fields(row);
    std::string id, sex, birth, site, end, kind, sire, dam;
    fields >> id >> sex >> birth >> site >> end >> kind >> sire >> dam;
    std::map<std::string, std::string> option{{"origin", "C"}, {"rear", "P"}, {"bacc", "0"}, {"dacc", "0"},
                                              {"g", "0"},      {"f", "0"},    {"moves", "-"}};
    for (std::string word; fields >> word;) {
        const std::size_t equal = word.find('=');
        option[word.substr(0, equal)] = word.substr(equal + 1);
    }
    vek::master_data r = demography_test::animal(id + " " + sex + " " + option["origin"] + " " +
                                                 (birth == "-" ? "-" : birth) + " " + site + " " + end + " " + kind +
                                                 " " + option["moves"]);
    r.sire = sire == "-" ? "WILD" : sire;
    r.dam = dam == "-" ? "WILD" : dam;
    r.rearing = option["rear"] == "H" ? vek::REARING_HAND : vek::REARING_PARENT;
    r.birth.accuracy = static_cast<vek::DATE_ACCURACY>(std::stoi(option["bacc"]));
    r.death.accuracy = static_cast<vek::DATE_ACCURACY>(std::stoi(option["dacc"]));
    r.generation.fill(std::stof(option["g"]));
    r.inbreeding = std::stod(option["f"]);
    r.taxon = vek::Subspecies.getGeneric();
    return r;
}

// The pseudo parents and one animal per non-empty line, then what loading
// does after reading: the index by id, keys, the pedigree and the breeders.
inline void loadPedigree(const std::string& table)
{
    demography_test::loadRows(table, [](const std::string& row) { return animal(row); });
    (void)vek::Animals.createIndex(vek::SORT_ID);
    (void)vek::Animals.assignIdKeys();
    (void)vek::Animals.populationPedigree();
    (void)vek::Animals.flagBreeders();
}

// The text of a file; "" when it is missing.
inline std::string readText(const std::string& file)
{
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The statistics of a sample worked out here, not by the library.
struct expected_stat {
    std::size_t n = 0;
    double minimum = 0, maximum = 0, mean = 0, variance = 0, stdError = 0, lower = 0, upper = 0;
    double q1 = 0, median = 0, q3 = 0;
};

inline expected_stat statisticsOf(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    expected_stat s;
    s.n = values.size();
    const double n = static_cast<double>(s.n);
    s.minimum = values.front();
    s.maximum = values.back();
    double sum = 0;
    for (double v : values)
        sum += v;
    s.mean = sum / n;
    double squares = 0;
    for (double v : values)
        squares += (v - s.mean) * (v - s.mean);
    s.variance = squares / (n - 1);
    s.stdError = std::sqrt(s.variance / n);
    const double t = jx_lib::t_PercentPoint(0.05, s.n - 1);
    s.lower = s.mean - t * s.stdError;
    s.upper = s.mean + t * s.stdError;
    // The foundation's rule: position trunc(p n) / q, no interpolation.
    const auto at = [&](double p, std::size_t q) { return values[static_cast<std::size_t>(std::trunc(p * n)) / q]; };
    s.q1 = at(1, 4);
    s.q3 = at(3, 4);
    s.median = s.n % 2 ? values[s.n / 2] : (values[s.n / 2 - 1] + values[s.n / 2]) / 2;
    return s;
}

inline std::string real(double value, int decimals)
{
    return jx_lib::realToString(value, decimals);
}

// The basic statistics elements of a report for that unit; every value
// "nan" with the count given when `none` is set.
inline std::string basicStatXml(const expected_stat& s, const std::string& unit, bool none = false)
{
    const auto v = [none](double value, int decimals) { return none ? std::string("nan") : real(value, decimals); };
    return "    <SAMPLE_SIZE describe=\"Sample size\">" + std::to_string(s.n) + "</SAMPLE_SIZE>\n"
           "    <MEAN describe=\"Mean " + unit + "\">" + v(s.mean, 3) + "</MEAN>\n"
           "    <SAMPLE_VARIANCE describe=\"Sample variance\">" + v(s.variance, 3) + "</SAMPLE_VARIANCE>\n"
           "    <STANDARD_ERROR describe=\"Standard error of mean\">" + v(s.stdError, 3) + "</STANDARD_ERROR>\n"
           "    <LEVEL describe=\"Confidence interval of mean\">95.00</LEVEL>\n"
           "    <LOWER describe=\"Lower confidence limit of mean\">" + v(s.lower, 3) + "</LOWER>\n"
           "    <UPPER describe=\"Upper confidence limit of mean\">" + v(s.upper, 3) + "</UPPER>\n"
           "    <MINIMUM describe=\"Minimum observed " + unit + "\">" + v(s.minimum, 0) + "</MINIMUM>\n"
           "    <PERCENTILE_25 describe=\"25th percentile of " + unit + "\">" + v(s.q1, 3) + "</PERCENTILE_25>\n"
           "    <MEDIAN describe=\"Median value of " + unit + "\">" + v(s.median, 3) + "</MEDIAN>\n"
           "    <PERCENTILE_75 describe=\"75th percentile of " + unit + "\">" + v(s.q3, 3) + "</PERCENTILE_75>\n"
           "    <MAXIMUM describe=\"Maximum observed " + unit + "\">" + v(s.maximum, 0) + "</MAXIMUM>\n";
}

// A whole report of the family for the book of demography_test::describeBook
// ("lions", data to 2012-01-01) and the view of LifeHistoryTest with that
// sex, birth and death accuracy names and origin: the frame around
// `results` (between RECORDS and STATISTICS) and `statistics` (inside
// STATISTICS after TEST). The time is masked.
inline std::string statReport(const std::string& styleSheet, const std::string& title, const std::string& sex,
                              const std::string& birthAccuracy, const std::string& deathAccuracy,
                              const std::string& origin, std::size_t records, const std::string& results,
                              const std::string& statistics)
{
    return demography_test::reportHead(styleSheet, title, "2012-01-01") +
           "  <VIEW system=\"system\">\n"
           "    <FILTER set=\"Filter ID\">0</FILTER>\n"
           "    <FILTER set=\"Subspecies\">all</FILTER>\n"
           "    <FILTER set=\"Sex\">" + sex + "</FILTER>\n"
           "    <FILTER set=\"Events\">all</FILTER>\n"
           "    <FILTER set=\"Start date\">2000-01-01</FILTER>\n"
           "    <FILTER set=\"End date\">2010-01-01</FILTER>\n"
           "    <FILTER set=\"Census interval\">annual</FILTER>\n"
           "    <FILTER set=\"Census day\">1</FILTER>\n"
           "    <FILTER set=\"Census month\">1</FILTER>\n"
           "    <FILTER set=\"Birth date accuracy\">" + birthAccuracy + "</FILTER>\n"
           "    <FILTER set=\"Death date accuracy\">" + deathAccuracy + "</FILTER>\n"
           "    <FILTER set=\"Event date accuracy\">all dates</FILTER>\n"
           "    <FILTER set=\"Origin\">" + origin + "</FILTER>\n"
           "    <FILTER set=\"Rearing\">all</FILTER>\n"
           "    <FILTER set=\"Include neonates\">true</FILTER>\n"
           "    <FILTER set=\"Include stillbirths\">true</FILTER>\n"
           "    <FILTER set=\"Population view\">Europe </FILTER>\n"
           "  </VIEW>\n"
           "  <VIEW user-fields=\"system\">\n"
           "  </VIEW>\n"
           "  <RECORDS>" + std::to_string(records) + "</RECORDS>\n" + results +
           "  <STATISTICS>\n"
           "    <TEST describe=\"Statistical test\">Basic statistics</TEST>\n" + statistics +
           "  </STATISTICS>\n" + demography_test::reportFoot();
}

// The report of a view without neonates.
inline std::string neonatesOff(std::string report)
{
    const std::string on = "<FILTER set=\"Include neonates\">true</FILTER>";
    return report.replace(report.find(on), on.size(), "<FILTER set=\"Include neonates\">false</FILTER>");
}

// The ten summary lines of a console listing under those labels, values
// worked out here ("nan" for every statistic of a sample too small).
inline std::string summaryText(const expected_stat& s, const std::vector<std::string>& labels, int meanDecimals,
                               int spreadDecimals, bool none = false)
{
    const auto v = [none](double value, int decimals) { return none ? std::string("nan") : real(value, decimals); };
    return labels[0] + std::to_string(s.n) + "\n" + labels[1] + v(s.minimum, 0) + "\n" + labels[2] + v(s.q1, 1) +
           "\n" + labels[3] + v(s.median, 1) + "\n" + labels[4] + v(s.q3, 1) + "\n" + labels[5] +
           v(s.maximum, 0) + "\n" + labels[6] + "\n" + labels[7] + v(s.mean, meanDecimals) + "\n" + labels[8] +
           v(s.variance, spreadDecimals) + "\n" + labels[9] + v(s.stdError, spreadDecimals) + "\n";
}

inline const std::vector<std::string> kAgeLabels = {
    "Sample size     : ", "Youngest age    : ", "25-th percentile: ", "Median age      : ", "75-th percentile: ",
    "Oldest age      : ", "-----------------------", "Mean age        : ", "Variance        : ",
    "Standard error  : "};

// The demography fixture with Europe (Zoo A 1.1, Zoo B 1.2) chosen, the
// period 2000-01-01 to 2010-01-01, the book "lions", and the biology
// settings at their defaults in a folder of their own, put back after.
class LifeHistoryTest : public demography_test::DemographyTest {
protected:
    void SetUp() override
    {
        DemographyTest::SetUp();
        ASSERT_TRUE(vek::View.addDeme(std::string("1")));
        vek::View.startDate = jdn("2000-01-01");
        vek::View.endDate = jdn("2010-01-01");
        demography_test::describeBook("2012-01-01");
        vek::LifeHistory.initialize();
        vek::LifeHistory.path = biology.path().string() + "/";
    }
    void TearDown() override
    {
        vek::LifeHistory.initialize();
        vek::LifeHistory.path.clear();
        vek::LifeHistory.modified = false;
        DemographyTest::TearDown();
    }

    // The biology settings as the file holds them once saved.
    jx_lib::config_map biologyFile()
    {
        EXPECT_TRUE(vek::LifeHistory.save());
        return frame_test::readSettings(biology.file("taxon.biology"));
    }
    std::string reportText(const std::string& name) { return frame_test::maskTime(readText(dir.file(name))); }
    std::string exportText(const std::string& name) { return readText(dir.file(name)); }
    // The export's lines after the "###" comment block.
    std::string exportRows(const std::string& name)
    {
        const std::string text = exportText(name);
        const std::size_t end = text.rfind("###\n");
        return end == std::string::npos ? text : text.substr(end + 4);
    }

    vek_test::TempDir biology;
};

// The litter analyses' fixture: GESTATION 100 days (intervals from 80 days
// count), BIRTHDATE_RANGE 2.
class LitterTest : public LifeHistoryTest {
protected:
    void SetUp() override
    {
        LifeHistoryTest::SetUp();
        vek::LifeHistory.setGestation(100);
        vek::LifeHistory.setBirthDateRange(2);
    }
};

} // namespace lifehistory_test
