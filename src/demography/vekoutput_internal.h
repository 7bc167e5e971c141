// The guard every demographic report and export passes before it creates a
// file (an empty REPORT_PATH or EXPORT_PATH would put the file at the root
// of the file system), and the opening of a data file for R.
#pragma once

#include "base/vekerror.h"
#include "base/vekreport.h"
#include "report/csv_report.h"

#include <string>

namespace vek::output_detail {

// True when the folder is set; false after
// `cannot write "<file>": <key> is empty` otherwise.
inline bool folderSet(const std::string& folder, const std::string& key, const std::string& file)
{
    if (!folder.empty())
        return true;
    return !vekError("cannot write \"" + file + "\": " + key + " is empty");
}

// Opens the tab-separated export <folder>/<name>.csv anew and writes the
// view's comment block and the header. False when EXPORT_PATH is empty
// (said) or the file cannot be opened.
inline bool openExport(jx_lib::CsvReport& file, const std::string& folder, const std::string& name,
                       const std::string& header)
{
    if (!folderSet(folder, "EXPORT_PATH", name + ".csv"))
        return false;
    file.setFileName(folder, name, "csv");
    file.setAppend(false);
    file.overwrite = true;
    if (!file.fileOpen())
        return false;
    file.writeComment(viewToR(false, false));
    file.writeHeader(header);
    return true;
}

} // namespace vek::output_detail
