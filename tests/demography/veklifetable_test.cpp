// The life table from hand-written fecundity and mortality reports: the
// worked examples, seeded random tables against an independent root finder
// and direct sums, the exact report, export and console listing, the class
// widths and the views of the two reports, and the outputs an empty folder
// refuses.
#include "demography/veklifetable.h"

#include "lifetable_test_support.h"
#include "support/console_checks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

using lifetable_test::ratesReport;
using lifetable_test::rows;

// The expected r and lambda where the equation has no solution, checked with std::isnan since NaN
// equals nothing.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The root of sum(e^(-r i) lxmx(i)) = 1 by plain bisection on [-20, 20]:
// the sum falls as r rises whenever some lxmx beyond class 0 is positive.
double eulerRoot(const std::vector<vek::life_table>& table)
{
    // The Euler-Lotka sum minus 1. It is positive while r lies below the root, because each term
    // shrinks as r grows.
    const auto excess = [&](double r) {
        double sum = 0;
        for (std::size_t i = 0; i < table.size(); ++i)
            sum += std::exp(-r * static_cast<double>(i)) * table[i].lxmx;
        return sum - 1;
    };
    // The bracket [-20, 20] is halved 200 times, far more than double precision can resolve, so
    // low settles on the root.
    double low = -20, high = 20;
    for (int k = 0; k < 200; ++k) {
        const double middle = (low + high) / 2;
        (excess(middle) > 0 ? low : high) = middle;
    }
    return low;
}

// Every case runs with a female view, so files are named -female, and with a studbook described at
// 2001-06-01, the date the report head must show.
class LifeTableTest : public demography_test::DemographyTest {
protected:
    void SetUp() override
    {
        DemographyTest::SetUp();
        demography_test::describeBook("2001-06-01");
        vek::View.sex = vek::SEX_FEMALE;
    }

    // Writes the two reports into the test folder and reads them, as the
    // engine does.
    void read(vek::LifeTable& table, const std::string& fecundity, const std::string& mortality)
    {
        vek_test::writeFile(dir.file("fecundity-female.xml"), fecundity);
        vek_test::writeFile(dir.file("mortality-female.xml"), mortality);
        table.reportPath = dir.path().string();
        table.exportPath = dir.path().string();
        // Fixes the style-sheet folder that the report head names.
        table.reportWriter.styleSheetPath = "/xsl";
        ASSERT_TRUE(table.readFecundityFile(vek::readBackName(table.reportPath, "fecundity")));
        ASSERT_TRUE(table.readMortalityFile(vek::readBackName(table.reportPath, "mortality")));
    }

    // Both reports state a class width of 365.25 days, so the two always join.
    void readRates(vek::LifeTable& table, const std::vector<double>& mx, const std::vector<double>& qx)
    {
        read(table, ratesReport("MX", "365.25", rows(mx)), ratesReport("QX", "365.25", rows(qx)));
    }
};

// A worked example: fecundity and mortality rates per class, the survivorship and summary values
// they must give, and how many sums solveEulerEquation should evaluate.
struct example {
    const char* label;
    std::vector<double> mx, qx;
    std::vector<double> lx;         // expected survivorship
    double R0, T, r, lambda;        // expected; r and lambda within 1e-5
    std::uint64_t sums;             // sums the search evaluates; 0 when R0 is not above 0
};

// Worked by hand: R0 = sum lx mx, T = sum i lx mx / R0; r from the Euler-Lotka
// equation (checked by bisection below).
const example kExamples[] = {
    {"qx 0.2 in every class", {0, 0.5, 0.5, 0.3, 0}, {0.2, 0.2, 0.2, 0.2, 0.2}, {1, 0.8, 0.64, 0.512, 0.4096},
     0.8736, 1.5008 / 0.8736, -0.077677, std::exp(-0.077677), 19},
    {"no deaths, R0 1.3", {0, 0.5, 0.5, 0.3}, {0, 0, 0, 0}, {1, 1, 1, 1}, 1.3, 2.4 / 1.3, 0.145462, 1.156574, 17},
    {"R0 1: r 0 at the start", {0.5, 0.5}, {0, 0}, {1, 1}, 1, 0.5, 0, 1, 1},
    {"all reproduction in one class: no finite start", {2}, {0.1}, {1}, 2, 0, kNaN, kNaN, 9999},
    {"no reproduction", {0, 0, 0}, {0.5, 0.5, 1}, {1, 0.5, 0.25}, 0, 0, 0, 0, 0},
};

