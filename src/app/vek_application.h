// The application proper, on the application base: the help viewer, the
// open project and the report device and format, and the steps that prepare
// a run (the program defaults and their application, opening a project and
// loading its studbook) with the version text and its credits.
#pragma once

#include "base/vekproject.h"
#include "platform/application.h"
#include "report/help_viewer.h"
#include "report/report.h"

#include <string>

namespace vek {

class VekApplication : public jx_lib::Application {
public:
    // Names itself, re-seeds the process-wide random-number generator and
    // leaves an unnamed project in HOME/vek/projects.
    VekApplication();
    ~VekApplication() override = default;

    // The base's version line, then, when credits is set, the outside
    // software the program runs with and their notices (verbose only).
    void showVersion(bool credits) override;

    // The application's own defaults; the engine enters its own instead.
    bool defaultSettings() override;

    // Applies the program settings to the engine (time in dates, work
    // folder, help viewer, project folder, last project, report format and
    // device). Always true.
    bool programSettings();

    // Makes the project of that name the open project: its folder is
    // PROJECT_PATH/<folder name> (projectFolderName), its settings file
    // there <folder name without its extension>.project or, where that is
    // not there, <folder name>.project, whose stem names the project. The
    // open project and the biology settings are saved first when named and
    // changed, then the project's keys are read over the open ones, PROJECT
    // holds the folder name in the program settings, and the time flag, the
    // view folder and the biology settings follow it. False after "No
    // project name provided" (an empty or blank name), after "cannot open project "<name>": a
    // project name is one folder name (...)" for a name that is no single
    // folder name (jx_lib::oneNameFault), after "cannot open project
    // "<name>": its settings file ... leads nowhere ..." for a settings
    // file that is a link leading nowhere a file can be (settingsLinkFault),
    // after the file's path on standard output and "Project <name> does not
    // exist; no project is open.", or
    // after the reader's line for a broken project file, with no project
    // open afterwards (closeProject; a broken file's project is not saved).
    // Also false, the new project open all the same, after the line of a
    // settings file of the project before that could not be saved.
    [[nodiscard]] bool openProject(const std::string& name);

    // Makes the new project <PROJECT_PATH>/<name> (Project::create) the open
    // project, saving the open one and the biology settings first when named
    // and changed, and binds the view folder and the biology settings to it.
    // False, with no project open afterwards (closeProject), when it cannot
    // be made; false, the new project open, after the line of a settings
    // file of the project before that could not be saved.
    [[nodiscard]] bool createProject(const std::string& name);

    // After a failed project command: the open project and its biology are
    // saved when named and changed, then no project is open
    // (startFreshProject). Always false, for `return closeProject();`.
    bool closeProject();

    // Reads the open project's studbook into the animal list and prepares
    // the list (orders, keys, pedigree, breeders). True when loaded or found
    // loaded already. False after "Error loading data" for a database system
    // other than SQLITE3, a format other than SPARKS or a failed read, and
    // false without a line when an interrupt stopped it; the animal list
    // and the metapopulation are then empty. Memory that runs out empties
    // them too, and the std::bad_alloc goes on to the caller.
    bool loadStudbook();

    // Answer "no" to the start-up question: a fresh unnamed project in the
    // project folder, so the previous project's file is never rewritten, and
    // the view folder and the biology settings bound to no project.
    void startFreshProject();

    // The open project's name; "" while no project is named.
    const std::string& projectName() const { return project.projectName; }
    // The open project's own folder, the one its settings file is in, "~"
    // expanded and without doubled or trailing slashes: where its files
    // without a key of their own belong (the report index, the stage file).
    // Neither the name nor the PROJECT key leads there: a folder "tiger.old"
    // holds the project tiger. Names no project's folder while no project
    // is named.
    [[nodiscard]] std::string projectFolder() const;

    jx_lib::ViewHelp help;   // help pages; the manual command opens its page "index"
    Project project;         // the open project's settings; unnamed until a project is opened or created
    jx_lib::REPORT_DEVICE reportDevice = jx_lib::REPORT_DEVICE::FILE;  // set again by programSettings
    jx_lib::REPORT_FORMAT reportFormat = jx_lib::REPORT_FORMAT::XML;   // set again by programSettings
};

// The credits block of the version command: one header line in square
// brackets per outside component, naming the version this process runs
// with, and that component's notice.
std::string versionCredits();

} // namespace vek
