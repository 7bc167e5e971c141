// The file classes: open modes, the write shortcuts, listing a file, and
// write failures (a full device) that must reach the caller; the part file
// by which a new file appears whole or not at all.
#include "udf/jx_files.h"

#include "udf/jx_console.h"
#include "udf/leftovers.h"

#include "support/console_checks.h"
#include "support/file_size_limit.h"
#include "support/folder_state.h"
#include "support/held_locks.h"
#include "support/link_rules.h"
#include "support/open_watch.h"
#include "support/ordinary_user.h"
#include "support/test_home.h"
#include "udf_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace jx_lib;
using udf_test::VerboseGuard;
using vek_test::capture;
using vek_test::readFile;
using vek_test::TempDir;
using vek_test::writeFile;

namespace {

bool haveFullDevice() { return std::filesystem::exists("/dev/full"); }

// Every name in the folder, hidden ones included, sorted.
std::vector<std::string> allNames(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> allNames(const TempDir& dir) { return allNames(dir.path()); }

// The names in the folder that are part files of `target`.
std::vector<std::string> partsOf(const TempDir& dir, const std::string& target)
{
    std::vector<std::string> parts;
    for (const std::string& name : allNames(dir))
        if (isPartNameOf(dir.file(name), target))
            parts.push_back(name);
    return parts;
}

} // namespace

TEST(ReadFile, CatListsEveryLineWhateverTheVerboseFlag)
{
    VerboseGuard guard;
    setVerbose(false);
    TempDir dir;
    const std::string longLine(3000, 'x');
    struct {
        const char* label;
        std::string content;
        std::string listed;
    } cases[] = {
        {"empty file", "", ""},
        {"last line without newline", "a\nb", "a\nb\n"},
        {"last line with newline", "a\nb\n", "a\nb\n"},
        {"empty lines", "\n\nc\n", "\n\nc\n"},
        {"line longer than any buffer", longLine + "\nend\n", longLine + "\nend\n"},
        {"bytes kept", std::string("n\0l\n", 4), std::string("n\0l\n", 4)},
    };
    for (const auto& c : cases) {
        writeFile(dir.file("in.txt"), c.content);
        ReadFile f;
        f.setFileName(dir.file("in.txt"));
        ASSERT_TRUE(f.fileOpen()) << c.label;
        bool ok = false;
        const auto out = capture([&] { ok = f.cat(); });
        EXPECT_TRUE(ok) << c.label;
        EXPECT_EQ(out.out, c.listed) << c.label;
        EXPECT_EQ(out.err, "") << c.label;
    }
}

TEST(ReadFile, OpenFailureAndReopening)
{
    VerboseGuard guard;
    setVerbose(true);
    TempDir dir;
    ReadFile f;
    EXPECT_FALSE(f.cat()) << "nothing open";
    f.setFileName(dir.file("missing.txt"));
    bool ok = true;
    const auto out = capture([&] { ok = f.fileOpen(); });
    EXPECT_FALSE(ok);
    EXPECT_EQ(out.out, "");
    EXPECT_EQ(out.err, "") << "a failed open prints nothing";
    EXPECT_FALSE(f.cat());

    writeFile(dir.file("one.txt"), "1\n");
    writeFile(dir.file("two.dat"), "2\r\n");
    f.setFileName(dir.file("one.txt"));
    ASSERT_TRUE(f.fileOpen());
    std::string line;
    std::getline(f.fileStream, line);
    EXPECT_EQ(line, "1");
    f.fileClose();
    EXPECT_FALSE(f.fileStream.is_open());

    // Opening again, here without closing first, reads the other file.
    ASSERT_TRUE(f.fileOpen());
    f.setFileName(dir.file("two.dat"));
    f.binary = true;
    ASSERT_TRUE(f.fileOpen());
    std::getline(f.fileStream, line);
    EXPECT_EQ(line, "2\r");
}

TEST(ReadFile, AFolderIsNoFileToRead)
{
    VerboseGuard guard;
    setVerbose(true);
    TempDir dir;
    ReadFile f;
    f.setFileName(dir.path().string());
    bool ok = true;
    auto out = capture([&] { ok = f.fileOpen(); });
    EXPECT_FALSE(ok) << "a folder must not pass for an empty file";
    EXPECT_FALSE(f.fileStream.is_open());
    EXPECT_EQ(out.err, "");

    // Reading that fails half-way (here a folder's stream, opened behind the
    // class's back) is a failed listing, not a complete one.
    f.fileStream.open(dir.path().string());
    ASSERT_TRUE(f.fileStream.is_open());
    vek_test::expectRefusal([&] { return f.cat(); }, "ERROR: cannot read \"" + dir.path().string() +
                                                         "\": reading stopped before the end of the file\n");
}

// Every input of the program's own opens at once and only as a regular
// file: a pipe in its place would hold the run until some writer came. Run
// in a child with an alarm, so a blocking open fails the test instead of
// hanging it.
TEST(ReadFile, NoInputButARegularFileIsOpenedAndNoneIsWaitedOn)
{
    TempDir dir;
    writeFile(dir.file("plain.txt"), "a line\n");
    ASSERT_EQ(::mkfifo(dir.file("pipe").c_str(), 0600), 0);
    std::filesystem::create_directory(dir.file("folder"));
    struct Case {
        std::string path;
        int error;  // 0: opens
        const char* fault;
    };
    const std::vector<Case> cases = {
        {dir.file("plain.txt"), 0, ""},
        {dir.file("pipe"), ENODEV, "it is not a regular file"},
        {"/dev/null", ENODEV, "it is not a regular file"},
        {"/dev/tty", -1, ""},  // no terminal here, or not a regular file: never opened as one
        {dir.file("folder"), EISDIR, "it is a folder"},
        {dir.file("missing"), ENOENT, "No such file or directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::alarm(10);
            const int fd = openInput(c.path);
            const int error = fd < 0 ? errno : 0;
            ReadFile f;
            f.setFileName(c.path);
            const bool opened = f.fileOpen();
            std::string line;
            const bool read = opened && std::getline(f.fileStream, line) && line == "a line";
            if (c.error == -1)
                ::_exit(fd < 0 && !opened ? 0 : 1);
            if (c.error == 0)
                ::_exit(fd >= 0 && read ? 0 : 2);
            ::_exit(fd < 0 && error == c.error && !opened && inputFault(error) == c.fault ? 0 : 3);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status)) << "the open waited (killed by signal " << WTERMSIG(status) << ")";
        EXPECT_EQ(WEXITSTATUS(status), 0);
    }
}

