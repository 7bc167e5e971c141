// Tests of the sample's data files, R export, listing and console report:
// files in a fresh temporary folder, exports and console texts compared byte
// for byte, errors checked by their one line on standard error.
#include "stat/basic_statistics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <locale>
#include <string>
#include <vector>

#include "stat/circular.h"
#include "stat/frequency.h"
#include "stat/regression.h"

#include "stat_test_support.h"
#include "support/comma_locale.h"
#include "support/test_home.h"

namespace {

using jx_lib::BasicStatistics;
using stat_test::VerboseGuard;

// Quiet NaN for the export cells. NaN never equals itself, so cases holding it are checked through
// the written text rather than by value.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Copies the sample by index, in its current order, so a whole sample can be checked with one
// vector comparison. A sample holding NaN can never pass that comparison, which is why the NaN
// reading test looks at the single value instead.
std::vector<double> valuesOf(const BasicStatistics& s)
{
    std::vector<double> values;
    for (unsigned long i = 0; i < s.getSampleSize(); ++i)
        values.push_back(s.getDataPoint(i));
    return values;
}

TEST(StatisticsDataFile, ValuesCommentsAndEndMarker)
{
    struct Case {
        const char* label;
        const char* text;
        std::vector<double> values;
        const char* comment;
    };
    // Traced rules: a line holding any # goes whole into the comment with every # deleted, so "12
    // # note" adds "12  note" and gives no value. Text after a number is ignored, so "3.5 kg" is
    // 3.5 and "+4." is 4. Empty lines are skipped. A line that is just "<<" ends the reading, so
    // the 99 after it is never read. Comment pieces are appended with nothing between them.
    const Case cases[] = {
        {"end marker stops the reading", "# weights\n12.5\n\n7\n<<\n99\n", {12.5, 7}, " weights"},
        {"trailing words after a number", "3.5 kg\n  -2e1\n+4.\n", {3.5, -20, 4}, ""},
        {"number with a note is a comment", "12 # note\n1\n", {1}, "12  note"},
        {"comment lines join without separator", "# a\n# b\n", {}, " a b"},
        {"every # is removed", "##x#y\n", {}, "xy"},
        {"marker after a comment mark is a comment", "<< # stop\n5\n", {5}, "<<  stop"},
        {"carriage returns are ignored", "1\r\n\r\n# c\r\n2\r\n<<\r\n3\r\n", {1, 2}, " c"},
        {"no final line end", "1\n2", {1, 2}, ""},
        {"empty file", "", {}, ""},
        {"infinities", "inf\n-inf\n", {INFINITY, -INFINITY}, ""},
        {"tiny value underflows quietly", "1e-400\n", {0.0}, ""},
    };
    for (const Case& c : cases) {
        // A fresh folder for each case keeps one case's file from being read by the next.
        vek_test::TempDir dir;
        const std::string file = dir.file("sample.dat");
        vek_test::writeFile(file, c.text);
        BasicStatistics s;
        EXPECT_TRUE(s.readDataFile(file)) << c.label;
        // The reader keeps the path it was given; the no-argument reader in a later test opens it
        // again.
        EXPECT_EQ(s.getDataFile(), file) << c.label;
        EXPECT_EQ(valuesOf(s), c.values) << c.label;
        EXPECT_EQ(s.getSampleSize(), c.values.size()) << c.label;
        EXPECT_EQ(s.getComment(), c.comment) << c.label;
    }
}

TEST(StatisticsDataFile, NanIsReadAsAValue)
{
    vek_test::TempDir dir;
    const std::string file = dir.file("nan.dat");
    vek_test::writeFile(file, "1\nnan\n3\n");
    BasicStatistics s;
    ASSERT_TRUE(s.readDataFile(file));
    ASSERT_EQ(s.getSampleSize(), 3u);
    // The NaN sits at position 1 because nothing sorted the sample; without an analysis the values
    // stay in file order.
    EXPECT_TRUE(std::isnan(s.getDataPoint(1)));
}

TEST(StatisticsDataFile, LinesThatAreNoNumbersAreSkippedWithOneLineEach)
{
    VerboseGuard verbose(true);
    vek_test::TempDir dir;
    const std::string file = dir.file("bad.dat");
    vek_test::writeFile(file, "1\nabc\n   \n2\n1e999\n\r\n3\n");
    BasicStatistics s;
    bool ok = false;
    // The result is assigned inside the lambda because capture returns only the two captured
    // streams.
    const vek_test::Captured out = vek_test::capture([&] { ok = s.readDataFile(file); });
    EXPECT_TRUE(ok);
    EXPECT_EQ(valuesOf(s), (std::vector<double>{1, 2, 3}));
    // Errors go only to standard error; nothing reaches standard output.
    EXPECT_EQ(out.out, "");
    EXPECT_EQ(out.err,
              "ERROR: cannot read line 2 of data file \"" + file + "\": \"abc\" is not a number\n"
              "ERROR: cannot read line 3 of data file \"" + file + "\": \"   \" is not a number\n"
              "ERROR: cannot read line 5 of data file \"" + file + "\": \"1e999\" is not a number\n");
}

// A skipped line is said in a quiet run too; the rest is read.
TEST(StatisticsDataFile, SkippedLineIsSaidWhenQuietToo)
{
    VerboseGuard verbose(false);
    vek_test::TempDir dir;
    const std::string file = dir.file("bad.dat");
    vek_test::writeFile(file, "word\n4\n");
    BasicStatistics s;
    const vek_test::Captured out = vek_test::capture([&] { EXPECT_TRUE(s.readDataFile(file)); });
    EXPECT_EQ(valuesOf(s), (std::vector<double>{4}));
    EXPECT_EQ(out.out, "");
    EXPECT_EQ(out.err, "ERROR: cannot read line 1 of data file \"" + file + "\": \"word\" is not a number\n");
}

TEST(StatisticsDataFile, LongLinesAreReadWhole)
{
    vek_test::TempDir dir;
    const std::string file = dir.file("long.dat");
    // A 401-character comment line and a 301-character value line check that long lines are read
    // as one line each. The comment comes back as 400 x's and the padded 3 stays a single value.
    const std::string note = "#" + std::string(400, 'x');
    vek_test::writeFile(file, "1\n" + note + "\n2\n3" + std::string(300, ' ') + "\n4\n");
    BasicStatistics s;
    ASSERT_TRUE(s.readDataFile(file));
    EXPECT_EQ(valuesOf(s), (std::vector<double>{1, 2, 3, 4}));
    EXPECT_EQ(s.getComment(), std::string(400, 'x'));
}

TEST(StatisticsDataFile, ReadingTwiceAppends)
{
    vek_test::TempDir dir;
    const std::string file = dir.file("twice.dat");
    vek_test::writeFile(file, "# w\n1\n2\n");
    BasicStatistics s;
    ASSERT_TRUE(s.readDataFile(file));
    // With no argument the reader reopens the file named by the last call and appends to the
    // sample. The values and the comment " w" therefore both arrive twice.
    ASSERT_TRUE(s.readDataFile());
    EXPECT_EQ(valuesOf(s), (std::vector<double>{1, 2, 1, 2}));
    EXPECT_EQ(s.getComment(), " w w");
}

TEST(StatisticsDataFile, UnreadableFileLeavesTheSampleAlone)
{
    vek_test::TempDir dir;
    struct Case {
        const char* label;
        std::string file;
        const char* why;  // the reason the error line gives
    } cases[] = {
        {"missing file", dir.file("absent.dat"), "it does not exist"},
        // A folder opens like a file on some systems but holds no lines.
        {"folder", dir.path().string(), "it is a folder"},
    };
    // Each case starts with a sample holding 7 and no comment, so a refused read must leave both
    // exactly as they were.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        BasicStatistics s;
        s.add(7);
        // expectRefusal is given the call and the one error line it should print. The reason after
        // the colon differs for a missing path and a folder.
        stat_test::expectRefusal([&] { return s.readDataFile(c.file); },
                                 "ERROR: cannot open data file \"" + c.file + "\": " + c.why + "\n");
        EXPECT_EQ(valuesOf(s), (std::vector<double>{7}));
        EXPECT_EQ(s.getComment(), "");
    }
}

