// The open project: opening one by name, creating a new one and starting
// afresh. Whichever project the engine holds, the view folder and the
// biology settings follow it, so views and biology are read and written in
// that project's folder and never in another's.
//
// A project that is replaced is saved first when it is named and changed,
// and so is the biology bound to it: opening or creating another project
// must not lose what the user set since the last save.
//
// A project command that fails leaves no project open, so the commands
// after it refuse as they do without a project, and nothing they set can
// be saved into the project that was open before. A project whose settings
// or biology file cannot be read is not opened: running on defaults in its
// place would let later commands write them over the file.
#include "app/vek_application.h"

#include "base/vekbiology.h"
#include "base/vekerror.h"
#include "base/vekfilter.h"
#include "udf/file_name.h"
#include "udf/jx_datetime.h"
#include "udf/jx_strings.h"

#include <cerrno>
#include <filesystem>
#include <iostream>

#include <unistd.h>

namespace vek {
namespace {

// Saves the open project's changed settings before another takes their
// place. False after the line of a file that could not be written: the
// command that opens the next project then fails, though it opens it.
bool saveChanged(Project& project)
{
    bool saved = true;
    if (!project.projectName.empty())
        saved = project.saveChanged();
    // A biology without a folder belongs to no project and is never written.
    if (!LifeHistory.path.empty())
        saved = LifeHistory.saveChanged() && saved;
    return saved;
}

// The view folder and the biology settings of the project: the biology
// starts from its defaults, then reads the project's biology file. A missing
// file reads as nothing, so the defaults are written only once changed.
// False after the reader's line when the biology file is broken.
[[nodiscard]] bool bindToProject(const Project& project)
{
    View.viewPath = project.get("VIEW_PATH").value;
    LifeHistory.path = project.path;
    LifeHistory.name = project.projectName;
    LifeHistory.initialize();
    return LifeHistory.load();
}

} // namespace

bool VekApplication::openProject(const std::string& name)
{
    // The name as create project takes it, so a project opens by the text
    // it was made with.
    const std::string folderName = projectFolderName(name);
    if (folderName.empty()) {
        (void)vekError("No project name provided");
        return closeProject();
    }
    // Only a folder of the project path is a project: a path would open,
    // and at the next save rewrite, a project elsewhere.
    if (const std::string why = jx_lib::oneNameFault(folderName, "project", "folder"); !why.empty()) {
        (void)vekError("cannot open project \"" + name + "\": " + why);
        return closeProject();
    }
    const std::string folder = config.get("PROJECT_PATH").value + "/" + folderName;
    // A name that leads to no file, or through a file that is no folder,
    // names no project. Any other cause (a folder that may not be searched,
    // a link that loops) is said by the load with the file and the reason.
    const auto missing = [](const std::string& file) {
        return access(file.c_str(), F_OK) != 0 && (errno == ENOENT || errno == ENOTDIR);
    };
    const auto settingsFile = [&](const std::string& stem) {
        std::string file = jx_lib::createFileName(folder, stem, project.extension);
        jx_lib::checkHomePath(file);
        return file;
    };
    // The settings file is named by the name without its extension
    // ("tiger.old" holds tiger.project) or, where that is not there, by the
    // whole name, as create project names it ("v1.2" holds v1.2.project).
    const jx_lib::FileName parts(folderName);
    std::string stem = parts.name.empty() ? project.name : parts.name;
    std::string file = settingsFile(stem);
    if (missing(file) && stem != folderName && !missing(settingsFile(folderName))) {
        stem = folderName;
        file = settingsFile(stem);
    }
    // A settings file that is a link leading nowhere is said with where it
    // leads: "does not exist" would send the user to create a project that
    // cannot be made there either.
    std::string linkFault = settingsLinkFault(file);
    if (linkFault.empty() && missing(file) && stem != folderName)
        linkFault = settingsLinkFault(settingsFile(folderName));
    if (!linkFault.empty()) {
        (void)vekError("cannot open project \"" + name + "\": " + linkFault);
        return closeProject();
    }
    if (missing(file)) {
        std::cout << file << std::endl;
        (void)vekError("Project " + name + " does not exist; no project is open.");
        return closeProject();
    }

    const bool saved = saveChanged(project);
    project.setName(stem);
    project.path = folder;
    if (!project.load()) {
        // A broken file was named by the reader. The settings now mix the
        // project before with the new name: closing without a save keeps
        // them out of either project's file.
        if (project.name.empty())
            (void)vekError("Error loading project configuration");
        startFreshProject();
        return false;
    }
    if (!bindToProject(project)) {
        // As for a broken project file: the last project stays the one
        // named before, and closing without a save writes neither file.
        startFreshProject();
        return false;
    }
    // The last project is opened at the next start by the name that opened
    // it, which finds its folder whatever its settings file is named.
    (void)config.set("PROJECT", "TEXT", folderName, "Name of project");
    jx_lib::setUseTime(jx_lib::stringToBool(project.get("TIMESTAMP").value));
    return saved;
}

bool VekApplication::createProject(const std::string& name)
{
    const bool saved = saveChanged(project);
    if (!project.create(name, config.get("PROJECT_PATH").value))
        return closeProject();
    // A folder that create completed may hold a biology file that does not
    // read: the project is then refused as load project refuses it.
    if (!bindToProject(project)) {
        startFreshProject();
        return false;
    }
    return saved;
}

std::string VekApplication::projectFolder() const
{
    std::string folder = project.path;
    jx_lib::checkHomePath(folder);
    if (folder.empty())
        return folder;
    folder = std::filesystem::path(folder).lexically_normal().string();
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder;
}

bool VekApplication::closeProject()
{
    (void)saveChanged(project);  // false either way, after its own line
    startFreshProject();
    return false;
}

void VekApplication::startFreshProject()
{
    project.elements.clear();
    project.projectName.clear();
    project.name.clear();
    project.modified = false;
    View.viewPath.clear();
    LifeHistory.path.clear();
    LifeHistory.name = "taxon";
    LifeHistory.initialize();
    LifeHistory.modified = false;
}

} // namespace vek