// Tracing the first example: lx falls by 0.8 per class (1, 0.8, 0.64, 0.512, 0.4096), so lxmx is
// 0, 0.4, 0.32, 0.1536, 0. That gives R0 = 0.8736 and T = (0.4 + 2·0.32 + 3·0.1536) / 0.8736. With
// one class of mx 2 the sum is 2 for every r, so r and lambda are NaN.
TEST_F(LifeTableTest, WorkedExamples)
{
    for (const example& e : kExamples) {
        vek::LifeTable table;
        readRates(table, e.mx, e.qx);
        ASSERT_TRUE(table.analyse()) << e.label;
        ASSERT_EQ(table.table.size(), e.lx.size()) << e.label;
        for (std::size_t i = 0; i < e.lx.size(); ++i) {
            EXPECT_NEAR(table.table[i].lx, e.lx[i], 1e-12) << e.label << ", class " << i;
            // Survival is the complement of the mortality rate in each class.
            EXPECT_NEAR(table.table[i].px, 1 - e.qx[i], 1e-12) << e.label << ", class " << i;
            EXPECT_NEAR(table.table[i].lxmx, e.lx[i] * e.mx[i], 1e-12) << e.label << ", class " << i;
            if (i + 1 < e.lx.size()) {
                // dx is the drop from a class's lx to the next, so only classes with a following
                // class are checked here.
                EXPECT_NEAR(table.table[i].dx, e.lx[i] - e.lx[i + 1], 1e-12) << e.label << ", class " << i;
            }
        }
        // The last class has no following lx, so its dx is NaN.
        EXPECT_TRUE(std::isnan(table.table.back().dx)) << e.label;
        EXPECT_NEAR(table.R0, e.R0, 1e-12) << e.label;
        // Without reproduction R0 is 0 and T is reported as 0 rather than divided by zero.
        EXPECT_NEAR(table.T, e.T, 1e-12) << e.label;
        if (std::isnan(e.r)) {
            EXPECT_TRUE(std::isnan(table.r) && std::isnan(table.lambda)) << e.label;
        } else {
            EXPECT_NEAR(table.r, e.r, 1e-5) << e.label;
            EXPECT_NEAR(table.lambda, e.lambda, 1e-5) << e.label;
        }
        // The search is checked only when R0 > 0. A second call must report the expected number of
        // sums and leave r as analyse left it.
        if (e.R0 > 0) {
            if (!std::isnan(e.r)) {
                EXPECT_NEAR(table.r, eulerRoot(table.table), 1e-4) << e.label;
            }
            const double r = table.r;
            EXPECT_EQ(table.solveEulerEquation(), e.sums) << e.label;
            EXPECT_TRUE(lifetable_test::same(table.r, r)) << e.label;
        }
    }
}

// No reproduction: vx and vxs 0 wherever lx > 0; with lambda 0 class 0 has
// cx 0 and the others have none.
TEST_F(LifeTableTest, NoReproductionLeavesTheStableDistributionUndefined)
{
    vek::LifeTable table;
    readRates(table, {0, 0, 0}, {0.5, 0.5, 1});
    ASSERT_TRUE(table.analyse());
    for (const vek::life_table& row : table.table) {
        EXPECT_EQ(row.vx, 0);
        EXPECT_EQ(row.vxs, 0);
    }
    EXPECT_EQ(table.table[0].cx, 0);
    EXPECT_TRUE(std::isnan(table.table[1].cx) && std::isnan(table.table[2].cx));
}

