// Opening the output files of a genetic analysis, the data files of the
// export folder and the XML report of the report folder: an empty folder
// must not turn into a file in the root folder.
#include "base/vekerror.h"
#include "base/vekreport.h"
#include "genetics/genetics_internal.h"

namespace vek {

bool exportFolderSet(const std::string& folder, const std::string& name)
{
    return !folder.empty() || !vekError("cannot write \"" + name + "\": no export folder (EXPORT_PATH)");
}

bool openExport(jx_lib::CsvReport& file, const std::string& folder, const std::string& name)
{
    if (!exportFolderSet(folder, name))
        return false;
    std::string path = folder + "/" + name;
    file.setFileName(path);
    file.setAppend(false);
    file.setSeparator('\t');
    if (!file.fileOpen())
        return !vekError("Cannot open " + file.getFileName());
    return true;
}

bool openReport(ReportWriter& writer, const std::string& folder, const std::string& name, const std::string& title)
{
    if (folder.empty())
        return !vekError("cannot write \"" + name + ".xml\": no report folder (REPORT_PATH)");
    writer.setFileName(folder, name, "xml");
    writer.title = title;
    return writer.beginReport();
}

} // namespace vek
