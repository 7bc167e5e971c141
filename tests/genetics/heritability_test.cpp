// Parent-offspring heritability: the model names, the estimate against a
// least-squares slope computed here, its refusals, and the data file for R.
#include "genetics/heritability.h"

#include "base/vekreport.h"

#include "support/console_checks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace {

using vek::Heritability;

// The parent part of the name is SIRE, DAM or PARENT and the offspring part is SON, DAUGHTER or
// OFFSPRING, joined by the given separator character; SEX_UNKNOWN and SEX_HERMAPHRODITE fall back
// to the general words.
TEST(HeritabilityTest, ModelNames)
{
    struct Case {
        vek::SEX parents, offspring;
        // An int that holds a character code; the cases use '|', ',' and tab.
        int separator;
        const char* name;
    };
    const Case cases[] = {
        {vek::SEX_ALL, vek::SEX_ALL, '|', "PARENT|OFFSPRING"},
        {vek::SEX_MALE, vek::SEX_FEMALE, '|', "SIRE|DAUGHTER"},
        {vek::SEX_FEMALE, vek::SEX_MALE, ',', "DAM,SON"},
        {vek::SEX_FEMALE, vek::SEX_FEMALE, '\t', "DAM\tDAUGHTER"},
        {vek::SEX_UNKNOWN, vek::SEX_HERMAPHRODITE, '|', "PARENT|OFFSPRING"},
    };
    for (const Case& c : cases) {
        Heritability model;
        model.parents = c.parents;
        model.offspring = c.offspring;
        EXPECT_EQ(model.getModelName(c.separator), c.name) << c.parents << " " << c.offspring;
    }
}

// A fresh model builds an empty table without error. Analysing it is refused with the no-pairs
// message, and h2 stays NaN, not 0.
TEST(HeritabilityTest, ANewModelHasNoRowsAndNoEstimate)
{
    Heritability model;
    EXPECT_TRUE(model.createTable());
    EXPECT_TRUE(model.table.empty());
    vek_test::expectRefusal([&] { return model.analyse(); },
                            "ERROR: cannot estimate heritability: no parent-offspring pairs\n");
    EXPECT_TRUE(std::isnan(model.h2));
}

// Only both parents (SEX_ALL) take the slope as it is; one parent's slope,
// and that of any other parents value, is doubled.
TEST(HeritabilityTest, PerfectLineGivesOneForBothParentsAndTwoForOne)
{
    struct Case {
        vek::SEX parents;
        double h2;
    };
    // The rows (1,1), (2,2) and (3,3) lie on y = x, so the slope is exactly 1 and h2 is 1.0 for
    // SEX_ALL and 2.0 for each other parents value.
    const Case cases[] = {
        {vek::SEX_ALL, 1.0}, {vek::SEX_MALE, 2.0}, {vek::SEX_FEMALE, 2.0}, {vek::SEX_UNKNOWN, 2.0}};
    for (const Case& c : cases) {
        Heritability model;
        model.parents = c.parents;
        for (const double v : {1.0, 2.0, 3.0})
            model.addRow(v, v, 1);
        // Keeps the regression report off the console so that only the estimate is checked.
        vek_test::VerboseGuard quiet(false);
        ASSERT_TRUE(model.analyse()) << c.parents;
        EXPECT_DOUBLE_EQ(model.h2, c.h2) << c.parents;
    }
}

TEST(HeritabilityTest, NoisyPairsAgreeWithTheLeastSquaresSlope)
{
    // Seven (parent, offspring) pairs with scatter, so the slope is not a round number; x goes to
    // addRow as the parent value and y as the offspring value.
    const std::vector<std::pair<double, double>> pairs = {
        {10.2, 10.0}, {11.5, 11.9}, {9.8, 9.5}, {12.1, 11.6}, {10.9, 11.2}, {11.3, 10.8}, {8.7, 9.9}};
    // b = sum (x - mx)(y - my) / sum (x - mx)^2
    double mx = 0, my = 0;
    for (const auto& [x, y] : pairs) {
        mx += x;
        my += y;
    }
    mx /= static_cast<double>(pairs.size());
    my /= static_cast<double>(pairs.size());
    double sxy = 0, sxx = 0;
    for (const auto& [x, y] : pairs) {
        sxy += (x - mx) * (y - my);
        sxx += (x - mx) * (x - mx);
    }
    // This reference slope is checked against SEX_ALL as it stands and against SEX_FEMALE doubled,
    // within 1e-12.
    const double slope = sxy / sxx;

    for (const vek::SEX parents : {vek::SEX_ALL, vek::SEX_FEMALE}) {
        Heritability model;
        model.parents = parents;
        for (const auto& [x, y] : pairs)
            model.addRow(x, y, 2);
        vek_test::VerboseGuard quiet(false);
        ASSERT_TRUE(model.analyse());
        EXPECT_NEAR(model.h2, parents == vek::SEX_ALL ? slope : 2 * slope, 1e-12) << parents;
    }
}

