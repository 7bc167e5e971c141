// Seasons of births, litters and deaths: Rayleigh's figures against an
// independent computation of the test, the months counted whatever the
// census calendar, the selection of each kind (the five viability groups,
// litters, deaths), and the exact report, console form and R export rows,
// whose moon and day-length cells come from the foundation's calculators.
#include "demography/vekseason.h"

#include "base/vekanimals.h"
#include "base/vekbiology.h"
#include "base/vekfilter.h"
#include "demography_test_support.h"
#include "support/console_checks.h"
#include "udf/sun_moon.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

namespace {

using demography_test::jdn;
using jx_lib::realToString;
using Months = std::array<unsigned, 12>;

// Rayleigh's test on monthly counts, computed here from its formula: month
// m stands for the middle of its 30 degree sector, r carries the grouping
// correction, p the small-sample correction of z = R^2 / n.
struct rayleigh_figures {
    // n is the sum of the twelve counts; it is a long so it compares directly with the season's
    // own count in the test below.
    long n = 0;
    // a is the mean angle in radians in [0, 2π). r is the resultant length times the grouping
    // correction, so it can exceed 1. R is n times r. p is the probability, clamped to [0, 1].
    double a = 0, r = 0, R = 0, p = 0;
    bool accepted = false;
    // meanMonth is 1 to 12, the 30 degree sector that contains a. It is only checked when the test
    // rejects uniformity.
    int meanMonth = 0;
};

// The reference computation the season's trend is compared against. It has to stay independent of
// vek::Season so that an error there cannot hide itself.
rayleigh_figures rayleighOf(const Months& counts)
{
    const double pi = std::numbers::pi;
    const double d = pi / 6;
    double c = 0, s = 0;
    rayleigh_figures f;
    // Month m contributes at the centre of its sector, (m - 0.5) × 30°, so March sits at 75°, that
    // is 2.5π/6.
    for (int m = 1; m <= 12; ++m) {
        c += counts[m - 1] * std::cos((m - 0.5) * d);
        s += counts[m - 1] * std::sin((m - 0.5) * d);
        f.n += counts[m - 1];
    }
    const double n = static_cast<double>(f.n);
    // The grouping correction (d/2) / sin(d/2) equals 1.0115151599… for 30° sectors. That is why
    // three events in one month give r above 1.
    f.r = std::hypot(c / n, s / n) * (d / 2) / std::sin(d / 2);
    // atan2 is undefined only for an all-zero sum. Callers never pass a month set with n = 0,
    // because n/n would already be NaN.
    f.a = std::atan2(s, c);
    if (f.a < 0)
        f.a += 2 * pi;
    f.R = n * f.r;
    const double z = f.R * f.R / n;
    double k = 1;
    // The small-sample correction applies only below 50 events. For one event, z = 1.0232, exp(-z)
    // = 0.3594 and k = 1.396, so p = 0.5018.
    if (f.n < 50)
        k = 1 + (2 * z - z * z) / (4 * n) -
            (24 * z - 132 * z * z + 76 * z * z * z - 9 * z * z * z * z) / (288 * n * n);
    // For large z with small n the correction polynomial can turn the product negative, as with
    // six events in one month. The clamp then reports p as 0.0000 rather than a negative
    // probability.
    f.p = std::clamp(std::exp(-z) * k, 0.0, 1.0);
    // Uniformity is accepted at the fixed 5% level, and exactly p = 0.05 counts as accepted.
    f.accepted = f.p >= 0.05;
    f.meanMonth = static_cast<int>(std::floor(f.a / d)) + 1;
    return f;
}

// This builds the expected STATISTICS block of the XML report, with the same decimals the report
// uses: 3 for r, R and a, and 4 for p.
std::string statistics(const rayleigh_figures& f)
{
    std::string out = "  <STATISTICS>\n"
                      "    <TEST describe=\"Statistical test\">Rayleigh test</TEST>\n"
                      "    <SAMPLE_SIZE describe=\"Sample size\">" + std::to_string(f.n) + "</SAMPLE_SIZE>\n"
                      "    <RESULTANT describe=\"Corrected resultant (r)\">" + realToString(f.r, 3) + "</RESULTANT>\n"
                      "    <RAYLEIGHS_R describe=\"Rayleighs&#39; R\">" + realToString(f.R, 3) + "</RAYLEIGHS_R>\n"
                      "    <p_R describe=\"Probabilty R\">" + realToString(f.p, 4) + "</p_R>\n"
                      "    <p_ACCEPTED describe=\"H0: Distribution of events is uniform\">" +
                      (f.accepted ? "accepted" : "rejected") + "</p_ACCEPTED>\n"
                      "    <p_ALPHA describe=\"Significance level\">0.050</p_ALPHA>\n";
    // The mean month and the angle appear only when uniformity is rejected. An accepted test
    // leaves them out of the report.
    if (!f.accepted)
        out += "    <MEAN describe=\"Mean month\">" + jx_lib::getMonthName(static_cast<unsigned short>(f.meanMonth), false) +
               "</MEAN>\n    <ANGLE describe=\"Angle (in radians)\">" + realToString(f.a, 3) + "</ANGLE>\n";
    return out + "  </STATISTICS>\n";
}

// This builds the expected twelve GROUP elements in month order. A month with no events is still
// listed, with COUNT 0.
std::string monthGroups(const Months& counts)
{
    std::string out;
    for (unsigned m = 1; m <= 12; ++m)
        out += "    <GROUP>\n"
               "      <ID describe=\"Month number\">" + std::to_string(m) + "</ID>\n"
               "      <MONTH describe=\"Month name\">" + jx_lib::getMonthName(static_cast<unsigned short>(m), false) +
               "</MONTH>\n"
               "      <COUNT describe=\"Number of individuals\">" + std::to_string(counts[m - 1]) + "</COUNT>\n"
               "    </GROUP>\n";
    return out;
}

// This copies at most twelve census points. Months the season does not hold stay 0, so a short
// season compares unequal instead of reading past its end.
Months countsOf(const vek::Season& season)
{
    Months out{};
    for (std::size_t i = 0; i < 12 && i < season.censusPoints.size(); ++i)
        out[i] = static_cast<unsigned>(season.censusPoints[i].count);
    return out;
}

using demography_test::comment;

// These are the expected comment lines framed by "###" at the top of every export. Their values
// must follow the fixture's settings: the period from 2000-01-01 to 2003-01-01, the annual census
// on 1 January, and deme "1".
std::string exportHead()
{
    return "###\n" + comment("Studbook", "lions") + comment("Analysis date", "2019-03-05 14:07:09") +
           comment("Subspecies", "all") + comment("Sex", "all") + comment("Events", "all") +
           comment("Start date", "2000-01-01") + comment("End date", "2003-01-01") +
           comment("Census interval", "annual") + comment("Census day", "1") + comment("Census month", "1") +
           comment("Birth date accuracy", "all dates") + comment("Death date accuracy", "all dates") +
           comment("Event date accuracy", "all dates") + comment("Origin", "captive-born") +
           comment("Rearing", "all") + comment("Include neonates", "true") +
           comment("Include stillbirths", "true") + comment("Population view", "Europe;") + "###\n";
}

// The moon and day-length cells of a date at a latitude, from the
// foundation's calculators: angle, fraction, index, latitude, day length.
struct sky {
    // Each field is the exact text of one export cell. "NA" stands in place of a number the
    // calculator returns as NaN.
    std::string angle, phase, segment, latitude, light;
};

sky skyOn(unsigned day, double latitude)
{
    // Day numbers from jdn are turned into the DateValue the calculators take, at the start of
    // that day.
    const jx_lib::DateValue value = day * jx_lib::MS_PER_DAY;
    jx_lib::MoonPhase moon;
    moon.days = jx_lib::dateToJulianDays(jx_lib::julianToDate(value)) - 2444238.5;
    moon.compute();
    jx_lib::DayLength light;
    light.date = value;
    light.latitude = latitude;
    // A NaN latitude makes both the latitude cell and the day-length cell "NA", as at Zoo A, which
    // has no coordinates.
    const auto real = [](double v, int decimals) { return std::isnan(v) ? std::string("NA") : realToString(v, decimals); };
    return {real(moon.age, 1), real(moon.illumination, 3), std::to_string(moon.phase), real(latitude, 5),
            real(light.compute(), 1)};
}

// This splits the text at newlines. A final newline adds no empty element, so the row counts below
// equal the number of written lines.
std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

// Births at Zoo A (no coordinates) and Zoo D (52 degrees north) from
// 2000-01-01 to 2003-01-01:
//   B1 F 2000-03-15 Zoo D, dam D1;  B2 M 2000-03-20 Zoo A, dam unknown;
//   B3 U 2001-12-31 Zoo A, dam D1, stillborn;  B4 M 2002-07-01 Zoo D, dam D1,
//   died at 9 days.  D1 and S1, born 1995 and 1994, are outside the period;
//   X died 2002-01-01 at Zoo D; L was lost to follow-up.
const char* const kStudbook = R"(
D1  F  C  1995-01-01  1.3  -           -  -
S1  M  C  1994-01-01  1.3  -           -  -
B1  F  C  2000-03-15  1.3  -           -  -
B2  M  C  2000-03-20  1.1  -           -  -
B3  U  C  2001-12-31  1.1  2001-12-31  D  -
B4  M  C  2002-07-01  1.3  2002-07-10  D  -
X   F  C  1996-01-01  1.3  2002-01-01  D  -
L   F  C  1996-01-01  1.3  2002-02-02  L  -
)";