// Seeded random tables: r within 1e-4 of the bisection root; ex, vx, vxs
// and cx by direct sums over the classes.
TEST_F(LifeTableTest, RandomTablesAgainstDirectSums)
{
    // A fixed seed, so every run draws the same 40 tables.
    std::mt19937 random(20240611);
    std::uniform_int_distribution<int> classes(2, 12);
    std::uniform_real_distribution<double> mortality(0, 0.7), fecundity(0, 1.5);
    for (int run = 0; run < 40; ++run) {
        const int n = classes(random);
        std::vector<double> mx(n), qx(n);
        for (int i = 0; i < n; ++i) {
            qx[i] = mortality(random);
            mx[i] = i == 0 ? 0 : fecundity(random);
        }
        vek::LifeTable table;
        readRates(table, mx, qx);
        ASSERT_TRUE(table.analyse());
        const std::vector<vek::life_table>& t = table.table;
        const std::string label = "run " + std::to_string(run);
        // Class 1 has lx above 0.3 and an mx drawn from [0, 1.5), so R0 is expected to be positive
        // for these draws.
        ASSERT_GT(table.R0, 0) << label;
        EXPECT_NEAR(table.r, eulerRoot(t), 1e-4) << label;
        EXPECT_NEAR(table.lambda, std::exp(table.r), 1e-12) << label;

        std::vector<double> lx(n), mid(n);
        for (int i = 0; i < n; ++i)
            lx[i] = i == 0 ? 1 : lx[i - 1] * (1 - qx[i - 1]);
        for (int i = 0; i < n; ++i)
            mid[i] = i + 1 < n ? (lx[i] + lx[i + 1]) / 2 : lx[i] / 2;
        double stable = 0;
        // The stable-age denominator, the sum of lambda^-i lx over all classes; cx of a class is
        // its own term divided by it.
        for (int i = 0; i < n; ++i)
            stable += std::pow(table.lambda, -i) * lx[i];
        // For each class x, tails running from x to the last class give three values. Life
        // expectancy is the midpoint sum over lx[x]. Fisher's value discounts lxmx by e^-ry
        // relative to e^-rx lx[x]. The stable-age value uses no discount.
        for (int x = 0; x < n; ++x) {
            double lived = 0, discounted = 0, plain = 0;
            for (int y = x; y < n; ++y) {
                lived += mid[y];
                discounted += std::exp(-table.r * y) * lx[y] * mx[y];
                plain += lx[y] * mx[y];
            }
            EXPECT_NEAR(t[x].lx, lx[x], 1e-12) << label << ", class " << x;
            EXPECT_NEAR(t[x].midLx, mid[x], 1e-12) << label << ", class " << x;
            EXPECT_NEAR(t[x].ex, lived / lx[x], 1e-9) << label << ", class " << x;
            // The tolerance grows with the value, since reproductive values can be large.
            EXPECT_NEAR(t[x].vx, discounted / (std::exp(-table.r * x) * lx[x]), 1e-9 * (1 + t[x].vx)) << label << ", class " << x;
            EXPECT_NEAR(t[x].vxs, plain / lx[x], 1e-9 * (1 + t[x].vxs)) << label << ", class " << x;
            EXPECT_NEAR(t[x].cx, std::pow(table.lambda, -x) * lx[x] / stable, 1e-12) << label << ", class " << x;
        }
    }
}

// Builds one expected XML group: the class id, then one element per value in the order of
// kElements. A shorter list gives only the leading elements.
std::string classGroup(const std::string& id, const std::vector<std::string>& values)
{
    // Element names and describe texts in report order; the apostrophe is written escaped, as the
    // report has it.
    static const char* const kElements[][2] = {
        {"DX", "Mortality"}, {"QX", "Mortality rate"}, {"PX", "Survival rate"}, {"LX", "Survivorship"},
        {"LXM", "Midpoint survivorship"}, {"MX", "Fecundity rate"}, {"LXMX", "Product of lxmx"},
        {"EX", "Life expectancy"}, {"VX", "Fisher&#39;s Reproductive value"},
        {"VXS", "Reproductive value at stable age"}, {"CX", "Proportion of individuals in stable age class"}};
    std::string text = "    <GROUP>\n      <ID describe=\"Age class\">" + id + "</ID>\n";
    for (std::size_t i = 0; i < values.size(); ++i)
        text += std::string("      <") + kElements[i][0] + " describe=\"" + kElements[i][1] + "\">" + values[i] + "</" +
                kElements[i][0] + ">\n";
    return text + "    </GROUP>\n";
}

