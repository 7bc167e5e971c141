// Shared pieces of the read-back, life table and Leslie tests: fecundity,
// mortality and age distribution reports written by hand in the shape the
// tables write them (model block, frame elements the readers must pass
// over, a bootstrap MEAN that is not the rate), and rows compared with NaN
// equal to NaN.
#pragma once

#include "demography_test_support.h"

#include "demography/vekreadback.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace lifetable_test {

// One class of a hand-written report: its ID, AT_RISK and rate texts.
struct report_row {
    std::string id;
    std::string atRisk;
    std::string rate;
};

// The VIEW blocks of a report on the females from `start` to 2001-01-01 in
// the demes named (each followed by a blank, as reports write them), with a
// user-field condition when `colour` is not empty.
inline std::string viewBlock(const std::string& start, const std::string& demes, const std::string& colour = "")
{
    const auto filter = [](const std::string& set, const std::string& value) {
        return "    <FILTER set=\"" + set + "\">" + value + "</FILTER>\n";
    };
    std::string text = "  <VIEW system=\"system\">\n" + filter("Filter ID", "0") + filter("Subspecies", "all") +
                       filter("Sex", "female") + filter("Events", "all") + filter("Start date", start) +
                       filter("End date", "2001-01-01") + filter("Census interval", "annual") +
                       filter("Census day", "1") + filter("Census month", "1") +
                       filter("Birth date accuracy", "all dates") + filter("Death date accuracy", "all dates") +
                       filter("Event date accuracy", "all dates") + filter("Origin", "captive-born") +
                       filter("Rearing", "all") + filter("Include neonates", "true") +
                       filter("Include stillbirths", "true") + filter("Population view", demes) +
                       "  </VIEW>\n  <VIEW user-fields=\"system\">\n";
    if (!colour.empty())
        text += filter("colour", colour);
    return text + "  </VIEW>\n";
}

// A fecundity ("MX") or mortality ("QX") report; width "" writes no
// CLASS_WIDTH, as for stages. Each group also carries a MEAN of 9.5, which
// the readers must not take. The view is the report's VIEW blocks.
inline std::string ratesReport(const std::string& rate, const std::string& width, const std::vector<report_row>& rows,
                               const std::string& view = viewBlock("1990-01-01", "Zoo A Zoo B "))
{
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n"
                       "<ANALYSIS>\n"
                       "  <TITLE describe=\"Report title\">rates</TITLE>\n"
                       "  <LIFE_TABLE_MODEL>\n"
                       "    <AGE_MODEL describe=\"Model used\">AGE-BASED MODEL</AGE_MODEL>\n";
    if (!width.empty())
        text += "    <CLASS_WIDTH describe=\"Width of age class\">" + width + "</CLASS_WIDTH>\n";
    text += "    <RISK_POOL describe=\"Total number at risk\">7</RISK_POOL>\n"
            "  </LIFE_TABLE_MODEL>\n" +
            view + "  <RESULTS group_name=\"result\">\n";
    for (const report_row& row : rows)
        text += "    <GROUP>\n"
                "      <ID describe=\"Age class\">" + row.id + "</ID>\n"
                "      <AT_RISK describe=\"At risk\">" + row.atRisk + "</AT_RISK>\n"
                "      <BIRTHS describe=\"Births\">3</BIRTHS>\n"
                "      <" + rate + " describe=\"Rate\">" + row.rate + "</" + rate + ">\n"
                "      <MEAN describe=\"Mean\">9.5</MEAN>\n"
                "    </GROUP>\n";
    return text + "  </RESULTS>\n</ANALYSIS>\n";
}

// Rows "0", "1", ... with 10 at risk and the given rates (as 17 digits).
inline std::vector<report_row> rows(const std::vector<double>& rates)
{
    std::vector<report_row> out;
    for (std::size_t i = 0; i < rates.size(); ++i) {
        char text[40];
        std::snprintf(text, sizeof text, "%.17g", rates[i]);
        out.push_back({std::to_string(i), "10", text});
    }
    return out;
}

