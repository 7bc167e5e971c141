// The engine object: its construction from HOME, the program defaults,
// the start-up displays and what it writes at the end of a run. The end
// is written by main before the exit status is fixed, so a file it cannot
// write counts (also for the help option); the destructor writes it only on
// the way out that passes main by (a signal), once either way.
//
// Every start makes whichever of the work folder and its four folders is
// missing and keeps what is there: a first start cut short while making them
// would otherwise leave a work folder no later start completes. Nothing is
// made without HOME, so a broken environment never scatters folders into
// the root or the working folder.
#include "app/vek_engine.h"

#include "base/vekbiology.h"
#include "platform/bundle.h"
#include "udf/file_name.h"
#include "udf/jx_console.h"
#include "udf/jx_datetime.h"
#include "udf/jx_shell.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace vek {

VekEngine::VekEngine()
{
    appName = "VEK - demographic and genetic analysis of studbook populations";
    version = "1.0.2";
    buildDate = __DATE__;
    buildTime = __TIME__;
    const char* home = std::getenv("HOME");
    home_ = home ? home : "";
    if (hasHome()) {
        const std::string work = home_ + "/vek";
        paths.set("WORK", work);
        // A folder that is there already is left untouched.
        (void)jx_lib::makeFolder(work);
        for (const char* folder : {"/studbooks", "/projects", "/report", "/scripts"})
            (void)jx_lib::makeFolder(work + folder);
        config.path = home_ + "/Library/Application Support/vek";
        std::error_code ignored;
        std::filesystem::create_directories(config.path, ignored);
        config.name = "config";
    } else {
        // No file name: the settings can never be written anywhere.
        config.name.clear();
    }
    config.extension = "xml";
    config.backup = true;
    // A broken config.xml stops the program: the user must mend it first.
    config.advice = "repair or remove it";
    jx_lib::defaultDateTimeFormat();
}

VekEngine::~VekEngine() { (void)saveAtEnd(); }

bool VekEngine::saveAtEnd()
{
    if (!hasHome() || !indexesAtExit)
        return true;
    indexesAtExit = false;
    bool saved = true;
    if (!projectName().empty())
        saved = reportList() && saved;
    saved = projectList() && saved;
    // A settings file that failed here said so, and its destructor does not
    // try again.
    if (!projectName().empty())
        saved = project.saveChanged() && saved;
    // A biology without a folder belongs to no project and is never written.
    if (!LifeHistory.path.empty())
        saved = LifeHistory.saveChanged() && saved;
    if (!config.name.empty())
        saved = config.saveChanged() && saved;
    return saved;
}

void VekEngine::showBanner() { jx_lib::Application::showBanner(); }

void VekEngine::showStudbook()
{
    jx_lib::display("\nProject  : " + config.get("PROJECT").value + "\nStudbook : " + project.get("STUDBOOK").value +
                    " [" + project.get("DB_SYSTEM").value + "]\n");
}

bool VekEngine::defaultSettings()
{
    paths.set("APP", jx_lib::bundleFolder());
    const std::string opener = jx_lib::defaultDocumentOpener();
    const std::string app = paths["APP"];
    const std::string work = paths["WORK"];
    config.set("SPARKS_PATH", "TEXT", "~/ISISdosbox/SPARKS", "SPARKS path");
    config.set("BROWSER", "TEXT", jx_lib::reportOpener(), "Web browser");
    config.set("EDITOR", "TEXT", opener, "Text editor");
    config.set("HELP_PATH", "TEXT", app + "Resources/doc/html", "Path to help pages");
    config.set("HELP_PAGE", "TEXT", "syntax", "First html help page");
    config.set("PDFVIEW", "TEXT", opener, "PDF viewer");
    config.set("PROJECT_PATH", "TEXT", work + "projects", "Project path");
    config.set("TIMESTAMP", "BOOLEAN", "FALSE", "Use time in dates");
    config.set("WORK_PATH", "TEXT", work, "Work path");
    return true;
}

bool VekEngine::setResamples(std::int64_t count)
{
    if (count < 0) {
        jx_lib::errorMessage("cannot set \"resamples\": " + std::to_string(count) + " is negative");
        return false;
    }
    resamples = static_cast<std::uint64_t>(count);
    return true;
}

} // namespace vek
