// Tests of the regression with several y values per x: the series file
// reader, the decision to fit, the regression over the anova groups against
// an independent least-squares fit and hand values, and the console report.
#include "stat/multi_y_regression.h"

#include "stat_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

using namespace jx_lib;
using stat_test::addGroups;
using stat_test::expectConsole;
using stat_test::expectRefusal;
using stat_test::Group;
using stat_test::kDoubleRule;
using stat_test::kSingleRule;
using stat_test::VerboseGuard;
using vek_test::capture;

namespace {

// Renders every stored pair in index order as (x,y) with default stream formatting, so whole
// numbers print without decimals, as in the expected strings.
std::string pairsOf(LinearRegressionMultiY& m)
{
    std::string text;
    for (unsigned long i = 0; i < m.getSampleSize(); ++i) {
        const data_pair p = m.getDataPair(i);
        std::ostringstream one;
        one << "(" << p.x << "," << p.y << ")";
        text += one.str();
    }
    return text;
}

// Writes a series file of text into dir; returns its path.
std::string seriesFile(const vek_test::TempDir& dir, const std::string& text)
{
    // The file name is fixed, so each case needs its own temporary folder.
    const std::string file = dir.file("series.txt");
    vek_test::writeFile(file, text);
    return file;
}

// Fixtures of x with its y values: kThreeGroups has group means 3, 7 and 9, and kFalling falls as
// x rises.
const std::vector<Group> kThreeGroups{{1, {2, 4}}, {2, {6, 8}}, {3, {8, 10}}};
// kUnequal has groups of 3, 2, 4 and 2 values and skips x = 3.
const std::vector<Group> kUnequal{{1, {3.1, 2.9, 3.4}}, {2, {5.2, 4.8}}, {4, {8.9, 9.4, 9.1, 8.7}}, {5, {11.2, 10.8}}};
const std::vector<Group> kFalling{{1, {10, 11}}, {2, {8, 9}}, {3, {5, 7}}, {4, {3, 2}}};
// kFlat has equal group means of 7, so no among-groups sum of squares remains for a regression.
const std::vector<Group> kFlat{{1, {5, 9}}, {2, {8, 6}}, {3, {7, 7}}};

} // namespace

TEST(LinearRegressionMultiY, ReadSeriesFile)
{
    // A comment of 302 characters, and below it a line led by 300 blanks: each must still read as
    // one line.
    const std::string longComment = "# " + std::string(300, 'c');
    // First case traced: 1:2:3 loads (1,2) three times, 2;4 has no count and reuses 3, and 3|6|1
    // loads one pair. Colon, semicolon and bar all separate fields, while '1 2' reads x = 1 with y
    // left 0.
    struct Case {
        const char* label;
        std::string text;
        const char* pairs;
        std::string errors;  // with "FILE" for the file name
    } cases[] = {
        {"counts carry over", "1:2:3\n# a comment, with words\n\n2;4\n3|6|1\n",
         "(1,2)(1,2)(1,2)(2,4)(2,4)(2,4)(3,6)", ""},
        {"no count loads each pair once", "1:2\n2:4\n", "(1,2)(2,4)", ""},
        {"blanks are no separators", "1 2\n", "(1,0)", ""},
        {"runs and ends of separators", ":1::;2|\n", "(1,2)", ""},
        {"fields after the count ignored", "1:2:2:9\n", "(1,2)(1,2)", ""},
        {"text after a number ignored", "1.5kg:2cm\n", "(1.5,2)", ""},
        {"zero and negative counts add nothing", "1:2:0\n2:3\n3:4:-2\n4:5:2\n", "(4,5)(4,5)", ""},
        {"line ends of another system", "1:2:2\r\n3:4\r\n", "(1,2)(1,2)(3,4)(3,4)", ""},
        {"a long line ends nothing", longComment + "\n1:2\n" + std::string(300, ' ') + "3:4\n", "(1,2)(3,4)", ""},
        {"x not a number", "abc:2\n1:2\n", "(1,2)",
         "ERROR: cannot read line 1 of data file \"FILE\": \"abc\" is not a number\n"},
        {"y not a number", "1:2\n3:xyz:4\n5:6\n", "(1,2)(5,6)",
         "ERROR: cannot read line 2 of data file \"FILE\": \"xyz\" is not a number\n"},
        {"count not a number keeps the count", "1:2:2\n3:4:many\n5:6\n", "(1,2)(1,2)(5,6)(5,6)",
         "ERROR: cannot read line 2 of data file \"FILE\": \"many\" is not a number\n"},
        {"a number too small for a double is no error", "1e-400:2\n", "(0,2)", ""},
        {"number out of range", "1e999:2\n7:8:99999999999\n", "",
         "ERROR: cannot read line 1 of data file \"FILE\": \"1e999\" is not a number\n"
         "ERROR: cannot read line 2 of data file \"FILE\": \"99999999999\" is not a number\n"},
    };
    VerboseGuard verbose(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        vek_test::TempDir dir;
        const std::string file = seriesFile(dir, c.text);
        LinearRegressionMultiY m;
        bool ok = false;
        // capture collects what the call writes to standard output and to the error stream, and
        // both are compared below.
        const auto got = capture([&] { ok = m.readSeriesFile(file); });
        // Bad lines do not fail the read: the call returns true, skips those lines and reports
        // each one with its line number.
        EXPECT_TRUE(ok);
        EXPECT_EQ(pairsOf(m), c.pairs);
        std::string errors = c.errors;
        // Every FILE marker in the expected errors becomes the real temporary path.
        for (std::size_t at = errors.find("FILE"); at != std::string::npos; at = errors.find("FILE"))
            errors.replace(at, 4, file);
        EXPECT_EQ(got.err, errors);
        // Nothing may reach standard output; the errors appear only on the error stream.
        EXPECT_EQ(got.out, "");
    }
}