class SeasonTest : public demography_test::DemographyTest {
protected:
    void SetUp() override
    {
        DemographyTest::SetUp();
        // Only Zoo D gets coordinates. Births and deaths at Zoo A therefore have NA latitude and
        // photoperiod cells.
        vek::MetaPop.addMember("1.3", "Zoo D", vek::gis_point{52.0, 4.0});
        demography_test::loadStudbook(kStudbook);
        // B1, B3 and B4 share one dam and one sire. This makes three litters, and each litter
        // writes a row for the dam and a row for the sire.
        for (const char* id : {"B1", "B3", "B4"}) {
            vek::Animals.findMaster(id)->dam = "D1";
            vek::Animals.findMaster(id)->sire = "S1";
        }
        // The pseudo parent of B2 has no generation, so B2's birth row has NA in its dam, G and
        // age cells. Because B2 has no real dam, it also forms no litter.
        vek::Animals.findMaster("B2")->dam = "UNKF";
        vek::master_data& d1 = *vek::Animals.findMaster("D1");
        // These values reach the exports as G "1.50" and F "0.06250" in the birth export and
        // "0.0625" in the litter export.
        vek::setAnimalGeneration(d1, 1.5);
        d1.inbreeding = 0.0625;
        vek::Animals.flagBreedersPending = true;
        demography_test::describeBook("2003-01-01");
        vek::View.startDate = jdn("2000-01-01");
        vek::View.endDate = jdn("2003-01-01");
        // Only deme "1" is in view, which is where all eight animals live. The asserts below rely
        // on this.
        ASSERT_TRUE(vek::View.addDeme(std::string("1")));
        vek::LifeHistory.initialize();
        // A neonatal age of 30 days makes B4, which died at 9 days, a neonatal death. The
        // viability and death cases count on this.
        vek::LifeHistory.setNeonatalAge(30);
    }
    void TearDown() override
    {
        // LifeHistory is one shared object. The tests change its implantation and neonatal age, so
        // it is reset to keep those changes out of the next test.
        vek::LifeHistory.initialize();
        DemographyTest::TearDown();
    }
};