// The first worked example, its numbers rounded by hand from the sums above.
TEST_F(LifeTableTest, ExactReportExportAndConsole)
{
    vek::LifeTable table;
    // First worked example. At the root the discounted lxmx sum is 1, so vx of class 0 is 1.000,
    // and vxs of class 0 is R0, 0.874.
    readRates(table, {0, 0.5, 0.5, 0.3, 0}, {0.2, 0.2, 0.2, 0.2, 0.2});
    // The names shown as the fecundity and mortality values in the report's model block.
    table.fecundityValue = "MX";
    table.mortalityValue = "QX";
    ASSERT_TRUE(table.analyse());
    ASSERT_TRUE(table.exportToR());
    table.reportXml();
    const std::string folder = dir.path().string();
    // The time of writing is masked so the report can be compared exactly. Class 0's ex is 0.9 +
    // 0.72 + 0.576 + 0.4608 + 0.2048 = 2.8616. Its cx is 1 over 1 + 0.8/0.925 + ..., about 1 /
    // 3.817 = 0.262.
    EXPECT_EQ(frame_test::maskTime(vek_test::readFile(dir.file("lifetable-female.xml"))),
              demography_test::reportHead("lifetable.xsl", "Lifetable analyses", "2001-06-01") +
                  lifetable_test::modelBlock(folder, "365.25", "MX", "QX") +
                  "  <RESULTS group_name=\"Class\">\n" +
                  classGroup("0", {"0.200", "0.200", "0.800", "1.000", "0.900", "0.000", "0.000", "2.862", "1.000", "0.874", "0.262"}) +
                  classGroup("1", {"0.160", "0.200", "0.800", "0.800", "0.720", "0.500", "0.400", "2.452", "1.157", "1.092", "0.226"}) +
                  classGroup("2", {"0.128", "0.200", "0.800", "0.640", "0.576", "0.500", "0.320", "1.940", "0.759", "0.740", "0.196"}) +
                  classGroup("3", {"0.102", "0.200", "0.800", "0.512", "0.461", "0.300", "0.154", "1.300", "0.300", "0.300", "0.169"}) +
                  classGroup("4", {"nan", "0.200", "0.800", "0.410", "0.205", "0.000", "0.000", "0.500", "0.000", "0.000", "0.146"}) +
                  "  </RESULTS>\n"
                  "  <SUMMARY>\n"
                  "    <R0 describe=\"Net Reproductive Growth\">0.874</R0>\n"
                  "    <T describe=\"Generation time\">1.718</T>\n"
                  "    <r describe=\"Instantaneous rate of change\">-0.078</r>\n"
                  "    <lambda describe=\"Finite rate of population change\">0.925</lambda>\n"
                  "  </SUMMARY>\n" +
                  demography_test::reportFoot());

    // The export uses four decimals and leaves out dx. The console listing below leaves out lxmx
    // instead, and the XML keeps both.
    const std::string text = vek_test::readFile(dir.file("lifetable-female.csv"));
    EXPECT_EQ(text.substr(0, 4), "###\n");
    EXPECT_NE(text.find(demography_test::comment("Sex", "female")), std::string::npos);
    EXPECT_EQ(text.substr(text.find("\"CLASS\"")),
              "\"CLASS\"\t\"QX\"\t\"PX\"\t\"LX\"\t\"MID_LX\"\t\"EX\"\t\"MX\"\t\"LXMX\"\t\"VX\"\t\"VXS\"\t\"CX\"\n"
              "\"0\"\t0.2000\t0.8000\t1.0000\t0.9000\t2.8616\t0.0000\t0.0000\t1.0000\t0.8736\t0.2620\n"
              "\"1\"\t0.2000\t0.8000\t0.8000\t0.7200\t2.4520\t0.5000\t0.4000\t1.1566\t1.0920\t0.2265\n"
              "\"2\"\t0.2000\t0.8000\t0.6400\t0.5760\t1.9400\t0.5000\t0.3200\t0.7594\t0.7400\t0.1958\n"
              "\"3\"\t0.2000\t0.8000\t0.5120\t0.4608\t1.3000\t0.3000\t0.1536\t0.3000\t0.3000\t0.1693\n"
              "\"4\"\t0.2000\t0.8000\t0.4096\t0.2048\t0.5000\t0.0000\t0.0000\t0.0000\t0.0000\t0.1464\n");

    // The verbose console form is the table's own listing.
    vek_test::expectConsole([&] { table.reportConsole(); },
                            "#\tdx\tqx\tpx\tlx\tLx\tmx\tEx\tVx\tVxs\tCx\n"
                            "0\t0.200\t0.200\t0.800\t1.000\t0.900\t0.000\t2.862\t1.000\t0.874\t0.262\n"
                            "1\t0.160\t0.200\t0.800\t0.800\t0.720\t0.500\t2.452\t1.157\t1.092\t0.226\n"
                            "2\t0.128\t0.200\t0.800\t0.640\t0.576\t0.500\t1.940\t0.759\t0.740\t0.196\n"
                            "3\t0.102\t0.200\t0.800\t0.512\t0.461\t0.300\t1.300\t0.300\t0.300\t0.169\n"
                            "4\tnan\t0.200\t0.800\t0.410\t0.205\t0.000\t0.500\t0.000\t0.000\t0.146\n\n");
}