// An input's type is looked at before it is opened: a pipe, a device or a
// folder is never opened at all (a writer waiting on the pipe would be let
// through, a device's open run), whether named itself or through a link,
// while a regular file opens once, named or linked.
TEST(ReadFile, OnlyARegularFileIsEverOpenedAsAnInput)
{
    TempDir dir;
    writeFile(dir.file("plain.txt"), "a line\n");
    ASSERT_EQ(::mkfifo(dir.file("pipe").c_str(), 0600), 0);
    const bool device = ::mknod(dir.file("device").c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0;
    std::filesystem::create_directory(dir.file("folder"));
    std::filesystem::create_symlink("plain.txt", dir.file("to-plain"));
    std::filesystem::create_symlink("pipe", dir.file("to-pipe"));
    const struct {
        const char* name;
        int error;  // 0: opens
    } cases[] = {
        {"plain.txt", 0}, {"to-plain", 0},       {"pipe", ENODEV},
        {"to-pipe", ENODEV}, {"device", ENODEV}, {"folder", EISDIR},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (std::string(c.name) == "device" && !device)
            continue;  // no device can be made here (an ordinary user)
        vek_test::OpenWatch watch;
        ASSERT_EQ(watch.watch(dir.file(c.name), c.name), "");
        const int fd = openInput(dir.file(c.name));
        const int error = fd < 0 ? errno : 0;
        if (fd >= 0)
            ::close(fd);
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(watch.opened().count(c.name), c.error == 0 ? 1u : 0u) << "opened while it was looked at";
    }
}

TEST(WriteFile, AppendAndTruncate)
{
    TempDir dir;
    for (bool append : {true, false}) {
        const std::string name = dir.file(append ? "appended.txt" : "truncated.txt");
        for (const char* text : {"first\n", "second\n"}) {
            WriteFile f;
            f.setFileName(name);
            f.setAppend(append);
            ASSERT_TRUE(f.fileOpen());
            f.write(text);
            EXPECT_TRUE(f.fileClose());
        }
        EXPECT_EQ(readFile(name), append ? "first\nsecond\n" : "second\n");
    }
}

TEST(WriteFile, WriteShortcutsAndPrecision)
{
    TempDir dir;
    const std::string name = dir.file("out.txt");
    {
        WriteFile f;
        EXPECT_FALSE(f.append);
        EXPECT_TRUE(f.overwrite);
        f.setFileName(name);
        ASSERT_TRUE(f.fileOpen());
        f.fileStream << 1.0 / 3 << ' ' << 1e-7 << '\n';
        f.setPrecision(3);
        f.fileStream << 2.0 << ' ' << 1e-7 << ' ' << 12 << '\n';
        f.write(std::string("up to\0 the nul", 14));
        f.writeEol();
        f.writeLine(std::string("whole\0line", 10));
        EXPECT_TRUE(f.fileClose());
    }
    EXPECT_EQ(readFile(name), "0.333333 1e-07\n2.000 0.000 12\nup to\n" + std::string("whole\0line\n", 11));
}

TEST(WriteFile, ExistingFileWithoutOverwrite)
{
    VerboseGuard guard;
    TempDir dir;
    const std::string name = dir.file("keep.txt");
    for (bool verbose : {true, false}) {
        setVerbose(verbose);
        writeFile(name, "precious");
        WriteFile f;
        f.setFileName(name);
        f.overwrite = false;
        bool ok = true;
        const auto out = capture([&] { ok = f.fileOpen(); });
        EXPECT_FALSE(ok);
        EXPECT_EQ(out.out, "");
        EXPECT_EQ(out.err, "ERROR: File name exists\n");
        f.write("lost");
        EXPECT_TRUE(f.fileClose()) << "nothing was open";
        EXPECT_EQ(readFile(name), "precious");
    }

    // Appending and new files are still allowed.
    WriteFile f;
    f.overwrite = false;
    f.setFileName(name);
    f.setAppend(true);
    ASSERT_TRUE(f.fileOpen());
    f.write("+");
    EXPECT_TRUE(f.fileClose());
    EXPECT_EQ(readFile(name), "precious+");
    f.setAppend(false);
    f.setFileName(dir.file("new.txt"));
    ASSERT_TRUE(f.fileOpen());
    EXPECT_TRUE(f.fileClose());
}

TEST(WriteFile, UnopenableFile)
{
    VerboseGuard guard;
    setVerbose(true);
    TempDir dir;
    WriteFile f;
    f.setFileName(dir.file("no/such/folder/x.txt"));
    const std::size_t failedBefore = failedWrites();
    bool ok = true;
    auto out = capture([&] { ok = f.fileOpen(); });
    EXPECT_FALSE(ok);
    EXPECT_EQ(out.err, "");
    EXPECT_EQ(failedWrites(), failedBefore + 1);
    f.write("lost");
    out = capture([&] { ok = f.fileClose(); });
    EXPECT_TRUE(ok);
    EXPECT_EQ(out.err, "");
    EXPECT_FALSE(std::filesystem::exists(dir.file("no")));
}

TEST(WriteFile, FullDiskIsReportedAtClose)
{
    if (!haveFullDevice())
        GTEST_SKIP() << "no /dev/full";
    VerboseGuard guard;
    for (bool verbose : {true, false}) {
        setVerbose(verbose);
        // Small enough to stay in the buffer until the close.
        WriteFile small;
        small.setFileName("/dev/full");
        ASSERT_TRUE(small.fileOpen());
        small.writeLine("a line");
        bool ok = true;
        auto out = capture([&] { ok = small.fileClose(); });
        EXPECT_FALSE(ok);
        EXPECT_EQ(out.out, "");
        EXPECT_EQ(out.err, "ERROR: cannot write \"/dev/full\": No space left on device\n");

        // Large enough to fail while writing, long before the close.
        WriteFile large;
        large.setFileName("/dev/full");
        ASSERT_TRUE(large.fileOpen());
        large.write(std::string(1 << 20, 'x'));
        out = capture([&] { ok = large.fileClose(); });
        EXPECT_FALSE(ok);
        EXPECT_EQ(out.err.rfind("ERROR: cannot write \"/dev/full\"", 0), 0u) << out.err;
        EXPECT_EQ(std::count(out.err.begin(), out.err.end(), '\n'), 1);

        // A failing file left to its destructor still says so, once.
        out = capture([&] {
            WriteFile dropped;
            dropped.setFileName("/dev/full");
            if (dropped.fileOpen())
                dropped.write("x");
        });
        EXPECT_EQ(out.err, "ERROR: cannot write \"/dev/full\": No space left on device\n");
    }
}

TEST(WriteFile, ANewFileAppearsUnderItsNameOnlyWhenClosed)
{
    TempDir dir;
    const std::string name = dir.file("census-all.xml");
    for (const bool earlier : {false, true}) {
        if (earlier)
            writeFile(name, "<old/>\n");
        WriteFile f;
        f.setFileName(name);
        ASSERT_TRUE(f.fileOpen());
        f.writeLine("<new>");
        f.fileStream.flush();
        // While it is written, the name holds what it held before.
        EXPECT_EQ(std::filesystem::exists(name), earlier);
        if (earlier) {
            EXPECT_EQ(readFile(name), "<old/>\n");
        }
        const auto parts = partsOf(dir, name);
        ASSERT_EQ(parts.size(), 1u);
        EXPECT_EQ(readFile(dir.file(parts.front())), "<new>\n");
        f.writeLine("</new>");
        EXPECT_TRUE(f.fileClose());
        EXPECT_EQ(readFile(name), "<new>\n</new>\n");
        EXPECT_EQ(allNames(dir), std::vector<std::string>{"census-all.xml"});
    }
}

TEST(WriteFile, AWriteThatFailsKeepsTheEarlierFileAndLeavesNoPart)
{
    VerboseGuard guard(true);
    TempDir dir;
    struct {
        const char* label;
        bool earlier;   // a complete file of the name exists before
        bool append;    // appended in place: what was written stays
        std::string kept;
    } cases[] = {
        {"a new file", false, false, ""},
        {"over an earlier file", true, false, "complete\n"},
        {"appended", true, true, "complete\n" + std::string(1024 - 9, 'x')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string name = dir.file("death-all.xml");
        std::filesystem::remove(name);
        if (c.earlier)
            writeFile(name, "complete\n");
        const std::size_t failedBefore = failedWrites();
        bool closed = true;
        vek_test::Captured out;
        {
            vek_test::FileSizeLimit limit(1024);
            WriteFile f;
            f.setFileName(name);
            f.setAppend(c.append);
            ASSERT_TRUE(f.fileOpen());
            f.write(std::string(4096, 'x'));
            out = capture([&] { closed = f.fileClose(); });
        }
        EXPECT_FALSE(closed);
        EXPECT_EQ(out.err, "ERROR: cannot write \"" + name + "\": File too large\n");
        EXPECT_EQ(failedWrites(), failedBefore + 1);
        EXPECT_EQ(allNames(dir), c.earlier ? std::vector<std::string>{"death-all.xml"} : std::vector<std::string>{});
        if (c.earlier) {
            EXPECT_EQ(readFile(name), c.kept);
        }
    }
}

// A file whose name is a link, or a chain of links, absolute or relative
// to the folder each lies in, is written through a part beside the file the
// links finally lead to, renamed over that file: the links stay as they
// were and the file holds its earlier bytes or the whole new ones. A write
// the disk has no room for says one line naming the file as the writer was
// given it and leaves no part anywhere; a link to a name not yet there, in
// a folder that is, gets its file there only once it is whole.
TEST(WriteFile, AFileBehindLinksIsReplacedWholeWhereTheyLead)
{
    namespace fs = std::filesystem;
    VerboseGuard guard(true);
    const std::string earlier = "earlier\n";
    const std::string bytes(8192, 'x');
    struct link {
        const char* name;  // in the test's folder
        const char* to;    // what it holds; a leading "@" stands for the test's folder
    };
    const struct {
        const char* label;
        std::vector<link> links;  // the first is the name written
        const char* end;          // the file they lead to
        bool there;               // the end holds an earlier file
    } cases[] = {
        {"an absolute link", {{"export/pedigree.csv", "@/kept/pedigree.csv"}}, "kept/pedigree.csv", true},
        {"a relative link", {{"export/pedigree.csv", "../kept/pedigree.csv"}}, "kept/pedigree.csv", true},
        {"a chain of links", {{"export/pedigree.csv", "../kept/link.csv"}, {"kept/link.csv", "deep/pedigree.csv"}},
         "kept/deep/pedigree.csv", true},
        {"a link to a file not yet made", {{"export/pedigree.csv", "../kept/pedigree.csv"}}, "kept/pedigree.csv",
         false},
    };
    for (const auto& c : cases) {
        for (const bool fits : {false, true}) {
            SCOPED_TRACE(std::string(c.label) + (fits ? ", on a disk with room" : ", on a disk too small"));
            TempDir dir;
            fs::create_directories(dir.file("export"));
            fs::create_directories(dir.file("kept/deep"));
            const auto held = [&](const char* to) { return *to == '@' ? dir.path().string() + (to + 1) : to; };
            for (const link& l : c.links)
                fs::create_symlink(held(l.to), dir.file(l.name));
            const std::string end = dir.file(c.end);
            if (c.there)
                writeFile(end, earlier);
            const std::string name = dir.file(c.links.front().name);
            const std::size_t failedBefore = failedWrites();
            bool closed = false;
            vek_test::Captured out;
            {
                std::unique_ptr<vek_test::FileSizeLimit> limit;
                if (!fits)
                    limit = std::make_unique<vek_test::FileSizeLimit>(4096);
                WriteFile f;
                f.setFileName(name);
                ASSERT_TRUE(f.fileOpen());
                f.write(bytes);
                out = capture([&] { closed = f.fileClose(); });
            }
            EXPECT_EQ(closed, fits);
            EXPECT_EQ(out.err, fits ? "" : "ERROR: cannot write \"" + name + "\": File too large\n");
            EXPECT_EQ(failedWrites(), failedBefore + (fits ? 0 : 1));
            for (const link& l : c.links) {
                std::error_code notLink;
                EXPECT_EQ(fs::read_symlink(dir.file(l.name), notLink).string(), held(l.to)) << l.name;
            }
            const bool made = fits || c.there;
            EXPECT_EQ(fs::is_regular_file(fs::symlink_status(end)), made);
            if (made) {
                EXPECT_EQ(readFile(end), fits ? bytes : earlier);
            }
            for (const auto& entry : fs::recursive_directory_iterator(dir.path()))
                EXPECT_NE(entry.path().extension(), ".part") << entry.path();
        }
    }
}

// Where a name's links lead nowhere a file can be made (they loop, or lead
// into a folder that is not there) nothing is opened nor made, with the
// system's reason for the caller's line; where they end at a pipe, the pipe
// is written in place, as a pipe named itself is.
TEST(WriteFile, LinksToNoFileOpenNothingAndAPipeIsWrittenInPlace)
{
    namespace fs = std::filesystem;
    const struct {
        const char* label;
        const char* to;  // what the link holds, in the test's folder
        int error;       // why nothing opens; 0 where the pipe takes the bytes
    } cases[] = {
        {"a loop", "loop.csv", ELOOP},
        {"a folder that is not there", "missing/pedigree.csv", ENOENT},
        {"a pipe", "pipe", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        TempDir dir;
        ASSERT_EQ(::mkfifo(dir.file("pipe").c_str(), 0600), 0);
        fs::create_symlink("pedigree.csv", dir.file("loop.csv"));
        const std::string name = dir.file("pedigree.csv");
        fs::create_symlink(c.to, name);
        // The reader the pipe needs, so that its writer does not wait.
        const int reader = ::open(dir.file("pipe").c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        ASSERT_GE(reader, 0);
        const std::size_t failedBefore = failedWrites();
        WriteFile f;
        f.setFileName(name);
        errno = 0;
        const bool opened = f.fileOpen();
        const int error = errno;
        EXPECT_EQ(opened, c.error == 0);
        if (opened) {
            f.write("a line\n");
            EXPECT_TRUE(f.fileClose());
            char got[16] = {};
            EXPECT_EQ(::read(reader, got, sizeof got), 7);
            EXPECT_EQ(std::string(got), "a line\n");
        } else {
            EXPECT_EQ(error, c.error) << std::strerror(error);
            EXPECT_EQ(failedWrites(), failedBefore + 1);
        }
        ::close(reader);
        EXPECT_EQ(allNames(dir), (std::vector<std::string>{"loop.csv", "pedigree.csv", "pipe"}));
        EXPECT_TRUE(fs::is_fifo(fs::symlink_status(dir.file("pipe"))));
    }
}

// A link the system refuses to follow is refused by a writer with the
// system's reason, and the file it names stays as it was, no part made
// beside it nor beside the link: on a file system mounted to follow no link,
// and, where the system protects links in sticky folders, another user's
// link in a sticky folder open to all (the rule binds root too).
TEST(WriteFile, ALinkTheSystemRefusesToFollowIsRefused)
{
    namespace fs = std::filesystem;
    const struct {
        const char* label;
        std::function<std::string(const std::string& folder)> rule;  // puts the rule on the link's folder
        bool foreign;                                                 // the link is user 5100's
        int error;
    } cases[] = {
        {"a file system that follows no link", vek_test::mountFollowingNoLinks, false, ELOOP},
        {"another's link in a sticky folder",
         [](const std::string& folder) {
             return ::chmod(folder.c_str(), 01777) == 0 ? vek_test::linksInStickyFoldersProtected()
                                                        : std::string(std::strerror(errno));
         },
         true, EACCES},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        if (c.foreign && ::geteuid() != 0) {
            std::cout << "not tried, " << c.label << ": the link must be another user's\n";
            continue;
        }
        TempDir dir;
        fs::create_directories(dir.file("exp"));
        fs::create_directories(dir.file("notes"));
        const std::string notes = dir.file("notes/notes.txt");
        writeFile(notes, "the user's notes\n");
        const std::string name = dir.file("exp/pedigree.csv");
        const vek_test::UserCheck checked = vek_test::inChild([&] { return c.rule(dir.file("exp")); }, [&] {
            fs::create_symlink(notes, name);
            if (c.foreign && ::lchown(name.c_str(), 5100, 5100) != 0)
                return std::string("the link stays root's: ") + std::strerror(errno);
            WriteFile f;
            f.setFileName(name);
            errno = 0;
            const bool opened = f.fileOpen();
            const std::string said = opened ? "opened" : std::strerror(errno);
            if (opened) {
                f.write("an export\n");
                (void)f.fileClose();
            }
            std::string parts;
            for (const auto& entry : fs::directory_iterator(dir.file("exp")))
                if (entry.path().extension() == ".part")
                    parts += " " + entry.path().filename().string();
            return said + parts;
        });
        if (!checked.ran) {
            std::cout << "not tried, " << c.label << ": " << checked.why << "\n";
            continue;
        }
        EXPECT_EQ(checked.answer, std::strerror(c.error));
        EXPECT_EQ(readFile(notes), "the user's notes\n");
        EXPECT_EQ(allNames(std::filesystem::path(dir.file("notes"))), std::vector<std::string>{"notes.txt"});
    }
}

// A write through a link into another folder removes there only the parts
// of the very file it writes that nobody holds (a killed write of it): any
// other part there, whoever's, stays, however like ours it is named. In the
// writer's own folder, a link leading within it included, every part nobody
// holds goes, as for a file that is no link.
TEST(WriteFile, AWriteThroughALinkSweepsOnlyItsOwnPartsWhereItLeads)
{
    namespace fs = std::filesystem;
    const struct {
        const char* label;
        const char* name;                      // the name written, a link
        const char* link;                      // what it holds
        std::vector<std::string> sharedAfter;  // the names left in shared/
    } cases[] = {
        {"a link into another folder", "export/pedigree.csv", "../shared/ped.csv",
         {".thesis.doc.4242.7.part", "ped.csv", "ped.csv~"}},
        {"a link within the folder", "shared/pedigree.csv", "ped.csv", {"ped.csv", "ped.csv~", "pedigree.csv"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        TempDir dir;
        fs::create_directories(dir.file("shared"));
        fs::create_directories(dir.file("export"));
        ASSERT_EQ(::chmod(dir.file("shared").c_str(), 01777), 0);
        const std::string others = dir.file("shared/.thesis.doc.4242.7.part");
        writeFile(others, "another user's thesis, being saved");
        if (::geteuid() == 0) {
            ASSERT_EQ(::chown(others.c_str(), 5100, 5100), 0);
        }
        writeFile(dir.file("shared/.ped.csv.4242.8.part"), "a killed export");
        writeFile(dir.file("shared/ped.csv"), "earlier\n");
        writeFile(dir.file("shared/ped.csv~"), "a backup\n");
        fs::create_symlink(c.link, dir.file(c.name));
        WriteFile f;
        f.setFileName(dir.file(c.name));
        ASSERT_TRUE(f.fileOpen());
        f.write("new\n");
        ASSERT_TRUE(f.fileClose());
        EXPECT_EQ(readFile(dir.file("shared/ped.csv")), "new\n");
        EXPECT_EQ(allNames(fs::path(dir.file("shared"))), c.sharedAfter);
    }
}

// Whichever file is written next into the folder, of the same name or of
// another, removes the part a dead writer left.
TEST(WriteFile, AKilledWriterLeavesOnlyAHiddenPart)
{
    for (const std::string next : {"mating_table.csv", "kinship.csv"}) {
        SCOPED_TRACE(next);
        TempDir dir;
        const std::string name = dir.file("mating_table.csv");
        writeFile(name, "complete\n");
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            WriteFile f;
            f.setFileName(name);
            if (f.fileOpen()) {
                f.write(std::string(100000, 'x'));
                f.fileStream.flush();
            }
            raise(SIGKILL);
            _exit(1);
        }
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status));
        EXPECT_EQ(readFile(name), "complete\n");
        std::vector<std::string> listed;
        ASSERT_TRUE(listDir(dir.path().string(), "", true, listed));
        EXPECT_EQ(listed, std::vector<std::string>{"mating_table.csv"});
        EXPECT_EQ(allNames(dir).size(), 2u);
        EXPECT_EQ(partsOf(dir, name).size(), 1u);

        WriteFile again;
        again.setFileName(dir.file(next));
        ASSERT_TRUE(again.fileOpen());
        again.writeLine("new");
        EXPECT_TRUE(again.fileClose());
        std::vector<std::string> left{"kinship.csv", "mating_table.csv"};
        if (next == "mating_table.csv")
            left.erase(left.begin());
        EXPECT_EQ(allNames(dir), left);
    }
}

TEST(WriteFile, AWriterThatLeavesBeforeClosingKeepsTheEarlierFile)
{
    VerboseGuard guard(true);
    TempDir dir;
    const std::string name = dir.file("census-all.xml");
    struct {
        const char* label;
        bool earlier;  // a complete file of the name exists before
        bool throws;   // leaves by an exception; else by an early return
    } cases[] = {
        {"a new file, an exception", false, true},
        {"a new file, an early return", false, false},
        {"over an earlier file, an exception", true, true},
        {"over an earlier file, an early return", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        std::filesystem::remove(name);
        if (c.earlier)
            writeFile(name, "<whole/>\n");
        // A report writer that gives up after two lines of a long report.
        const auto writeReport = [&] {
            WriteFile f;
            f.setFileName(name);
            if (!f.fileOpen())
                return false;
            f.writeLine("<ANALYSIS>");
            f.writeLine("<TITLE>Census</TITLE>");
            if (c.throws)
                throw std::runtime_error("out of memory");
            return false;
        };
        const auto out = capture([&] {
            try {
                (void)writeReport();
            } catch (const std::runtime_error&) {
            }
        });
        EXPECT_EQ(out.err, "") << "whoever gave up says why";
        EXPECT_EQ(allNames(dir), c.earlier ? std::vector<std::string>{"census-all.xml"} : std::vector<std::string>{});
        if (c.earlier) {
            EXPECT_EQ(readFile(name), "<whole/>\n");
        }
    }
}

TEST(WriteFile, ACommitSyncsThePartThenTheFolder)
{
    TempDir dir;
    WriteFile f;
    f.setFileName(dir.file("mating_table.csv"));
    ASSERT_TRUE(f.fileOpen());
    f.writeLine("FEMALES\tM1");
    const std::size_t before = syncCount();
    ASSERT_TRUE(f.fileClose());
    EXPECT_EQ(syncCount(), before + 2) << "one sync of the part, one of the folder";
    EXPECT_EQ(readFile(dir.file("mating_table.csv")), "FEMALES\tM1\n");

    // A file written in place has no part to put anywhere.
    f.setAppend(true);
    ASSERT_TRUE(f.fileOpen());
    f.writeLine("F1\t0.25");
    const std::size_t appended = syncCount();
    ASSERT_TRUE(f.fileClose());
    EXPECT_EQ(syncCount(), appended);
}

// A part file has the system start writing it a step at a time while it
// grows, so the sync at its commit finds little left; a small file, or one
// appended in place (never synced), asks for nothing. Long rows reach the
// file at once, short writes through the stream's buffer; either way the
// bytes arrive whole and the descriptor the requests use is given back.
TEST(WriteFile, ALargePartFileHasItsWritingStartedAsItGrows)
{
    constexpr std::size_t kStep = WritebackFileBuf::kStep;
    const struct {
        const char* label;
        std::size_t bytes;
        std::size_t piece;  // bytes of each write
        bool append;
        std::size_t fewest, most;  // requests expected
    } cases[] = {
        {"a small file", kStep / 4, 65536, false, 0, 0},
        {"long rows past three steps", 3 * kStep + 1000, 65536, false, 2, 3},
        {"short writes past three steps", 3 * kStep + 1000, 100, false, 2, 3},
        {"appended past three steps", 3 * kStep + 1000, 65536, true, 0, 0},
    };
    const auto openDescriptors = [] {
        std::error_code ec;
        const auto fds = std::filesystem::directory_iterator("/proc/self/fd", ec);
        return ec ? 0 : std::distance(std::filesystem::begin(fds), std::filesystem::end(fds));
    };
    TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string name = dir.file("mating_table.csv");
        std::filesystem::remove(name);
        std::string piece(c.piece, 'x');
        piece.back() = '\n';
        const auto descriptors = openDescriptors();
        const std::size_t before = writebackCount();
        WriteFile f;
        f.setFileName(name);
        f.setAppend(c.append);
        ASSERT_TRUE(f.fileOpen());
        std::string expected;
        while (expected.size() + c.piece <= c.bytes) {
            f.write(piece);
            expected += piece;
        }
        const std::string tail(c.bytes - expected.size(), 'y');
        f.write(tail);
        expected += tail;
        ASSERT_TRUE(f.fileClose());
        const std::size_t asks = writebackCount() - before;
        EXPECT_GE(asks, c.fewest);
        EXPECT_LE(asks, c.most);
        EXPECT_EQ(openDescriptors(), descriptors);
        const std::string bytes = readFile(name);
        ASSERT_EQ(bytes.size(), expected.size());
        EXPECT_TRUE(bytes == expected) << "the bytes differ from byte "
                                       << std::mismatch(bytes.begin(), bytes.end(), expected.begin()).first -
                                              bytes.begin();
    }
}

// Writers in separate processes that all open the same export before any
// of them closes it, as two programs running one analysis on one project
// do. Each must succeed, and the file must be one writer's whole output.
TEST(WriteFile, WritersOfOneFileAtOnceLeaveOneWholeFile)
{
    TempDir dir;
    const std::string name = dir.file("mating_table.csv");
    constexpr int kWriters = 3;
    // Large enough to reach the disk before the close.
    const auto contentOf = [](int writer) {
        std::string line = "F" + std::to_string(writer);
        line += std::string(200, static_cast<char>('a' + writer)) + "\n";
        std::string all;
        for (int i = 0; i < 600; ++i)
            all += line;
        return all;
    };
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int ready[2];
        int go[2];
        ASSERT_EQ(pipe(ready), 0);
        ASSERT_EQ(pipe(go), 0);
        std::vector<pid_t> writers;
        for (int w = 0; w < kWriters; ++w) {
            const pid_t pid = fork();
            ASSERT_GE(pid, 0);
            if (pid == 0) {
                close(ready[0]);
                close(go[1]);
                const std::string content = contentOf(w);
                const std::size_t half = content.size() / 2;
                WriteFile f;
                f.setFileName(name);
                if (!f.fileOpen())
                    _exit(2);
                f.write(content.substr(0, half));
                f.fileStream.flush();
                // Every writer is half-way before any goes on.
                char byte = 'r';
                char none = 0;
                if (write(ready[1], &byte, 1) != 1 || read(go[0], &none, 1) != 0)
                    _exit(3);
                f.write(content.substr(half));
                _exit(f.fileClose() ? 0 : 1);
            }
            writers.push_back(pid);
        }
        close(ready[1]);
        close(go[0]);
        char byte = 0;
        for (int w = 0; w < kWriters; ++w)
            EXPECT_EQ(read(ready[0], &byte, 1), 1);
        close(ready[0]);
        close(go[1]);
        for (const pid_t pid : writers) {
            int status = -1;
            ASSERT_EQ(waitpid(pid, &status, 0), pid);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a writer failed for another";
        }
        const std::string written = readFile(name);
        bool whole = false;
        for (int w = 0; w < kWriters; ++w)
            whole = whole || written == contentOf(w);
        EXPECT_TRUE(whole) << "a mixed file of " << written.size() << " bytes";
        EXPECT_EQ(allNames(dir), std::vector<std::string>{"mating_table.csv"});
    }
}

TEST(PartFile, ALeftoverPartGoesOnlyWhenItsWriterIsGone)
{
    TempDir dir;
    const std::string target = dir.file("kinship.csv");
    // A process that has ended and been reaped.
    const pid_t dead = fork();
    ASSERT_GE(dead, 0);
    if (dead == 0)
        _exit(0);
    ASSERT_EQ(waitpid(dead, nullptr, 0), dead);
    const auto pid = [](pid_t id) { return std::to_string(id); };
    // A held part is held as a writer holds it that this process cannot see
    // (another pid namespace), its id naming no process here, or, of this
    // process's id, as a writer still open here holds it. A part has its
    // name only once held, so an unheld one is a gone writer's whatever its
    // id names: a process that runs (the first of a container, seen from
    // its host), or this one (a container's program has the same id each
    // time).
    struct {
        const char* label;
        std::string name;
        bool kept;
        bool held = false;
    } cases[] = {
        {"a dead writer's part", ".kinship.csv." + pid(dead) + ".0.part", false},
        {"another dead writer's part", ".kinship.csv." + pid(dead) + ".12.part", false},
        {"a held part of an id that names no process", ".kinship.csv." + pid(dead) + ".7.part", true, true},
        {"a held part of another file", ".mating_table.csv." + pid(dead) + ".2.part", true, true},
        {"a writer id with leading zeros, which no writer writes", ".kinship.csv.00" + pid(dead) + ".0.part", true},
        {"an unheld part of a running process's id", ".kinship.csv." + pid(getppid()) + ".0.part", false},
        {"an unheld part of the id of a container's first process", ".kinship.csv.1.4.part", false},
        {"an earlier writer's part of this process's id", ".kinship.csv." + pid(getpid()) + ".99.part", false},
        {"a part this process holds", ".kinship.csv." + pid(getpid()) + ".98.part", true, true},
        {"a dead writer's part of another file", ".kinship.csv~." + pid(dead) + ".0.part", false},
        {"a dead writer's part of a dotted name", ".mating.table.1." + pid(dead) + ".3.part", false},
        {"an unheld part of another file of a running process's id",
         ".mating_table.csv." + pid(getppid()) + ".0.part", false},
        {"a dead import's journal", ".leopard.studbook." + pid(dead) + ".0.part-journal", true},
        {"no process id", ".kinship.csv.0.0.part", true},
        {"no part name", ".kinship.csv." + pid(dead) + ".part", true},
        {"a counter with a leading zero, which no writer writes", ".kinship.csv." + pid(dead) + ".01.part", true},
        {"a counter of leading zeros", ".kinship.csv." + pid(dead) + ".007.part", true},
        {"a counter of two zeros", ".kinship.csv." + pid(dead) + ".00.part", true},
        {"a counter past what a writer counts", ".kinship.csv." + pid(dead) + ".99999999999999999999999.part",
         true},
    };
    std::vector<std::unique_ptr<HeldEntry>> holders;
    for (const auto& c : cases) {
        writeFile(dir.file(c.name), c.label);
        if (c.held) {
            holders.push_back(std::make_unique<HeldEntry>());
            ASSERT_TRUE(holders.back()->hold(dir.file(c.name))) << c.label;
        }
    }
    // A folder of a dead writer's part name is nobody's bytes of ours.
    const std::string folder = dir.file(".photos." + pid(dead) + ".1.part");
    std::filesystem::create_directories(folder);
    writeFile(folder + "/inside.jpg", "a user's");
    {
        PartFile file(target);
        ASSERT_FALSE(file.name().empty());
        for (const auto& c : cases)
            EXPECT_EQ(std::filesystem::exists(dir.file(c.name)), c.kept) << c.label;
        EXPECT_EQ(readFile(folder + "/inside.jpg"), "a user's");
    }
    // Through a whole write: a held part stays whatever its id says, and
    // goes once its holder lets go and its writer is gone.
    WriteFile writer;
    writer.setFileName(dir.file("mating_table.csv"));
    ASSERT_TRUE(writer.fileOpen());
    writer.writeLine("ID1,ID2");
    EXPECT_TRUE(writer.fileClose());
    EXPECT_EQ(readFile(dir.file(".mating_table.csv." + pid(dead) + ".2.part")), "a held part of another file");
    holders.clear();
    PartFile after(target);
    for (const auto& c : cases)
        EXPECT_EQ(std::filesystem::exists(dir.file(c.name)), c.kept && !c.held) << c.label << ", let go";
}

// A writer's part is held from its making until it is renamed over the
// target or removed, on a descriptor open for writing as NFS needs.
TEST(PartFile, AWriterHoldsItsPartWhileItHasIt)
{
    VerboseGuard guard(true);
    TempDir dir;
    const std::string target = dir.file("mean_kinship.csv");
    for (const bool committed : {false, true}) {
        std::string part;
        {
            PartFile file(target);
            part = file.name();
            ASSERT_FALSE(part.empty());
            EXPECT_EQ(vek_test::exclusiveLocksOn(part), "writable");
            writeFile(part, "ID,MK\n");
            if (committed) {
                EXPECT_TRUE(file.commit());
            } else {
                const auto out = capture([&] { file.discard("stopped"); });
                EXPECT_EQ(out.err, "ERROR: cannot write \"" + target + "\": stopped\n");
            }
            EXPECT_EQ(vek_test::readOnlyExclusiveLocks() + vek_test::exclusiveLocksOn(target), "") << committed;
        }
        EXPECT_FALSE(std::filesystem::exists(part));
        EXPECT_EQ(std::filesystem::exists(target), committed);
    }
}

// A file replaced through a part file keeps its permission bits, a private
// or read-only one included, whichever writer replaces it; a new file gets
// 0666 less the umask. The part has them from its making, before it holds
// a byte: anyone who may list the folder sees its name, and a private
// file's new bytes must not be readable wider meanwhile. Only its writer
// may have more, to write it.
TEST(PartFile, AReplacedFileKeepsItsPermissions)
{
    struct UmaskKept {
        mode_t saved;
        ~UmaskKept() { ::umask(saved); }
    } const kept{::umask(022)};
    const struct {
        const char* label;
        int mode;     // the file there before; -1 for none
        mode_t part;  // the part's mode as it is made
    } cases[] = {
        {"a private file", 0600, 0600},
        {"a group's file", 0640, 0640},
        {"a read-only file", 0444, 0644},
        {"a file others may not read", 0660, 0660},
        {"a new file", -1, 0644},
    };
    // The part's mode, as each writer makes it, before its first byte.
    const auto modeOf = [](const std::string& part) {
        struct stat info {};
        return part.empty() || ::stat(part.c_str(), &info) != 0 ? mode_t{07777} : info.st_mode & 07777;
    };
    const std::function<bool(const TempDir&, const std::string&, mode_t&)> writers[] = {
        [&](const TempDir&, const std::string& target, mode_t& made) {
            PartFile part(target);
            made = modeOf(part.name());
            writeFile(part.name(), "new");
            return part.commit();
        },
        [&](const TempDir& dir, const std::string& target, mode_t& made) {
            WriteFile file;
            file.setFileName(target);
            if (!file.fileOpen())
                return false;
            const std::vector<std::string> parts = partsOf(dir, target);
            made = modeOf(parts.size() == 1 ? dir.file(parts.front()) : "");
            file.write("new");
            return file.fileClose();
        },
    };
    for (const auto& c : cases) {
        for (const auto& write : writers) {
            SCOPED_TRACE(c.label);
            TempDir dir;
            const std::string target = dir.file("settings.xml");
            if (c.mode >= 0) {
                writeFile(target, "old");
                ASSERT_EQ(::chmod(target.c_str(), static_cast<mode_t>(c.mode)), 0);
            }
            mode_t made = 0;
            EXPECT_TRUE(write(dir, target, made));
            EXPECT_EQ(made, c.part) << "the part, made: " << std::oct << made;
            EXPECT_EQ(readFile(target), "new");
            struct stat info {};
            ASSERT_EQ(::stat(target.c_str(), &info), 0);
            EXPECT_EQ(info.st_mode & 07777, c.mode >= 0 ? static_cast<mode_t>(c.mode) : 0644u);
        }
    }
}

// A save keeps the set-user and set-group bits only where the new file has
// both the old one's owner and its group, as cp -p does: carried to a file
// whose owner or group changed they would lend rights the old file's owner
// never lent through it. The rest of the mode is kept as ever. The old file
// is root's, of mode 6755, in a folder anyone may write.
TEST(PartFile, SetIdBitsStayOnlyWithTheirOwnerAndGroup)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "the old file must be another user's";
    constexpr uid_t nobody = 65534;
    const struct {
        const char* label;
        gid_t group;    // the old file's group; its owner is root
        bool asNobody;  // saved by an ordinary user, else by root
        mode_t mode;    // the new file's mode
    } cases[] = {
        {"root saves its own file", 0, false, 06755},
        {"root saves its file of another group", nobody, false, 06755},
        {"an ordinary user saves root's file", 0, true, 0755},
        {"an ordinary user saves root's file of the user's group", nobody, true, 0755},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        TempDir dir;
        const vek_test::OpenToOthers reach(dir.path());
        ASSERT_EQ(::chmod(dir.path().c_str(), 0777), 0);
        const std::string target = dir.file("demo.project");
        writeFile(target, "old");
        ASSERT_EQ(::chown(target.c_str(), 0, c.group), 0);
        ASSERT_EQ(::chmod(target.c_str(), 06755), 0);
        const auto save = [&] {
            PartFile part(target);
            if (part.name().empty())
                return std::string("no part file");
            writeFile(part.name(), "new");
            return std::string(part.commit() ? "saved" : "not saved");
        };
        if (c.asNobody) {
            const vek_test::UserCheck checked = vek_test::asOrdinaryUser(save);
            if (!checked.ran)
                GTEST_SKIP() << checked.why;
            ASSERT_EQ(checked.answer, "saved");
        } else {
            ASSERT_EQ(save(), "saved");
        }
        EXPECT_EQ(readFile(target), "new");
        struct stat info {};
        ASSERT_EQ(::stat(target.c_str(), &info), 0);
        EXPECT_EQ(info.st_uid, c.asNobody ? nobody : 0u);
        EXPECT_EQ(info.st_gid, c.asNobody ? nobody : c.group);
        EXPECT_EQ(info.st_mode & 07777, c.mode) << "mode " << std::oct << (info.st_mode & 07777);
    }
}

// A file replaced through a part file keeps its owner and group wherever
// the writer may set them, as cp -p keeps them: root sets both, anyone
// else a group it belongs to. Where the group cannot stay, the writer's
// own group gets no right its members did not have as others. The part
// has all this from its making, before it holds a byte. Users 4800 to
// 4803 in groups 4801 to 4803, none of them known to the system; the
// folder is open to all.
TEST(PartFile, AReplacedFileKeepsItsOwnerAndGroup)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "the old file must be another user's";
    const struct {
        const char* label;
        uid_t owner;             // the old file's owner
        gid_t group;             // and group
        mode_t mode;             // and mode
        vek_test::UserIds user;  // who saves, when not root
        bool asRoot;
        const char* made;        // the part as made: "<owner>:<group> <mode>"
        const char* saved;       // the file after the save
    } cases[] = {
        {"root saves a user's private file", 4800, 4801, 0600, {}, true, "4800:4801 600", "4800:4801 600"},
        {"root saves a user's file of a shared group", 4800, 4802, 0640, {}, true, "4800:4802 640", "4800:4802 640"},
        {"the owner saves its file of another of its groups", 4800, 4802, 0640, {4800, 4801, {4801, 4802}}, false,
         "4800:4802 640", "4800:4802 640"},
        {"a member of the file's group saves it", 4800, 4802, 0660, {4803, 4803, {4802}}, false, "4803:4802 660",
         "4803:4802 660"},
        {"the owner saves a file of a group it left", 4800, 4802, 0640, {4800, 4801, {4801}}, false,
         "4800:4801 600", "4800:4801 600"},
        {"the owner saves a group-writable file of a group it left", 4800, 4802, 0664, {4800, 4801, {4801}}, false,
         "4800:4801 644", "4800:4801 644"},
        {"the owner saves a read-only file of a group it left", 4800, 4802, 0444, {4800, 4801, {4801}}, false,
         "4800:4801 644", "4800:4801 444"},
    };
    const auto shown = [](const struct stat& info) {
        char mode[8];
        std::snprintf(mode, sizeof mode, "%o", static_cast<unsigned>(info.st_mode & 07777));
        return std::to_string(info.st_uid) + ":" + std::to_string(info.st_gid) + " " + mode;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        TempDir dir;
        const vek_test::OpenToOthers reach(dir.path());
        ASSERT_EQ(::chmod(dir.path().c_str(), 0777), 0);
        const std::string target = dir.file("demo.project");
        writeFile(target, "old");
        ASSERT_EQ(::chown(target.c_str(), c.owner, c.group), 0);
        ASSERT_EQ(::chmod(target.c_str(), c.mode), 0);
        const auto save = [&] {
            PartFile part(target);
            struct stat made {};
            if (part.name().empty() || ::stat(part.name().c_str(), &made) != 0)
                return std::string("no part file");
            writeFile(part.name(), "new");
            return shown(made) + (part.commit() ? "" : " not saved");
        };
        std::string made;
        if (c.asRoot) {
            made = save();
        } else {
            const vek_test::UserCheck checked = vek_test::asUser(c.user, save);
            if (!checked.ran)
                GTEST_SKIP() << checked.why;
            made = checked.answer;
        }
        EXPECT_EQ(made, c.made) << "the part as made";
        EXPECT_EQ(readFile(target), "new");
        struct stat info {};
        ASSERT_EQ(::stat(target.c_str(), &info), 0);
        EXPECT_EQ(shown(info), c.saved) << "the file saved";
    }
}

