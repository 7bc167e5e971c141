// Tests of the pair sample: its sums of squares and products, the trimmed
// range in the order added, the geometric mean of y, the pair data file
// reader, the R export, the listing and the console report.
#include "stat/xy_statistics.h"

#include "stat_test_support.h"
#include "support/ordinary_user.h"
#include "support/test_home.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace jx_lib;
using stat_test::VerboseGuard;
using vek_test::capture;

namespace {

// Quiet NaN serves as a data value that spreads through sums, and in the geometric mean cases it
// marks an expected result that is not a number.
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// Adds the pairs one at a time in the given order; the order matters because trimming drops pairs
// by position, not by value.
BasicXyStatistics sampleOf(const std::vector<data_pair>& pairs)
{
    BasicXyStatistics s;
    for (const data_pair& p : pairs)
        s.add(p.x, p.y);
    return s;
}

// Reads back every stored pair from index 0 up to the sample size, whatever trimmed range is set
// for analysis.
std::vector<data_pair> pairsOf(BasicXyStatistics& s)
{
    std::vector<data_pair> out;
    for (unsigned long i = 0; i < s.getSampleSize(); ++i)
        out.push_back(s.getDataPair(i));
    return out;
}

// Turns pairs into text so whole vectors compare with one EXPECT_EQ and a mismatch prints
// readably. std::to_string keeps six decimals, so values that differ by less than that look equal.
std::string show(const std::vector<data_pair>& pairs)
{
    std::string text;
    for (const data_pair& p : pairs)
        text += "(" + std::to_string(p.x) + "," + std::to_string(p.y) + ")";
    return text;
}

} // namespace