TEST(StatisticsDataFile, NamedReaderGoesThroughTheVirtualSlot)
{
    // Declaring readDataFile() in the subclass hides the base class's overloads. The using line
    // brings the named overload back so the test can call it on Counting.
    struct Counting : BasicStatistics {
        int reads = 0;
        bool readDataFile() override
        {
            ++reads;
            return BasicStatistics::readDataFile();
        }
        using BasicStatistics::readDataFile;
    };
    vek_test::TempDir dir;
    const std::string file = dir.file("one.dat");
    vek_test::writeFile(file, "5\n");
    Counting s;
    ASSERT_TRUE(s.readDataFile(file));
    // A count of one shows the named reader reaches the no-argument reader through the virtual
    // call, exactly once.
    EXPECT_EQ(s.reads, 1);
    EXPECT_EQ(valuesOf(s), (std::vector<double>{5}));
}

TEST(RExport, ValuesInOrderAddedThenSortedAfterAnalysis)
{
    vek_test::TempDir dir;
    const std::string file = dir.file("sample.txt");
    BasicStatistics s;
    // copyFrom appends in the given order, so before any analysis the export shows 3, 1, 2.
    s.copyFrom({3, 1, 2});
    ASSERT_TRUE(s.exportToR(file, "# three values\n"));
    EXPECT_EQ(vek_test::readFile(file),
              "# three values\n\"DATA\"\n3.000000000000\n1.000000000000\n2.000000000000\n");
    // The export reads the range; it leaves the end one past the last value.
    EXPECT_EQ(s.getDataEnd(), 3u);
    // The analysis sorts the list ascending, so the second export of the same file lists 1, 2, 3
    // and replaces the first text.
    ASSERT_TRUE(s.analyse());
    ASSERT_TRUE(s.exportToR(file, "# three values\n"));
    EXPECT_EQ(vek_test::readFile(file),
              "# three values\n\"DATA\"\n1.000000000000\n2.000000000000\n3.000000000000\n");
}

