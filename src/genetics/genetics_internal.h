// What the genetics files share inside the library: opening a tab-separated
// data file of the export folder and an XML report of the report folder.
#pragma once

#include "report/csv_report.h"

#include <string>

namespace vek {

// True when the export folder is set; false after "cannot write "<name>":
// no export folder (EXPORT_PATH)" otherwise, so nothing lands in the root
// folder. For the analyses that check before they compute.
[[nodiscard]] bool exportFolderSet(const std::string& folder, const std::string& name);

// Opens folder + "/" + name for writing as a tab-separated data file. False
// after "cannot write "<name>": no export folder (EXPORT_PATH)" for an empty
// folder, so nothing lands in the root folder, or after "Cannot open
// <path>" when the file cannot be created.
[[nodiscard]] bool openExport(jx_lib::CsvReport& file, const std::string& folder, const std::string& name);

class ReportWriter;

// Names the writer's file folder + "/" + name + ".xml" with the title and
// calls beginReport. False after "cannot write "<name>.xml": no report
// folder (REPORT_PATH)" for an empty folder, so nothing lands in the root
// folder, or after the frame's own line when the file cannot be created.
[[nodiscard]] bool openReport(ReportWriter& writer, const std::string& folder, const std::string& name,
                              const std::string& title);

} // namespace vek
