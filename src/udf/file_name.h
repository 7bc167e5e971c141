// File and folder names and the small file-system operations of the system:
// home expansion, splitting a name into folder, base name and extension and
// joining it again, copying, renaming and backing up files, listing and
// copying folders, and the byte-order helpers of the dBase reader.
// Names are byte strings with '/' as separator; a '\' given by a user becomes
// '/' wherever a name is split or composed, and a normalised folder ends in
// '/' so that folder and name join by plain concatenation.
#pragma once

#include <string>
#include <vector>

namespace jx_lib {

struct name_of_file {
    std::string path;       // folder, ending in '/'; "" when the name has none
    std::string name;       // base name without extension; "" when none
    std::string extension;  // text after the last dot, without the dot; "" when none
};

// Whether the name can stand as one entry of a folder: not empty, not "."
// or "..", no '/' or '\' (the file layer reads both as separators) and no
// control character (a NUL would cut the name short). Every name that a
// command turns into a file or folder of a known folder is held to it, so
// no such name reaches outside its folder.
[[nodiscard]] bool isOneName(const std::string& name);

// Why isOneName refuses the name, as the end of the line that refuses it:
// "no <what> name given" for an empty name, else "a <what> name is one
// <kind> name (no "/" or "\", not "." or "..", no control character)";
// "" for a name it takes.
std::string oneNameFault(const std::string& name, const std::string& what, const std::string& kind);

// Why a text given as a path of a file or folder cannot be one: "a <what>
// holds no control character" when it holds one (the command reader reads
// a NUL byte as one, and a NUL would cut the path short); "" otherwise. Any
// path is taken else, the empty one too; the commands that take a folder's
// path are held to it.
std::string pathFault(const std::string& path, const std::string& what);

// Appends '/' to a non-empty path that does not end in '/'.
void addEndSlash(std::string& path);

// Removes leading white space, then replaces a leading '~' by the value of
// HOME. A '~' anywhere else is an ordinary character; without HOME the path
// is only trimmed.
void checkHomePath(std::string& path);

// Turns every '\' of fileName into '/' (in place) and splits it: path up to
// and including the last '/', then the extension after the last dot of the
// final component (a dot that starts or ends the component does not count,
// and a dot in a folder name never does), the rest is the name.
name_of_file splitFileName(std::string& fileName);

// Turns every '\' of fileName into '/' (in place) and returns it without the
// extension that splitFileName would find.
std::string stripExtension(std::string& fileName);

// path (home-expanded, '\' to '/', ending in '/'; nothing when empty), then
// name, then "." and extension when the extension is not empty.
std::string createFileName(std::string path, const std::string& name, const std::string& extension);

// Names a file by folder, base name and extension. Base of every file object
// of the system; derived classes and callers read the parts directly.
class FileName {
public:
    FileName() = default;
    // setFileName(fileName); binary off. The const form leaves the caller's
    // string alone.
    explicit FileName(std::string& fileName);
    explicit FileName(const std::string& fileName);
    FileName(const FileName&) = default;
    FileName& operator=(const FileName&) = default;
    virtual ~FileName() = default;

    // Stores splitFileName(fileName); the caller's string gets '/' for '\'.
    // The const form leaves the caller's string alone.
    void setFileName(std::string& fileName);
    void setFileName(const std::string& fileName);
    // Stores the three parts as given, after addEndSlash on folder (in place
    // for the non-const form).
    void setFileName(std::string& folder, const std::string& baseName, const std::string& ext);
    void setFileName(const std::string& folder, const std::string& baseName, const std::string& ext);

    // createFileName(path, name, extension) with a leading '~' expanded.
    std::string getFileName() const;

    std::string path;       // folder, ending in '/'; "" for none
    std::string name;       // base name; "" for none
    std::string extension;  // extension without the dot; "" for none
    bool binary = false;    // open in binary mode (readers only); false by default
};

// Byte-for-byte copy of source into target. False, leaving the target as it
// was, when the source is missing or no regular file, when source and target
// are the same file, when the target is a folder, or when the target exists
// and overwrite is off or cannot be removed. False, removing the incomplete copy, when reading or writing
// fails. Prints nothing.
[[nodiscard]] bool fileCopy(const std::string& source, const std::string& target, bool overwrite);

// Renames oldName to newName. False when oldName is missing, when newName
// exists and overwrite is off, or when the rename fails; an existing newName
// is replaced in one step, so a failure never loses either file. Prints
// nothing.
[[nodiscard]] bool fileRename(const std::string& oldName, const std::string& newName, bool overwrite);

// Moves the file to its name followed by "~", replacing an older backup.
[[nodiscard]] bool createBackup(const std::string& fileName);

// Prints a column header on standard output, then (only when verbose) the
// bytes of the file in hexadecimal with a character column, bytesPerLine to
// a line. False, after one error line, when the file cannot be opened (a
// folder included), when reading it fails, or when bytesPerLine is below 1.
[[nodiscard]] bool hexDump(const std::string& fileName, int bytesPerLine);

// Makes path the working folder; true on success. Prints nothing.
[[nodiscard]] bool changeDir(const std::string& path);

// Creates one folder with permission bits 0770 (parents are not created);
// true on success. Prints nothing.
[[nodiscard]] bool createDir(const std::string& path);

// Makes one folder as createDir does, where another run may make the same
// folder at the same moment: a mkdir refused with EEXIST where a folder (or
// a link to one) now stands counts as made, so the later of two runs goes on
// as the first does. True when a folder stands at path; madeHere, when
// given, tells whether this call made it. False, with errno set, when it
// cannot be made: ENOTDIR where something else than a folder stands, EEXIST
// where a link leads nowhere, else the system's mkdir reason. Prints nothing.
[[nodiscard]] bool makeFolder(const std::string& path, bool* madeHere = nullptr);

// Appends the bare names of the folder's entries to names, in the platform's
// order. folder "" is the working folder, else '~' is expanded. pattern
// "<dir>" keeps subfolders other than "." and ".."; any other non-empty
// pattern is an ECMAScript expression that must occur in the name. With
// skipHidden, names starting with '.' are left out. False, after one error
// line, when the folder cannot be opened or the pattern is invalid.
[[nodiscard]] bool listDir(const std::string& folder, const std::string& pattern, bool skipHidden,
             std::vector<std::string>& names);

// Puts a copy of each visible file of source that target lacks into target
// (made by makeFolder when missing), whole or not at all (placeCopy of
// jx_files), never replacing a file already in target and not descending
// into subfolders; a later call completes what an earlier one could not.
// Both arguments are home-expanded in place. False, after one error line,
// when an argument is empty, the source is missing, the target cannot be
// created (or is a file; the line gives the system's reason) or the source
// cannot be listed; false, after placeCopy's line for each, when files
// could not be copied, the others copied all the same.
[[nodiscard]] bool copyDir(std::string& source, std::string& target);

// Rewrites fileName into path + base + "-" + n + "." + extension, where base
// is the name without a trailing "-<digits>" and n is the lowest number from
// 1 on whose file does not exist yet.
void sequentialFile(std::string& fileName);

// Whether the host stores integers big-endian.
bool IsBigEndian();
// The value converted between little-endian file order and host order.
short rotate2b(short value);
unsigned rotate4b(unsigned value);

} // namespace jx_lib
