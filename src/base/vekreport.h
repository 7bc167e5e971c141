// The frame every analysis report shares: the XML report with its project
// block, the view blocks, the small result elements several analyses use and
// the footer; and the comment block that heads every data file for R. Texts
// go to jx_lib::XmlReport raw, since it escapes them itself; nothing here
// writes to the file stream directly.
#pragma once

#include "report/xml_report.h"
#include "udf/data_range.h"

#include <string>
#include <vector>

namespace jx_lib {
struct basic_stat;
}

namespace vek {

// One setting of a view as reports show it.
struct view_setting {
    std::string label;  // the setting's name as reports show it
    std::string value;  // its text; "" = empty

    bool operator==(const view_setting&) const = default;
};

// The view a report was computed for, as its VIEW blocks hold it.
struct recorded_view {
    std::vector<view_setting> system;      // FILTERs of the block "system" in file order, "Filter ID" first; empty = no block
    std::vector<view_setting> userFields;  // FILTERs of the block "user-fields"; empty = none

    bool operator==(const recorded_view&) const = default;
};

// A report's reader hands this every start tag, run of text and end tag it
// meets, and it keeps the report's VIEW blocks in `view`. Each FILTER's
// text is kept exactly as written, blanks included.
class ViewRecorder {
public:
    void start(const char* name, const char** attributes);
    void text(const char* text, int length);
    void end(const char* name);

    recorded_view view;  // the blocks met so far

private:
    std::vector<view_setting>* block_ = nullptr;  // the VIEW block being read; null outside one
    bool inFilter_ = false;                       // between a FILTER's tags inside that block
};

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
// The same block for the view a report recorded instead of View, so a
// result read back from reports names the view its numbers were computed
// for: its settings in the order recorded, "Filter ID" left out. The
// report separates taxa and demes by blanks, as names may hold them too;
// here they are separated by ";" again, the names being found among those
// of Subspecies and MetaPop, and a list that is no run of known names
// stays as recorded. A view without settings gives the block without them.
std::string viewToR(const recorded_view& view);

} // namespace vek
