// What the kinship files share inside the genetics library: opening a
// tab-separated data file of the export folder.
#pragma once

#include "report/csv_report.h"

#include <string>

namespace vek {

// Opens folder + "/" + name for writing as a tab-separated data file. False
// after "cannot write "<name>": no export folder (EXPORT_PATH)" for an empty
// folder, so nothing lands in the root folder, or after "Cannot open
// <path>" when the file cannot be created.
[[nodiscard]] bool openExport(jx_lib::CsvReport& file, const std::string& folder, const std::string& name);

} // namespace vek
