// Creating a project: its folder with the four subfolders and its settings
// file, each step checked. A failed creation leaves no half-made project
// behind (what it made is removed) and leaves this object's settings as they
// were, so the project open before is still the one saved at exit.
//
// A folder without the project's file is no project: it is what a creation
// killed before the file was written leaves. Creating the project there
// completes it and removes nothing the folder holds; otherwise that folder
// could neither be loaded nor created by the program. The project's file is
// any that opening the name would find: <name>.project, or <stem>.project
// where the name has an extension. Such a file that is a link to a file not
// yet made is no project either, but the place its settings go: creating
// writes through the link, as a save would; a link that leads nowhere a
// file can be made is said with where it leads.
#include "base/vekproject.h"

#include "base/vekerror.h"
#include "udf/file_name.h"
#include "udf/jx_console.h"
#include "udf/jx_datetime.h"
#include "udf/jx_strings.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

namespace vek {
namespace {

const char* const kSubfolders[] = {"views", "reports", "export", "graphics"};

bool refuse(const std::string& name, const std::string& why)
{
    return !vekError("cannot create project \"" + name + "\": " + why);
}

// The settings a failed creation must give back.
struct Snapshot {
    jx_lib::config_map elements;
    std::string path;
    std::string name;
    std::string projectName;
    bool modified;
};

} // namespace

std::string projectFolderName(const std::string& name)
{
    return jx_lib::replaceChar(jx_lib::allTrim(name), ' ', '_');
}

std::string settingsLinkFault(const std::string& file)
{
    std::error_code error;
    if (!std::filesystem::is_symlink(std::filesystem::symlink_status(file, error)))
        return std::string();
    const jx_lib::settings_link_end end = jx_lib::followSettingsLinks(file);
    if (end.fault.empty())
        return std::string();
    return "its settings file \"" + file + "\" leads nowhere: it is a link to \"" + end.target + "\"" + end.fault;
}

Project::Project()
{
    type = "PROJECT";
    extension = "project";
    name.clear();
    // Without HOME the projects sit in the working folder rather than at the
    // root of the file system.
    const char* home = std::getenv("HOME");
    path = home ? std::string(home) + "/vek/projects" : std::string();
}

Project::~Project()
{
    if (!projectName.empty())
        (void)saveChanged();
}

void Project::setName(const std::string& newName)
{
    if (newName.empty())
        return;
    projectName = newName;
    set("NAME", "TEXT", newName, "Name of project");
    name = newName;
}

bool Project::create(const std::string& newName, const std::string& projectPath)
{
    const std::string remembered = path;
    const std::string adjusted = projectFolderName(newName);
    if (const std::string why = jx_lib::oneNameFault(adjusted, "project", "folder"); !why.empty())
        return refuse(adjusted, why);

    std::string base = projectPath;
    jx_lib::checkHomePath(base);
    if (!jx_lib::changeDir(base))
        return refuse(adjusted, "cannot enter \"" + base + "\": " + std::strerror(errno));

    const std::string folder = base + "/" + adjusted;
    std::error_code error;
    const auto status = std::filesystem::symlink_status(folder, error);
    const bool folderThere = std::filesystem::exists(status);
    if (folderThere && !std::filesystem::is_directory(status))
        return refuse(adjusted, "\"" + folder + "\" " +
                                    (std::filesystem::is_symlink(status) ? "is a symbolic link" : "is not a folder"));
    // Opening the name looks for the settings file named without the
    // folder's extension first ("tiger.old" opens tiger.project): a folder
    // holding that one is a project, and a file made beside it would never
    // be opened. One that is a link to a file yet to be made (into the
    // user's dotfiles, say) is written through, as every save writes through
    // it, and opening the name then finds the file.
    std::string linkedStem;  // the name of the first such link's file; "" when there is none
    const std::string shortStem = jx_lib::FileName(adjusted).name;
    for (const std::string& candidate : {shortStem, adjusted}) {
        if (!folderThere || candidate.empty())
            continue;
        const std::string file = jx_lib::createFileName(folder, candidate, extension);
        const auto entry = std::filesystem::symlink_status(file, error);
        if (!std::filesystem::exists(entry))
            continue;
        if (!std::filesystem::is_symlink(entry))
            return !vekError("Project already exists");
        if (const std::string fault = settingsLinkFault(file); !fault.empty())
            return refuse(adjusted, fault);
        if (std::filesystem::exists(file, error))
            return !vekError("Project already exists");
        if (linkedStem.empty())
            linkedStem = candidate;
    }

    const std::string projectFolder = projectPath + "/" + adjusted;
    jx_lib::message(projectFolder);
    // A folder another run makes meanwhile is its, and stays whatever this
    // creation does.
    bool folderMade = false;
    if (!folderThere && !jx_lib::makeFolder(folder, &folderMade))
        return refuse(adjusted, "cannot make \"" + folder + "\": " + std::strerror(errno));
    std::vector<std::string> made;  // the subfolders made here, in a folder that was there
    const auto discardFolder = [&] {
        if (folderMade)
            std::filesystem::remove_all(folder, error);
        for (const std::string& subfolder : made)
            std::filesystem::remove(subfolder, error);
    };
    for (const char* sub : kSubfolders) {
        const std::string subfolder = folder + "/" + sub;
        bool subfolderMade = false;
        bool there = jx_lib::makeFolder(subfolder, &subfolderMade);
        int cause = errno;
        // Anything but a folder in a subfolder's place, a link to one too (as
        // in the project's), keeps the place taken, as mkdir says.
        const auto standing = std::filesystem::symlink_status(subfolder, error);
        if (!subfolderMade && std::filesystem::exists(standing) && !std::filesystem::is_directory(standing)) {
            there = false;
            cause = EEXIST;
        }
        if (!there) {
            discardFolder();
            return refuse(adjusted, "cannot make \"" + subfolder + "\": " + std::strerror(cause));
        }
        if (subfolderMade && !folderMade)
            made.push_back(subfolder);
    }

    Snapshot before{elements, path, name, projectName, modified};
    elements.clear();
    path = projectFolder;
    setName(linkedStem.empty() ? adjusted : linkedStem);

    // CREATED always carries the time, whatever the display setting says.
    set("CREATED", "DATE", jx_lib::getTodayAsISO(true), "Date project was created (iso8601 format)");

    set("DB_SYSTEM", "TEXT", "SQLITE3", "Database system");
    set("EXPORT_PATH", "TEXT", projectFolder + "/export", "Export path");
    set("REPORT_FORMAT", "TEXT", "XML", "Report format");
    set("REPORT_DEVICE", "TEXT", "REPORT_FILE", "Report device");
    set("REPORT_PATH", "TEXT", projectFolder + "/reports", "Report path");
    set("STUDBOOK_FORMAT", "TEXT", "SPARKS", "Studbook format");
    set("STUDBOOK_PATH", "TEXT", "~/vek/studbooks", "Studbook path");
    set("VIEW_PATH", "TEXT", projectFolder + "/views", "View path");
    set("LAST_FILTER_ID", "INTEGER", "0", "Last filter ID");
    set("LOAD_LOCATION", "BOOLEAN", "TRUE", "Load locations");
    set("AGE_BASED", "BOOLEAN", "TRUE", "Age or Stage based model");
    set("TIMESTAMP", "BOOLEAN", "FALSE", "Use timestamp in dates");

    // save says why it failed; only then would "Created" be a false claim.
    if (!save()) {
        elements = std::move(before.elements);
        path = before.path;
        name = before.name;
        projectName = before.projectName;
        modified = before.modified;
        discardFolder();
        return false;
    }
    jx_lib::message("Created new project " + adjusted);

    std::string back = remembered;
    jx_lib::checkHomePath(back);
    (void)jx_lib::changeDir(back);  // a folder that is gone leaves us in the project path
    return true;
}

bool Project::save()
{
    if (projectName.empty())
        return !vekError("cannot save the project: no project is open");
    return Configuration::save();
}

bool Project::remove()
{
    // The folder holds the user's reports and exports; the program never
    // deletes them, it only says where they are.
    if (projectName.empty())
        return !vekError("cannot remove the project: no project is open");
    return !vekError("cannot remove project \"" + projectName +
                     "\": the program deletes no project; delete its folder \"" + path + "\" yourself");
}

} // namespace vek
