// The frame every analysis report shares: the XML report with its project
// block, the view blocks, the small result elements several analyses use and
// the footer; and the comment block that heads every data file for R. Texts
// go to jx_lib::XmlReport raw, since it escapes them itself; nothing here
// writes to the file stream directly.
#pragma once

#include "report/xml_report.h"
#include "udf/data_range.h"

#include <string>

namespace jx_lib {
struct basic_stat;
}

namespace vek {

// A report's life: the owner names the file (folder, name, title), then
// beginReport, writeView, writeUserView, writeRecords, the results, and
// endReport. One writer serves one report.
class ReportWriter : public jx_lib::XmlReport {
public:
    ReportWriter();

    // Opens the file (an existing one is replaced) and writes the
    // declaration, the stylesheet instruction when styleSheet is set, then
    // ANALYSIS with TITLE and the PROJECT block of Book. False, writing
    // nothing, after `Cannot create report file "<file>": <the system's
    // reason>` when the file cannot be opened.
    [[nodiscard]] bool beginReport();
    // Writes FOOTER (TIMEUSED, the seconds with 4 decimals, and COPYRIGHT),
    // closes ANALYSIS and the file. A file closed since beginReport is opened
    // again for appending (false after "Cannot re-open report file to write
    // footer" when that fails). False, writing nothing, when beginReport did
    // not open the file, so a failed report never leaves a footer-only file;
    // false after the file layer's line when the file could not be written
    // completely.
    [[nodiscard]] bool endReport(double seconds);

    // The VIEW block of View with the attribute system: the period (or, with
    // atMonitorDate, the monitor date and no census settings), accuracies,
    // origin, rearing, the bounds that are set, the switches and the demes.
    // classSettings has no effect here; it mirrors viewToR.
    void writeView(bool atMonitorDate, bool classSettings);
    // A VIEW element whose one attribute is named kind and holds "system".
    void openView(const std::string& kind);
    void closeView();
    // The VIEW block user-fields: one FILTER per user-field condition of View,
    // named after its field ("" for a field the studbook does not have).
    void writeUserView();
    void writeFilter(const std::string& name, const std::string& value);
    void writeFeature(const std::string& type, const std::string& value);

    void writeStatResult(const std::string& element, const std::string& value);
    void writeStatResult(const std::string& element, const std::string& describe, const std::string& value);
    // LEVEL ((1 - alpha) x 100, 2 decimals), LOWER and UPPER (3 decimals).
    void writeStatConfidence(double alpha, jx_lib::DataRange<double> limits);
    // The statistics of one sample, SAMPLE_SIZE to MAXIMUM; the unit ends
    // the describe texts of the values that carry one.
    void writeBasicStat(const jx_lib::basic_stat& stat, const std::string& unit);
    // GROUP holding ID, OBSERVED and RATE (3 decimals).
    void writeFrequency(unsigned long id, long observed, double rate);
    void writeRecords(long count);
    void openResultTable();
    void closeResultTable();
    void openResultGroup();
    void closeResultGroup();
    // STATISTICS, holding TEST with the test's name first.
    void openStatistics(const std::string& test);
    void closeStatistics();

    std::string groupName = "result";         // group_name attribute of RESULTS
    std::string styleSheet;                   // XSL file name; "" = no stylesheet instruction
    std::string styleSheetPath = "~/vek/xsl"; // folder of the stylesheets; the engine sets its own

private:
    bool begun_ = false;  // beginReport opened the file, so endReport may finish it
};

// One comment line of a data file: "# ", the label padded with blanks to
// width (never cut), ": ", the value and a line end.
std::string writeComment(std::string label, std::string value, int width);

// The comment block of a data file for R: "###", the studbook, the time of
// the analysis and the settings of View (the monitor date instead of the
// period with atMonitorDate; the age-class settings instead of the census
// settings with classSettings), "###". Changes nothing.
std::string viewToR(bool atMonitorDate, bool classSettings);

} // namespace vek