// A single pair gives no line. Three pairs with the same parent value 5.0 give a zero sum of
// squares in x, so the slope's divisor would be zero; that model is refused and h2 stays NaN.
TEST(HeritabilityTest, RefusesWhatGivesNoSlope)
{
    Heritability one;
    one.addRow(1.0, 2.0, 1);
    vek_test::expectRefusal([&] { return one.analyse(); },
                            "ERROR: cannot estimate heritability: fewer than two parent-offspring pairs\n");
    Heritability flat;
    for (const double y : {1.0, 2.0, 3.0})
        flat.addRow(5.0, y, 1);
    vek_test::expectRefusal([&] { return flat.analyse(); },
                            "ERROR: cannot estimate heritability: the parent values do not vary\n");
    EXPECT_TRUE(std::isnan(flat.h2));
}

// Verbose, the report goes to standard output and nothing goes to standard error; quiet, analysing
// the same model a second time prints nothing.
TEST(HeritabilityTest, TheFitIsShownOnlyWhenVerbose)
{
    Heritability model;
    for (const double v : {1.0, 2.0, 4.0})
        model.addRow(v, v + 0.5, 1);
    {
        vek_test::VerboseGuard verbose(true);
        const vek_test::Captured got = vek_test::capture([&] { ASSERT_TRUE(model.analyse()); });
        EXPECT_NE(got.out.find("LINEAR REGRESSION ANALYSIS"), std::string::npos);
        EXPECT_EQ(got.err, "");
    }
    vek_test::VerboseGuard quiet(false);
    const vek_test::Captured got = vek_test::capture([&] { ASSERT_TRUE(model.analyse()); });
    EXPECT_EQ(got.out, "");
}

// The file without its analysis-date line, which carries the clock.
std::string withoutAnalysisDate(const std::string& text)
{
    std::istringstream lines(text);
    std::string kept;
    // rfind with position 0 tests whether the line starts with the prefix; matching lines are
    // dropped and every kept line ends in a newline.
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("# Analysis date", 0) != 0)
            kept += line + "\n";
    return kept;
}

// The export starts with the viewToR(false, false) block and then writes a header of quoted,
// tab-separated names that ends in N. Each row gives both values to five decimals, then the count
// as an integer; a NaN value is written as NaN.
TEST(HeritabilityTest, DataFileForR)
{
    vek_test::TempDir dir;
    struct Case {
        vek::SEX parents, offspring;
        const char* header;
    };
    const Case cases[] = {
        {vek::SEX_ALL, vek::SEX_ALL, "\"PARENT\"\t\"OFFSPRING\"\t\"N\"\n"},
        {vek::SEX_MALE, vek::SEX_FEMALE, "\"SIRE\"\t\"DAUGHTER\"\t\"N\"\n"},
    };
    for (const Case& c : cases) {
        Heritability model;
        model.parents = c.parents;
        model.offspring = c.offspring;
        model.addRow(1.0, 2.5, 3);
        model.addRow(-0.123456, 10.000004, 1);
        model.addRow(std::nan(""), 7.25, 0);
        const std::string file = dir.file("heritability.csv");
        // The old content must be replaced, not added to, because the expected text has no trace
        // of it.
        vek_test::writeFile(file, "an older file that must go\n");
        vek_test::VerboseGuard verbose(true);
        bool ok = false;
        // Even with verbose on, exporting must print nothing to either stream.
        const vek_test::Captured got = vek_test::capture([&] { ok = model.exportToR(file); });
        ASSERT_TRUE(ok);
        EXPECT_EQ(got.out + got.err, "");
        const std::string text = vek_test::readFile(file);
        const std::string block = vek::viewToR(false, false);
        // The block's opening, up to its date line, must sit word for word at the very start of
        // the file.
        ASSERT_EQ(text.rfind(block.substr(0, block.find("# Analysis date")), 0), 0u) << text;
        // Rounding to five places turns -0.123456 into -0.12346 and 10.000004 into 10.00000.
        EXPECT_EQ(withoutAnalysisDate(text), withoutAnalysisDate(block + c.header +
                                                                 "1.00000\t2.50000\t3\n"
                                                                 "-0.12346\t10.00000\t1\n"
                                                                 "NaN\t7.25000\t0\n"));
    }
}

TEST(HeritabilityTest, DataFileThatCannotBeCreated)
{
    vek_test::TempDir dir;
    Heritability model;
    model.addRow(1.0, 1.0, 1);
    // The subdirectory "missing" is never created, so opening the file fails and the export is
    // refused with the exact "Cannot open" line.
    const std::string file = dir.file("missing/heritability.csv");
    vek_test::expectRefusal([&] { return model.exportToR(file); }, "ERROR: Cannot open " + file + "\n");
}

} // namespace
