// The project's report and export folders handed to an analysis. The keys
// are checked before anything runs: an analysis with an empty folder would
// name its files "/census-all.xml" and the like.
#include "app/analysis_output.h"

#include "base/vekanalysis.h"
#include "base/vekerror.h"
#include "base/vekproject.h"
#include "udf/file_name.h"

namespace vek {
namespace {

// The key's value when the operation needs it; false after the line naming
// the key when it is needed and empty.
bool readFolder(const Project& project, const char* key, bool needed, const std::string& operation,
                std::string& value)
{
    value = project.get(key).value;
    if (!needed || !value.empty())
        return true;
    return !vekError("cannot run \"" + operation + "\": " + key + " of the project is empty");
}

} // namespace

bool takeProjectFolders(const Project& project, Analysis& analysis, const std::string& operation, unsigned folders)
{
    std::string report;
    std::string exports;
    if (!readFolder(project, "REPORT_PATH", folders & OUTPUT_REPORT, operation, report) ||
        !readFolder(project, "EXPORT_PATH", folders & OUTPUT_EXPORT, operation, exports))
        return false;
    if (folders & OUTPUT_REPORT)
        analysis.reportPath = report;
    if (folders & OUTPUT_EXPORT)
        analysis.exportPath = exports;
    return true;
}

bool takeProjectStudbook(const Project& project, const std::string& operation, std::string& name)
{
    name = project.get("STUDBOOK").value;
    if (name.empty() || jx_lib::isOneName(name))
        return true;
    return !vekError("cannot run \"" + operation + "\": STUDBOOK of the project is \"" + name + "\"; " +
                     jx_lib::oneNameFault(name, "studbook database", "file"));
}

} // namespace vek