TEST(LinearRegressionMultiY, ReadSeriesFileReplacesOrRefuses)
{
    vek_test::TempDir dir;
    const std::string file = dir.file("series.txt");
    vek_test::writeFile(file, "4:5\n");
    LinearRegressionMultiY m;
    m.add(1, 1);
    m.add(2, 2);
    // Reading replaces the two pairs added by hand instead of appending to them.
    ASSERT_TRUE(m.readSeriesFile(file));
    EXPECT_EQ(pairsOf(m), "(4,5)");
    EXPECT_EQ(m.getSampleSize(), 1u);
    EXPECT_EQ(m.getGroupCount(), 0u);  // groups are built by createSeries only

    // A missing file and a folder are refused alike, the pairs kept.
    const std::pair<std::string, std::string> unreadables[] = {
        {dir.file("missing.txt"), "it does not exist"}, {dir.path().string(), "it is a folder"}};
    // The folder is the temporary directory itself. In both cases the call fails and the pair read
    // earlier survives.
    for (const auto& [unreadable, why] : unreadables) {
        SCOPED_TRACE(unreadable);
        expectRefusal([&] { return m.readSeriesFile(unreadable); },
                      "ERROR: cannot open data file \"" + unreadable + "\": " + why + "\n");
        EXPECT_EQ(pairsOf(m), "(4,5)");
    }
}