// The export of a value that is not a number reads "NaN" (one class: r is
// none, and lambda^0 is 1, so cx is 1); a table without
// rows reports an empty RESULTS block and a summary of zeros.
TEST_F(LifeTableTest, NotANumberAndNoRows)
{
    // One class with mx 2 and qx 0.1. r has no solution, so vx is exported as NaN. vxs is lxmx /
    // lx = 2, and midLx and ex are both half of lx, 0.5.
    vek::LifeTable single;
    readRates(single, {2}, {0.1});
    ASSERT_TRUE(single.analyse());
    ASSERT_TRUE(single.exportToR());
    const std::string text = vek_test::readFile(dir.file("lifetable-female.csv"));
    EXPECT_EQ(text.substr(text.find("\"0\"")), "\"0\"\t0.1000\t0.9000\t1.0000\t0.5000\t0.5000\t2.0000\t2.0000\tNaN\t2.0000\t1.0000\n");

    vek::LifeTable empty;
    // Both reports have width 1 and no rows; analyse still succeeds and the summary shows zeros.
    read(empty, ratesReport("MX", "1", {}), ratesReport("QX", "1", {}));
    ASSERT_TRUE(empty.analyse());
    empty.reportXml();
    const std::string report = vek_test::readFile(dir.file("lifetable-female.xml"));
    EXPECT_NE(report.find("  <RESULTS group_name=\"Class\">\n  </RESULTS>\n  <SUMMARY>\n"
                          "    <R0 describe=\"Net Reproductive Growth\">0.000</R0>\n"
                          "    <T describe=\"Generation time\">0.000</T>\n"
                          "    <r describe=\"Instantaneous rate of change\">0.000</r>\n"
                          "    <lambda describe=\"Finite rate of population change\">0.000</lambda>\n"),
              std::string::npos)
        << report;
}

// Equal widths pass, stages (no width in either report) included; widths
// that differ stop the analysis with a line naming both reports.
TEST_F(LifeTableTest, ClassWidthsOfTheTwoReports)
{
    // A pair of class widths as the two reports state them, and whether the reports may be joined.
    struct width_case {
        const char* fecundity;
        const char* mortality;
        bool joins;
    };
    // "30.60" joins "30.6", so widths are compared as numbers, not as text. An empty width joins
    // only another empty width.
    const width_case widthCases[] = {
        {"365.25", "365.25", true}, {"", "", true}, {"7", "365.25", false}, {"", "365.25", false}, {"30.60", "30.6", true},
    };
    const std::string f = dir.file("fecundity-female.xml");
    const std::string m = dir.file("mortality-female.xml");
    for (const width_case& c : widthCases) {
        const std::string label = std::string(c.fecundity) + " against " + c.mortality;
        vek::LifeTable table;
        read(table, ratesReport("MX", c.fecundity, {{"juvenile", "4", "0"}, {"adult", "6", "0.5"}}),
             ratesReport("QX", c.mortality, {{"juvenile", "4", "0.5"}, {"adult", "6", "0.2"}}));
        if (c.joins) {
            ASSERT_TRUE(table.analyse()) << label;
            continue;
        }
        // Both widths are formatted with two decimals, as the refusal message prints them.
        const std::string fw = jx_lib::realToString(table.fecundityClassWidth, 2);
        const std::string mw = jx_lib::realToString(table.mortalityClassWidth, 2);
        vek_test::expectRefusal([&] { return table.analyse(); },
                                "ERROR: cannot join \"" + f + "\" and \"" + m + "\": their class widths differ (" + fw +
                                    " and " + mw + " days)\n");
        // A refused join leaves R0 at 0 and the first row's lx at 0.
        EXPECT_EQ(table.R0, 0) << label;
        EXPECT_EQ(table.table[0].lx, 0) << label;
    }

    // Stages: the report still says the age model, with width 0.00, and
    // the stage labels as class ids.
    vek::LifeTable table;
    // Both reports without a width; their rows are the stages juvenile and adult.
    read(table, ratesReport("MX", "", {{"juvenile", "4", "0"}, {"adult", "6", "0.5"}}),
         ratesReport("QX", "", {{"juvenile", "4", "0.5"}, {"adult", "6", "0.2"}}));
    ASSERT_TRUE(table.analyse());
    table.reportXml();
    const std::string report = vek_test::readFile(dir.file("lifetable-female.xml"));
    EXPECT_NE(report.find("    <AGE_MODEL describe=\"Model used\">AGE-BASED MODEL</AGE_MODEL>\n"
                          "    <CLASS_WIDTH describe=\"Width of age class\">0.00</CLASS_WIDTH>\n"),
              std::string::npos);
    EXPECT_NE(report.find("<ID describe=\"Age class\">adult</ID>"), std::string::npos);
}

