// The report viewer and the syntax help. The report page folder of the work
// folder gets the bundle's index page, script and stylesheets only where they
// are missing, so a user's edited copy is never replaced; the indexes are
// rewritten, every project the project index links gets a report index, and
// the index page goes to the browser, also when an index could not be
// written: the page shows what is there, and the command fails. The syntax
// help searches the bundle's syntax file line by line; anything but a
// regular file in its place reads as no file, never waited on.
#include "app/vek_engine.h"

#include "report/help_viewer.h"
#include "udf/file_name.h"
#include "udf/jx_console.h"
#include "udf/jx_files.h"

#include <filesystem>
#include <string>
#include <system_error>

namespace vek {
namespace {

// Longest syntax line the help reads; a longer one ends the search.
constexpr std::size_t kSyntaxLineLimit = 254;

bool exists(const std::string& path)
{
    std::error_code ignored;
    return std::filesystem::exists(path, ignored);
}

} // namespace

bool VekEngine::viewReports()
{
    std::string pageFolder = "~/vek/report";
    jx_lib::checkHomePath(pageFolder);
    if (!exists(pageFolder))
        (void)jx_lib::createDir(pageFolder);
    // Each command says its own failures, whatever an earlier one said.
    unwrittenIndexes_.clear();
    const bool projectsIndexed = projectList();
    const bool reportsIndexed = reportList();
    reportListsOfAllProjects();

    const std::string bundle = paths["APP"] + "Resources/report";
    if (!exists(pageFolder + "/index.html"))
        (void)jx_lib::fileCopy(bundle + "/index.html", pageFolder + "/index.html", true);
    if (!exists(pageFolder + "/vek.js"))
        (void)jx_lib::fileCopy(bundle + "/vek.js", pageFolder + "/vek.js", true);
    if (!exists(pageFolder + "/xsl")) {
        std::string source = bundle + "/xsl";
        std::string target = pageFolder + "/xsl";
        (void)jx_lib::copyDir(source, target);
    }

    jx_lib::ViewHelp viewer;
    viewer.path = pageFolder + "/";
    (void)viewer.setViewer(config.get("BROWSER").value);
    const bool shown = viewer.showHelp("index", "");
    return projectsIndexed && reportsIndexed && shown;
}

bool VekEngine::doTest()
{
    (void)viewReports();
    return true;
}

void VekEngine::syntax(const std::string& word)
{
    jx_lib::ReadFile file;
    file.setFileName(paths["APP"] + "Resources", "veksyntax", "txt");
    const bool opened = file.fileOpen();
    jx_lib::message("Syntax:");
    bool found = false;
    std::string line;
    while (opened && std::getline(file.fileStream, line) && line.size() <= kSyntaxLineLimit) {
        if (!line.empty() && line.find(word) != std::string::npos) {
            jx_lib::message(line);
            found = true;
        }
    }
    if (!found)
        jx_lib::message("Did not find syntax information");
}

} // namespace vek
