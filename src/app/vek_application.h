// The application proper, on the application base: the help viewer, the
// open project and the report device and format, and the steps that prepare
// a run (the program defaults and their application, opening a project and
// loading its studbook) with the version text and its credits.
#pragma once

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

    // Makes the named project the open project. False after one line on a
    // missing name or a project that cannot be opened.
    bool openProject(const std::string& name);

    // Reads the open project's studbook into the animal list. False after
    // one line when it cannot be read.
    bool loadStudbook();

    // Answer "no" to the start-up question: a fresh unnamed project in the
    // project folder, so the previous project's file is never rewritten.
    void startFreshProject();

    // The open project's name; "" while no project is named.
    const std::string& projectName() const { return project.name; }

    jx_lib::ViewHelp help;   // help pages; the manual command opens its page "index"
    // The open project's settings. Every use goes through the settings
    // interface (file name = project name, keys), which the studbook model's
    // project class keeps, so that class can take this member's place.
    jx_lib::Configuration project;
    jx_lib::REPORT_DEVICE reportDevice = jx_lib::REPORT_DEVICE::FILE;  // set again by programSettings
    jx_lib::REPORT_FORMAT reportFormat = jx_lib::REPORT_FORMAT::XML;   // set again by programSettings
};

// The credits block of the version command: one header line in square
// brackets per outside component, naming the version this process runs
// with, and that component's notice.
std::string versionCredits();

} // namespace vek
