// What the inbreeding-depression analysis writes for the studbook of known
// F: the console summary, the XML report's body and the R file, exactly;
// file names per parental class and sex; and the missing folders.
#include "lethal_eqv_test_support.h"

#include "base/vekfilter.h"
#include "genetics/lethal_eqv.h"
#include "stat/distributions.h"

#include <cstdio>
#include <filesystem>

namespace {

using namespace lethal_test;
using vek_test::readFile;
using vek_test::TempDir;

// Formats with printf's "%.*f", so the expected text rounds the same way the report does; for
// example, fixed(1.33683, 3) gives "1.337" and fixed(0.078125, 4) gives "0.0781".
std::string fixed(double value, int decimals)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

// The lines of a text after the last "###" line: a data file without its
// comment block, which carries the time of the analysis.
std::string afterComment(const std::string& text)
{
    // rfind takes the last "###\n", so every comment line before it is dropped, and the +4 skips
    // the marker and its newline; without a marker a fixed string comes back, so the comparison
    // fails legibly instead of the substring being taken from npos.
    const std::size_t end = text.rfind("###\n");
    return end == std::string::npos ? "(no comment block)" : text.substr(end + 4);
}

// The report's lines from PARENTS up to the footer: the date and time of
// the head and the clock of the footer change from run to run.
std::string body(const std::string& xml)
{
    // The body starts at the two-space PARENTS line and stops before the FOOTER line, which is
    // left out.
    const std::size_t from = xml.find("  <PARENTS");
    const std::size_t to = xml.find("  <FOOTER>");
    // A missing tag gives a fixed string rather than a substring built from npos, so a malformed
    // report fails the comparison instead of throwing.
    if (from == std::string::npos || to == std::string::npos)
        return "(no body)";
    return xml.substr(from, to - from);
}

// Each test gets its own temporary report and export folders as members, and run points the engine
// at them.
class LethalEqvReport : public GeneticsTest {
protected:
    // The engine's run: analyse, both estimates, report.
    Captured run(vek::LethalEqv& le, bool verbose)
    {
        // The paths are set before analyse, because analyse already writes the export file and
        // report writes the XML.
        le.reportPath = reports.path().string();
        le.exportPath = exports.path().string();
        // The guard holds the verbosity that decides whether the console summary is printed during
        // the capture.
        VerboseGuard guard(verbose);
        return capture([&] {
            // An ASSERT inside the lambda returns only from the lambda: if analyse fails, the
            // estimates and the report are skipped, and the test is marked failed.
            ASSERT_TRUE(le.analyse());
            (void)le.weightedRegression();
            (void)le.MLE();
            // The report comes after both estimates because it writes the regression and the
            // maximum-likelihood values.
            le.report();
        });
    }