TEST(RExport, Cells)
{
    struct Case { const char* label; std::vector<double> values; const char* comment; const char* expected; };
    // Traced cells: every finite value is written in fixed notation with twelve decimals, so 2e6
    // becomes 2000000.000000000000 and not an exponent form. NaN is written "NaN" and the
    // infinities "inf" and "-inf". The comment is written unchanged with no line end added, so an
    // empty comment puts the column name on the first line.
    const Case cases[] = {
        {"empty comment starts with the name", {2.5}, "", "\"DATA\"\n2.500000000000\n"},
        {"comment passed unchanged", {-0.125}, "## a\n## b\n", "## a\n## b\n\"DATA\"\n-0.125000000000\n"},
        {"NaN and infinities", {kNaN, INFINITY, -INFINITY}, "", "\"DATA\"\nNaN\ninf\n-inf\n"},
        {"twelve decimals rounded", {1.0 / 3, 2e6}, "", "\"DATA\"\n0.333333333333\n2000000.000000000000\n"},
        {"empty sample writes the header only", {}, "#\n", "#\n\"DATA\"\n"},
    };
    for (const Case& c : cases) {
        vek_test::TempDir dir;
        const std::string file = dir.file("cells.txt");
        BasicStatistics s;
        s.copyFrom(c.values);
        ASSERT_TRUE(s.exportToR(file, c.comment)) << c.label;
        EXPECT_EQ(vek_test::readFile(file), c.expected) << c.label;
    }
}

TEST(RExport, TrimmedRangeColumnNameAndOverwrite)
{
    vek_test::TempDir dir;
    const std::string file = dir.file("trimmed.txt");
    // The old text checks that the export replaces the file rather than appending to it.
    vek_test::writeFile(file, "old text that must go\n");
    BasicStatistics s;
    // Ten values are added from 10 down to 1, so the export can only be ascending if the analysis
    // sorted them.
    for (int v = 10; v >= 1; --v)
        s.add(v);
    // Head 0.1 × 10 drops 1 value at the low end and tail 0.2 × 10 drops 2 at the high end. That
    // leaves positions 1 to 7 of the sorted 1..10, which hold the values 2 to 8.
    ASSERT_TRUE(s.setHead(0.1));
    ASSERT_TRUE(s.setTail(0.2));
    ASSERT_TRUE(s.analyse());
    // Clearing first makes "AGE" column 0 in place of the default "DATA".
    s.clearColumnNames();
    s.addColumnName("AGE");
    ASSERT_TRUE(s.exportToR(file, ""));
    EXPECT_EQ(vek_test::readFile(file),
              "\"AGE\"\n2.000000000000\n3.000000000000\n4.000000000000\n5.000000000000\n"
              "6.000000000000\n7.000000000000\n8.000000000000\n");
}

