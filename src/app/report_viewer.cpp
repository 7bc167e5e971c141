// The report viewer and the syntax help. The report page folder of the work
// folder gets the bundle's index page, script and stylesheets only where they
// are missing, so a user's edited copy is never replaced, and each whole,
// through a part file, so a file that is there is a whole one; the indexes are
// rewritten, every project the project index links gets a report index, and
// the index page goes to the browser, also when an index could not be
// written: the page shows what is there, and the command fails. A page
// folder that cannot take its files fails the command with a line for each,
// and no browser is started on a page that is not there; nor does a browser
// that cannot be started pass for one that shows the page. The syntax
// help searches the bundle's syntax file line by line; anything but a
// regular file in its place reads as no file, never waited on.
#include "app/vek_engine.h"

#include "base/vekerror.h"
#include "report/help_viewer.h"
#include "udf/file_name.h"
#include "udf/jx_console.h"
#include "udf/jx_files.h"

#include <cerrno>
#include <cstring>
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

// The page folder with the bundle's index page, script and stylesheets,
// each put there whole only where it is missing, so a file one run could
// not place is placed by the next. False after one line for each that
// could not be made or copied, with the system's reason.
bool pageFilesInPlace(const std::string& pageFolder, const std::string& bundle)
{
    if (!exists(pageFolder) && !jx_lib::makeFolder(pageFolder)) {
        const int cause = errno;
        return !vekError("cannot make \"" + pageFolder + "\": " + std::strerror(cause));
    }
    bool placed = true;
    for (const char* file : {"/index.html", "/vek.js"})
        placed = jx_lib::placeCopy(bundle + file, pageFolder + file) && placed;
    std::string source = bundle + "/xsl";
    std::string target = pageFolder + "/xsl";
    // A folder the stylesheets cannot go into is said as a page file that
    // cannot be written is.
    if (!jx_lib::makeFolder(target)) {
        const int cause = errno;
        return !vekError("cannot write \"" + target + "\": " + std::strerror(cause));
    }
    return jx_lib::copyDir(source, target) && placed;
}

} // namespace

bool VekEngine::viewReports()
{
    std::string pageFolder = "~/vek/report";
    jx_lib::checkHomePath(pageFolder);
    // Each command says its own failures, whatever an earlier one said.
    unwrittenIndexes_.clear();
    const bool projectsIndexed = projectList();
    const bool reportsIndexed = reportList();
    const bool projectsListed = reportListsOfAllProjects();
    if (!pageFilesInPlace(pageFolder, paths["APP"] + "Resources/report"))
        return false;

    jx_lib::ViewHelp viewer;
    viewer.path = pageFolder + "/";
    (void)viewer.setViewer(config.get("BROWSER").value);
    const bool shown = viewer.showHelp("index", "");
    return projectsIndexed && reportsIndexed && projectsListed && shown;
}

bool VekEngine::doTest() { return viewReports(); }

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