    // The two folders live as long as the fixture.
    TempDir reports, exports;
};

TEST_F(LethalEqvReport, ConsoleReportAndRFileOfTheStudbook)
{
    // Passing true loads the studbook with F computed; the Refusals test shows that false leaves
    // checkInbreeding false.
    loadStudbook(true);
    vek::LethalEqv le;
    // Running verbose makes the engine print the console summary compared below.
    const Captured printed = run(le, true);
    // A full run on valid data writes nothing to standard error.
    EXPECT_EQ(printed.err, "");

    // The fit of ln S on F over the three groups, from the values in the
    // report itself; its sums are checked against a least-squares solve in
    // the estimates' tests.
    const double a = -0.20661779796123791, b = -1.3368299209962884, se = 3.6226906631570386;
    // With three groups and two fitted parameters, there is one degree of freedom for both the t
    // quantile and the probability.
    const double t = b / se, t95 = jx_lib::t_PercentPoint(0.05, 1);
    EXPECT_NEAR(le.regression.a, a, 1e-12);
    EXPECT_NEAR(le.regression.b, b, 1e-12);
    EXPECT_NEAR(le.regression.stdErrB, se, 1e-12);
    // The maximum-likelihood values are read back from the engine and formatted to the report's
    // four decimals, because the estimates' tests already check the search itself.
    const std::string S0 = fixed(le.estimate.S0, 4), B = fixed(le.estimate.B, 4);

    // Worked values: mean F is (2*0.125 + 4*0.25)/16 = 0.078125, and inbreeding depression is 1 -
    // (3/6)/(9/10) = 0.444. S0 is exp(a) = exp(-0.2066) = 0.813, and t is -1.3368/3.6227 = -0.369.
    // The haploid B is -b, so its interval is the interval of b negated with its ends swapped; the
    // Sx column shows nan for the group that has no survivor.
    const std::string console = "[30-day survival, parents inbred: none]\n"
                                "F group | births | survived | Sx    \n"
                                "--------+--------+----------+-------\n"
                                " 0.0000 |     10 |        9 |     0\n"
                                " 0.1250 |      2 |        0 |   nan\n"
                                " 0.2500 |      4 |        3 |     0\n"
                                "\n"
                                "Mean inbreeding       : 0.078\n"
                                "Inbreeding depression : 0.444\n"
                                "\n\n"
                                "[Weighted regression]\n"
                                "Constant A            : -0.207\n"
                                "slope B               : -1.337\n"
                                "Student t test        : -0.369\n"
                                "S0                    : 0.813\n"
                                "B (haploid)           : 1.337 [" +
                                fixed(-(b + t95 * se), 3) + ", " + fixed(-(b - t95 * se), 3) +
                                "]\n"
                                "\n"
                                "[Maximum Likelihood Estimator]\n"
                                "S0                    : " +
                                fixed(le.estimate.S0, 3) + "\nB (haploid)           : " + fixed(le.estimate.B, 3) +
                                "\n";
    // The progress bar over the records comes first.
    ASSERT_GE(printed.out.size(), console.size());
    // Only the tail is compared, because the progress bar's output of varying length comes before
    // the summary.
    EXPECT_EQ(printed.out.substr(printed.out.size() - console.size()), console);

    const std::string xml = readFile(reports.file("lethaleqv.xml"));
    // The report refers to its stylesheet by name.
    EXPECT_NE(xml.find("lethaleqv.xsl"), std::string::npos);
    // The same TEST prefix opens both STATISTICS blocks.
    const std::string stat = "    <TEST describe=\"Statistical test\">";
    // LN_S is ln(0.9) = -0.1054, ln(1/4) = -1.3863 (the adjusted (0 + 1)/(2 + 2) for no survivor)
    // and ln(0.75) = -0.2877. MEAN_F keeps six decimals and FITNESS_RATIO 0.556 is (3/6)/(9/10).
    // The values that depend on the approximate t functions are built with fixed instead of being
    // typed in.
    EXPECT_EQ(body(xml),
              "  <PARENTS describe=\"Parental group\">none</PARENTS>\n"
              "  <SURVIVAL_AGE describe=\"Survival age in days\">30.00</SURVIVAL_AGE>\n"
              "  <RESULTS group_name=\"Inbreeding group\">\n"
              "    <GROUP>\n"
              "      <FC describe=\"Inbreeding coefficient\">0.0000</FC>\n"
              "      <BIRTHS describe=\"Number of births\">10</BIRTHS>\n"
              "      <SURVIVED describe=\"Survived criterium age\">9</SURVIVED>\n"
              "      <LN_S describe=\"ln S\">-0.1054</LN_S>\n"
              "    </GROUP>\n"
              "    <GROUP>\n"
              "      <FC describe=\"Inbreeding coefficient\">0.1250</FC>\n"
              "      <BIRTHS describe=\"Number of births\">2</BIRTHS>\n"
              "      <SURVIVED describe=\"Survived criterium age\">0</SURVIVED>\n"
              "      <LN_S describe=\"ln S\">-1.3863</LN_S>\n"
              "    </GROUP>\n"
              "    <GROUP>\n"
              "      <FC describe=\"Inbreeding coefficient\">0.2500</FC>\n"
              "      <BIRTHS describe=\"Number of births\">4</BIRTHS>\n"
              "      <SURVIVED describe=\"Survived criterium age\">3</SURVIVED>\n"
              "      <LN_S describe=\"ln S\">-0.2877</LN_S>\n"
              "    </GROUP>\n"
              "  </RESULTS>\n"
              "  <NONINBRED_BIRTHS describe=\"Non-inbred births\">10</NONINBRED_BIRTHS>\n"
              "  <NONINBRED_SURVIVED describe=\"Non-inbred survivals\">9</NONINBRED_SURVIVED>\n"
              "  <INBRED_BIRTHS describe=\"Inbred births\">6</INBRED_BIRTHS>\n"
              "  <INBRED_SURVIVED describe=\"Inbred survivals\">3</INBRED_SURVIVED>\n"
              "  <MEAN_F describe=\"Mean inbreeding coefficient\">0.078125</MEAN_F>\n"
              "  <FITNESS_RATIO describe=\"Ratio between inbred and non-inbred\">0.556</FITNESS_RATIO>\n"
              "  <INBREEDING_DEPRESSION describe=\"ID is 1 - fitness ratio\">0.444</INBREEDING_DEPRESSION>\n"
              "  <STATISTICS>\n" +
                  stat + "Log regression</TEST>\n" +
                  "    <CONSTANT_A describe=\"Constant a\">-0.2066</CONSTANT_A>\n"
                  "    <SLOPE_B describe=\"Regression coefficient\">-1.3368</SLOPE_B>\n"
                  "    <Tb describe=\"t-value for b\">-0.3690</Tb>\n"
                  "    <PT describe=\"Probability of t value\">" +
                  fixed(jx_lib::t_Prob(t, 1, false), 4) +
                  "</PT>\n"
                  "    <STD_ERR_b describe=\"Standard error in b\">3.6227</STD_ERR_b>\n"
                  "    <LOWER_b describe=\"Lower confidence limit of b\">" +
                  fixed(b - t95 * se, 4) +
                  "</LOWER_b>\n"
                  "    <UPPER_b describe=\"Upper confidence limit of b\">" +
                  fixed(b + t95 * se, 4) +
                  "</UPPER_b>\n"
                  "    <S0 describe=\"Survival f=0\">0.8133</S0>\n"
                  "    <B describe=\"Lethal equivalent in haploid\">1.3368</B>\n"
                  "    <LOWER_B describe=\"Lower confidence limit of B\">" +
                  fixed(-(b + t95 * se), 4) +
                  "</LOWER_B>\n"
                  "    <UPPER_B describe=\"Upper confidence limit of B\">" +
                  fixed(-(b - t95 * se), 4) +
                  "</UPPER_B>\n"
                  "  </STATISTICS>\n"
                  "  <STATISTICS>\n" +
                  stat + "Maximum likelihood</TEST>\n" + "    <S0 describe=\"Survival f=0\">" + S0 +
                  "</S0>\n"
                  "    <B describe=\"Lethal equivalent in haploid\">" +
                  B +
                  "</B>\n"
                  "  </STATISTICS>\n");

    // The export file is named after the parental class and the sex, here "none" and "all".
    const std::string csv = readFile(exports.file("lethaleqv-none-all.csv"));
    // The file opens with the comment block that afterComment strips off.
    EXPECT_EQ(csv.substr(0, 3), "###");
    // Columns are tab-separated with quoted headers, and F is written with five decimals.
    EXPECT_EQ(afterComment(csv), "\"F\"\t\"BIRTHS\"\t\"SURVIVED\"\n"
                                 "0.00000\t10\t9\n"
                                 "0.12500\t2\t0\n"
                                 "0.25000\t4\t3\n");
}

TEST_F(LethalEqvReport, QuietRunWritesTheFilesOnly)
{
    loadStudbook(true);
    // Females with a single inbred parent select no birth in this studbook, so the files are
    // written with no group.
    vek::View.sex = vek::SEX_FEMALE;
    vek::LethalEqv le;
    le.parents = vek::PARENTS_SINGLE;
    const Captured printed = run(le, false);
    // A quiet run prints only the newline that closes the progress bar, with no summary.
    EXPECT_EQ(printed.out, "\n");  // the progress bar's closing line
    EXPECT_EQ(printed.err, "");
    EXPECT_TRUE(std::filesystem::exists(reports.file("lethaleqv.xml")));
    // The file name follows the chosen class and sex: "single" and "female".
    EXPECT_EQ(afterComment(readFile(exports.file("lethaleqv-single-female.csv"))),
              "\"F\"\t\"BIRTHS\"\t\"SURVIVED\"\n");
}

// PARENTS_EITHER gives two groups here (F 0 and 0.375 in the class tests), which leaves zero
// degrees of freedom; the standard error and the t probability are NaN and are written as "nan".
TEST_F(LethalEqvReport, TwoGroupsWriteNoProbability)
{
    loadStudbook(true);
    vek::LethalEqv le;
    le.parents = vek::PARENTS_EITHER;
    (void)run(le, false);
    const std::string xml = readFile(reports.file("lethaleqv.xml"));
    EXPECT_NE(xml.find("<PT describe=\"Probability of t value\">nan</PT>"), std::string::npos);
    EXPECT_NE(xml.find("<STD_ERR_b describe=\"Standard error in b\">nan</STD_ERR_b>"), std::string::npos);
}

// Empty paths and a fresh empty working directory let the final is_empty check show that no file
// falls back to the current folder.
TEST_F(LethalEqvReport, MissingFoldersWriteNothing)
{
    loadStudbook(true);
    TempDir cwd;
    // The working directory belongs to the whole process, so it is set back to the home directory
    // at the end; ASSERTs inside the lambda do not skip that restore.
    std::filesystem::current_path(cwd.path());
    vek::LethalEqv le;
    le.reportPath = "";
    le.exportPath = "";
    VerboseGuard verbose(true);
    const Captured printed = capture([&] {
        ASSERT_TRUE(le.analyse());
        // reportXml is called directly after analyse, with no estimates, because only the refusal
        // to write matters here.
        le.reportXml();
    });
    // The export error comes first because analyse tries the export file before the report is
    // written. Each message names the file and the setting that is missing.
    EXPECT_EQ(printed.err, "ERROR: cannot write \"lethaleqv-none-all.csv\": no export folder (EXPORT_PATH)\n"
                           "ERROR: cannot write \"lethaleqv.xml\": no report folder (REPORT_PATH)\n");
    EXPECT_TRUE(std::filesystem::is_empty(cwd.path()));
    // Later tests must not run inside the temporary folder, which goes away at the end of this
    // test.
    std::filesystem::current_path(vek_test::homeDir());
}

} // namespace
