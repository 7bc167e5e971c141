// Tests of the frequency tables: which class a value lands in (boundaries,
// the open last class, values that belong to no class), rates over the
// trimmed sample, automatic class widths, the console table and the export.
#include "stat/frequency.h"

#include "stat_test_support.h"
#include "support/test_home.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

using namespace jx_lib;

namespace {

// Quiet NaN shared by the cases below: it is fed in as a value, as a width and as a start, and
// each time it is expected to count in no class.
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// The usual order of the callers: values, classes, start and width, count.
void build(Frequency& f, const std::vector<double>& values, unsigned long classes, double start, double width)
{
    // Values go in first because buildTable counts the stored sample. Classes, start and width
    // follow, and the width is assigned straight to the public field.
    for (double v : values)
        f.add(v);
    // initFrequency appends class entries instead of replacing them, so calling build twice on one
    // object would leave a table twice the size.
    f.initFrequency(classes);
    f.setStartClass(start);
    f.classWidth = width;
    // buildTable adds to the counts already in the table, so each test builds on a fresh object
    // and calls it once.
    f.buildTable();
}

// Collects the observed count of every entry in classList, including entries past getClasses(), so
// the comparisons see the whole table.
std::vector<std::uint64_t> counts(const Frequency& f)
{
    std::vector<std::uint64_t> out;
    for (const frequency_class& c : f.classList)
        out.push_back(c.observed);
    return out;
}

} // namespace

// Expected counts by hand from the class intervals [start + k w, start + (k+1) w).
TEST(Frequency, ValuesLandInTheirClass)
{
    struct Case {
        const char* label;
        std::vector<double> values;
        unsigned long classes;
        double start, width;
        std::vector<std::uint64_t> expected;
    } cases[] = {
        {"last class takes everything above", {0, 1, 2.5, 3, 7}, 3, 0, 1, {1, 1, 3}},
        {"inner boundary counts upward", {0.999, 1.0, 1.001}, 3, 0, 1, {1, 2, 0}},
        {"upper bound of the last class", {6.0}, 3, 0, 2, {0, 0, 1}},
        {"start not at zero", {10, 12.4, 12.5, 14.9}, 2, 10, 2.5, {2, 2}},
        {"below the start counts nowhere", {-0.5, -100, 0.5}, 2, 0, 1, {1, 0}},
        {"NaN counts nowhere", {kNaN, 1.5}, 2, 0, 1, {0, 1}},
        {"infinity goes to the last class", {std::numeric_limits<double>::infinity()}, 2, 0, 1, {0, 1}},
        {"width 0: all at or above the start in the last class", {5, 5, 7, 4}, 3, 5, 0, {0, 0, 3}},
        {"negative width counts nothing", {1, 2}, 2, 0, -1, {0, 0}},
        {"NaN width counts nothing", {1, 2}, 2, 0, kNaN, {0, 0}},
        {"NaN start counts nothing", {1, 2}, 2, kNaN, 1, {0, 0}},
    };
    // Trace of the first case, with start 0 and width 1: 0 falls in class 0 and 1 in class 1. 2.5,
    // 3 and 7 all fall in class 2, the last class, which is open above, giving {1, 1, 3}.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Frequency f;
        build(f, c.values, c.classes, c.start, c.width);
        EXPECT_EQ(counts(f), c.expected);
    }
}

