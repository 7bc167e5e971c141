// The application class: construction, the application's own defaults and
// the application of the program settings to the engine.
#include "app/vek_application.h"

#include "base/vekfilter.h"
#include "stat/random.h"
#include "udf/file_name.h"
#include "udf/jx_console.h"
#include "udf/jx_datetime.h"
#include "udf/jx_strings.h"

namespace vek {

VekApplication::VekApplication()
{
    appName = "VEK Application";
    setVersion(1, 0, 0);
    years = "2017";
    author = "the VEK developers";
    jx_lib::setUseTime(false);
    View.clearView();
    jx_lib::Random.initialize();
}

void VekApplication::showVersion(bool credits)
{
    jx_lib::Application::showVersion(false);
    if (credits)
        jx_lib::display(versionCredits());
}

bool VekApplication::defaultSettings()
{
    const std::string work = paths["WORK"];
    config.set("BROWSER", "TEXT", "open", "Web browser");
    config.set("EDITOR", "TEXT", "open", "Text editor");
    config.set("HELP_PATH", "TEXT", "", "Path to VEK help pages");
    config.set("HELP_PAGE", "TEXT", "syntax", "Name of first help page");
    config.set("PDFVIEW", "TEXT", "open", "PDF viewer");
    config.set("PROJECT_PATH", "TEXT", work + "projects", "Path of projects");
    config.set("REPORT_DEVICE", "TEXT", "CONSOLE", "Report device");
    config.set("TIMESTAMP", "BOOLEAN", "FALSE", "Use timestamp");
    config.set("WORK_PATH", "TEXT", work, "Work path");
    config.set("XMLVIEW", "TEXT", "open", "XML viewer");
    return true;
}

bool VekApplication::programSettings()
{
    jx_lib::setUseTime(jx_lib::stringToBool(config.get("TIMESTAMP").value));
    paths.set("WORK", config.get("WORK_PATH").value);
    help.setViewer(config.get("BROWSER").value);
    std::string helpPath = config.get("HELP_PATH").value;
    jx_lib::addEndSlash(helpPath);
    help.path = helpPath;
    help.name = config.get("HELP_PAGE").value;
    // The project is named only by a successful open, so a last project
    // that is gone leaves no stray settings file holding just its name.
    project.path = config.get("PROJECT_PATH").value;
    // A first start has no last project, which is no failure.
    if (!config.get("PROJECT").value.empty())
        (void)openProject(config.get("PROJECT").value);
    reportFormat = jx_lib::reportFormat(config.get("REPORT_FORMAT").value);
    reportDevice = jx_lib::reportDevice(config.get("REPORT_DEVICE").value);
    return true;
}

} // namespace vek
