// The open project and its studbook. Opening a project binds the view
// folder and the biology settings to it and loading reads its studbook into
// the animal list; both need the studbook model, which this library does not
// link yet, so for now a project cannot be opened and no studbook loaded,
// and each says so in one line.
#include "app/vek_application.h"

#include "udf/jx_console.h"

namespace vek {

bool VekApplication::openProject(const std::string& name)
{
    if (name.empty()) {
        jx_lib::errorMessage("No project name provided");
        return false;
    }
    jx_lib::errorMessage("cannot open project \"" + name + "\": projects are not supported by this build");
    return false;
}

bool VekApplication::loadStudbook()
{
    jx_lib::errorMessage("cannot load studbook \"" + project.get("STUDBOOK").value +
                         "\": studbooks are not supported by this build");
    return false;
}

void VekApplication::startFreshProject()
{
    project.elements.clear();
    project.name.clear();
    project.modified = false;
}

} // namespace vek