TEST(PartFile, CommitDiscardAndAbandon)
{
    VerboseGuard guard(true);
    TempDir dir;
    const std::string target = dir.file("lineages.xml");
    {
        PartFile file(target);
        EXPECT_TRUE(isPartNameOf(file.name(), target)) << file.name();
        EXPECT_EQ(file.target(), target);
        writeFile(file.name(), "abandoned");
    }
    EXPECT_EQ(allNames(dir), std::vector<std::string>{}) << "an abandoned part goes quietly";

    const std::size_t failedBefore = failedWrites();
    {
        PartFile file(target);
        writeFile(file.name(), "cut");
        const auto out = capture([&] { file.discard("No space left on device"); });
        EXPECT_EQ(out.err, "ERROR: cannot write \"" + target + "\": No space left on device\n");
    }
    EXPECT_EQ(allNames(dir), std::vector<std::string>{});

    // A folder in the target's place is not written over.
    std::filesystem::create_directories(target + "/inside");
    {
        PartFile file(target);
        writeFile(file.name(), "whole");
        bool committed = true;
        const auto out = capture([&] { committed = file.commit(); });
        EXPECT_FALSE(committed);
        EXPECT_EQ(out.err.rfind("ERROR: cannot write \"" + target + "\": ", 0), 0u) << out.err;
    }
    EXPECT_EQ(allNames(dir), std::vector<std::string>{"lineages.xml"});
    EXPECT_EQ(failedWrites(), failedBefore + 2);
    std::filesystem::remove_all(target);

    {
        PartFile file(target);
        writeFile(file.name(), "whole");
        EXPECT_TRUE(file.commit());
    }
    EXPECT_EQ(readFile(target), "whole");
    EXPECT_EQ(allNames(dir), std::vector<std::string>{"lineages.xml"});
}

