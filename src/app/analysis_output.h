// Where an engine operation's files go: the open project's REPORT_PATH and
// EXPORT_PATH handed to the analysis or export it runs, and the folder its
// report's stylesheet instruction points into. Every operation that
// writes a file takes its folders through here, so an empty key stops the
// operation with a line naming it instead of writing at the root of the file
// system.
#pragma once

#include <string>

namespace vek {

class Analysis;
class Project;

// The folder the reports' stylesheet instruction points into.
inline constexpr const char* kReportStyleSheets = "~/vek/report/xsl";

// Which of the project's folders an operation writes into.
enum OUTPUT_FOLDERS : unsigned {
    OUTPUT_REPORT = 1,  // REPORT_PATH becomes the analysis' reportPath
    OUTPUT_EXPORT = 2,  // EXPORT_PATH becomes the analysis' exportPath
    OUTPUT_BOTH = 3,
};

// Copies the keys named by `folders` from the project into the analysis,
// unchanged. False, copying nothing, after
// `cannot run "<operation>": <KEY> of the project is empty` when one of
// them is missing or empty.
[[nodiscard]] bool takeProjectFolders(const Project& project, Analysis& analysis, const std::string& operation,
                                      unsigned folders);

// The project's studbook database, STUDBOOK, as one file of STUDBOOK_PATH:
// the key is a name set by `set studbook database` or written into the
// project file by hand, and a path in it would read or write a database
// elsewhere. True with `name` set when it is empty (the reader says what
// that means) or one name; else false after
// `cannot run "<operation>": STUDBOOK of the project is "<name>"; <why>`.
[[nodiscard]] bool takeProjectStudbook(const Project& project, const std::string& operation, std::string& name);

} // namespace vek