// An age distribution report with the given COUNT texts; width "" writes
// no CLASS_WIDTH, as for stages.
inline std::string ageReport(const std::string& width, const std::vector<std::string>& counts)
{
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n"
                        "<ANALYSIS>\n"
                        "  <RECORDS>4</RECORDS>\n"
                        "  <AGE_MODEL describe=\"Model used\">AGE-BASED MODEL</AGE_MODEL>\n";
    if (!width.empty())
        text += "  <CLASS_WIDTH describe=\"Width of age class\">" + width + "</CLASS_WIDTH>\n";
    text += "  <RESULTS group_name=\"Class\">\n";
    for (std::size_t i = 0; i < counts.size(); ++i)
        text += "    <GROUP>\n"
                "      <ID describe=\"Age-based\">" + std::to_string(i) + "</ID>\n"
                "      <COUNT describe=\"Number of individuals\">" + counts[i] + "</COUNT>\n"
                "    </GROUP>\n";
    return text + "  </RESULTS>\n</ANALYSIS>\n";
}

// A report of ratesReport or ageReport written without a width made one of
// the stage model, as the tables write it: the model says so and names its
// stage file.
inline std::string byStages(std::string report, const std::string& stageFile)
{
    const std::string age = "AGE-BASED MODEL</AGE_MODEL>\n";
    const std::size_t at = report.find(age);
    const std::size_t line = report.rfind('\n', at) + 1;
    const std::string indent(report.find('<', line) - line, ' ');
    return report.replace(at, age.size(), "STAGE-BASED MODEL</AGE_MODEL>\n" + indent +
                                              "<STAGE_FILE describe=\"File with definitions\">" + stageFile +
                                              "</STAGE_FILE>\n");
}

// The LIFE_TABLE_MODEL block of the life table and Leslie reports, for the
// reports fecundity-female.xml and mortality-female.xml in `folder`.
inline std::string modelBlock(const std::string& folder, const std::string& width, const std::string& fecundityValue,
                              const std::string& mortalityValue)
{
    return "  <LIFE_TABLE_MODEL>\n"
           "    <AGE_MODEL describe=\"Model used\">AGE-BASED MODEL</AGE_MODEL>\n"
           "    <CLASS_WIDTH describe=\"Width of age class\">" + width + "</CLASS_WIDTH>\n"
           "    <FECUNDITY_FILE describe=\"Fecundity data file\">" + folder + "/fecundity-female.xml</FECUNDITY_FILE>\n"
           "    <FECUNDITY_VALUE describe=\"Fecundity value\">" + fecundityValue + "</FECUNDITY_VALUE>\n"
           "    <MORTALITY_FILE describe=\"Mortality data file\">" + folder + "/mortality-female.xml</MORTALITY_FILE>\n"
           "    <MORTALITY_VALUE describe=\"Mortality value\">" + mortalityValue + "</MORTALITY_VALUE>\n"
           "  </LIFE_TABLE_MODEL>\n";
}

// Equal, or both NaN.
inline bool same(double a, double b)
{
    return (std::isnan(a) && std::isnan(b)) || a == b;
}

// The reader columns of a row: label, at risk and rate of each report.
struct read_row {
    std::string id;
    double atRiskMx, mx, atRiskQx, qx;
};

inline void expectRows(const std::vector<vek::life_table>& got, const std::vector<read_row>& expected,
                       const std::string& label)
{
    ASSERT_EQ(got.size(), expected.size()) << label;
    for (std::size_t i = 0; i < got.size(); ++i) {
        const vek::life_table& g = got[i];
        const read_row& e = expected[i];
        EXPECT_EQ(g.id, e.id) << label << ", row " << i;
        EXPECT_TRUE(same(g.atRiskMx, e.atRiskMx)) << label << ", row " << i << ": atRiskMx " << g.atRiskMx;
        EXPECT_TRUE(same(g.mx, e.mx)) << label << ", row " << i << ": mx " << g.mx;
        EXPECT_TRUE(same(g.atRiskQx, e.atRiskQx)) << label << ", row " << i << ": atRiskQx " << g.atRiskQx;
        EXPECT_TRUE(same(g.qx, e.qx)) << label << ", row " << i << ": qx " << g.qx;
        for (double other : {g.dx, g.px, g.lx, g.midLx, g.ex, g.lxmx, g.cx, g.vx, g.vxs})
            EXPECT_EQ(other, 0) << label << ", row " << i;
    }
}

} // namespace lifetable_test