TEST(RExport, UnwritableFileIsReported)
{
    vek_test::TempDir dir;
    // The folder in this path does not exist, so the file cannot be created.
    const std::string file = dir.file("missing-folder/sample.txt");
    BasicStatistics s;
    s.add(1);
    stat_test::expectRefusal([&] { return s.exportToR(file, ""); },
                             "ERROR: cannot write R export \"" + file + "\": it cannot be created\n");
}

TEST(Listing, ValuesInTheirCurrentOrder)
{
    VerboseGuard verbose(true);
    BasicStatistics s;
    s.copyFrom({3, 1.5, -2});
    struct Case { unsigned long first, last; const char* expected; };
    // listData prints positions first to last inclusive in %f form. A last past the end is lowered
    // to the last value (100 becomes 2), and a first greater than last prints only the name and
    // the rule.
    const Case cases[] = {
        {0, 100, "DATA\n3.000000\n1.500000\n-2.000000\n--------------------\n"},
        {1, 1, "DATA\n1.500000\n--------------------\n"},
        {2, 0, "DATA\n--------------------\n"},
    };
    for (const Case& c : cases) {
        // Nothing sorts here, so the values come out in the order copied.
        const vek_test::Captured out = vek_test::capture([&] { s.listData(c.first, c.last); });
        EXPECT_EQ(out.out, c.expected) << c.first << ".." << c.last;
        EXPECT_EQ(out.err, "");
    }
}

TEST(Listing, EmptySampleAndQuietMode)
{
    BasicStatistics empty;
    BasicStatistics full;
    full.add(1);
    {
        VerboseGuard verbose(true);
        // An empty sample prints nothing on standard output and one "No data" error line.
        const vek_test::Captured out = vek_test::capture([&] { empty.listData(0, 10); });
        EXPECT_EQ(out.out, "");
        EXPECT_EQ(out.err, "ERROR: No data\n");
    }
    VerboseGuard verbose(false);
    // In quiet mode only the empty sample's error line appears; the full sample's listing prints
    // nothing.
    const vek_test::Captured out = vek_test::capture([&] {
        empty.listData(0, 10);
        full.listData(0, 10);
    });
    EXPECT_EQ(out.out, "");
    EXPECT_EQ(out.err, "ERROR: No data\n") << "the error line in a quiet run too";
}

TEST(ConsoleReport, OneToFive)
{
    VerboseGuard verbose(true);
    BasicStatistics s;
    s.copyFrom({4, 2, 5, 1, 3});
    // The comment is printed on its own line under the double rule; without one that line is
    // empty.
    s.setComment("sample one");
    ASSERT_TRUE(s.analyse());
    // Traced: the sample variance is 10/4 = 2.5 and the standard error sqrt(2.5/5) = 0.707107. The
    // CV is 1.58114/3 = 0.527046 and the half width 2.7908 × 0.707107 = 1.97339 around 3. The t
    // statistic (3 − 0)/0.707107 = 4.24264 exceeds 2.7908, so H0 is rejected.
    const vek_test::Captured out = vek_test::capture([&] { s.reportConsole(); });
    // Numbers as printf's %g prints them (numpy/scipy values; t from the
    // percent-point formula with 4 df).
    EXPECT_EQ(out.out,
              "BASIC STATISTICS\n" + stat_test::kDoubleRule + "\n"
              "sample one\n"
              "sample size     : 5\n"
              "minimum value   : 1\n"
              "maximum value   : 5\n"
              "sum             : 15\n"
              "arithmetic mean : 3\n"
              "variance        : 2\n"
              "sample var      : 2.5\n"
              "sample stdev    : 1.58114\n"
              "standard error  : 0.707107\n"
              "CV              : 0.527046\n"
              "\n"
              "95% confidence interval\n"
              "Student t       : 2.7908\n"
              "lower limit     : 1.02661\n"
              "upper limit     : 4.97339\n"
              "\n"
              "geometric mean  : 2.60517\n"
              "harmonic mean   : 2.18978\n"
              "median          : 3\n"
              "25th percentile : 2\n"
              "75th percentile : 4\n"
              + stat_test::kSingleRule + "\n"
              "Hypothesis testing H0: u = 0\n"
              "t statistic     : 4.24264\n"
              "t0.05(2),4     : 2.7908\n"
              "H0              : rejected\n"
              "\n\n");
    EXPECT_EQ(out.err, "");
}

