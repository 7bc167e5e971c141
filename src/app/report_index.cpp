// The report index of the open project and the project index, the two
// files the report page reads. Each lists bare names in the order the
// folder listing gives them; the XML writer escapes them, so any file or
// folder name keeps the index well-formed.
#include "app/vek_engine.h"

#include "report/xml_report.h"
#include "udf/file_name.h"
#include "udf/jx_console.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace vek {
namespace {

// The index is written under a hidden name and then renamed over the old
// one: the browser's renderer may be reading the index while the program
// rewrites it at exit, and must see the old file or the new one, never half.
bool writeIndex(const std::string& folder, const std::string& file, const std::string& stylesheet,
                const std::string& root, const std::string& entry, const std::vector<std::string>& names)
{
    jx_lib::XmlReport index;
    index.setFileName(folder, "." + file + ".xml", "part");
    const std::string part = index.getFileName();
    jx_lib::FileName target;
    target.setFileName(folder, file, "xml");
    if (!index.fileOpen())
        return false;
    std::string sheet = stylesheet;
    jx_lib::checkHomePath(sheet);
    index.declaration("UTF-8", "yes");
    index.styleSheet(sheet);
    index.openTag(root);
    for (const std::string& name : names)
        index.createTag(entry, name);
    index.closeTag(root);
    if (!index.fileClose()) {
        std::remove(part.c_str());
        return false;
    }
    if (!jx_lib::fileRename(part, target.getFileName(), true)) {
        jx_lib::errorMessage("cannot write \"" + target.getFileName() + "\": " + std::strerror(errno));
        std::remove(part.c_str());
        return false;
    }
    return true;
}

// A folder that is not there holds nothing to index, which is no failure;
// the folder listing would call it one.
bool missingFolder(const std::string& folder)
{
    std::string path = folder;
    jx_lib::checkHomePath(path);
    std::error_code error;
    return !path.empty() && !std::filesystem::is_directory(path, error);
}

} // namespace

bool VekEngine::reportList()
{
    std::string reportFolder = project.get("REPORT_PATH").value;
    jx_lib::checkHomePath(reportFolder);
    std::vector<std::string> reports;
    if (missingFolder(reportFolder) || !jx_lib::listDir(reportFolder, "([\\.]xml)$", true, reports))
        return true;
    if (reports.empty())
        return false;
    return writeIndex("~/vek/projects/" + projectName(), "reports", "~/vek/report/xsl/reports.xsl", "REPORTS",
                      "REPORT", reports);
}

bool VekEngine::projectList()
{
    std::vector<std::string> projects;
    if (missingFolder("~/vek/projects") || !jx_lib::listDir("~/vek/projects", "<dir>", true, projects))
        return true;
    if (projects.empty())
        return false;
    return writeIndex("~/vek/projects", "projects", "~/vek/report/xsl/projects.xsl", "PROJECTS", "PROJECT",
                      projects);
}

} // namespace vek
