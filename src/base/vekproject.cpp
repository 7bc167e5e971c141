// Creating a project: its folder with the four subfolders and its settings
// file, each step checked. A failed creation leaves no half-made project
// behind and leaves this object's settings as they were, so the project
// open before is still the one saved at exit.
//
// Two runs may create one project at the same moment. Whatever takes the
// name between the look and the mkdir is looked at as if it had stood
// before: a link is refused, never followed out of the projects folder, and
// the subfolders are made through the folder's own descriptor. The file
// takes its name only where none has it, so of two runs one makes the
// project and the other says it exists. A failed creation removes only what
// it made, and a folder only while empty: the other run's entries stay.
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
#include "udf/jx_files.h"
#include "udf/jx_strings.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vek {
namespace {

const char* const kSubfolders[] = {"views", "reports", "export", "graphics"};

bool refuse(const std::string& name, const std::string& why)
{
    return !vekError("cannot create project \"" + name + "\": " + why);
}

// How often a name that another run takes and frees again is looked at
// before the mkdir's own reason is said.
constexpr int kLooks = 3;

// The project's folder, opened only where its name holds a folder and no
// link, so what is made through it lands there whatever takes the name.
class OpenFolder {
public:
    explicit OpenFolder(const std::string& folder)
        : fd_(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC))
    {
    }
    ~OpenFolder()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    OpenFolder(const OpenFolder&) = delete;
    OpenFolder& operator=(const OpenFolder&) = delete;

    int fd() const { return fd_; }  // -1 when the folder could not be opened (errno says why)

    // Whether `folder` names this folder itself, not a link or another.
    bool isAt(const std::string& folder) const
    {
        struct stat named {};
        struct stat held {};
        return fd_ >= 0 && ::lstat(folder.c_str(), &named) == 0 && ::fstat(fd_, &held) == 0 &&
               named.st_dev == held.st_dev && named.st_ino == held.st_ino;
    }

private:
    int fd_;  // the folder opened; -1 when it could not be
};

// What has the project's name `folder` now when it is no folder: "\"<folder>\"
// is a symbolic link" or "... is not a folder"; "" for a folder or nothing.
std::string nameFault(const std::string& folder)
{
    struct stat standing {};
    if (::lstat(folder.c_str(), &standing) != 0 || S_ISDIR(standing.st_mode))
        return std::string();
    return "\"" + folder + "\" " + (S_ISLNK(standing.st_mode) ? "is a symbolic link" : "is not a folder");
}

// Why the project's folder could not be opened, from the open's errno and
// what has the name now (a link is refused with ELOOP or ENOTDIR, as the
// system has it).
std::string openFault(const std::string& folder, int cause)
{
    if (const std::string fault = nameFault(folder); !fault.empty() && (cause == ELOOP || cause == ENOTDIR))
        return fault;
    return "cannot open \"" + folder + "\": " + std::strerror(cause);
}

// Looks at what has the project's name `folder` (the name `adjusted`):
// true with `there` set for a folder and cleared for nothing, `linkedStem`
// naming the settings file that is a link to a file yet to be made ("" for
// none). False after one line for anything else: a file or a link in the
// folder's place, a folder holding the project's file, or such a file that
// is a link leading nowhere.
bool lookAtName(const std::string& folder, const std::string& adjusted, const std::string& extension, bool& there,
                std::string& linkedStem)
{
    linkedStem.clear();
    if (const std::string fault = nameFault(folder); !fault.empty())
        return refuse(adjusted, fault);
    std::error_code error;
    there = std::filesystem::exists(std::filesystem::symlink_status(folder, error));
    // Opening the name looks for the settings file named without the
    // folder's extension first ("tiger.old" opens tiger.project): a folder
    // holding that one is a project, and a file made beside it would never
    // be opened. One that is a link to a file yet to be made (into the
    // user's dotfiles, say) is written through, as every save writes through
    // it, and opening the name then finds the file.
    const std::string shortStem = jx_lib::FileName(adjusted).name;
    for (const std::string& candidate : {shortStem, adjusted}) {
        if (!there || candidate.empty())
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
    return true;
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
    const jx_lib::link_end end = jx_lib::followLinks(file);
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
    bool folderThere = false;
    std::string linkedStem;  // the name of the settings link's file; "" when there is none
    if (!lookAtName(folder, adjusted, extension, folderThere, linkedStem))
        return false;

    const std::string projectFolder = projectPath + "/" + adjusted;
    jx_lib::message(projectFolder);
    // What another run puts at the name between the look and the mkdir (its
    // project, a link, a file) is looked at as if it had stood before.
    bool folderMade = false;
    for (int look = 1; !folderThere; ++look) {
        if (jx_lib::createDir(folder)) {
            folderMade = true;
            break;
        }
        if (errno != EEXIST || look == kLooks)
            return refuse(adjusted, "cannot make \"" + folder + "\": " + std::strerror(errno));
        if (!lookAtName(folder, adjusted, extension, folderThere, linkedStem))
            return false;
    }
    // The subfolders are made in the folder looked at, through its
    // descriptor, whatever takes its name later.
    const OpenFolder opened(folder);
    if (opened.fd() < 0) {
        const std::string fault = openFault(folder, errno);
        if (folderMade)
            (void)::rmdir(folder.c_str());  // no link, and only while empty
        return refuse(adjusted, fault);
    }

    std::vector<const char*> made;  // the subfolders made here
    // Only what this creation made goes, and only while empty: another run
    // may be making the same project in it.
    const auto discardMade = [&] {
        for (const char* subfolder : made)
            (void)::unlinkat(opened.fd(), subfolder, AT_REMOVEDIR);
        if (folderMade && opened.isAt(folder))
            (void)::rmdir(folder.c_str());
    };
    for (const char* sub : kSubfolders) {
        if (::mkdirat(opened.fd(), sub, 0770) == 0) {
            made.push_back(sub);
            continue;
        }
        // Anything but a folder in a subfolder's place, a link to one too (as
        // in the project's), keeps the place taken, as mkdir says.
        const int cause = errno;
        struct stat standing {};
        if (cause == EEXIST && ::fstatat(opened.fd(), sub, &standing, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISDIR(standing.st_mode))
            continue;
        discardMade();
        return refuse(adjusted, "cannot make \"" + folder + "/" + sub + "\": " + std::strerror(cause));
    }
    // The settings file goes by the folder's name: that must lead to the
    // folder opened still.
    if (!opened.isAt(folder)) {
        discardMade();
        const std::string fault = nameFault(folder);
        return refuse(adjusted, fault.empty() ? "\"" + folder + "\" was replaced while the project was made" : fault);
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

    // The file takes its name only where no file has it: a project another
    // run placed meanwhile is kept, and so are the folders, which are its
    // project's now. saveNew says why it failed otherwise; only then would
    // "Created" be a false claim.
    bool taken = false;
    if (!saveNew(taken)) {
        elements = std::move(before.elements);
        path = before.path;
        name = before.name;
        projectName = before.projectName;
        modified = before.modified;
        if (taken)
            return !vekError("Project already exists");
        discardMade();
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