// The export is headed by the view the two reports were computed for, not
// by the view of the moment; the names of its demes are separated again as
// in every data file. Reports of two views are not joined.
TEST_F(LifeTableTest, TheExportNamesTheViewOfTheReports)
{
    using lifetable_test::viewBlock;
    // The current view starts in 1967 and gains a deme, so it differs from the 1990 view stored in
    // the reports; the export must still show 1990-01-01.
    vek::View.startDate = demography_test::jdn("1967-01-01");
    ASSERT_TRUE(vek::View.addDeme(view_test::deme("2")));
    // Deme names in a report's VIEW block are separated by spaces; the export lists them separated
    // by semicolons.
    const std::string view = viewBlock("1990-01-01", "Zoo A Zoo B ");
    const struct {
        const char* label;
        std::string fecundity, mortality;  // the VIEW blocks of the two reports
    } cases[] = {
        {"one view", view, view},
        {"another period", view, viewBlock("1995-01-01", "Zoo A Zoo B ")},
        {"other demes", view, viewBlock("1990-01-01", "Zoo A ")},
        {"a user-field condition", viewBlock("1990-01-01", "Zoo A Zoo B ", "black"), view},
        {"no view in one", view, ""},
    };
    const std::string f = dir.file("fecundity-female.xml");
    const std::string m = dir.file("mortality-female.xml");
    for (const auto& c : cases) {
        vek::LifeTable table;
        read(table, ratesReport("MX", "365.25", rows({0, 0.5}), c.fecundity),
             ratesReport("QX", "365.25", rows({0.2, 0.2}), c.mortality));
        // Removes the previous case's export, so each case reads only its own file.
        std::filesystem::remove(dir.file("lifetable-female.csv"));
        // Any difference between the two VIEW blocks, including a missing block, refuses the join.
        if (c.fecundity != c.mortality) {
            vek_test::expectRefusal([&] { return table.analyse(); },
                                    "ERROR: cannot join \"" + f + "\" and \"" + m +
                                        "\": they were computed for different views\n");
            EXPECT_EQ(table.R0, 0) << c.label;
            continue;
        }
        ASSERT_TRUE(table.analyse()) << c.label;
        ASSERT_TRUE(table.exportToR()) << c.label;
        const std::string text = vek_test::readFile(dir.file("lifetable-female.csv"));
        const std::size_t from = text.find("# Subspecies");
        ASSERT_NE(from, std::string::npos) << text;
        using demography_test::comment;
        // Every header line from "# Subspecies" up to the column names must match the reports'
        // view, ending with the "###" line.
        EXPECT_EQ(text.substr(from, text.find("\"CLASS\"") - from),
                  comment("Subspecies", "all") + comment("Sex", "female") + comment("Events", "all") +
                      comment("Start date", "1990-01-01") + comment("End date", "2001-01-01") +
                      comment("Census interval", "annual") + comment("Census day", "1") +
                      comment("Census month", "1") + comment("Birth date accuracy", "all dates") +
                      comment("Death date accuracy", "all dates") + comment("Event date accuracy", "all dates") +
                      comment("Origin", "captive-born") + comment("Rearing", "all") +
                      comment("Include neonates", "true") + comment("Include stillbirths", "true") +
                      comment("Population view", "Zoo A;Zoo B;") + "###\n")
            << c.label;
    }
}

// The folder settings are emptied after a successful analysis. reportXml prints an error and
// exportToR returns false; the report appears neither at the root nor in the test folder.
TEST_F(LifeTableTest, EmptyFolderSettingsWriteNothing)
{
    vek::LifeTable table;
    readRates(table, {0, 0.5}, {0.2, 0.2});
    ASSERT_TRUE(table.analyse());
    table.reportPath = "";
    table.exportPath = "";
    {
        vek_test::VerboseGuard verbose(true);
        const vek_test::Captured got = vek_test::capture([&] { table.reportXml(); });
        EXPECT_EQ(got.err, "ERROR: cannot write \"lifetable-female.xml\": REPORT_PATH is empty\n");
    }
    vek_test::expectRefusal([&] { return table.exportToR(); },
                            "ERROR: cannot write \"lifetable-female.csv\": EXPORT_PATH is empty\n");
    EXPECT_FALSE(std::filesystem::exists("/lifetable-female.xml"));
    EXPECT_FALSE(std::filesystem::exists(dir.file("lifetable-female.xml")));
}

} // namespace
