// The guard every demographic report and export passes before it creates a
// file: an empty REPORT_PATH or EXPORT_PATH would put the file at the root
// of the file system; the opening of the age tables' exports for R, the cell
// of a value that may be missing, and the export of a bootstrap's resampled
// values.
#pragma once

#include "base/vekerror.h"
#include "base/vekreport.h"
#include "report/csv_report.h"
#include "udf/file_name.h"
#include "udf/jx_files.h"

#include <cmath>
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

// Names the writer's file reportPath/<name>.xml and its title, and begins
// the report. False, writing nothing, after folderSet's line for an empty
// reportPath or after the writer's line when the file cannot be made.
inline bool beginReport(ReportWriter& writer, const std::string& reportPath, const std::string& name,
                        const std::string& title)
{
    if (!folderSet(reportPath, "REPORT_PATH", name + ".xml"))
        return false;
    writer.setFileName(reportPath, name, "xml");
    writer.title = title;
    return writer.beginReport();
}

// Opens exportPath/<name>.csv in file (made with quote '"' and separator
// TAB), replacing an older one, and writes the comment block and the
// header line of the '|'-separated list. False after folderSet's line for
// an empty exportPath, and when the file cannot be opened.
inline bool openExport(jx_lib::CsvReport& file, const std::string& exportPath, const std::string& name,
                       const std::string& comment, const std::string& header)
{
    if (!folderSet(exportPath, "EXPORT_PATH", name + ".csv"))
        return false;
    file.setFileName(exportPath + "/" + name + ".csv");
    file.setAppend(false);
    file.overwrite = true;
    if (!file.fileOpen())
        return false;
    file.writeComment(comment);
    file.writeHeader(header);
    return true;
}

// The same with the view's comment block of the data files for R.
inline bool openExport(jx_lib::CsvReport& file, const std::string& exportPath, const std::string& name,
                       const std::string& header)
{
    return openExport(file, exportPath, name, viewToR(false, false), header);
}

// The INBRED cell of an animal of inbreeding coefficient F: NA where F is
// unknown (NaN), as the F cell beside it, else "yes" for F above 0 and "no"
// for F of 0; then the separator when asked. An animal whose F was never
// computed is no more outbred than inbred.
inline void inbredCell(jx_lib::CsvReport& file, double inbreeding, bool separator)
{
    if (std::isnan(inbreeding))
        file.missingCell(separator);
    else
        file.cell(std::string(inbreeding > 0 ? "yes" : "no"), separator);
}

// Writes the sampler's values for R, gzip-compressed, as exportPath/<name>
// with the view's comment block. False only when the samples could not be
// read back whole (the sampler says so); true also when nothing is written
// after folderSet's line for an empty exportPath, and when the export was
// lost to its writer.
template <typename Sampler>
[[nodiscard]] bool exportSamples(Sampler& sampler, const std::string& exportPath, const std::string& name)
{
    if (!folderSet(exportPath, "EXPORT_PATH", name + ".gz"))
        return true;
    std::string folder = exportPath;
    jx_lib::addEndSlash(folder);
    const std::size_t lostBefore = jx_lib::failedWrites();
    // A file its writer lost has said so and counts among the failed writes,
    // which fail the command after the report, as for every export; a sample
    // not read back whole leaves no result at all.
    return sampler.exportToR(folder + name, viewToR(false, false)) || jx_lib::failedWrites() != lostBefore;
}

} // namespace vek::output_detail
