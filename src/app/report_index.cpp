// The report indexes of the projects and the project index, the files the
// report page reads. Each lists bare names in the order the folder listing
// gives them; the XML writer escapes them, so any file or folder name keeps
// the index well-formed, and each entry carries its name as a URI reference
// for the links, so a name holding "#", "?" or "%" still leads to its page.
// The report index lists only reports that are whole XML documents, and
// says what the folder holds now: a folder without one gets the empty index.
// The page looks for a project's reports in the folder "reports" beside its
// index; where REPORT_PATH keeps them elsewhere, the reference is the path
// from the index's folder to the report instead, which the page uses as it
// is.
//
// A write that failed is remembered with the entries it had: the end of a
// run that would write the same index again says nothing more of it, so a
// failure is said once, while an index whose entries changed is tried anew.
// A folder that could not be listed is remembered the same way until it
// can be opened again.
//
// Nothing here waits. A report is read only when it is a regular file, so a
// pipe in the reports folder is left out rather than waited on; an index is
// never written into a folder, pipe or device standing in its place (writing
// into a pipe waits for a reader, and none of them is the program's to
// replace): one line names it and it stays as it is.
#include "app/vek_engine.h"

#include "base/vekerror.h"
#include "report/xml_report.h"
#include "udf/file_name.h"
#include "udf/jx_files.h"
#include "udf/jx_xmlparser.h"
#include "udf/uri_text.h"

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <system_error>
#include <vector>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vek {
namespace {

constexpr const char* kProjects = "~/vek/projects";
constexpr const char* kReportSheet = "~/vek/report/xsl/reports.xsl";

// An index's entry: the name shown and the file it leads to, relative to
// the index's folder as the page reads it.
struct index_entry {
    std::string name;
    std::string file;
};

// Index file -> the entries a failed write of it had; a report or projects
// folder that could not be listed -> kUnlisted (no index file is named as a
// folder).
using unwritten_indexes = std::map<std::string, std::string>;
constexpr const char* kUnlisted = "";

// What the index would hold, as one text to compare with a failed write.
std::string indexText(const std::string& sheet, const std::string& root, const std::vector<index_entry>& entries)
{
    std::string text = sheet + '\n' + root;
    for (const index_entry& entry : entries)
        text += '\n' + entry.name + '\0' + entry.file;
    return text;
}

// The index goes through the writer's part file and replaces the old one
// in one step: the browser's renderer may be reading the index while the
// program rewrites it at exit, and must see the old file or the new one,
// never half.
bool writeIndex(const std::string& folder, const std::string& file, const std::string& stylesheet,
                const std::string& root, const std::string& entry, const std::vector<index_entry>& entries,
                unwritten_indexes& unwritten)
{
    jx_lib::XmlReport index;
    index.setFileName(folder, file, "xml");
    std::string sheet = stylesheet;
    jx_lib::checkHomePath(sheet);
    const std::string target = index.getFileName();
    const std::string text = indexText(sheet, root, entries);
    if (const auto failed = unwritten.find(target); failed != unwritten.end() && failed->second == text)
        return false;
    unwritten[target] = text;
    // Only a regular file, or nothing, is replaced; through a link, the file
    // it leads to. What cannot be looked at is left to the writer to find.
    struct stat info {};
    if (::stat(target.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
        const int fault = S_ISDIR(info.st_mode) ? EISDIR : ENODEV;
        (void)vekError("cannot write \"" + target + "\": " + jx_lib::inputFault(fault));
        jx_lib::countFailedWrite();
        return false;
    }
    if (!index.fileOpen()) {
        const int cause = errno;
        return !vekError("cannot write \"" + target + "\": " + std::strerror(cause));
    }
    index.declaration("UTF-8", "yes");
    index.styleSheet(sheet);
    index.openTag(root);
    for (const index_entry& each : entries)
        index.createTag(entry, "href", jx_lib::pathReference(each.file), each.name);
    index.closeTag(root);
    if (!index.fileClose())
        return false;
    unwritten.erase(target);
    return true;
}

// Entries leading to the files of that name in the folder given relative
// to the index ("" for the index's own folder).
std::vector<index_entry> entriesIn(const std::string& folder, const std::vector<std::string>& names)
{
    std::vector<index_entry> entries;
    for (const std::string& name : names)
        entries.push_back({name, folder + name});
    return entries;
}

// Where the reports are, as the index's entries reach them: "" where
// REPORT_PATH is the folder "reports" beside the index (the page looks
// there, and the index keeps the bare names it always had), else the path
// from the index's folder to REPORT_PATH, ending in "/". Made by the
// folders' names, as a browser resolves a link, not by where links lead.
std::string reportsFromIndex(const std::string& indexFolder, std::string reportFolder)
{
    jx_lib::checkHomePath(reportFolder);
    std::error_code error;
    if (std::filesystem::equivalent(reportFolder, indexFolder + "/reports", error))
        return "";
    std::filesystem::path reports = std::filesystem::absolute(reportFolder, error).lexically_normal();
    if (!reports.has_filename())
        reports = reports.parent_path();
    const std::filesystem::path relative = reports.lexically_relative(std::filesystem::path(indexFolder));
    std::string path = relative.empty() ? reports.generic_string() : relative.generic_string();
    if (!path.ends_with('/'))
        path += '/';
    return path;
}

// Takes every event and keeps none: only whether expat reaches the end
// without an error matters.
class AnyXml : public XMLEvtHandler {};

// A descriptor closed on every way out.
struct Input {
    explicit Input(int descriptor) : fd(descriptor) {}
    ~Input()
    {
        if (fd >= 0)
            ::close(fd);
    }
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;
    int fd;
};

// Whether the file is one well-formed XML document. A report cut short by a
// full disk or an earlier program's crash is not, and has no place in the
// index; nor has anything that is no regular file. Prints nothing.
bool isWholeXml(const std::string& file)
{
    const Input in(jx_lib::openInput(file));
    AnyXml handler;
    XMLParser parser(&handler);
    if (in.fd < 0 || !parser.Create("UTF-8"))
        return false;
    std::array<char, 8192> block;
    for (;;) {
        const ssize_t count = ::read(in.fd, block.data(), block.size());
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0 || !parser.Parse(block.data(), static_cast<std::uint64_t>(count), count == 0))
            return false;
        if (count == 0)
            return true;
    }
}

// A folder that is not there holds nothing to index, which is no failure;
// the folder listing would call it one.
bool missingFolder(const std::string& folder)
{
    std::string path = folder;
    jx_lib::checkHomePath(path);
    std::error_code error;
    return !path.empty() && !std::filesystem::is_directory(path, error);
}

// The visible names of the folder, which exists, that listDir's pattern
// keeps; false when it cannot be listed, after the listing's line unless
// that was said before.
bool listedOnce(std::string folder, const std::string& pattern, std::vector<std::string>& names,
                unwritten_indexes& unwritten)
{
    jx_lib::checkHomePath(folder);
    // A folder that could not be listed is said once: while it still cannot
    // be opened, it fails again without a word.
    if (const auto failed = unwritten.find(folder); failed != unwritten.end()) {
        DIR* handle = ::opendir(folder.c_str());
        if (handle == nullptr)
            return false;
        ::closedir(handle);
        unwritten.erase(failed);
    }
    if (!jx_lib::listDir(folder, pattern, true, names)) {
        unwritten[folder] = kUnlisted;
        return false;
    }
    return true;
}

// The whole XML reports of the folder, which exists; false when it cannot
// be listed, after the listing's line unless that was said before.
bool wholeReports(std::string folder, std::vector<std::string>& reports, unwritten_indexes& unwritten)
{
    jx_lib::checkHomePath(folder);
    if (!listedOnce(folder, "([\\.]xml)$", reports, unwritten))
        return false;
    jx_lib::addEndSlash(folder);
    std::erase_if(reports, [&](const std::string& name) { return !isWholeXml(folder + name); });
    return true;
}

// The project folders the project index lists, none while the folder is
// missing; false when it cannot be listed, after the listing's line unless
// that was said before (both the command and the end of the run list it).
bool projectFolders(std::vector<std::string>& projects, unwritten_indexes& unwritten)
{
    return missingFolder(kProjects) || listedOnce(kProjects, "<dir>", projects, unwritten);
}

// The folder of the project index that is the project's own folder, where
// the report page looks for its report index; "" for a project kept
// elsewhere, which the page does not reach. A folder named after the project
// is not enough: "tiger.old" holds a project tiger, and "tiger" another.
std::string indexedFolder(const std::string& ownFolder)
{
    const std::string name = std::filesystem::path(ownFolder).filename().string();
    std::string folder = kProjects;
    jx_lib::checkHomePath(folder);
    folder += "/" + name;
    std::error_code error;
    return !name.empty() && std::filesystem::equivalent(folder, ownFolder, error) ? folder : std::string();
}

} // namespace

