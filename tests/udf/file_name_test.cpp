// File-name splitting and composition, home expansion, and the file and
// folder operations, each run in a fresh temporary folder.
#include "udf/file_name.h"

#include "udf/jx_console.h"

#include "support/console_checks.h"
#include "support/test_home.h"
#include "udf_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

using namespace jx_lib;
using udf_test::VerboseGuard;
using vek_test::capture;
using vek_test::readFile;
using vek_test::TempDir;
using vek_test::writeFile;

namespace fs = std::filesystem;

namespace {

// Building a std::string from a null getenv result is undefined, so the tests that call this rely
// on HOME being set.
std::string home() { return std::getenv("HOME"); }

// std::filesystem::exists follows symbolic links, so a link whose target is missing reports false
// here.
bool exists(const std::string& path) { return fs::exists(fs::path(path)); }

// Takes the names by value and returns them sorted, so the checks do not depend on the order
// listDir gives them in.
std::vector<std::string> sorted(std::vector<std::string> names)
{
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

TEST(FileName, AddEndSlash)
{
    struct {
        std::string path;
        std::string expected;
    } cases[] = {{"", ""}, {"/tmp", "/tmp/"}, {"/tmp/", "/tmp/"}, {"a", "a/"}, {"/", "/"}};
    // addEndSlash appends '/' only to a non-empty path that does not already end in one. So ""
    // stays empty and "/" stays "/".
    for (auto c : cases) {
        addEndSlash(c.path);
        EXPECT_EQ(c.path, c.expected);
    }
}

// Leading blanks and tabs are trimmed first, and then only a '~' in first position is replaced by
// HOME. A later '~', a '~' mid-path and trailing blanks are all kept, and a string of blanks
// becomes empty.
TEST(FileName, CheckHomePathExpandsOnlyALeadingTilde)
{
    const std::string h = home();
    struct {
        const char* label;
        std::string path;
        std::string expected;
    } cases[] = {
        {"blanks, tilde, folder", "  ~/data", h + "/data"},
        {"tab before tilde", "\t~", h},
        {"second tilde kept", "~/a~b", h + "/a~b"},
        {"tilde in the middle", "/srv/~/x", "/srv/~/x"},
        {"file name with tilde", "report.xml~", "report.xml~"},
        {"trailing blanks kept", "  /tmp/x  ", "/tmp/x  "},
        {"empty", "", ""},
        {"only blanks", "   ", ""},
    };
    for (auto c : cases) {
        checkHomePath(c.path);
        EXPECT_EQ(c.path, c.expected) << c.label;
    }
}

TEST(FileName, CheckHomePathWithoutHomeOnlyTrims)
{
    const std::string saved = home();
    // HOME is unset for this one call and put back right after it, before the check, so later
    // tests see it again.
    unsetenv("HOME");
    std::string path = "  ~/data";
    checkHomePath(path);
    setenv("HOME", saved.c_str(), 1);
    EXPECT_EQ(path, "~/data");
}

// splitFileName gives the folder part ending in '/', the name, and the extension after the last
// dot of the last component. A lone leading dot stays in the name, and a trailing dot stays in the
// name with an empty extension. A dot only in a folder gives no extension. Backslashes become '/',
// also in the caller's string, and "~" is not expanded.
TEST(FileName, SplitFileName)
{
    struct {
        const char* label;
        std::string fileName;
        std::string path;
        std::string name;
        std::string extension;
        std::string rewritten;  // the caller's string afterwards
    } cases[] = {
        {"home folder", "~/data/census.xml", "~/data/", "census", "xml", "~/data/census.xml"},
        {"several dots", "a.b.c", "", "a.b", "c", "a.b.c"},
        {"leading dot only", ".profile", "", ".profile", "", ".profile"},
        {"hidden with extension", "dir/.profile.bak", "dir/", ".profile", "bak", "dir/.profile.bak"},
        {"trailing dot", "name.", "", "name.", "", "name."},
        {"dot in folder only", "dir.old/file", "dir.old/", "file", "", "dir.old/file"},
        {"dots in folder and name", "v1.2/a.b.csv", "v1.2/", "a.b", "csv", "v1.2/a.b.csv"},
        {"backslashes", "a\\b\\x.dbf", "a/b/", "x", "dbf", "a/b/x.dbf"},
        {"absolute", "/etc/hosts", "/etc/", "hosts", "", "/etc/hosts"},
        {"folder only", "dir/", "dir/", "", "", "dir/"},
        {"empty", "", "", "", "", ""},
    };
    for (auto c : cases) {
        const name_of_file parts = splitFileName(c.fileName);
        EXPECT_EQ(parts.path, c.path) << c.label;
        EXPECT_EQ(parts.name, c.name) << c.label;
        EXPECT_EQ(parts.extension, c.extension) << c.label;
        EXPECT_EQ(c.fileName, c.rewritten) << c.label;
    }
}

TEST(FileName, StripExtension)
{
    struct {
        std::string fileName;
        std::string expected;
    } cases[] = {
        {"a.b.c", "a.b"}, {"x\\y.txt", "x/y"}, {"dir.old/file", "dir.old/file"}, {".profile", ".profile"}, {"", ""},
    };
    // stripExtension drops the last dot of the last component and what follows it, and turns
    // backslashes into '/'. A dotted folder or a lone leading dot is kept.
    for (auto c : cases)
        EXPECT_EQ(stripExtension(c.fileName), c.expected) << c.fileName;
}

TEST(FileName, CreateFileName)
{
    const std::string h = home();
    struct {
        std::string path;
        std::string name;
        std::string extension;
        std::string expected;
    } cases[] = {
        {"", "a", "", "a"},
        {"dir", "a", "txt", "dir/a.txt"},
        {"dir/", "a", "txt", "dir/a.txt"},
        {"~\\x", "", "", h + "/x/"},
        {" ~", "a", "b", h + "/a.b"},
        {"d\\e", "f", "g", "d/e/f.g"},
        {"/srv/~", "f", "", "/srv/~/f"},
    };
    // The folder gets its backslashes turned into '/', its leading blanks dropped, a leading '~'
    // expanded and a '/' appended. The extension is joined with a dot only when it is non-empty,
    // so "~\\x" with no name gives HOME + "/x/".
    for (const auto& c : cases)
        EXPECT_EQ(createFileName(c.path, c.name, c.extension), c.expected) << c.path << "|" << c.name;
}

// The rule every name of a known folder is held to, and its words.
TEST(FileName, OneNameRule)
{
    // Blanks, inner dots, "...", a trailing '~' and non-ASCII bytes are all accepted; only "." and
    // ".." themselves are refused among dotted names.
    for (const std::string name : {"v4", "lion 2", "tiger.old", "...", "a~", "\xc3\xa9t\xc3\xa9"})
        EXPECT_TRUE(isOneName(name)) << name;
    // The refusal text is built from the two words passed to oneNameFault, here "view" and "file".
    const std::string rule = "a view name is one file name (no \"/\" or \"\\\", not \".\" or \"..\", no control character)";
    // The NUL case is built with an explicit length of 3, since the literal alone would end at the
    // NUL; 0x7f counts as a control character too.
    const std::vector<std::string> refused = {".",      "..", "../x", "a/b", "a\\b", "/tmp/x",
                                              "x/",     "a\tb", "a\nb", std::string("a\0b", 3), "a\x7f"};
    for (const std::string& name : refused) {
        EXPECT_FALSE(isOneName(name)) << name;
        EXPECT_EQ(oneNameFault(name, "view", "file"), rule) << name;
    }
    EXPECT_FALSE(isOneName(""));
    // An empty name gets its own shorter message, and a valid name gets an empty string.
    EXPECT_EQ(oneNameFault("", "view", "file"), "no view name given");
    EXPECT_EQ(oneNameFault("v4", "view", "file"), "");
}

// The rule a folder's path is held to: any path but one holding a control
// character, a NUL included.
TEST(FileName, PathRule)
{
    // An empty path, relative or ".." paths, blanks and backslashes all pass. Only a control
    // character, here tab, newline, NUL, 0x1a or 0x7f, is refused, with a message built from the
    // second argument.
    for (const std::string path : {"", "/data/sparks", "~/books", "../x", "a b\\c", "\xc3\xa9t\xc3\xa9"})
        EXPECT_EQ(pathFault(path, "folder path"), "") << path;
    for (const std::string& path : {std::string("a\tb"), std::string("/x\n"), std::string("a\0b", 3),
                                     std::string("a\x1a" "b"), std::string("a\x7f")})
        EXPECT_EQ(pathFault(path, "folder path"), "a folder path holds no control character") << path;
}

TEST(FileName, SetAndGetFileName)
{
    const std::string h = home();

    std::string given = "~\\reports\\census.xml";
    // Built from a changeable string, FileName rewrites that string with forward slashes. It
    // stores "~" unexpanded in path, and getFileName expands it only when composing the full name.
    FileName f(given);
    EXPECT_EQ(given, "~/reports/census.xml") << "the caller's string gets forward slashes";
    EXPECT_EQ(f.path, "~/reports/");
    EXPECT_EQ(f.name, "census");
    EXPECT_EQ(f.extension, "xml");
    EXPECT_FALSE(f.binary);
    EXPECT_EQ(f.getFileName(), h + "/reports/census.xml");

    // A name the caller cannot change is split the same way and left alone.
    const std::string fixed = "~\\projects\\lions\\lions.project";
    // The const-string constructor splits the same way but cannot and does not touch the caller's
    // text.
    const FileName named(fixed);
    EXPECT_EQ(fixed, "~\\projects\\lions\\lions.project");
    EXPECT_EQ(named.path, "~/projects/lions/");
    EXPECT_EQ(named.name, "lions");
    EXPECT_EQ(named.extension, "project");
    EXPECT_FALSE(named.binary);

    std::string folder = "~/tmp";
    // The three-part setFileName appends the missing '/' to the caller's folder string.
    f.setFileName(folder, "results", "resample");
    EXPECT_EQ(folder, "~/tmp/");
    EXPECT_EQ(f.getFileName(), h + "/tmp/results.resample");

    // Setting a bare name clears the earlier path, so the composed name is just "plain".
    f.setFileName("plain");
    EXPECT_EQ(f.path, "");
    EXPECT_EQ(f.getFileName(), "plain");

    f.setFileName("", "~", "");
    // With an empty path, a name of "~" composes to HOME with no slash after it.
    EXPECT_EQ(f.getFileName(), h) << "a name of its own is expanded too";

    const FileName empty;
    // A default FileName composes to an empty string.
    EXPECT_EQ(empty.getFileName(), "");
}

TEST(FileCopy, CopiesBytesAndRefusesWhatWouldLoseData)
{
    TempDir dir;
    // The bytes include a NUL, CR LF and 0xff, so the copy is compared byte for byte. The length
    // of 6 keeps the NUL in the std::string.
    const std::string bytes("a\0b\r\n\xff", 6);
    const std::string source = dir.file("source.bin");
    writeFile(source, bytes);

    const std::string fresh = dir.file("fresh.bin");
    EXPECT_TRUE(fileCopy(source, fresh, false));
    EXPECT_EQ(readFile(fresh), bytes);

    const std::string existing = dir.file("existing.bin");
    writeFile(existing, "old");
    // Without the overwrite flag an existing target is refused and both files stay as they were.
    EXPECT_FALSE(fileCopy(source, existing, false));
    EXPECT_EQ(readFile(existing), "old");
    EXPECT_EQ(readFile(source), bytes);

    EXPECT_TRUE(fileCopy(source, existing, true));
    EXPECT_EQ(readFile(existing), bytes);

    const std::string empty = dir.file("empty");
    writeFile(empty, "");
    // An empty source still produces an empty target file.
    EXPECT_TRUE(fileCopy(empty, dir.file("empty.copy"), false));
    EXPECT_TRUE(exists(dir.file("empty.copy")));
    EXPECT_EQ(readFile(dir.file("empty.copy")), "");

    // A missing source fails even with overwrite and leaves no target behind.
    EXPECT_FALSE(fileCopy(dir.file("missing"), dir.file("never"), true));
    EXPECT_FALSE(exists(dir.file("never")));

    EXPECT_FALSE(fileCopy(source, dir.file("no/such/folder/x"), true)) << "an uncreatable target is a failure";

    EXPECT_FALSE(fileCopy(source, source, true)) << "copying a file onto itself must not remove it";
    EXPECT_EQ(readFile(source), bytes);
    std::string sameFileOtherSpelling = dir.path().string() + "/./source.bin";
    // The same file reached through "/./" is refused as well, so the check is on the file and not
    // on the spelling.
    EXPECT_FALSE(fileCopy(source, sameFileOtherSpelling, true));
    EXPECT_EQ(readFile(source), bytes);

    fs::create_directory(dir.path() / "folder");
    // A folder is refused as a copy source and nothing is created in its place.
    EXPECT_FALSE(fileCopy(dir.file("folder"), dir.file("folder.copy"), true));
    EXPECT_FALSE(exists(dir.file("folder.copy")));

    EXPECT_FALSE(fileCopy(source, dir.file("folder"), true)) << "an empty folder is not replaced by a file";
    EXPECT_TRUE(fs::is_directory(dir.path() / "folder"));
}

TEST(FileRename, RenameAndBackup)
{
    TempDir dir;
    const std::string a = dir.file("a.txt");
    const std::string b = dir.file("b.txt");
    writeFile(a, "A");
    writeFile(b, "B");

    // fileRename refuses an existing target unless overwrite is set. With overwrite set, the
    // target takes the source's content and the source name disappears.
    EXPECT_FALSE(fileRename(a, b, false));
    EXPECT_EQ(readFile(a), "A");
    EXPECT_EQ(readFile(b), "B");

    EXPECT_TRUE(fileRename(a, b, true));
    EXPECT_FALSE(exists(a));
    EXPECT_EQ(readFile(b), "A");

    EXPECT_TRUE(fileRename(b, a, false));
    EXPECT_EQ(readFile(a), "A");

    // Onto itself with overwrite, the rename answers true and the file stays.
    EXPECT_TRUE(fileRename(a, a, true)) << "renaming a file onto itself keeps it";
    EXPECT_EQ(readFile(a), "A");

    EXPECT_FALSE(fileRename(dir.file("missing"), dir.file("c"), true));
    EXPECT_FALSE(exists(dir.file("c")));

    // A backup replaces an older backup and moves the file itself.
    writeFile(a + "~", "older");
    // createBackup moves the file itself to its name plus "~", replacing the older backup, so only
    // the backup name remains. A missing file answers false and creates no backup.
    EXPECT_TRUE(createBackup(a));
    EXPECT_FALSE(exists(a));
    EXPECT_EQ(readFile(a + "~"), "A");

    EXPECT_FALSE(createBackup(dir.file("missing")));
    EXPECT_FALSE(exists(dir.file("missing~")));
}

TEST(HexDump, TwentyBytesSixteenPerLine)
{
    VerboseGuard guard;
    TempDir dir;
    const std::string file = dir.file("dump");
    writeFile(file, std::string("ABCDEFGHIJKLMNO\n\0\x01~ ", 20));
    // The header gives each byte column its index, two wide with a space after. The character area
    // follows after two more blanks, with one digit per column counting 0–9 and repeating, and
    // then a blank line. Each full data line has lowercase hex bytes and the characters, with the
    // newline byte shown as '.'.
    const std::string header = " 0  1  2  3  4  5  6  7  8  9 10 11 12 13 14 15   0123456789012345\n\n";
    // The 4 leftover bytes of the 20 form a short last line, which the expected text gives as hex
    // only.
    const std::string body = "41 42 43 44 45 46 47 48 49 4a 4b 4c 4d 4e 4f 0a   ABCDEFGHIJKLMNO.\n"
                             "00 01 7e 20 \n";

    setVerbose(true);
    bool ok = false;
    auto out = capture([&] { ok = hexDump(file, 16); });
    EXPECT_TRUE(ok);
    EXPECT_EQ(out.out, header + body);
    EXPECT_EQ(out.err, "");

    setVerbose(false);
    out = capture([&] { ok = hexDump(file, 16); });
    EXPECT_TRUE(ok);
    EXPECT_EQ(out.out, header) << "the header is written whatever the verbose flag";

    setVerbose(true);
    writeFile(file, "abcd");
    out = capture([&] { ok = hexDump(file, 4); });
    // Four bytes at four per line fill exactly one full line, and the dump ends with one more
    // empty line.
    EXPECT_EQ(out.out, " 0  1  2  3   0123\n\n61 62 63 64   abcd\n\n");
}

TEST(HexDump, Failures)
{
    VerboseGuard guard;
    setVerbose(true);
    TempDir dir;
    const std::string missing = dir.file("missing");
    vek_test::expectRefusal([&] { return hexDump(missing, 16); },
                            "ERROR: cannot dump \"" + missing + "\": it cannot be opened\n");

    // A folder has no bytes to dump: not even the header is written.
    vek_test::expectRefusal([&] { return hexDump(dir.path().string(), 16); },
                            "ERROR: cannot dump \"" + dir.path().string() + "\": it cannot be opened\n");

    // The file exists so that the zero bytes-per-line rule, not opening, is what fails.
    writeFile(dir.file("f"), "x");
    vek_test::expectRefusal([&] { return hexDump(dir.file("f"), 0); },
                            "ERROR: cannot dump \"" + dir.file("f") + "\": bytes per line must be at least 1\n");
}

TEST(Folders, ChangeAndCreate)
{
    TempDir dir;
    const fs::path saved = fs::current_path();
    EXPECT_TRUE(changeDir(dir.path().string()));
    EXPECT_EQ(fs::current_path(), dir.path());
    EXPECT_FALSE(changeDir(dir.file("missing")));
    EXPECT_EQ(fs::current_path(), dir.path());
    // The original folder is restored with ASSERT, so no later step in this test runs from the
    // temporary folder if that fails.
    ASSERT_TRUE(changeDir(saved.string()));

    // The umask is cleared around createDir so that the mode checked is the 0770 that createDir
    // asks for, and it is restored right after the call.
    const mode_t oldMask = ::umask(0);
    const bool created = createDir(dir.file("new"));
    ::umask(oldMask);
    ASSERT_TRUE(created);
    struct stat info {};
    ASSERT_EQ(::stat(dir.file("new").c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0770u);

    // createDir fails on an existing folder and does not create missing parents.
    EXPECT_FALSE(createDir(dir.file("new"))) << "already there";
    EXPECT_FALSE(createDir(dir.file("a/b"))) << "parents are not created";
    EXPECT_FALSE(exists(dir.file("a")));
}

// A folder that stands where the mkdir finds its name taken, made by
// another run or there before, counts as made; anything else keeps the
// place taken and says why through errno.
TEST(Folders, MakeFolderTakesAFolderThatStandsThere)
{
    TempDir dir;
    fs::create_directory(dir.path() / "there");
    fs::create_directory_symlink(dir.path() / "there", dir.path() / "linked");
    writeFile(dir.file("plain"), "keep");
    fs::create_symlink(dir.path() / "nowhere", dir.path() / "dangling");
    const struct {
        const char* label;
        std::string path;
        bool stands;  // what makeFolder answers
        bool made;    // madeHere
        int cause;    // errno when it answers false; 0 when it answers true
    } cases[] = {
        {"a free name", dir.file("new"), true, true, 0},
        {"a folder", dir.file("there"), true, false, 0},
        {"a link to a folder", dir.file("linked"), true, false, 0},
        {"a file", dir.file("plain"), false, false, ENOTDIR},
        {"a link leading nowhere", dir.file("dangling"), false, false, EEXIST},
        {"a missing parent", dir.file("a/b"), false, false, ENOENT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // made starts as the opposite of the expected value, which proves makeFolder writes
        // madeHere in every case.
        bool made = !c.made;
        // errno is cleared first, so what is read afterwards comes from this call; it is checked
        // only when makeFolder answers false.
        errno = 0;
        EXPECT_EQ(makeFolder(c.path, &made), c.stands);
        EXPECT_EQ(made, c.made);
        const int cause = errno;
        EXPECT_EQ(c.stands ? 0 : cause, c.cause);
        EXPECT_EQ(fs::is_directory(c.path), c.stands);
    }
    // The failing cases leave the plain file's content, the dangling link and its missing target
    // as they were.
    EXPECT_EQ(readFile(dir.file("plain")), "keep");
    EXPECT_TRUE(fs::is_symlink(dir.path() / "dangling"));
    EXPECT_FALSE(exists(dir.file("nowhere")));
    EXPECT_TRUE(makeFolder(dir.file("there"))) << "madeHere may be left out";
}

TEST(Folders, ListDir)
{
    TempDir dir;
    for (const char* f : {"a.xml", "b.txt", ".h.xml"})
        writeFile(dir.file(f), "x");
    fs::create_directory(dir.path() / "sub");
    fs::create_directory(dir.path() / "d.xml");
    const std::string folder = dir.path().string();

    using Names = std::vector<std::string>;
    struct {
        const char* pattern;
        bool skipHidden;
        Names expected;
    } cases[] = {
        {"", false, {".", "..", ".h.xml", "a.xml", "b.txt", "d.xml", "sub"}},
        {"", true, {"a.xml", "b.txt", "d.xml", "sub"}},
        {"xml$", true, {"a.xml", "d.xml"}},
        {"xml$", false, {".h.xml", "a.xml", "d.xml"}},
        {"^b", false, {"b.txt"}},
        {"<dir>", false, {"d.xml", "sub"}},
        {"<dir>", true, {"d.xml", "sub"}},
        {"nothing", false, {}},
    };
    for (const auto& c : cases) {
        Names names;
        EXPECT_TRUE(listDir(folder, c.pattern, c.skipHidden, names)) << c.pattern;
        EXPECT_EQ(sorted(names), c.expected) << c.pattern << " " << c.skipHidden;
    }

    // The list is appended to, and a trailing slash makes no difference.
    Names names{"keep"};
    EXPECT_TRUE(listDir(folder + "/", "^b", true, names));
    EXPECT_EQ(names, (Names{"keep", "b.txt"}));

    // "~" is expanded.
    const std::string relative = dir.path().lexically_relative(vek_test::homeDir()).string();
    names.clear();
    EXPECT_TRUE(listDir("~/" + relative, "txt", true, names));
    EXPECT_EQ(names, Names{"b.txt"});

    // An empty folder means the working folder.
    const fs::path saved = fs::current_path();
    ASSERT_TRUE(changeDir(folder + "/sub"));
    // After changing into sub, here.txt is the only entry besides "." and "..", which skipHidden
    // drops.
    writeFile("here.txt", "x");
    names.clear();
    EXPECT_TRUE(listDir("", "", true, names));
    // The working folder is restored before the check, so a failing EXPECT does not leave later
    // tests in sub.
    ASSERT_TRUE(changeDir(saved.string()));
    EXPECT_EQ(names, Names{"here.txt"});
}

TEST(Folders, ListDirFailures)
{
    VerboseGuard guard;
    TempDir dir;
    struct {
        const char* label;
        std::string folder;
        std::string pattern;
        std::string err;
    } cases[] = {
        {"missing folder", dir.file("missing"), "",
         "ERROR: Couldn't open the directory \"" + dir.file("missing") + "\": No such file or directory\n"},
        {"a file", dir.file("plain"), "", "ERROR: Couldn't open the directory \"" + dir.file("plain") + "\": Not a directory\n"},
        {"invalid pattern", dir.path().string(), "(",
         "ERROR: cannot list \"" + dir.path().string() + "/\": invalid pattern \"(\"\n"},
    };
    // The table only holds paths, so the plain file is written afterwards but before the loop uses
    // it.
    vek_test::writeFile(dir.file("plain"), "x");
    for (const auto& c : cases) {
        for (bool verbose : {true, false}) {
            setVerbose(verbose);
            std::vector<std::string> names{"keep"};
            bool ok = true;
            // On failure the list keeps what it held, stdout stays empty and one stderr line is
            // written in both verbose modes. Missing or non-folder paths carry the system text,
            // and a bad pattern quotes the folder with '/' appended.
            const auto out = capture([&] { ok = listDir(c.folder, c.pattern, true, names); });
            EXPECT_FALSE(ok) << c.label;
            EXPECT_EQ(names, std::vector<std::string>{"keep"}) << c.label;
            EXPECT_EQ(out.out, "") << c.label;
            EXPECT_EQ(out.err, c.err) << c.label;
        }
    }
}

TEST(Folders, CopyDirCopiesVisibleFilesWithoutReplacing)
{
    TempDir dir;
    const std::string from = dir.file("from");
    fs::create_directory(from);
    writeFile(from + "/a.txt", "new a");
    writeFile(from + "/b.txt", "b");
    writeFile(from + "/.hidden", "h");
    fs::create_directory(from + "/sub");
    writeFile(from + "/sub/inner", "i");

    const std::string to = dir.file("to");
    fs::create_directory(to);
    writeFile(to + "/a.txt", "old a");

    std::string source = from;
    std::string target = to;
    // Only the visible regular files at the top level are copied. The existing a.txt keeps its old
    // content, and hidden files and subfolders are skipped.
    EXPECT_TRUE(copyDir(source, target));
    EXPECT_EQ(readFile(to + "/a.txt"), "old a");
    EXPECT_EQ(readFile(to + "/b.txt"), "b");
    EXPECT_FALSE(exists(to + "/.hidden"));
    EXPECT_FALSE(exists(to + "/sub"));

    // A missing target is created (0770), and "~" is expanded in place.
    const std::string relative = dir.path().lexically_relative(vek_test::homeDir()).string();
    // The leading blanks and "~" in both strings are resolved, and copyDir writes the expanded
    // paths back into the caller's strings without a trailing '/'.
    source = "  ~/" + relative + "/from";
    target = "~/" + relative + "/created";
    const mode_t oldMask = ::umask(0);
    const bool ok = copyDir(source, target);
    ::umask(oldMask);
    EXPECT_TRUE(ok);
    EXPECT_EQ(source, from);
    EXPECT_EQ(target, dir.file("created"));
    EXPECT_EQ(readFile(dir.file("created") + "/a.txt"), "new a");
    struct stat info {};
    ASSERT_EQ(::stat(dir.file("created").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0770u);
}

TEST(Folders, CopyDirFailures)
{
    VerboseGuard guard;
    TempDir dir;
    fs::create_directory(dir.path() / "src");
    writeFile(dir.file("src/a.txt"), "a");
    writeFile(dir.file("plain"), "keep");
    struct {
        const char* label;
        std::string source;
        std::string target;
        std::string err;
    } cases[] = {
        {"no source", "", dir.file("t"), "ERROR: No target and/or destination provided\n"},
        {"no target", dir.file("src"), "", "ERROR: No target and/or destination provided\n"},
        {"missing source", dir.file("nope"), dir.file("t"), "ERROR: " + dir.file("nope") + " does not exist\n"},
        {"target not creatable", dir.file("src"), dir.file("x/y"),
         "ERROR: Cannot create " + dir.file("x/y") + ": No such file or directory\n"},
        {"target is a file", dir.file("src"), dir.file("plain"), "ERROR: Cannot create " + dir.file("plain") + ": Not a directory\n"},
    };
    for (const auto& c : cases) {
        for (bool verbose : {true, false}) {
            setVerbose(verbose);
            std::string source = c.source;
            std::string target = c.target;
            bool ok = true;
            // An empty source or target gives one shared message. A missing source names itself,
            // and an uncreatable target gives the system text, both on stderr only and in both
            // verbose modes.
            const auto out = capture([&] { ok = copyDir(source, target); });
            EXPECT_FALSE(ok) << c.label;
            EXPECT_EQ(out.out, "") << c.label;
            EXPECT_EQ(out.err, c.err) << c.label;
        }
    }
    // No failing case creates the target t or touches the plain file.
    EXPECT_FALSE(exists(dir.file("t")));
    EXPECT_EQ(readFile(dir.file("plain")), "keep");
}

TEST(Folders, SequentialFileTakesTheFirstFreeNumber)
{
    TempDir dir;
    const std::string d = dir.path().string() + "/";
    struct {
        const char* label;
        std::string given;
        std::string expected;
    } cases[] = {
        {"none yet", d + "rep.txt", d + "rep-1.txt"},
        {"number replaced", d + "rep-7.txt", d + "rep-1.txt"},
        {"no extension", d + "log", d + "log-1"},
        {"dash without digits", d + "a-b.csv", d + "a-b-1.csv"},
    };
    // sequentialFile drops a trailing "-digits" from the name and adds "-N" with the smallest N
    // from 1 that is free, keeping the extension. A dash followed by letters stays part of the
    // name.
    for (auto c : cases) {
        sequentialFile(c.given);
        EXPECT_EQ(c.given, c.expected) << c.label;
    }
    writeFile(d + "rep-1.txt", "x");
    writeFile(d + "rep-2.txt", "x");
    std::string name = d + "rep-1.txt";
    // With rep-1.txt and rep-2.txt present, starting from rep-1.txt gives rep-3.txt.
    sequentialFile(name);
    EXPECT_EQ(name, d + "rep-3.txt");
    EXPECT_EQ(readFile(d + "rep-1.txt"), "x") << "an existing numbered file is never chosen";
}

TEST(ByteOrder, LittleEndianFilesOnThisHost)
{
    const bool big = IsBigEndian();
    // rotate4b and rotate2b reverse the bytes only on a big-endian host and return the value
    // unchanged on a little-endian one. Applying rotate4b twice always gives back the input.
    EXPECT_EQ(rotate4b(0x01020304u), big ? 0x04030201u : 0x01020304u);
    EXPECT_EQ(rotate2b(static_cast<short>(0x0102)), big ? static_cast<short>(0x0201) : static_cast<short>(0x0102));
    EXPECT_EQ(rotate4b(rotate4b(0xDEADBEEFu)), 0xDEADBEEFu);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    EXPECT_FALSE(big);
#endif
}
