// File names, files and folders. Names are split by hand rather than with
// regular expressions so that any length of name is safe; the file-system
// calls use the error-code forms so nothing throws out of this unit.
#include "udf/file_name.h"

#include "udf/jx_console.h"
#include "udf/jx_files.h"
#include "udf/jx_strings.h"

#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <regex>
#include <sstream>
#include <system_error>

#include <dirent.h>
#include <sys/stat.h>
#include <sys/types.h>

namespace fs = std::filesystem;

namespace jx_lib {
namespace {

// Every '\' becomes '/' in place, so a later rfind('/') treats a user's backslashes as separators
// too.
void toForwardSlashes(std::string& text)
{
    for (char& c : text)
        if (c == '\\')
            c = '/';
}

// Position of the dot that starts the extension of a final path component:
// the last dot with at least one character before and after it.
std::size_t extensionDot(const std::string& component)
{
    // Under three characters there is no room for a character, a dot and a character; this also
    // keeps size() - 2 below from wrapping around.
    if (component.size() < 3)
        return std::string::npos;
    // Scans back from the second-to-last character down to index 1, so a leading or final dot
    // never counts. Example: "x.tar." stops at index 1, giving name "x" and extension "tar.".
    for (std::size_t i = component.size() - 2; i >= 1; --i)
        if (component[i] == '.')
            return i;
    return std::string::npos;
}

bool pathExists(const std::string& name)
{
    std::error_code ec;
    // The error_code form turns a failed lookup (such as a refused permission) into false instead
    // of an exception.
    return fs::exists(fs::path(name), ec);
}

bool isFolder(const std::string& name)
{
    struct stat info {};
    // stat follows links, so a link to a folder counts as a folder; any stat failure counts as not
    // a folder.
    return ::stat(name.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string hexByte(unsigned char byte)
{
    static const char digits[] = "0123456789abcdef";
    // High nibble, then low nibble, in lower case: byte 200 gives "c8".
    return std::string{digits[byte >> 4], digits[byte & 0x0F]};
}

// Base of a numbered name: the name without a trailing "-" and digits.
std::string sequenceBase(const std::string& name)
{
    // Example: "run-12" gives "run", "run-1a" stays whole, "-5" stays whole because the dash is
    // first, and "run-" gives "run" because no digit is needed.
    const std::size_t dash = name.rfind('-');
    if (dash == std::string::npos || dash == 0)
        return name;
    for (std::size_t i = dash + 1; i < name.size(); ++i)
        if (name[i] < '0' || name[i] > '9')
            return name;
    return name.substr(0, dash);
}

bool holdsControlCharacter(const std::string& text)
{
    // Compared as unsigned, so bytes above 0x7f, such as UTF-8 sequences, pass; only bytes below
    // 0x20 and DEL count.
    for (const char c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            return true;
    return false;
}

bool copyBytes(std::ifstream& in, std::ofstream& out)
{
    char buffer[8192];
    while (in) {
        // The last partial block sets eof and fail, but gcount still reports its bytes, so they
        // are written before the loop ends.
        in.read(buffer, sizeof buffer);
        const std::streamsize got = in.gcount();
        if (got > 0 && !out.write(buffer, got))
            return false;
    }
    // Success only when reading stopped at the end of the file and not at a hard read error.
    return in.eof() && !in.bad();
}

} // namespace

bool isOneName(const std::string& name)
{
    if (name.empty() || name == "." || name == ".." || holdsControlCharacter(name))
        return false;
    // Both separators are refused because splitFileName and the file layer read '\' as '/'.
    for (const char c : name)
        if (c == '/' || c == '\\')
            return false;
    return true;
}

std::string oneNameFault(const std::string& name, const std::string& what, const std::string& kind)
{
    if (isOneName(name))
        return "";
    if (name.empty())
        return "no " + what + " name given";
    return "a " + what + " name is one " + kind +
           " name (no \"/\" or \"\\\", not \".\" or \"..\", no control character)";
}

std::string pathFault(const std::string& path, const std::string& what)
{
    return holdsControlCharacter(path) ? "a " + what + " holds no control character" : "";
}

void addEndSlash(std::string& path)
{
    // An empty path stays empty, so a later join gives a relative name instead of one at the root.
    if (!path.empty() && path.back() != '/')
        path += '/';
}

void checkHomePath(std::string& path)
{
    // Trimming comes first, so " ~/x" is expanded too; trailing white space is kept.
    path = leftTrim(path);
    if (path.empty() || path.front() != '~')
        return;
    const char* home = std::getenv("HOME");
    if (home == nullptr)
        return;
    path.replace(0, 1, home);
}

name_of_file splitFileName(std::string& fileName)
{
    // The conversion happens in the caller's string before the split, so the caller sees the
    // forward slashes.
    toForwardSlashes(fileName);
    name_of_file parts;
    const std::size_t slash = fileName.rfind('/');
    std::string last = fileName;
    if (slash != std::string::npos) {
        // The path keeps its final slash: "dir/a.txt" gives "dir/", "a" and "txt". A name ending
        // in '/' leaves name and extension empty.
        parts.path = fileName.substr(0, slash + 1);
        last = fileName.substr(slash + 1);
    }
    const std::size_t dot = extensionDot(last);
    if (dot == std::string::npos) {
        parts.name = last;
    } else {
        parts.name = last.substr(0, dot);
        parts.extension = last.substr(dot + 1);
    }
    return parts;
}

std::string stripExtension(std::string& fileName)
{
    const name_of_file parts = splitFileName(fileName);
    // Example: "a/b.c.d" gives "a/b.c".
    return parts.path + parts.name;
}

std::string createFileName(std::string path, const std::string& name, const std::string& extension)
{
    std::string result;
    // With an empty path there is no expansion and no slash, so the result is the bare name.
    if (!path.empty()) {
        checkHomePath(path);
        toForwardSlashes(path);
        addEndSlash(path);
        result = path;
    }
    result += name;
    if (!extension.empty())
        result += "." + extension;
    return result;
}

FileName::FileName(std::string& fileName) { setFileName(fileName); }

FileName::FileName(const std::string& fileName) { setFileName(fileName); }

void FileName::setFileName(std::string& fileName)
{
    name_of_file parts = splitFileName(fileName);
    path = std::move(parts.path);
    name = std::move(parts.name);
    extension = std::move(parts.extension);
}

void FileName::setFileName(const std::string& fileName)
{
    // Works on a copy so the caller's const string keeps its backslashes.
    std::string copy = fileName;
    setFileName(copy);
}

void FileName::setFileName(std::string& folder, const std::string& baseName, const std::string& ext)
{
    // The slash is also added to the caller's folder string.
    addEndSlash(folder);
    path = folder;
    name = baseName;
    extension = ext;
}

void FileName::setFileName(const std::string& folder, const std::string& baseName, const std::string& ext)
{
    std::string copy = folder;
    setFileName(copy, baseName, ext);
}

std::string FileName::getFileName() const
{
    std::string result = createFileName(path, name, extension);
    // createFileName expands '~' only in a non-empty path; this call also expands a name starting
    // with '~' when the path is empty.
    checkHomePath(result);
    return result;
}

bool fileCopy(const std::string& source, const std::string& target, bool overwrite)
{
    std::error_code ec;
    // is_regular_file follows links, so a link to a regular file is accepted; a folder or a failed
    // lookup is not.
    if (!fs::is_regular_file(fs::path(source), ec))
        return false;
    std::ifstream in(source, std::ios::in | std::ios::binary);
    if (!in.is_open())
        return false;
    if (pathExists(target)) {
        // Copying a file onto itself would remove the only copy first, and
        // an empty folder in the target's place would be removed silently.
        if (!overwrite || isFolder(target) || fs::equivalent(fs::path(source), fs::path(target), ec) || ec)
            return false;
        // The existing target is removed before it is opened, so a link in its place is replaced,
        // not written through.
        if (!fs::remove(fs::path(target), ec))
            return false;
    }
    std::ofstream out(target, std::ios::out | std::ios::binary | std::ios::trunc);
    if (!out.is_open())
        return false;
    bool ok = copyBytes(in, out);
    // Closing first flushes the buffered bytes, so a write that fails only at close is still
    // caught.
    out.close();
    ok = ok && !out.fail();
    if (!ok)
        fs::remove(fs::path(target), ec);
    return ok;
}

bool fileRename(const std::string& oldName, const std::string& newName, bool overwrite)
{
    if (!pathExists(oldName))
        return false;
    if (!overwrite && pathExists(newName))
        return false;
    // With overwrite on, std::rename replaces an existing newName.
    return std::rename(oldName.c_str(), newName.c_str()) == 0;
}

// Example: "data.csv" moves to "data.csv~"; overwrite is on, so an older backup is replaced.
bool createBackup(const std::string& fileName) { return fileRename(fileName, fileName + "~", true); }

bool hexDump(const std::string& fileName, int bytesPerLine)
{
    if (bytesPerLine < 1) {
        errorMessage("cannot dump \"" + fileName + "\": bytes per line must be at least 1");
        return false;
    }
    // A folder opens like a file on this platform but has no bytes to show.
    std::ifstream in;
    if (!isFolder(fileName))
        in.open(fileName, std::ios::in | std::ios::binary);
    if (!in.is_open()) {
        errorMessage("cannot dump \"" + fileName + "\": it cannot be opened");
        return false;
    }
    std::ostringstream header;
    // Each byte column is labelled with its index in two characters plus a blank, matching the "xx
    // " of a byte, then one digit (i % 10) per character column.
    for (int i = 0; i < bytesPerLine; ++i)
        header << std::setw(2) << std::right << std::setfill(' ') << i << ' ';
    header << "  ";
    for (int i = 0; i < bytesPerLine; ++i)
        header << i % 10;
    header << "\n\n";
    // The header goes straight to std::cout, unlike the data lines sent through display.
    std::cout << header.str();

    std::string line;
    std::string characters;
    int inLine = 0;
    char c = 0;
    while (in.get(c)) {
        const auto byte = static_cast<unsigned char>(c);
        line += hexByte(byte) + ' ';
        // Printable ASCII 32 to 126 shows as itself; any other byte shows as '.'.
        characters += (byte >= 32 && byte <= 126) ? c : '.';
        if (++inLine == bytesPerLine) {
            display(line + "  " + characters + "\n");
            line.clear();
            characters.clear();
            inLine = 0;
        }
    }
    // Prints whatever remains of the last line; when the size is a multiple of bytesPerLine, this
    // is an empty line.
    display(line + "\n");
    // eof and fail at the end are normal; only bad marks a read that broke off.
    if (in.bad()) {
        errorMessage("cannot dump \"" + fileName + "\": reading stopped before the end of the file");
        return false;
    }
    return true;
}

bool changeDir(const std::string& path)
{
    std::error_code ec;
    fs::current_path(fs::path(path), ec);
    return !ec;
}

// The permission bits 0770 are further reduced by the process umask.
bool createDir(const std::string& path) { return ::mkdir(path.c_str(), 0770) == 0; }

bool makeFolder(const std::string& path, bool* madeHere)
{
    const bool made = ::mkdir(path.c_str(), 0770) == 0;
    // Reports the mkdir result before the EEXIST check, so an existing folder gives false here.
    if (madeHere != nullptr)
        *madeHere = made;
    // Any failure other than EEXIST returns with mkdir's errno untouched.
    if (made || errno != EEXIST)
        return made;
    // Whatever stands there now decides, not what the caller saw before.
    struct stat info {};
    // stat follows links, so a link to a folder counts as a folder.
    if (::stat(path.c_str(), &info) != 0) {
        errno = EEXIST;  // a link leading nowhere, or round in a loop
        return false;
    }
    if (S_ISDIR(info.st_mode))
        return true;
    errno = ENOTDIR;
    return false;
}

bool listDir(const std::string& folder, const std::string& pattern, bool skipHidden,
             std::vector<std::string>& names)
{
    std::string dir = folder;
    if (dir.empty()) {
        std::error_code ec;
        // If the working folder cannot be read, dir stays empty and the opendir below fails with
        // an error line.
        dir = fs::current_path(ec).string();
    } else {
        checkHomePath(dir);
    }
    addEndSlash(dir);

    const bool foldersOnly = pattern == "<dir>";
    std::regex test;
    if (!foldersOnly && !pattern.empty()) {
        try {
            // The pattern is compiled before the folder is opened, so a bad pattern is reported
            // without touching the folder.
            test.assign(pattern, std::regex::ECMAScript);
        } catch (const std::regex_error&) {
            errorMessage("cannot list \"" + dir + "\": invalid pattern \"" + pattern + "\"");
            return false;
        }
    }

    DIR* handle = ::opendir(dir.c_str());
    if (handle == nullptr) {
        // The system's own text, then which folder and why.
        const int cause = errno;
        // Drops the slash added above for the message, but keeps a lone "/".
        errorMessage("Couldn't open the directory \"" + (dir.size() > 1 ? dir.substr(0, dir.size() - 1) : dir) +
                     "\": " + std::strerror(cause));
        return false;
    }
    bool ok = true;
    // names is appended to, never cleared, so the entries it already holds stay in front.
    while (const dirent* entry = ::readdir(handle)) {
        const std::string entryName = entry->d_name;
        if (skipHidden && !entryName.empty() && entryName.front() == '.')
            continue;
        if (foldersOnly) {
            if (entryName == "." || entryName == ".." || !isFolder(dir + entryName))
                continue;
        } else if (!pattern.empty()) {
            try {
                // regex_search matches anywhere in the name: "csv" matches "data.csv.bak".
                if (!std::regex_search(entryName, test))
                    continue;
            } catch (const std::regex_error&) {
                errorMessage("cannot list \"" + dir + "\": pattern \"" + pattern + "\" too complex");
                ok = false;
                break;
            }
        }
        names.push_back(entryName);
    }
    ::closedir(handle);
    // The handle is closed on the break path too, because the loop is left by break and not by
    // return.
    return ok;
}

bool copyDir(std::string& source, std::string& target)
{
    if (source.empty() || target.empty()) {
        errorMessage("No target and/or destination provided");  // the system's own text
        return false;
    }
    checkHomePath(source);
    checkHomePath(target);
    if (!pathExists(source)) {
        errorMessage(source + " does not exist");  // the system's own text
        return false;
    }
    // A file in the target's place would make every copy fail silently.
    if (!makeFolder(target)) {
        const int cause = errno;
        errorMessage("Cannot create " + target + ": " + std::strerror(cause));  // the system's own text, and why
        return false;
    }
    std::vector<std::string> names;
    // skipHidden is on, so dot files are not copied and "." and ".." never appear.
    if (!listDir(source, "", true, names))
        return false;
    bool copied = true;
    for (const std::string& entry : names) {
        if (isFolder(source + "/" + entry))
            continue;
        // placeCopy comes before && so every file is tried even after one fails.
        copied = placeCopy(source + "/" + entry, target + "/" + entry) && copied;
    }
    return copied;
}

void sequentialFile(std::string& fileName)
{
    const name_of_file parts = splitFileName(fileName);
    // An existing number is dropped, so the search starts again from 1: "out/log-3.txt" tries
    // "out/log-1.txt" first.
    const std::string base = sequenceBase(parts.name);
    const std::string ext = parts.extension.empty() ? "" : "." + parts.extension;
    std::string candidate;
    for (unsigned long number = 1;; ++number) {
        candidate = parts.path + base + "-" + std::to_string(number) + ext;
        std::string expanded = candidate;
        // Existence is tested on the expanded name, but fileName keeps the unexpanded '~'.
        checkHomePath(expanded);
        if (!pathExists(expanded))
            break;
    }
    fileName = candidate;
}

bool IsBigEndian() { return std::endian::native == std::endian::big; }

short rotate2b(short value)
{
    // File order is little-endian, so on a little-endian host the value stays unchanged.
    if (!IsBigEndian())
        return value;
    const auto u = static_cast<unsigned short>(value);
    // Swaps the bytes as unsigned: 0x1234 becomes 0x3412.
    return static_cast<short>(static_cast<unsigned short>((u >> 8) | (u << 8)));
}

unsigned rotate4b(unsigned value)
{
    if (!IsBigEndian())
        return value;
    // Reverses the four bytes: 0x11223344 becomes 0x44332211.
    return ((value & 0x000000FFu) << 24) | ((value & 0x0000FF00u) << 8) | ((value & 0x00FF0000u) >> 8) |
           ((value & 0xFF000000u) >> 24);
}

} // namespace jx_lib