TEST_F(SeasonTest, RayleighFiguresAgainstTheFormula)
{
    struct rayleigh_case {
        const char* what;
        Months counts;
        // A null p means the case checks p only against rayleighOf, not against a written string.
        const char* p;       // p_R as reported
        bool accepted;
    };
    const std::vector<rayleigh_case> cases = {
        {"one event", {0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0}, "0.5018", true},
        {"two in one month", {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0}, "0.1288", true},
        {"three in one month", {0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0}, "0.0296", false},
        {"six in one month: p never below 0", {0, 0, 0, 0, 0, 0, 6, 0, 0, 0, 0, 0}, "0.0000", false},
        {"equal counts", {4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4}, "1.0000", true},
        {"mean in the last sector", {5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 9}, nullptr, false},
        {"spread", {1, 2, 3, 1, 0, 4, 2, 1, 0, 0, 2, 1}, nullptr, true},
    };
    for (const rayleigh_case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case fills a fresh season by hand: initialize creates the twelve points, and
        // lastPoint = 12 makes trend read all of them.
        vek::Season season;
        ASSERT_TRUE(season.initialize());
        for (std::size_t i = 0; i < 12; ++i)
            season.censusPoints[i].count = c.counts[i];
        season.lastPoint = 12;
        ASSERT_TRUE(season.trend());
        const rayleigh_figures f = rayleighOf(c.counts);
        const jx_lib::circular_stat& got = season.rayleigh;
        EXPECT_EQ(got.n, f.n);
        EXPECT_NEAR(got.r, f.r, 1e-12);
        EXPECT_NEAR(got.rayleighR, f.R, 1e-10);
        EXPECT_NEAR(got.p, f.p, 1e-12);
        EXPECT_GE(got.p, 0.0);
        EXPECT_EQ(got.accepted, c.accepted);
        EXPECT_EQ(got.accepted, f.accepted);
        if (c.p) {
            EXPECT_EQ(realToString(got.p, 4), c.p);
        }
        // The mean angle and month are compared only on rejection, because the report shows them
        // only then.
        if (!f.accepted) {
            EXPECT_NEAR(got.a, f.a, 1e-12);
            EXPECT_EQ(static_cast<int>(got.meanBin), f.meanMonth);
        }
        // Each census point is labelled by its month number, whatever the counts were.
        EXPECT_EQ(season.censusPoints[11].group, "12");
    }
    // All in one month: the middle of its sector, r lifted above 1.
    const rayleigh_figures one = rayleighOf({0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_NEAR(one.r, 1.0115151599274625, 1e-12);
    EXPECT_NEAR(one.a, 2.5 * std::numbers::pi / 6, 1e-12);
    EXPECT_EQ(rayleighOf({5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 9}).meanMonth, 12);

    // With no events n is zero, so the formula has nothing to divide by. The season refuses
    // instead of reporting NaN figures.
    vek::Season none;
    ASSERT_TRUE(none.initialize());
    none.lastPoint = 12;
    EXPECT_FALSE(none.trend());
}

TEST_F(SeasonTest, TwelveMonthsWhateverTheCensusCalendar)
{
    struct calendar_case {
        const char* what;
        jx_lib::TIME_INTERVAL interval;
        const char* start;
        const char* end;
    };
    const calendar_case cases[] = {
        {"annual census over five years", jx_lib::INTERVAL_ANNUAL, "1998-01-01", "2003-01-01"},
        {"five-year census", jx_lib::INTERVAL_FIVE_YEAR, "1998-01-01", "2003-01-01"},
        {"a view shorter than one census interval", jx_lib::INTERVAL_ANNUAL, "2000-03-01", "2002-12-31"},
    };
    // The four births land in March (B1 and B2), July (B4) and December (B3). They do so whatever
    // the census interval, and even when the view starts after 1 March 2000, since both March
    // births still fall inside it.
    for (const calendar_case& c : cases) {
        SCOPED_TRACE(c.what);
        vek::View.censusInterval = c.interval;
        vek::View.startDate = jdn(c.start);
        vek::View.endDate = jdn(c.end);
        vek::BirthSeason births;
        run(births);
        EXPECT_EQ(births.censusPoints.size(), 12u);
        EXPECT_EQ(countsOf(births), (Months{0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 0, 1}));
        EXPECT_EQ(births.records, 4);
    }
}

TEST_F(SeasonTest, ViabilityGroups)
{
    struct viability_case {
        vek::OFFSPRING_VIABILITY group;
        double neonatalAge;
        Months counts;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // With a neonatal age of 30, each birth falls into one group. The stillbirth B3 is in
    // December, the non-viable B4 in July, and the neonatal group is both. B1 and B2 are the
    // viable ones. With no neonatal age, the neonatal group is empty and every birth counts as
    // viable.
    const viability_case cases[] = {
        {vek::VIABILITY_ALL, 30, {0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 0, 1}},
        {vek::VIABILITY_STILLBIRTHS, 30, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}},
        {vek::VIABILITY_NON_VIABLE, 30, {0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0}},
        {vek::VIABILITY_NEONATAL, 30, {0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}},
        {vek::VIABILITY_VIABLE, 30, {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {vek::VIABILITY_NEONATAL, nan, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {vek::VIABILITY_VIABLE, nan, {0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 0, 1}},
    };
    for (const viability_case& c : cases) {
        SCOPED_TRACE(std::to_string(c.group) + " at " + std::to_string(c.neonatalAge));
        // "none" clears the neonatal age. Any other case restores 30.
        vek::LifeHistory.set("NEONATAL_AGE", "REAL", std::isnan(c.neonatalAge) ? "none" : "30", "");
        vek::BirthSeason births;
        births.viability = c.group;
        births.reportPath = dir.path().string();
        births.exportPath = dir.path().string();
        ASSERT_TRUE(births.initialize());
        bool ok = false;
        vek_test::capture([&] { ok = births.analyse(); });
        const bool any = countsOf(births) != Months{};
        // analyse succeeds exactly when the chosen group holds at least one birth in some month.
        EXPECT_EQ(ok, any);
        EXPECT_EQ(countsOf(births), c.counts);
    }
}

TEST_F(SeasonTest, BirthSeasonReportConsoleAndExport)
{
    vek::BirthSeason births;
    run(births);
    const Months counts{0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    ASSERT_EQ(countsOf(births), counts);
    const rayleigh_figures f = rayleighOf(counts);
    // The four births do not reject uniformity. So the XML holds no MEAN or ANGLE, and the console
    // prints no mean.
    ASSERT_TRUE(f.accepted);
    vek_test::expectConsole([&] { births.reportConsole(); },
                            "[Season all]\n"
                            "Month     | count\n"
                            "----------+------\n"
                            "January   | 0\nFebruary  | 0\nMarch     | 2\nApril     | 0\nMay       | 0\n"
                            "June      | 0\nJuly      | 1\nAugust    | 0\nSeptember | 0\nOctober   | 0\n"
                            "November  | 0\nDecember  | 1\n"
                            "\n\n[Rayleigh test]\n"
                            "Sample size              : 4\n"
                            "Corrected resultant (r)  : " + realToString(f.r, 3) + "\n"
                            "Angle (degrees)          : " + realToString(f.a * 180 / std::numbers::pi, 3) + "\n"
                            "Rayleighs R              : " + realToString(f.R, 3) + "\n"
                            "H0 - uniform distribution: accepted (alpha=0.050)\n"
                            "\n");
    births.report();
    std::string expected = demography_test::censusTypeReport("season.xsl", "Seasonality in births", "2003-01-01",
                                                             "2003-01-01", 4, monthGroups(counts));
    // The statistics block goes in just before the footer of the common census-type report.
    expected.replace(expected.find("  <FOOTER>"), 0, statistics(f));
    EXPECT_EQ(frame_test::maskTime(vek_test::readFile(dir.file("birth_season-all.xml"))), expected);

    const sky b1 = skyOn(jdn("2000-03-15"), 52.0);
    const sky b2 = skyOn(jdn("2000-03-20"), std::numeric_limits<double>::quiet_NaN());
    const sky b3 = skyOn(jdn("2001-12-31"), std::numeric_limits<double>::quiet_NaN());
    const sky b4 = skyOn(jdn("2002-07-01"), 52.0);
    EXPECT_EQ(b2.latitude + b2.light, "NANA");
    // The HOURS cell is always NA in these rows. The dam name is quoted unless it is NA.
    const auto row = [](const std::string& dam, const std::string& date, const std::string& site, const sky& s,
                        const std::string& g, const std::string& f, const std::string& age) {
        return (dam == "NA" ? dam : "\"" + dam + "\"") + "\t\"" + date + "\"\t\"" + site + "\"\t" + s.angle + "\t" +
               s.phase + "\t" + s.segment + "\t" + s.latitude + "\t" + s.light + "\tNA\t" + g + "\t" + f + "\t" + age +
               "\n";
    };
    // D1 was born 1995-01-01: 1900, 2556 and 2738 days before; the pseudo
    // parent UNKF, without a generation, is a missing dam.
    EXPECT_EQ(vek_test::readFile(dir.file("birth_season-all.csv")),
              exportHead() + "\"DAM\"\t\"DATE\"\t\"LOCATION\"\t\"ANGLE\"\t\"PHASE\"\t\"SEGMENT\"\t\"LATITUDE\"\t"
                             "\"PHOTOPERIOD\"\t\"HOURS\"\t\"G\"\t\"F\"\t\"DAM_AGE\"\n" +
                  row("D1", "2000-03-15", "Zoo D", b1, "1.50", "0.06250", "1900") +
                  row("NA", "2000-03-20", "Zoo A", b2, "NA", "0.00000", "NA") +
                  row("D1", "2001-12-31", "Zoo A", b3, "1.50", "0.06250", "2556") +
                  row("D1", "2002-07-01", "Zoo D", b4, "1.50", "0.06250", "2738"));
}

TEST_F(SeasonTest, DamBornAfterTheBirthGivesANegativeAge)
{
    // Moving D1's birth to ten days after B1's is the test's point. It makes B1's dam age
    // 2000-03-15 minus 2000-03-25, which is -10 days.
    vek::Animals.findMaster("D1")->birth.date = jdn("2000-03-25");
    vek::BirthSeason births;
    run(births);
    const std::vector<std::string> rows = lines(vek_test::readFile(dir.file("birth_season-all.csv")));
    ASSERT_GE(rows.size(), 2u);
    // Four data rows end the file, so the fourth from last is B1's row. Its last cell is the dam
    // age.
    EXPECT_EQ(rows[rows.size() - 4].substr(rows[rows.size() - 4].rfind('\t') + 1), "-10");
}

TEST_F(SeasonTest, LitterSeasonRows)
{
    // Implantation moves only the date the moon and day-length cells are computed for, back by
    // that many days. The DATE cell stays the birth date.
    for (const double implantation : {0.0, 100.0}) {
        SCOPED_TRACE(implantation);
        vek::LifeHistory.setImplantation(implantation);
        vek::LitterSeason litters;
        run(litters);
        // Three litters, one each from B1, B4 and B3. B2's missing dam gives no litter.
        EXPECT_EQ(countsOf(litters), (Months{0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 1}));
        EXPECT_EQ(litters.records, 3);
        const std::vector<std::string> rows = lines(vek_test::readFile(dir.file("litter_season-all.csv")));
        // There are 20 header lines, one line of column names, and two rows per litter, one for
        // the dam and one for the sire.
        ASSERT_EQ(rows.size(), 20u + 1 + 6);
        EXPECT_EQ(rows[20], "\"animal\"\t\"SEX\"\t\"LITTER_ID\"\t\"DATE\"\t\"MALES\"\t\"FEMALES\"\t\"UNKNOWN\"\t"
                            "\"D_MALES\"\t\"D_FEMALES\"\t\"D_UNKNOWN\"\t\"STILLBIRTH\"\t\"LOCATION\"\t\"ANGLE\"\t"
                            "\"PHASE\"\t\"SEGMENT\"\t\"LATITUDE\"\t\"PHOTOPERIOD\"\t\"HOURS\"\t\"G\"\t\"F\"\t\"AGE\"");
        const sky first = skyOn(jdn("2000-03-15") - static_cast<unsigned>(implantation), 52.0);
        const std::string shared = "\t0\t\"2000-03-15\"\t0\t1\t0\t0\t0\t0\t0\t\"Zoo D\"\t" + first.angle + "\t" +
                                   first.phase + "\t" + first.segment + "\t" + first.latitude + "\t" + first.light +
                                   "\tNA\t1.50\t0.0625\t";
        EXPECT_EQ(rows[21], "\"D1\"\t\"female\"" + shared + "1900");
        // S1 was born a year before D1, with 365 days in 1994. So its age on 2000-03-15 is 1900 +
        // 365 = 2265.
        EXPECT_EQ(rows[22], "\"S1\"\t\"male\"" + shared + "2265");
        // The stillborn of 2001-12-31 at Zoo A, without coordinates: a death
        // of unknown sex and a stillbirth.
        const sky third = skyOn(jdn("2001-12-31") - static_cast<unsigned>(implantation), 0);
        EXPECT_EQ(rows[23], "\"D1\"\t\"female\"\t1\t\"2001-12-31\"\t0\t0\t1\t0\t0\t1\t1\t\"Zoo A\"\t" + third.angle +
                                "\t" + third.phase + "\t" + third.segment + "\tNA\tNA\tNA\t1.50\t0.0625\t2556");
    }
}

TEST_F(SeasonTest, LitterSeasonMissingValuesAreNA)
{
    // An implantation that is no number gives no shift, and the comment below relies on that.
    vek::LifeHistory.set("IMPLANTATION", "DOUBLE", "unknown", "");
    vek::Animals.findMaster("D1")->inbreeding = std::numeric_limits<double>::quiet_NaN();
    // A NaN inbreeding and a generation of -1 make D1's G and F cells NA.
    vek::setAnimalGeneration(*vek::Animals.findMaster("D1"), -1);
    // The pseudo sire of B1 leaves the sire row with NA for the animal, G, F and age.
    vek::Animals.findMaster("B1")->sire = "UNKM";
    vek::LitterSeason litters;
    run(litters);
    const std::vector<std::string> rows = lines(vek_test::readFile(dir.file("litter_season-all.csv")));
    ASSERT_EQ(rows.size(), 27u);
    const sky first = skyOn(jdn("2000-03-15"), 52.0);  // an implantation that is no number delays nothing
    EXPECT_EQ(rows[22], "NA\t\"male\"\t0\t\"2000-03-15\"\t0\t1\t0\t0\t0\t0\t0\t\"Zoo D\"\t" + first.angle +
                            "\t" + first.phase + "\t" + first.segment + "\t52.00000\t" + first.light +
                            "\tNA\tNA\tNA\tNA");
}

TEST_F(SeasonTest, DeathSeason)
{
    struct death_case {
        bool useNeonates;
        const char* neonatalAge;
        Months counts;
    };
    // The three deaths fall in January (X), July (B4 at 9 days) and December (stillborn B3). L,
    // lost to follow-up, is never counted.
    const death_case cases[] = {
        {true, "30", {1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}},
        {false, "30", {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {false, "0", {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},   // 0 stands for 30 days
        {false, "5", {1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0}},   // B4 lived 9 days
        {false, "none", {1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}},
    };
    for (const death_case& c : cases) {
        SCOPED_TRACE(std::string(c.neonatalAge) + (c.useNeonates ? " with neonates" : ""));
        vek::View.useNeonates = c.useNeonates;
        vek::LifeHistory.set("NEONATAL_AGE", "REAL", c.neonatalAge, "");
        vek::DeathSeason deaths;
        run(deaths);
        EXPECT_EQ(countsOf(deaths), c.counts);
    }
    const sky x = skyOn(jdn("2002-01-01"), 52.0);
    const sky b4 = skyOn(jdn("2002-07-10"), 52.0);
    // The file is from the last case run, the one with "none", so it holds all three deaths. Its
    // column order puts SEGMENT before PHASE, unlike the birth and litter exports.
    const std::vector<std::string> rows = lines(vek_test::readFile(dir.file("death_season-all.csv")));
    ASSERT_EQ(rows.size(), 24u);
    EXPECT_EQ(rows[20], "\"DATE\"\t\"LOCATION\"\t\"ANGLE\"\t\"SEGMENT\"\t\"PHASE\"\t\"LATITUDE\"\t\"PHOTOPERIOD\"");
    EXPECT_EQ(rows[21], "\"2001-12-31\"\t\"Zoo A\"\t" + skyOn(jdn("2001-12-31"), 0).angle + "\t" +
                            skyOn(jdn("2001-12-31"), 0).segment + "\t" + skyOn(jdn("2001-12-31"), 0).phase +
                            "\tNA\tNA");
    EXPECT_EQ(rows[22], "\"2002-07-10\"\t\"Zoo D\"\t" + b4.angle + "\t" + b4.segment + "\t" + b4.phase + "\t" +
                            b4.latitude + "\t" + b4.light);
    EXPECT_EQ(rows[23], "\"2002-01-01\"\t\"Zoo D\"\t" + x.angle + "\t" + x.segment + "\t" + x.phase + "\t" +
                            x.latitude + "\t" + x.light);

    vek::DeathSeason deaths;
    deaths.report();  // not run: nothing to report, nothing breaks
    vek::Animals.clearList();
    vek::DeathSeason empty;
    // Giving it twelve empty points moves analyse past the census check, so it reaches the empty
    // animal list and refuses there.
    empty.censusPoints.assign(12, {});
    vek_test::expectRefusal([&] { return empty.analyse(); }, "ERROR: No animals in list\n");
}

TEST_F(SeasonTest, Failures)
{
    {
        // Without initialize there are no census points. analyse then fails without writing to the
        // error stream, even in verbose mode.
        vek::BirthSeason notInitialized;
        vek_test::VerboseGuard verbose(true);
        EXPECT_EQ(vek_test::capture([&] { EXPECT_FALSE(notInitialized.analyse()); }).err, "");
    }
    {
        vek::View.startDate = jdn("2010-01-01");  // no birth in the period
        vek::View.endDate = jdn("2011-01-01");
        vek::BirthSeason none;
        none.reportPath = dir.path().string();
        none.exportPath = dir.path().string();
        ASSERT_TRUE(none.initialize());
        vek_test::capture([&] { EXPECT_FALSE(none.analyse()); });
        // Even with no births in the period the export is written. It holds its 20 header lines
        // and the line of column names, and nothing else.
        EXPECT_EQ(lines(vek_test::readFile(dir.file("birth_season-all.csv"))).size(), 21u);
    }
    // An initialized season with no export folder is refused when it tries to write the CSV.
    vek::BirthSeason noFolder;
    ASSERT_TRUE(noFolder.initialize());
    vek_test::expectRefusal([&] { return noFolder.analyse(); },
                            "ERROR: cannot write \"birth_season-all.csv\": EXPORT_PATH is empty\n");
}

} // namespace