bool VekEngine::reportList()
{
    if (projectName().empty())
        return true;
    const std::string folder = indexedFolder(projectFolder());
    if (folder.empty())
        return true;
    // Without the key no report of the program's was ever made there, and
    // an index made before stays; a folder that is gone holds no report.
    const std::string reportFolder = project.get("REPORT_PATH").value;
    std::vector<std::string> reports;
    if (reportFolder.empty())
        return true;
    // A folder that cannot be listed was said by the listing, and fails.
    if (!missingFolder(reportFolder) && !wholeReports(reportFolder, reports, unwrittenIndexes_))
        return false;
    return writeIndex(folder, "reports", kReportSheet, "REPORTS", "REPORT",
                      entriesIn(reportsFromIndex(folder, reportFolder), reports), unwrittenIndexes_);
}

bool VekEngine::projectList()
{
    std::vector<std::string> projects;
    if (!projectFolders(projects, unwrittenIndexes_))
        return false;
    if (projects.empty())
        return true;
    return writeIndex(kProjects, "projects", "~/vek/report/xsl/projects.xsl", "PROJECTS", "PROJECT",
                      entriesIn("", projects), unwrittenIndexes_);
}

bool VekEngine::reportListsOfAllProjects()
{
    std::vector<std::string> projects;
    if (!projectFolders(projects, unwrittenIndexes_))
        return false;
    bool written = true;
    std::string base = kProjects;
    jx_lib::checkHomePath(base);
    for (const std::string& name : projects) {
        // Only a missing index is written: one that is there is the
        // project's own, rewritten whenever the project is open.
        const std::string folder = base + "/" + name;
        std::error_code error;
        if (std::filesystem::symlink_status(folder + "/reports.xml", error).type() !=
            std::filesystem::file_type::not_found)
            continue;
        const std::string reportFolder = folder + "/reports";
        std::vector<std::string> reports;
        if (!missingFolder(reportFolder) && !wholeReports(reportFolder, reports, unwrittenIndexes_)) {
            written = false;
            continue;
        }
        written = writeIndex(folder, "reports", kReportSheet, "REPORTS", "REPORT", entriesIn("", reports),
                             unwrittenIndexes_) &&
                  written;
    }
    return written;
}

} // namespace vek