TEST(Frequency, RatesAreCountsOverTheTrimmedSample)
{
    Frequency f;
    build(f, {0, 1, 2.5, 3, 7}, 3, 0, 1);
    // analyse divides each count by the sample size: 1/5 = 0.2 for the first two classes and 3/5 =
    // 0.6 for the last.
    EXPECT_TRUE(f.analyse());
    ASSERT_EQ(f.classList.size(), 3u);
    EXPECT_DOUBLE_EQ(f.classList[0].rate, 0.2);
    EXPECT_DOUBLE_EQ(f.classList[1].rate, 0.2);
    EXPECT_DOUBLE_EQ(f.classList[2].rate, 0.6);
    // The descriptive analysis runs as well.
    EXPECT_EQ(f.result.count, 5u);
    // Mean of the five values: (0 + 1 + 2.5 + 3 + 7) / 5 = 13.5 / 5 = 2.7.
    EXPECT_DOUBLE_EQ(f.result.mean, 2.7);

    // Trimming leaves the count of every value but divides by the trimmed
    // sample, so the rates add up to more than 1.
    Frequency trimmed;
    // A head and a tail of 0.2 on five values leave three in the trimmed sample, which is the
    // divisor behind the rates checked below.
    ASSERT_TRUE(trimmed.setHead(0.2));
    ASSERT_TRUE(trimmed.setTail(0.2));
    build(trimmed, {0, 1, 2.5, 3, 7}, 3, 0, 1);
    EXPECT_EQ(counts(trimmed), (std::vector<std::uint64_t>{1, 1, 3}));
    EXPECT_TRUE(trimmed.analyse());
    // 3 / 3 = 1.0 for the last class and 1 / 3 for the first, while the counts still include the
    // two trimmed values.
    EXPECT_DOUBLE_EQ(trimmed.classList[2].rate, 1.0);
    EXPECT_DOUBLE_EQ(trimmed.classList[0].rate, 1.0 / 3);
}

TEST(Frequency, LitterSizeDistribution)
{
    // One class per size from the smallest (1) to the largest (4).
    Frequency f;
    // Eight sizes, each class one unit wide from 1: the size 1 appears twice, 2 three times, 3
    // twice and 4 once.
    build(f, {2, 1, 3, 2, 4, 2, 3, 1}, 4, 1, 1.0);
    EXPECT_TRUE(f.analyse());
    EXPECT_EQ(counts(f), (std::vector<std::uint64_t>{2, 3, 2, 1}));
    const double expected[] = {0.25, 0.375, 0.25, 0.125};
    for (int k = 0; k < 4; ++k)
        EXPECT_DOUBLE_EQ(f.classList[k].rate, expected[k]) << k;
    EXPECT_EQ(f.result.minimum, 1.0);
    EXPECT_EQ(f.result.maximum, 4.0);
}

TEST(Frequency, CountsAccumulateAndTablesGrow)
{
    Frequency f;
    build(f, {0.5, 1.5, 1.7}, 2, 0, 1);
    // A second pass over the same sample doubles {1, 2} to {2, 4}, because buildTable does not
    // clear the counts.
    f.buildTable();
    EXPECT_EQ(counts(f), (std::vector<std::uint64_t>{2, 4}));

    // A second initFrequency appends; only the first `classes` entries count.
    Frequency twice;
    twice.initFrequency(2);
    twice.initFrequency(2);
    EXPECT_EQ(twice.classList.size(), 4u);
    EXPECT_EQ(twice.getClasses(), 2u);
    twice.add(0.5);
    // 9 lies above both counted classes, so it joins entry 1, the last counted class, and entries
    // 2 and 3 stay 0.
    twice.add(9);
    twice.classWidth = 1;
    twice.buildTable();
    EXPECT_EQ(counts(twice), (std::vector<std::uint64_t>{1, 1, 0, 0}));
}

TEST(Frequency, TableShorterThanTheClassCountIsNotWrittenPast)
{
    Frequency f;
    build(f, {0.5, 1.5, 2.5, 9}, 2, 0, 1);
    EXPECT_EQ(counts(f), (std::vector<std::uint64_t>{1, 3}));
    // The class count now exceeds the two-entry table. The expected counts stay {1, 3}, so this
    // pass adds nothing and writes no entry past the end.
    f.setClasses(5);  // more classes than the table holds
    f.buildTable();
    EXPECT_EQ(counts(f), (std::vector<std::uint64_t>{1, 3}));
    EXPECT_TRUE(f.analyse());
    // 3 of the 4 values sit in the open last class: 3/4 = 0.75.
    EXPECT_DOUBLE_EQ(f.classList[1].rate, 0.75);

    Frequency none;
    none.add(1);
    none.classWidth = 1;
    // Without initFrequency there are no entries, and buildTable leaves the list empty instead of
    // creating any.
    none.buildTable();  // no classes at all
    EXPECT_TRUE(none.classList.empty());
}