// A part's name is some 15 bytes longer than its target's. For a target
// whose name the folder only just takes, the part carries a prefix of the
// name (cut between characters) and a hash of all of it: the file is
// written all the same, the part is known as the target's own and no other
// name's, and such a part that a killed writer left is swept like any other.
TEST(PartFile, ATargetOfALongNameIsWrittenThroughAPartTheFolderTakes)
{
    TempDir dir;
    const struct {
        const char* label;
        std::string name;
        bool shortened;  // the part carries a prefix of the name
    } cases[] = {
        {"a name whose part fits", std::string(200, 'k'), false},
        {"a name of 245 bytes", std::string(245, 'k'), true},
        {"a name of 255 bytes", std::string(255, 'k'), true},
        {"a name of 245 bytes in two-byte characters", [] {
             std::string name;
             for (int i = 0; i < 122; ++i)
                 name += "\xC3\xA9";
             return name + "k";
         }(), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string target = dir.file(c.name);
        const std::string other = dir.file(c.name.substr(0, c.name.size() - 1) + "m");
        // A killed writer's part: the process ends without a word, and its
        // lock with it.
        int pipeEnds[2];
        ASSERT_EQ(pipe(pipeEnds), 0);
        const pid_t writer = fork();
        ASSERT_GE(writer, 0);
        if (writer == 0) {
            const PartFile left(target);
            const std::string made = left.name() + "\n";
            _exit(write(pipeEnds[1], made.data(), made.size()) == static_cast<ssize_t>(made.size()) ? 0 : 1);
        }
        close(pipeEnds[1]);
        std::string made;
        char byte = 0;
        while (read(pipeEnds[0], &byte, 1) == 1 && byte != '\n')
            made += byte;
        close(pipeEnds[0]);
        ASSERT_EQ(waitpid(writer, nullptr, 0), writer);
        ASSERT_FALSE(made.empty()) << "the writer made no part";
        const std::string part = std::filesystem::path(made).filename().string();
        EXPECT_TRUE(std::filesystem::exists(made));
        EXPECT_LE(part.size(), 255u) << part;
        EXPECT_EQ(part.starts_with("." + c.name + "."), !c.shortened) << part;
        if (c.shortened) {
            const std::string prefix = part.substr(1, part.rfind('~') - 1);
            EXPECT_TRUE(c.name.starts_with(prefix)) << part;
            EXPECT_NE(static_cast<unsigned char>(c.name[prefix.size()]) & 0xC0U, 0x80U) << "a character cut: " << part;
        }
        EXPECT_TRUE(isPartNameOf(made, target)) << part;
        EXPECT_FALSE(isPartNameOf(made, other)) << part;

        WriteFile file;
        file.setFileName(target);
        ASSERT_TRUE(file.fileOpen()) << std::strerror(errno);
        file.writeLine("ID,MK");
        EXPECT_TRUE(file.fileClose());
        EXPECT_EQ(readFile(target), "ID,MK\n");
        EXPECT_EQ(allNames(dir), std::vector<std::string>{c.name}) << "the killed writer's part stays";
        std::filesystem::remove(target);
    }
}

// A part given a name only where nothing has it: whatever holds the name (a
// file, a folder, a link leading nowhere) stays as it was, the answer is
// EEXIST and the part is left for its writer; a free name gets the part's
// bytes, synced, and the part's name goes.
TEST(PlaceDurably, GivesTheNameOnlyWhereNothingHasIt)
{
    struct TakenCase {
        const char* label;
        std::function<void(const std::string& target)> take;  // puts something at the name; nothing for a free name
    };
    const TakenCase cases[] = {
        {"a free name", [](const std::string&) {}},
        {"a file", [](const std::string& target) { writeFile(target, "the studbook in place"); }},
        {"a folder", [](const std::string& target) { std::filesystem::create_directory(target); }},
        {"a link leading nowhere",
         [](const std::string& target) { std::filesystem::create_symlink("nowhere", target); }},
    };
    for (const TakenCase& c : cases) {
        SCOPED_TRACE(c.label);
        TempDir dir;
        const std::string target = dir.file("leopard.studbook");
        const std::string part = dir.file(".leopard.studbook.1.0.part");
        writeFile(part, "the new studbook");
        c.take(target);
        const bool taken = std::filesystem::exists(std::filesystem::symlink_status(target));
        const std::string before = vek_test::folderState(dir.path());
        const std::size_t syncs = syncCount();
        std::string reason;
        errno = 0;
        const bool placed = placeDurably(part, target, reason);
        const int error = errno;
        EXPECT_EQ(placed, !taken) << reason;
        if (taken) {
            EXPECT_EQ(error, EEXIST);
            EXPECT_EQ(reason, std::strerror(EEXIST));
            EXPECT_EQ(vek_test::folderState(dir.path()), before);
        } else {
            EXPECT_EQ(readFile(target), "the new studbook");
            EXPECT_EQ(allNames(dir), std::vector<std::string>{"leopard.studbook"});
            EXPECT_EQ(syncCount(), syncs + 2) << "one sync of the part, one of the folder";
        }
    }
}

// A copy appears whole under its name or not at all, and never replaces
// what has the name: a stylesheet a user edited stays, one that did not fit
// leaves nothing (no part either) and says why, as does a source that
// cannot be read.
TEST(PlaceCopy, PutsAWholeCopyOnlyWhereNothingHasTheName)
{
    VerboseGuard guard(false);
    const std::string bytes = std::string("a\0b\r\n\xff", 6) + std::string(20000, 'x');
    struct CopyCase {
        const char* label;
        const char* source;                              // in the folder "bundle"
        std::function<void(const std::string&)> before;  // given the target
        rlim_t room;                                     // the largest file the disk takes
        bool placed;
        const char* line;  // the error line, {source} and {target} for their paths; "" none
        const char* left;  // the target's bytes afterwards; nullptr the source's, "" none there
    };
    const CopyCase cases[] = {
        {"a free name", "frame.xsl", [](const std::string&) {}, RLIM_INFINITY, true, "", nullptr},
        {"a file of the name", "frame.xsl", [](const std::string& target) { writeFile(target, "edited"); },
         RLIM_INFINITY, true, "", "edited"},
        {"a disk too small", "frame.xsl", [](const std::string&) {}, 8192, false,
         "ERROR: cannot write \"{target}\": File too large\n", ""},
        {"a missing source", "none.xsl", [](const std::string&) {}, RLIM_INFINITY, false,
         "ERROR: cannot read \"{source}\": No such file or directory\n", ""},
        {"a folder for a source", "sub", [](const std::string&) {}, RLIM_INFINITY, false,
         "ERROR: cannot read \"{source}\": it is a folder\n", ""},
    };
    for (const CopyCase& c : cases) {
        SCOPED_TRACE(c.label);
        TempDir dir;
        std::filesystem::create_directories(dir.path() / "bundle/sub");
        writeFile(dir.file("bundle/frame.xsl"), bytes);
        const std::string source = dir.file(std::string("bundle/") + c.source);
        const std::string target = dir.file("copy.xsl");
        c.before(target);
        bool placed = !c.placed;
        vek_test::Captured out;
        {
            vek_test::FileSizeLimit limit(c.room);
            out = capture([&] { placed = placeCopy(source, target); });
        }
        EXPECT_EQ(placed, c.placed);
        std::string line = c.line;
        for (const auto& [mark, path] : {std::pair<std::string, std::string>{"{source}", source}, {"{target}", target}})
            if (const auto at = line.find(mark); at != std::string::npos)
                line.replace(at, mark.size(), path);
        EXPECT_EQ(out.err, line);
        EXPECT_EQ(out.out, "");
        const std::string left = c.left == nullptr ? bytes : c.left;
        EXPECT_EQ(std::filesystem::exists(target), !left.empty());
        EXPECT_EQ(readFile(target), left);
        EXPECT_EQ(partsOf(dir, target), std::vector<std::string>{});
    }
}

// Every writer writes its part through the descriptor the part was made
// with, never opening the part by its name again, which may not let it in:
// root that may not pass by file modes is refused a part given another
// user's owner and bits (user 4800's, of group 4801), and anyone is
// refused write by name a part made under a umask that takes the owner's
// write bit. The file is written whole all the same, with the owner and
// bits it had, and no part stays. The bytes fill the stream's buffer many
// times over.
TEST(PartFile, AWriterNeverOpensItsPartByNameAgain)
{
    const std::string bytes = std::string(70000, 'x') + "\n";
    const struct {
        const char* label;
        bool replaces;  // writes over a file there (else only where nothing is)
        std::function<bool(const std::string& source, const std::string& target)> write;
    } writers[] = {
        {"a file written from empty", true,
         [](const std::string& source, const std::string& target) {
             WriteFile file;
             file.setFileName(target);
             if (!file.fileOpen())
                 return false;
             file.write(readFile(source));
             return file.fileClose();
         }},
        {"a copy put where nothing has the name", false,
         [](const std::string& source, const std::string& target) { return placeCopy(source, target); }},
    };
    const struct {
        const char* label;
        int mode;        // of user 4800's file there before; -1 for none
        mode_t written;  // the file's mode after
        std::function<vek_test::UserCheck(const std::function<std::string()>&)> as;
    } denials[] = {
        {"root that may not pass by modes, over a user's private file", 0600, 0600, vek_test::asRootWithoutOverride},
        {"root that may not pass by modes, over a user's file others read", 0644, 0644,
         vek_test::asRootWithoutOverride},
        {"a user under umask 0277, a new file", -1, 0400, vek_test::asOrdinaryUserUnder(0277)},
        {"a user under umask 0200, a new file", -1, 0466, vek_test::asOrdinaryUserUnder(0200)},
    };
    for (const auto& denial : denials) {
        for (const auto& writer : writers) {
            if (writer.replaces != (denial.mode >= 0))
                continue;
            SCOPED_TRACE(std::string(writer.label) + ", " + denial.label);
            if (denial.mode >= 0 && ::geteuid() != 0)
                continue;  // the file must be another user's
            TempDir dir;
            const vek_test::OpenToOthers reach(dir.path());
            ASSERT_EQ(::chmod(dir.path().c_str(), 0777), 0);
            const std::string source = dir.file("frame.xsl");
            writeFile(source, bytes);
            ASSERT_EQ(::chmod(source.c_str(), 0644), 0);
            const std::string target = dir.file("census-all.xml");
            if (denial.mode >= 0) {
                writeFile(target, "old");
                ASSERT_EQ(::chown(target.c_str(), 4800, 4801), 0);
                ASSERT_EQ(::chmod(target.c_str(), static_cast<mode_t>(denial.mode)), 0);
            }
            const vek_test::UserCheck checked = denial.as([&] {
                bool written = false;
                const auto out = capture([&] { written = writer.write(source, target); });
                return std::string(written ? "written" : "not written") + "\n" + out.err;
            });
            if (!checked.ran)
                GTEST_SKIP() << checked.why;
            EXPECT_EQ(checked.answer, "written\n");
            EXPECT_EQ(readFile(target), bytes);
            EXPECT_EQ(partsOf(dir, target), std::vector<std::string>{});
            struct stat info {};
            ASSERT_EQ(::stat(target.c_str(), &info), 0);
            EXPECT_EQ(info.st_mode & 07777, denial.written) << std::oct << (info.st_mode & 07777);
            if (denial.mode >= 0) {
                EXPECT_EQ(info.st_uid, 4800u);
                EXPECT_EQ(info.st_gid, 4801u);
            }
        }
    }
}

// A name taken after the part was made, by another run or the user, is
// kept: the part goes without a word and the target counts as in place.
TEST(PartFile, PlaceKeepsWhatTookTheNameMeanwhile)
{
    VerboseGuard guard(true);
    TempDir dir;
    const std::string target = dir.file("census.xsl");
    PartFile file(target);
    writeFile(file.name(), "the shipped one");
    writeFile(target, "the user's");
    const std::size_t failedBefore = failedWrites();
    bool placed = false;
    const auto out = capture([&] { placed = file.place(); });
    EXPECT_TRUE(placed);
    EXPECT_EQ(out.err, "");
    EXPECT_EQ(failedWrites(), failedBefore);
    EXPECT_EQ(readFile(target), "the user's");
    EXPECT_EQ(allNames(dir), std::vector<std::string>{"census.xsl"});
}