// Expected sums, means and variances computed with numpy (sum, mean,
// var(ddof=0), var(ddof=1), cov(...)[0,1]).
TEST(XyStatistics, AnalyseFillsSumsOfSquaresAndProducts)
{
    // sumOfSquares and sumOfProducts hold sums of deviations from the means. For y = 2x, the x
    // deviations -1, 0, 1 give 2, and the products (-1)(-2) + 0 + (1)(2) give 4, which divided by
    // n - 1 = 2 is the covariance 2.
    struct Case {
        const char* label;
        std::vector<data_pair> pairs;
        unsigned long count;
        double sumX, meanX, varX, sampleVarX, ssX;
        double sumY, meanY, varY, sampleVarY, ssY;
        double products, covariance;
    } cases[] = {
        {"y = 2x", {{1, 2}, {2, 4}, {3, 6}}, 3, 6, 2, 2.0 / 3, 1, 2, 12, 4, 8.0 / 3, 4, 8, 4, 2},
        {"negative covariance", {{2, 1}, {4, 3}, {7, 2}, {1, 5}}, 4,
         14, 3.5, 5.25, 7, 21, 11, 2.75, 2.1875, 2.9166666666666665, 8.75, -5.5, -1.8333333333333333},
        {"two pairs suffice", {{0, 0}, {2, 4}}, 2, 2, 1, 1, 2, 2, 4, 2, 4, 8, 8, 4, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        BasicXyStatistics s = sampleOf(c.pairs);
        ASSERT_TRUE(s.analyse());
        const xy_stat& r = s.getXyResult();
        EXPECT_EQ(r.x.count, c.count);
        // The pair count lives in the x record only; the y record's count stays 0 after analyse.
        EXPECT_EQ(r.y.count, 0u);
        EXPECT_DOUBLE_EQ(r.x.sum, c.sumX);
        EXPECT_DOUBLE_EQ(r.x.mean, c.meanX);
        EXPECT_DOUBLE_EQ(r.x.variance, c.varX);
        EXPECT_DOUBLE_EQ(r.x.sampleVariance, c.sampleVarX);
        EXPECT_DOUBLE_EQ(r.x.sumOfSquares, c.ssX);
        EXPECT_DOUBLE_EQ(r.y.sum, c.sumY);
        EXPECT_DOUBLE_EQ(r.y.mean, c.meanY);
        EXPECT_DOUBLE_EQ(r.y.variance, c.varY);
        EXPECT_DOUBLE_EQ(r.y.sampleVariance, c.sampleVarY);
        EXPECT_DOUBLE_EQ(r.y.sumOfSquares, c.ssY);
        EXPECT_DOUBLE_EQ(r.sumOfProducts, c.products);
        EXPECT_DOUBLE_EQ(r.covariance, c.covariance);
        // Minimum and maximum are found separately for each variable, so y's extremes need not
        // come from the pairs that hold x's extremes. In the second case the maximum x, 7, pairs
        // with y 2.
        auto [minX, maxX] = std::minmax_element(c.pairs.begin(), c.pairs.end(), keyX);
        auto [minY, maxY] = std::minmax_element(c.pairs.begin(), c.pairs.end(), keyY);
        EXPECT_EQ(r.x.minimum, minX->x);
        EXPECT_EQ(r.x.maximum, maxX->x);
        EXPECT_EQ(r.y.minimum, minY->y);
        EXPECT_EQ(r.y.maximum, maxY->y);
    }
}

TEST(XyStatistics, FewerThanTwoPairsInRangeLeaveTheRecordReset)
{
    BasicXyStatistics empty;
    // With no pairs, analyse refuses.
    EXPECT_FALSE(empty.analyse());

    BasicXyStatistics one = sampleOf({{1, 2}});
    EXPECT_FALSE(one.analyse());
    // A single pair is refused too, and afterwards the record reads count 0.
    EXPECT_EQ(one.getXyResult().x.count, 0u);

    // A first analysis succeeds; trimming then leaves one pair, and the
    // second analysis must not keep anything of the first.
    BasicXyStatistics s = sampleOf({{1, 2}, {2, 5}, {3, 1}});
    ASSERT_TRUE(s.analyse());
    // 0.34 of three pairs drops one pair at each end, which leaves only (2, 5) in range.
    ASSERT_TRUE(s.setHead(0.34));
    ASSERT_TRUE(s.setTail(0.34));
    EXPECT_FALSE(s.analyse());
    const xy_stat& r = s.getXyResult();
    // Each field checked here was non-zero after the first analysis, so these zeros show that the
    // refused analysis reset the record rather than keep the old sums.
    EXPECT_EQ(r.x.count, 0u);
    EXPECT_EQ(r.x.sum, 0.0);
    EXPECT_EQ(r.y.sum, 0.0);
    EXPECT_EQ(r.x.sumOfSquares, 0.0);
    EXPECT_EQ(r.sumOfProducts, 0.0);
    EXPECT_EQ(r.covariance, 0.0);
}

TEST(XyStatistics, TrimmingDropsTheFirstAndLastPairsAdded)
{
    // Ten pairs with the largest x first: trimming must not sort.
    BasicXyStatistics s;
    const double xs[] = {100, 1, 2, 3, 4, 5, 6, 7, 8, -100};
    for (double x : xs)
        s.add(x, 1.0);
    ASSERT_TRUE(s.setHead(0.1));
    ASSERT_TRUE(s.setTail(0.1));
    // 0.1 of ten pairs drops the first pair added, x 100, and the last, x -100, which leaves 1 to
    // 8 with sum 36.
    ASSERT_TRUE(s.analyse());
    EXPECT_EQ(s.getXyResult().x.count, 8u);
    EXPECT_DOUBLE_EQ(s.getXyResult().x.sum, 36.0);
    EXPECT_EQ(s.getXyResult().x.minimum, 1.0);
    EXPECT_EQ(s.getXyResult().x.maximum, 8.0);
    // The stored pairs keep their order and contents; trimming limits only the range that is
    // analysed.
    EXPECT_EQ(s.getDataPair(0).x, 100.0);
}

TEST(XyStatistics, NanTravelsIntoTheSums)
{
    BasicXyStatistics s = sampleOf({{1, 2}, {kNaN, 3}, {3, 4}});
    ASSERT_TRUE(s.analyse());
    // A NaN x is counted like any other value, so the count stays 3 while the x mean and the
    // covariance turn NaN; y has no NaN and keeps its mean of 3.
    EXPECT_EQ(s.getXyResult().x.count, 3u);
    EXPECT_TRUE(std::isnan(s.getXyResult().x.mean));
    EXPECT_TRUE(std::isnan(s.getXyResult().covariance));
    EXPECT_DOUBLE_EQ(s.getXyResult().y.mean, 3.0);
}

TEST(XyStatistics, AddCopyFromAndPairAccess)
{
    BasicXyStatistics s;
    // Default column names, which the listing header and the R export below also use.
    EXPECT_EQ(s.getColumnName(0), "X");
    EXPECT_EQ(s.getColumnName(1), "Y");
    s.add(9, 9);
    // getDataEnd is the index of the last pair, so one pair gives 0 and three pairs give 2.
    EXPECT_EQ(s.getDataEnd(), 0u);
    // copyFrom appends after the pair already added and returns the new sample size, 1 + 2 = 3.
    EXPECT_EQ(s.copyFrom({{1, 2}, {3, 4}}), 3u);
    EXPECT_EQ(s.getSampleSize(), 3u);
    EXPECT_EQ(s.getDataEnd(), 2u);
    EXPECT_EQ(show(pairsOf(s)), show({{9, 9}, {1, 2}, {3, 4}}));

    s.setDataPairX(1, 7.5);
    EXPECT_EQ(s.getDataPair(1).x, 7.5);
    s.setDataPairX(3, 1.0);  // past the end: nothing changes
    EXPECT_EQ(show(pairsOf(s)), show({{9, 9}, {7.5, 2}, {3, 4}}));
    // Reading past the end yields a pair of two NaN rather than failing.
    const data_pair outside = s.getDataPair(3);
    EXPECT_TRUE(std::isnan(outside.x));
    EXPECT_TRUE(std::isnan(outside.y));
}

TEST(XyStatistics, AnalysisAndGeometricMeanReadPairsThroughTheVirtualSlot)
{
    // A derived sample that serves every y doubled: the sums and the
    // geometric mean must see the doubled values.
    struct Doubling : BasicXyStatistics {
        // Each pair the base class serves is passed on with y doubled, so any code that reads
        // pairs through this virtual call sees y as 2, 4, 6.
        data_pair getDataPair(unsigned long i) override
        {
            data_pair p = BasicXyStatistics::getDataPair(i);
            p.y *= 2;
            return p;
        }
    };
    Doubling s;
    s.copyFrom({{1, 1}, {2, 2}, {3, 3}});
    ASSERT_TRUE(s.analyse());
    EXPECT_DOUBLE_EQ(s.getXyResult().y.sum, 12.0);
    // The x deviations -1, 0, 1 times the doubled y deviations -2, 0, 2 give 4.
    EXPECT_DOUBLE_EQ(s.getXyResult().sumOfProducts, 4.0);
    EXPECT_DOUBLE_EQ(s.geometricMean(0, 1), 2.0 * std::sqrt(2.0));  // sqrt(2 * 4)
}

TEST(XyStatistics, ComparatorsOrderByOneVariable)
{
    std::vector<data_pair> pairs = {{3, 1}, {1, 3}, {2, 2}};
    // keyX orders by x alone and ignores y; keyY does the same for y.
    std::sort(pairs.begin(), pairs.end(), keyX);
    EXPECT_EQ(show(pairs), show({{1, 3}, {2, 2}, {3, 1}}));
    std::sort(pairs.begin(), pairs.end(), keyY);
    EXPECT_EQ(show(pairs), show({{3, 1}, {2, 2}, {1, 3}}));
    // Equal x compares false both ways, as std::sort needs of a strict ordering.
    EXPECT_FALSE(keyX({1, 0}, {1, 5}));
}

// Expected means from scipy.stats.gmean where defined.
TEST(XyStatistics, GeometricMeanOfY)
{
    // Each case adds its y values with x 1 and asks for the geometric mean over the inclusive
    // index range first to last. A last past the end, such as 9 for two values, is cut to the last
    // pair.
    struct Case {
        const char* label;
        std::vector<double> ys;
        unsigned long first, last;
        double expected;  // NaN: not a number expected
        bool negative;
    } cases[] = {
        {"1 and 4", {1, 4}, 0, 9, 2.0, false},
        {"2, 8, 4", {2, 8, 4}, 0, 2, 4.0, false},
        {"run inside", {100, 2, 8, 100}, 1, 2, 4.0, false},
        {"zero counts in the divisor", {4, 0}, 0, 1, 2.0, false},
        {"NaN skipped", {1, kNaN, 4}, 0, 2, 2.0, false},
        {"negative gives 0", {4, -1, 9}, 0, 2, 0.0, true},
        {"only NaN", {kNaN}, 0, 0, kNaN, false},
        {"empty", {}, 0, 5, kNaN, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        BasicXyStatistics s;
        for (double y : c.ys)
            s.add(1.0, y);
        // A zero y is left out of the product but still counts in the divisor, so {4, 0} gives the
        // square root of 4, which is 2. A NaN is skipped entirely, so {1, NaN, 4} also gives 2. A
        // negative y gives 0, and when nothing is counted the result is NaN.
        const double g = s.geometricMean(c.first, c.last);
        if (std::isnan(c.expected))
            EXPECT_TRUE(std::isnan(g)) << g;
        else
            EXPECT_DOUBLE_EQ(g, c.expected);
        // isNegative reads back the flag the geometric mean call just set; only the case holding
        // -1 sets it.
        EXPECT_EQ(s.isNegative(), c.negative);
    }
}

TEST(XyStatistics, ReadsPairDataFiles)
{
    // Verbose output is on, so a skipped line reports its error on the error stream that the cases
    // compare.
    VerboseGuard verbose(true);
    // Fields split at any run of ':', ';' or '|', leading ones included, and a line of only
    // separators gives (0, 0). A word or an overflowing number as x reads as 0 or an infinity,
    // while the same as y drops the line with an error. A comma stops a number. A line holding '#'
    // becomes comment text without the '#' and yields no pair. A line "<<" ends the data.
    struct Case {
        const char* label;
        std::string text;
        std::vector<data_pair> pairs;
        std::string comment;
        std::string errorLine;  // '%' stands for the file name; "" for none
    } cases[] = {
        {"colon", "1:2\n", {{1, 2}}, "", ""},
        {"semicolon and bar", "1;2|3\n", {{1, 2}}, "", ""},
        {"run of cuts and leading cut", "::1;|;2\n", {{1, 2}}, "", ""},
        {"blanks stay in fields", " 1 : 2 \n", {{1, 2}}, "", ""},
        {"one field", "5\n", {{5, 0}}, "", ""},
        {"word as x", "abc:2\n", {{0, 2}}, "", ""},
        {"x beyond a double", "1e999:2\n-1e999:3\n",
         {{std::numeric_limits<double>::infinity(), 2}, {-std::numeric_limits<double>::infinity(), 3}}, "", ""},
        {"only cuts", ":|;\n", {{0, 0}}, "", ""},
        {"decimal comma", "1,5:2\n", {{1, 2}}, "", ""},
        {"carriage returns", "1:2\r\n\r\n3:4\r\n", {{1, 2}, {3, 4}}, "", ""},
        {"comment and end marker", "# weights\n1:2\n\n<<\n3:4\n", {{1, 2}}, " weights", ""},
        {"comment with a number", "7:8 # note\n1:2\n", {{1, 2}}, "7:8  note", ""},
        {"word as y skipped", "1:2\n3:abc\n5:6\n", {{1, 2}, {5, 6}}, "",
         "cannot read line 2 of data file \"%\": \"abc\" is not a number\n"},
        {"y out of range skipped", "1:1e999\n2:3\n", {{2, 3}}, "",
         "cannot read line 1 of data file \"%\": \"1e999\" is not a number\n"},
        {"long comment line read whole", "1:2\n# " + std::string(300, 'c') + "\n5:6\n", {{1, 2}, {5, 6}},
         " " + std::string(300, 'c'), ""},
        {"long value line read whole", "1:2\n" + std::string(240, ' ') + "3:4" + std::string(20, ' ') + "\n5:6\n",
         {{1, 2}, {3, 4}, {5, 6}}, "", ""},
        {"y of a long line", "1:" + std::string(300, ' ') + "7\n", {{1, 7}}, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        vek_test::TempDir dir;
        const std::string file = dir.file("pairs.dat");
        vek_test::writeFile(file, c.text);
        BasicXyStatistics s;
        bool ok = false;
        auto got = capture([&] { ok = s.readDataFile(file); });
        EXPECT_TRUE(ok);
        EXPECT_EQ(show(pairsOf(s)), show(c.pairs));
        EXPECT_EQ(s.getComment(), c.comment);
        EXPECT_EQ(got.out, "");
        std::string expectedError = c.errorLine;
        if (!expectedError.empty())
            expectedError = "ERROR: " + expectedError.replace(expectedError.find('%'), 1, file);
        EXPECT_EQ(got.err, expectedError);
        // The reader remembers the path it read; readDataFile() with no argument uses it again in
        // the next test.
        EXPECT_EQ(s.getDataFile(), file);
    }
}

TEST(XyStatistics, ReadingAgainReplacesPairsAndGrowsTheComment)
{
    vek_test::TempDir dir;
    const std::string file = dir.file("pairs.dat");
    vek_test::writeFile(file, "# a\n1:2\n3:4\n");
    BasicXyStatistics s;
    s.add(9, 9);
    // The first read replaces the pair (9, 9) added before, and the call without a name reads the
    // remembered file again.
    ASSERT_TRUE(s.readDataFile(file));
    ASSERT_TRUE(s.readDataFile());
    EXPECT_EQ(show(pairsOf(s)), show({{1, 2}, {3, 4}}));
    EXPECT_EQ(s.getSampleSize(), 2u);
    // Pairs are replaced on each read but comment text is appended, so two reads of "# a" give " a
    // a".
    EXPECT_EQ(s.getComment(), " a a");
    ASSERT_TRUE(s.analyse());
    EXPECT_EQ(s.getXyResult().x.count, 2u);
}

TEST(XyStatistics, UnreadableDataFileLeavesThePairs)
{
    vek_test::TempDir dir;
    struct Case {
        const char* label;
        std::string file;
        const char* why;  // the reason the error line gives
    } cases[] = {
        {"missing file", dir.file("missing.dat"), "it does not exist"},
        // A folder opens like a file on some systems but holds no lines.
        {"folder", dir.path().string(), "it is a folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        BasicXyStatistics s;
        s.add(1, 2);
        stat_test::expectRefusal([&] { return s.readDataFile(c.file); },
                                 "ERROR: cannot open data file \"" + c.file + "\": " + c.why + "\n");
        // A failed open changes nothing stored: the pair added before is still the only one.
        EXPECT_EQ(show(pairsOf(s)), show({{1, 2}}));
        EXPECT_EQ(s.getSampleSize(), 1u);
    }
}

// Root writes every file, so the refusal is tried as an ordinary user.
TEST(XyStatistics, DataFileWithoutWritePermissionIsRefused)
{
    vek_test::TempDir dir;
    // Opens the temporary folder to other users so the ordinary user can reach the file inside.
    vek_test::OpenToOthers reach(dir.path());
    const std::string locked = dir.file("locked.dat");
    vek_test::writeFile(locked, "3:4\n");
    // The file becomes read-only for everyone; the reader refuses a file it cannot write, even
    // though it could read it.
    ASSERT_EQ(chmod(locked.c_str(), 0444), 0);
    const vek_test::UserCheck checked = vek_test::asOrdinaryUser([&] {
        BasicXyStatistics s;
        s.add(1, 2);
        VerboseGuard verbose(true);
        bool read = true;
        const vek_test::Captured got = capture([&] { read = s.readDataFile(locked); });
        // Everything observed in the ordinary user's run is folded into one string, the only
        // answer that run hands back.
        return std::string(read ? "read\n" : "refused\n") + got.out + got.err + show(pairsOf(s));
    });
    // The test is skipped, not failed, when no ordinary user could run the check; checked.why says
    // why.
    if (!checked.ran)
        GTEST_SKIP() << checked.why;
    EXPECT_EQ(checked.answer, "refused\nERROR: cannot open data file \"" + locked + "\": it cannot be written\n" +
                                  show({{1, 2}}));
}

TEST(XyStatistics, ExportsPairsForR)
{
    struct Case {
        const char* label;
        std::vector<data_pair> pairs;
        std::string comment;
        bool analyseTrimmed;
        std::string expected;
    } cases[] = {
        {"two pairs, no comment", {{1, 2}, {3, 4}}, "", false,
         "\"X\"\t\"Y\"\n1.000000\t2.000000\n3.000000\t4.000000\n"},
        {"comment verbatim", {{0.5, -2.25}}, "### made by a test\n", false,
         "### made by a test\n\"X\"\t\"Y\"\n0.500000\t-2.250000\n"},
        {"NaN cell: missing to R", {{1, kNaN}}, "", false, "\"X\"\t\"Y\"\n1.000000\tNA\n"},
        {"empty sample", {}, "#c\n", false, "#c\n\"X\"\t\"Y\"\n"},
        {"trimmed range after analyse", {{1, 1}, {2, 2}, {3, 3}, {4, 4}}, "", true,
         "\"X\"\t\"Y\"\n2.000000\t2.000000\n3.000000\t3.000000\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        vek_test::TempDir dir;
        const std::string file = dir.file("pairs.csv");
        // The old content is written first, so the check shows that the export replaces the file
        // rather than appending to it.
        vek_test::writeFile(file, "old content that must go\n");
        BasicXyStatistics s = sampleOf(c.pairs);
        // Trimming 0.25 of four pairs at each end leaves the middle two pairs, and the export then
        // writes only that analysed range.
        if (c.analyseTrimmed) {
            ASSERT_TRUE(s.setHead(0.25));
            ASSERT_TRUE(s.setTail(0.25));
            ASSERT_TRUE(s.analyse());
        }
        // The comment string is written verbatim before a tab-separated header of quoted column
        // names. Each value has six decimals, and a NaN is written as NA.
        EXPECT_TRUE(s.exportToR(file, c.comment));
        EXPECT_EQ(vek_test::readFile(file), c.expected);
    }
}

TEST(XyStatistics, ExportToAFolderThatDoesNotExistFails)
{
    vek_test::TempDir dir;
    const std::string file = dir.file("no/such/folder/pairs.csv");
    BasicXyStatistics s = sampleOf({{1, 2}});
    // A path whose folder is missing fails with an error; no folders are created.
    stat_test::expectRefusal([&] { return s.exportToR(file, ""); },
                             "ERROR: cannot write R export \"" + file + "\": it cannot be created\n");
}

TEST(XyStatistics, ListsPairsUnderTheColumnNames)
{
    // The header pads the column names to fixed widths. Each value line right-aligns numbers with
    // six decimals, and a blank line closes the listing.
    const std::string header = "X               Y              \n";
    struct Case {
        const char* label;
        std::vector<data_pair> pairs;
        unsigned long first, last;
        std::string expected;
    } cases[] = {
        {"both of two", {{1, 2}, {3.5, -4}}, 0, 10,
         header + "       1.000000        2.000000\n       3.500000       -4.000000\n\n"},
        {"from the second", {{1, 2}, {3.5, -4}}, 1, 1, header + "       3.500000       -4.000000\n\n"},
        {"empty", {}, 0, 10, header + "\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        BasicXyStatistics s = sampleOf(c.pairs);
        // first and last are inclusive indexes cut to the sample: 0 to 10 over two pairs lists
        // both, 1 to 1 lists just the second, and an empty sample lists only the header.
        stat_test::expectConsole([&] { s.listData(c.first, c.last); }, c.expected);
    }
}

TEST(XyStatistics, ConsoleReport)
{
    BasicXyStatistics s = sampleOf({{1, 2}, {2, 4}, {3, 6}});
    s.setComment("three pairs");
    ASSERT_TRUE(s.analyse());
    // For x 1, 2, 3 the sum of squares is the deviation sum 2, not 1 + 4 + 9. The sample stdev of
    // 1 gives a standard error of 1 / sqrt(3), printed as 0.57735, and y's 2 / sqrt(3) prints as
    // 1.1547.
    const std::string expected =
        "BASIC XY STATISTICS\n" + stat_test::kDoubleRule + "\n"
        "three pairs\n"
        "Data pairs         : 3\n"
        "sum of X           : 6\n"
        "mean of X          : 2\n"
        "variance of X      : 0.666667\n"
        "sample var of X    : 1\n"
        "sample stdev of X  : 1\n"
        "standard error of X: 0.57735\n"
        "sum of squares of X: 2\n"
        "\n"
        "sum of Y           : 12\n"
        "mean of Y          : 4\n"
        "variance of Y      : 2.66667\n"
        "sample var of Y    : 4\n"
        "sample stdev of Y  : 2\n"
        "standard error of Y: 1.1547\n"
        "sum of squares of Y: 8\n"
        "\n"
        "sum of products XY : 4\n"
        "covariance XY      : 2\n"
        "\n\n";
    stat_test::expectConsole([&] { s.reportConsole(); }, expected);
}