// A count takes the file beyond a million pairs: refused with one line
// rather than filling memory from a line of a few bytes; the pairs before
// the line stay.
TEST(LinearRegressionMultiY, RefusesACountNoSeriesFileCanMean)
{
    struct Case {
        const char* label;
        const char* text;
        bool ok;
        unsigned long pairs;
        const char* error;  // after the file name
    } cases[] = {
        {"a 14-byte line asking for 352 million pairs", "1:2:352888888:\n", false, 0,
         "line 1 of data file \"FILE\": a count of 352888888 takes the file beyond 1000000 pairs"},
        {"a count carried over past the bound", "1:2:600000\n3:4\n", false, 600000,
         "line 2 of data file \"FILE\": a count of 600000 takes the file beyond 1000000 pairs"},
        {"a million pairs exactly", "1:2:1000000\n", true, 1000000, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        vek_test::TempDir dir;
        const std::string file = seriesFile(dir, c.text);
        LinearRegressionMultiY m;
        // Exactly 1000000 pairs meet the bound and are accepted.
        if (c.ok) {
            EXPECT_TRUE(m.readSeriesFile(file));
        } else {
            std::string error = std::string("ERROR: cannot read ") + c.error + "\n";
            // Each message holds only one FILE marker, so a single replace is enough.
            error.replace(error.find("FILE"), 4, file);
            expectRefusal([&] { return m.readSeriesFile(file); }, error);
        }
        EXPECT_EQ(m.getSampleSize(), c.pairs);
    }
}

// A NaN x repeated sixty thousand times is one group, found at once for
// each pair.
TEST(LinearRegressionMultiY, NaNSeriesGroupsAsOne)
{
    vek_test::TempDir dir;
    LinearRegressionMultiY m;
    ASSERT_TRUE(m.readSeriesFile(seriesFile(dir, "1:2|60616\nnan\n")));
    ASSERT_EQ(m.getSampleSize(), 121232u);
    // createSeries has to gather the NaN x values into one group, although NaN never compares
    // equal to itself.
    ASSERT_TRUE(m.createSeries());
    ASSERT_EQ(m.getGroupCount(), 2u);
    EXPECT_EQ(m.getGroupAt(0).values.size(), 60616u);
    // The NaN group comes second, after the group of x = 1.
    EXPECT_TRUE(std::isnan(m.getGroupAt(1).id));
    EXPECT_EQ(m.getGroupAt(1).values.size(), 60616u);
}

// Slope and intercept from scipy.stats.linregress on the ungrouped pairs;
// the sums, sb and t by hand (three groups: sb = 1/sqrt(3), t = 3 sqrt(3));
// P[t] from 2 * scipy.stats.t.sf(|t|, groups - 2); the limits from the
// library's rational two-tailed t point, computed apart.
TEST(LinearRegressionMultiY, RegressionMatchesReference)
{
    // Three groups traced: sumNX = 2(1+2+3) = 12, sumNX2 = 2(1+4+9) = 28 and sumXT = 1*6 + 2*14 +
    // 3*18 = 88. Then sumX2 = 28 - 12*12/6 = 4, sumXY = 88 - 12*38/6 = 12, b = 12/4 = 3, a = 38/6
    // - 3*2 = 1/3 and explained = 12*12/4 = 36.
    struct Case {
        const char* label;
        std::vector<Group> groups;
        double sumNX, sumNX2, sumXT, sumX2, sumXY, b, a, explained, unexplained;
        unsigned long dfDeviations;
        double Fregression, Fdeviations, sb, t, P, lower, upper;
    } cases[] = {
        {"three groups", kThreeGroups, 12, 28, 88, 4, 12, 3.0, 0.33333333333333304, 36, 4.0 / 3, 1, 27, 2.0 / 3,
         1 / std::sqrt(3.0), 3 * std::sqrt(3.0), 0.12103771832367713, -7.173047869620822, 13.173047869620822},
        {"unequal groups", kUnequal, 33, 125, 283.8, 26, 51.3, 1.9730769230769227, 1.1262237762237772,
         101.21884615384599, 0.01425990675991784, 2, 14196.284429903128, 0.0900625690099877,
         0.016559860390482347, 119.14816167236121, 7.04335247641936e-05, 1.8989154264413945,
         2.0472384197124485},
        {"falling", kFalling, 20, 60, 111, 10, -26.5, -2.65, 13.5, 70.225, 1.15, 2, 122.13043478260808,
         0.6571428571428604, 0.23979157616563657, -11.051263945024935, 0.008088756018486987,
         -3.7238799573006274, -1.5761200426993722},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        LinearRegressionMultiY m;
        addGroups(m, c.groups);
        // createSeries gathers the pairs into groups by x, and analyse works on those groups.
        ASSERT_TRUE(m.createSeries());
        ASSERT_TRUE(m.analyse());
        // Each fixture is chosen so that the among-groups test clears the bar and a regression is
        // fitted.
        ASSERT_TRUE(m.isComputeRegression());
        const regression_multi_y_stat& r = m.getRegressionResult();
        // Sums, coefficients and limits are compared within an absolute tolerance. The regression
        // F and t, which reach 14196 and 119, are compared within a relative one.
        const double eps = 1e-9;
        EXPECT_NEAR(r.sumNX, c.sumNX, eps);
        EXPECT_NEAR(r.sumNX2, c.sumNX2, eps);
        EXPECT_NEAR(r.sumXT, c.sumXT, eps);
        EXPECT_NEAR(r.sumX2, c.sumX2, eps);
        EXPECT_NEAR(r.sumXY, c.sumXY, eps);
        EXPECT_NEAR(r.b, c.b, eps);
        EXPECT_NEAR(r.a, c.a, eps);
        EXPECT_NEAR(r.explained, c.explained, eps);
        EXPECT_NEAR(r.unexplained, c.unexplained, eps);
        // Deviations keep groups - 2 degrees of freedom: 1 for three groups and 2 for four. The
        // regression row has 1 in each case.
        EXPECT_EQ(m.getDeviationsRow().df, c.dfDeviations);
        EXPECT_EQ(m.getRegressionRow().df, 1u);
        EXPECT_NEAR(m.getRegressionRow().F, c.Fregression, 1e-6 * c.Fregression);
        EXPECT_NEAR(m.getDeviationsRow().F, c.Fdeviations, eps);
        EXPECT_NEAR(r.stdErrorB, c.sb, eps);
        EXPECT_NEAR(r.t, c.t, 1e-6 * std::abs(c.t));
        EXPECT_NEAR(r.probabilityT, c.P, 1e-9);
        EXPECT_NEAR(r.limitsB.getLower(), c.lower, eps);
        EXPECT_NEAR(r.limitsB.getUpper(), c.upper, eps);
    }
}

TEST(LinearRegressionMultiY, NoRegressionWhenAmongGroupsCannotReachSignificance)
{
    LinearRegressionMultiY m;
    addGroups(m, kThreeGroups);
    ASSERT_TRUE(m.createSeries());
    ASSERT_TRUE(m.analyse());
    ASSERT_TRUE(m.isComputeRegression());

    // Equal group means: no among-groups sum of squares to split, and a
    // second analysis of another object must not inherit the fit.
    LinearRegressionMultiY flat;
    addGroups(flat, kFlat);
    ASSERT_TRUE(flat.createSeries());
    ASSERT_TRUE(flat.analyse());
    // With no line fitted, the result fields and the regression and deviations rows read zero.
    EXPECT_FALSE(flat.isComputeRegression());
    EXPECT_EQ(flat.getRegressionResult().b, 0.0);
    EXPECT_EQ(flat.getRegressionResult().explained, 0.0);
    EXPECT_EQ(flat.getRegressionRow().df, 0u);
    EXPECT_EQ(flat.getDeviationsRow().df, 0u);

    // A stricter level raises the bar: 28/3 against F(0.999; 1, 3) / 2.
    m.setSignificance(0.001);
    ASSERT_TRUE(m.analyse());
    // The same object, analysed again at the stricter level, drops its earlier fit and zeroes b.
    EXPECT_FALSE(m.isComputeRegression());
    EXPECT_EQ(m.getRegressionResult().b, 0.0);
}

TEST(LinearRegressionMultiY, EmptyTableIsRefusedAndOneGroupStaysBounded)
{
    LinearRegressionMultiY none;
    // With no pairs and no createSeries call, analyse refuses with the anova error.
    expectRefusal([&] { return none.analyse(); }, "ERROR: cannot run \"one-way anova\": no groups\n");
    // A refused table fits no line: its report must not show the zeroed
    // record as a regression.
    EXPECT_FALSE(none.isComputeRegression());
    stat_test::VerboseGuard verbose(true);
    auto got = capture([&] { none.reportConsole(); });
    // The report has to omit the regression rows and the equation and end with the no-regression
    // line.
    EXPECT_EQ(got.out.find("Linear regression"), std::string::npos);
    EXPECT_EQ(got.out.find("y = "), std::string::npos);
    EXPECT_TRUE(got.out.ends_with("\n\nNo significant regression\n")) << got.out;

    // One group: the deviations have no degree of freedom left.
    LinearRegressionMultiY one;
    // Three y values on a single x, so the fit has no spread in x.
    addGroups(one, {{2, {1, 3, 8}}});
    ASSERT_TRUE(one.createSeries());
    ASSERT_TRUE(one.analyse());
    EXPECT_EQ(one.getDeviationsRow().df, 0u);
    EXPECT_EQ(one.getRegressionResult().probabilityT, 0.0);
    // With one x, sumX2 is 0, so b, formed as sumXY over sumX2 (12/4 in the three-group case), is
    // 0/0 and comes out NaN; the t probability reads 0.
    EXPECT_TRUE(std::isnan(one.getRegressionResult().b));
    got = capture([&] { one.reportConsole(); });
    // Reporting this degenerate fit writes nothing to the error stream.
    EXPECT_EQ(got.err, "");
}

// The rising case is the three-group example worked by hand above; the
// flat one has equal group means, so no regression is fitted.
TEST(LinearRegressionMultiY, Report)
{
    // Single rule line that frames the anova rows above and below.
    const std::string rule = kSingleRule + "\n";
    struct Case {
        const char* label;
        std::vector<Group> groups;
        std::string comment, rows, fLine, tail;
    } cases[] = {
        {"rising", kThreeGroups, "",
         "Among groups       \t2\t37.333\t18.667\t10.333\t9.333\n"
         "Linear regression  \t1\t36.000\t36.000\t0.000\t27.000\n"
         "Deviations         \t1\t1.333\t1.333\t0.000\t0.667\n"
         "Within groups       \t3\t6.000\t2.000\t2.000\n"
         "Total groups         \t5\t43.333\t\n",
         "F0.050[2, 3] = 9.552\tP[F] = 0.948\n\n",
         "regression               : y = 0.333 + 3.000x\n\n"
         "constant a               : 0.333\n"
         "regression coefficient b : 3.000\n"
         "explained                : 36.000\n"
         "unexplained              : 1.333\n"
         "standard error of b      : 0.577\n"
         "t value for b            : 5.196\n"
         "P[t value]               : 0.121\n"
         "lower limit b            : -7.173\n"
         "upper limit b            : 13.173\n"},
        {"falling", kFalling, "",
         "Among groups       \t3\t71.375\t23.792\t12.333\t27.190\n"
         "Linear regression  \t1\t70.225\t70.225\t0.000\t122.130\n"
         "Deviations         \t2\t1.150\t0.575\t0.000\t0.657\n"
         "Within groups       \t4\t3.500\t0.875\t0.875\n"
         "Total groups         \t7\t74.875\t\n",
         "F0.050[3, 4] = 6.591\tP[F] = 0.996\n\n",
         "regression               : y = 13.500-2.650x\n\n"
         "constant a               : 13.500\n"
         "regression coefficient b : -2.650\n"
         "explained                : 70.225\n"
         "unexplained              : 1.150\n"
         "standard error of b      : 0.240\n"
         "t value for b            : -11.051\n"
         "P[t value]               : 0.008\n"
         "lower limit b            : -3.724\n"
         "upper limit b            : -1.576\n"},
        {"flat, with a comment", kFlat, "flat series",
         "Among groups       \t2\t0.000\t0.000\t1.667\t0.000\n"
         "Within groups       \t3\t10.000\t3.333\t3.333\n"
         "Total groups         \t5\t10.000\t\n",
         "F0.050[2, 3] = 9.552\tP[F] = 0.000\n\n", "No significant regression\n"},
    };
    // Rising case: the among-groups SS of 37.333 on 2 df gives an MS of 18.667 and Fs = 18.667 /
    // 2.000 = 9.333. The regression MS of 36.000 over the deviations MS of 1.333 gives 27.000, and
    // the deviations Fs is 1.333 / 2.000 = 0.667.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        LinearRegressionMultiY m;
        addGroups(m, c.groups);
        // The comment fills the line under the heading; an empty comment leaves a blank line.
        m.setComment(c.comment);
        ASSERT_TRUE(m.createSeries());
        ASSERT_TRUE(m.analyse());
        // Expected order: heading, rule, anova rows, rule, the F critical line, then either the
        // regression block or the no-regression line. In the flat case only the among, within and
        // total rows appear.
        expectConsole([&] { m.reportConsole(); }, "\nLINEAR REGRESSION MULTI Y ANALYSIS\n" + kDoubleRule + "\n" +
                                                      c.comment +
                                                      "\n\n"
                                                      "[Anova table]\n"
                                                      "Source of variation\tdf\tSS\t\tMS\texp MS\tFs\n" +
                                                      rule + c.rows + rule + c.fLine + c.tail);
    }
}