TEST(ConsoleReport, NegativeValuesAcceptedHypothesis)
{
    VerboseGuard verbose(true);
    BasicStatistics s;
    s.copyFrom({-1, -3, -2});
    // The level is set before the analysis, so the heading reads 90% and the interval uses the t
    // value at 2 df, 2.97131.
    s.setSignificance(0.1);
    s.setNullHypothesis(-2);
    ASSERT_TRUE(s.analyse());
    // Traced: the standard error is 1/sqrt(3) = 0.57735 and the half width 2.97131 × 0.57735 =
    // 1.71549 around −2. The CV 1/−2 keeps the sign of the mean, and the geometric mean shows
    // "n/a" for negative values. t = (−2 − (−2))/0.57735 = 0 lies below the critical value, so H0
    // is accepted.
    const vek_test::Captured out = vek_test::capture([&] { s.reportConsole(); });
    EXPECT_EQ(out.out,
              "BASIC STATISTICS\n" + stat_test::kDoubleRule + "\n"
              "\n"
              "sample size     : 3\n"
              "minimum value   : -3\n"
              "maximum value   : -1\n"
              "sum             : -6\n"
              "arithmetic mean : -2\n"
              "variance        : 0.666667\n"
              "sample var      : 1\n"
              "sample stdev    : 1\n"
              "standard error  : 0.57735\n"
              "CV              : -0.5\n"
              "\n"
              "90% confidence interval\n"
              "Student t       : 2.97131\n"
              "lower limit     : -3.71549\n"
              "upper limit     : -0.284512\n"
              "\n"
              "geometric mean  : n/a\n"
              "harmonic mean   : -1.63636\n"
              "median          : -2\n"
              "25th percentile : -3\n"
              "75th percentile : -1\n"
              + stat_test::kSingleRule + "\n"
              "Hypothesis testing H0: u = -2\n"
              "t statistic     : 0\n"
              "t0.1(2),2     : 2.97131\n"
              "H0              : accepted\n"
              "\n\n");
}

TEST(ConsoleReport, LevelChangedAfterTheAnalysis)
{
    // The percentage and the limits are those of the analysis (0.05); the
    // critical value and the test use the level now set (0.1; 2.13485 is the
    // library's t approximation at 4 df, pinned in the distribution tests).
    VerboseGuard verbose(true);
    BasicStatistics s;
    s.copyFrom({4, 2, 5, 1, 3});
    ASSERT_TRUE(s.analyse());
    s.setSignificance(0.1);
    // The hypothesis 3 equals the mean, so the statistic is 0 and H0 is accepted at this critical
    // value.
    s.setNullHypothesis(3);
    const vek_test::Captured out = vek_test::capture([&] { s.reportConsole(); });
    EXPECT_EQ(out.out,
              "BASIC STATISTICS\n" + stat_test::kDoubleRule + "\n"
              "\n"
              "sample size     : 5\n"
              "minimum value   : 1\n"
              "maximum value   : 5\n"
              "sum             : 15\n"
              "arithmetic mean : 3\n"
              "variance        : 2\n"
              "sample var      : 2.5\n"
              "sample stdev    : 1.58114\n"
              "standard error  : 0.707107\n"
              "CV              : 0.527046\n"
              "\n"
              "95% confidence interval\n"
              "Student t       : 2.13485\n"
              "lower limit     : 1.02661\n"
              "upper limit     : 4.97339\n"
              "\n"
              "geometric mean  : 2.60517\n"
              "harmonic mean   : 2.18978\n"
              "median          : 3\n"
              "25th percentile : 2\n"
              "75th percentile : 4\n"
              + stat_test::kSingleRule + "\n"
              "Hypothesis testing H0: u = 3\n"
              "t statistic     : 0\n"
              "t0.1(2),4     : 2.13485\n"
              "H0              : accepted\n"
              "\n\n");
    EXPECT_EQ(out.err, "");
}