TEST(Frequency, EmptySampleGivesRatesThatAreNotNumbers)
{
    Frequency f;
    f.initFrequency(2);
    f.classWidth = 1;
    f.buildTable();
    // analyse still succeeds with no values; each rate divides a count of 0 by a sample size of 0,
    // giving NaN.
    EXPECT_TRUE(f.analyse());
    EXPECT_TRUE(std::isnan(f.classList[0].rate));
    EXPECT_TRUE(std::isnan(f.classList[1].rate));
}

TEST(Frequency, AutomaticClassWidth)
{
    struct Case {
        const char* label;
        std::vector<double> values;
        unsigned long n;
        bool ok;
        unsigned long classes;
        double start, width;
    } cases[] = {
        {"four classes over 1..10", {10, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 4, true, 4, 1, 2.25},
        {"0 asks for ten", {0, 5, 10}, 0, true, 10, 0, 1},
        {"equal values give width 0", {3, 3, 3}, 2, true, 2, 3, 0},
        {"empty sample", {}, 4, false, 7, -1, 0.5},
        {"too few values", {1, 2}, 4, false, 7, -1, 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Frequency f;
        // Known values are set before the call, so a refused call can be seen to leave classes,
        // start and width untouched at 7, -1 and 0.5.
        f.setClasses(7);
        f.setStartClass(-1);
        f.classWidth = 0.5;
        for (double v : c.values)
            f.add(v);
        // In the first case the start is the minimum 1 and the width is (10 - 1) / 4 = 2.25. With
        // n = 0, ten classes over 0..10 give width 1; three equal values give width 0.
        EXPECT_EQ(f.autoClassWidth(c.n), c.ok);
        EXPECT_EQ(f.getClasses(), c.classes);
        EXPECT_DOUBLE_EQ(f.getStartClass(), c.start);
        EXPECT_DOUBLE_EQ(f.getClassWidth(), c.width);
    }
}

TEST(Frequency, TableAfterAutomaticWidthCountsEveryValue)
{
    // The largest value must not fall out of the table because the
    // descriptive analysis moved the data range.
    Frequency f;
    for (double v : {10.0, 1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0, 9.0})
        f.add(v);
    // Start 1 and width 2.25 give the classes [1, 3.25), [3.25, 5.5), [5.5, 7.75) and [7.75, ...),
    // which hold 1-3, 4-5, 6-7 and 8-10: {3, 2, 2, 3}.
    ASSERT_TRUE(f.autoClassWidth(4));
    // autoClassWidth sets the class count but builds no entries, so the table still needs
    // initFrequency before counting.
    f.initFrequency(4);
    f.buildTable();
    EXPECT_EQ(counts(f), (std::vector<std::uint64_t>{3, 2, 2, 3}));
    EXPECT_TRUE(f.analyse());
    // Three of the ten values are in the last class: 0.3.
    EXPECT_DOUBLE_EQ(f.classList[3].rate, 0.3);

    Frequency equal;
    for (double v : {3.0, 3.0, 3.0})
        equal.add(v);
    ASSERT_TRUE(equal.autoClassWidth(2));
    equal.initFrequency(2);
    equal.buildTable();
    // Width 0 leaves every class but the last empty, so all three values, which sit at the start
    // of 3, land in the last class.
    EXPECT_EQ(counts(equal), (std::vector<std::uint64_t>{0, 3}));
}

TEST(Frequency, ExportingTheSampleFirstLosesNoValue)
{
    // Sizes are exported for R before the table is counted; the last size
    // added must still be counted, or the rates no longer add up to 1.
    vek_test::TempDir dir;
    Frequency f;
    for (double v : {2.0, 1.0, 3.0, 3.0})
        f.add(v);
    // The export runs before initFrequency and buildTable, and the counts below must still cover
    // all four values.
    ASSERT_TRUE(f.exportToR(dir.file("sizes.csv"), ""));
    f.initFrequency(3);
    f.setStartClass(1);
    f.classWidth = 1;
    f.buildTable();
    // With start 1 and width 1 there is one 1, one 2 and two 3s; the last class holds 2 of 4, a
    // rate of 0.5.
    EXPECT_EQ(counts(f), (std::vector<std::uint64_t>{1, 1, 2}));
    EXPECT_TRUE(f.analyse());
    EXPECT_DOUBLE_EQ(f.classList[2].rate, 0.5);
}

TEST(Frequency, ConsoleTable)
{
    const std::string head = "FREQUENCY CLASSES\n" + stat_test::kDoubleRule + "\n";
    Frequency three;
    build(three, {0, 1, 2.5, 3, 7}, 3, 0, 1);
    three.setComment("litters");
    ASSERT_TRUE(three.analyse());

    Frequency shifted;
    // -2 lies in [-2, -1.75). -1.5 and 10 both fall in the open last class, giving counts 1 and 2
    // and rates 1/3 and 2/3.
    build(shifted, {-2, -1.5, 10}, 2, -2, 0.25);
    ASSERT_TRUE(shifted.analyse());

    // Never built or analysed, this table still prints the heading, an empty comment line and the
    // column titles, with no rows.
    Frequency empty;

    struct Case {
        const char* label;
        Frequency* table;
        std::string expected;
    } cases[] = {
        {"three classes", &three,
         head + "litters\n"
                "Class [low  - high] Frequency rate\n"
                "    0 [0.000-1.000] 1 0.2000\n"
                "    1 [1.000-2.000] 1 0.2000\n"
                "    2 [2.000-3.000] 3 0.6000\n"},
        {"negative start", &shifted,
         head + "\n"
                "Class [low  - high] Frequency rate\n"
                "    0 [-2.000--1.750] 1 0.3333\n"
                "    1 [-1.750--1.500] 2 0.6667\n"},
        {"no classes", &empty, head + "\nClass [low  - high] Frequency rate\n"},
    };
    // The printed high of each class is start + (k + 1) width, even for the open last class; in
    // the three-class case it reads 3.000 although that class counted the value 7.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        stat_test::expectConsole([&] { c.table->reportConsole(); }, c.expected);
    }
}

TEST(Frequency, ExportsTheTable)
{
    vek_test::TempDir dir;
    const std::string file = dir.file("classes.csv");
    // A stale file is written first, so the expected text proves that exportTable replaces the
    // content instead of appending to it.
    vek_test::writeFile(file, "stale\n");
    Frequency f;
    build(f, {0, 1, 2.5, 3, 7}, 3, 0, 1);
    ASSERT_TRUE(f.analyse());
    EXPECT_TRUE(f.exportTable(file, "### sizes\n"));
    // The header argument comes first as given, then a quoted, tab-separated title row and one row
    // per class with start, end, midpoint and rate to six decimals.
    EXPECT_EQ(vek_test::readFile(file),
              "### sizes\n"
              "\"class\"\t\"start\"\t\"end\"\t\"mid\"\t\"observed\"\t\"rate\"\n"
              "0\t0.000000\t1.000000\t0.500000\t1\t0.200000\n"
              "1\t1.000000\t2.000000\t1.500000\t1\t0.200000\n"
              "2\t2.000000\t3.000000\t2.500000\t3\t0.600000\n");

    Frequency empty;
    EXPECT_TRUE(empty.exportTable(file, ""));
    EXPECT_EQ(vek_test::readFile(file), "\"class\"\t\"start\"\t\"end\"\t\"mid\"\t\"observed\"\t\"rate\"\n");
}

TEST(Frequency, ExportToAFolderThatDoesNotExistFails)
{
    vek_test::TempDir dir;
    // The file sits in a subfolder that the temporary folder does not contain, so it cannot be
    // created.
    const std::string file = dir.file("missing/classes.csv");
    Frequency f;
    build(f, {1}, 1, 0, 1);
    stat_test::expectRefusal([&] { return f.exportTable(file, ""); },
                             "ERROR: cannot write frequency table \"" + file + "\": it cannot be created\n");
}
