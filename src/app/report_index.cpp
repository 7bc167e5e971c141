// The report index of the open project and the project index, the two
// files the report page reads. Each lists bare names in the order the
// folder listing gives them; the XML writer escapes them, so any file or
// folder name keeps the index well-formed. The report index lists only
// reports that are whole XML documents.
#include "app/vek_engine.h"

#include "report/xml_report.h"
#include "udf/file_name.h"
#include "udf/jx_xmlparser.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

namespace vek {
namespace {

// The index goes through the writer's part file and replaces the old one
// in one step: the browser's renderer may be reading the index while the
// program rewrites it at exit, and must see the old file or the new one,
// never half.
bool writeIndex(const std::string& folder, const std::string& file, const std::string& stylesheet,
                const std::string& root, const std::string& entry, const std::vector<std::string>& names)
{
    jx_lib::XmlReport index;
    index.setFileName(folder, file, "xml");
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
    return index.fileClose();
}

// Takes every event and keeps none: only whether expat reaches the end
// without an error matters.
class AnyXml : public XMLEvtHandler {};

// Whether the file is one well-formed XML document. A report cut short by a
// full disk or an earlier program's crash is not, and has no place in the
// index. Prints nothing.
bool isWholeXml(const std::string& file)
{
    std::ifstream in(file, std::ios::binary);
    AnyXml handler;
    XMLParser parser(&handler);
    if (!in || !parser.Create("UTF-8"))
        return false;
    std::array<char, 8192> block;
    while (in) {
        in.read(block.data(), static_cast<std::streamsize>(block.size()));
        if (in.bad() || !parser.Parse(block.data(), static_cast<std::uint64_t>(in.gcount()), !in))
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
    jx_lib::addEndSlash(reportFolder);
    std::erase_if(reports, [&](const std::string& name) { return !isWholeXml(reportFolder + name); });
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