TEST(ConsoleReport, BeforeAnyAnalysisAndQuietMode)
{
    BasicStatistics s;
    {
        VerboseGuard verbose(true);
        // The report runs on the reset result of a fresh object with nothing added; only two of
        // its lines are checked.
        const vek_test::Captured out = vek_test::capture([&] { s.reportConsole(); });
        // No count, so no degrees of freedom: never a wrapped count.
        EXPECT_NE(out.out.find("t0.05(2),0     : 0\n"), std::string::npos) << out.out;
        EXPECT_NE(out.out.find("H0              : rejected\n"), std::string::npos);
    }
    VerboseGuard verbose(false);
    s.copyFrom({1, 2, 3});
    ASSERT_TRUE(s.analyse());
    // In quiet mode the report prints nothing on either stream, even after a successful analysis.
    const vek_test::Captured out = vek_test::capture([&] { s.reportConsole(); });
    EXPECT_EQ(out.out, "");
    EXPECT_EQ(out.err, "");
}

// The console texts of every statistics class read the same whatever locale
// the process has made its global one.
TEST(ConsoleTexts, NumbersIgnoreTheProcessLocale)
{
    VerboseGuard verbose(true);
    // Values in the thousands with fractions, so a locale with a comma decimal point or digit
    // grouping would change every printed number.
    const std::vector<double> values = {1234.5, 2000, 3000.25, 4500};
    BasicStatistics sample;
    sample.copyFrom(values);
    ASSERT_TRUE(sample.analyse());

    jx_lib::BasicXyStatistics pairs;
    jx_lib::LinearRegression linear;
    jx_lib::LogarithmicRegression logarithmic;
    jx_lib::ExponentialRegression exponential;
    jx_lib::PowerRegression power;
    jx_lib::BasicXyStatistics* const pairSamples[] = {&pairs, &linear, &logarithmic, &exponential, &power};
    for (jx_lib::BasicXyStatistics* s : pairSamples) {
        for (double v : values)
            s->add(v, v / 1000 + 1);
        ASSERT_TRUE(s->analyse());
    }

    jx_lib::Frequency table;
    table.copyFrom(values);
    table.initFrequency(2);
    // A start and width with fractions, so the printed class bounds also carry decimal points.
    table.setStartClass(1000.5);
    table.classWidth = 1750.25;
    table.buildTable();
    ASSERT_TRUE(table.analyse());

    jx_lib::Circular months;
    months.setBins(12);
    months.setBin0(1);
    months.setDataType(jx_lib::CIRCULAR_BINS);
    months.add(1, 1500);
    months.add(2, 2500);
    ASSERT_TRUE(months.analyse());

    struct Case {
        const char* label;
        std::function<void()> print;
    };
    const Case cases[] = {
        {"sample report", [&] { sample.reportConsole(); }},
        {"sample listing", [&] { sample.listData(0, 9); }},
        {"refused trim fraction", [&] { EXPECT_FALSE(BasicStatistics().setHead(1234.5)); }},
        {"pair report", [&] { pairs.reportConsole(); }},
        {"pair listing", [&] { pairs.listData(0, 9); }},
        {"linear regression", [&] { linear.reportConsole(); }},
        {"logarithmic regression", [&] { logarithmic.reportConsole(); }},
        {"exponential regression", [&] { exponential.reportConsole(); }},
        {"power regression", [&] { power.reportConsole(); }},
        {"frequency table", [&] { table.reportConsole(); }},
        {"circular statistics", [&] { months.reportConsole(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const vek_test::Captured classic = vek_test::capture(c.print);
        // Requiring some output first keeps two empty prints from passing as equal.
        ASSERT_NE(classic.out + classic.err, "");
        vek_test::Captured comma;
        {
            // The comma locale is made global only inside these braces, around the second print.
            vek_test::GlobalLocale continental;
            comma = vek_test::capture(c.print);
        }
        EXPECT_EQ(comma.out, classic.out);
        EXPECT_EQ(comma.err, classic.err);
    }
}

} // namespace
