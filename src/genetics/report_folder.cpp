// Opening the XML report of a genetic analysis: a report needs a report
// folder, and an empty one must not turn into a file in the root folder.
#include "base/vekerror.h"
#include "base/vekreport.h"
#include "genetics/genetics_internal.h"

namespace vek {

bool openReport(ReportWriter& writer, const std::string& folder, const std::string& name, const std::string& title)
{
    if (folder.empty())
        return !vekError("cannot write \"" + name + ".xml\": no report folder (REPORT_PATH)");
    writer.setFileName(folder, name, "xml");
    writer.title = title;
    return writer.beginReport();
}

} // namespace vek
