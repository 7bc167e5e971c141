// The file classes: open modes, the write shortcuts, listing a file, and
// write failures (a full device) that must reach the caller; the part file
// by which a new file appears whole or not at all.
#include "udf/jx_files.h"

#include "udf/jx_console.h"

#include "support/console_checks.h"
#include "support/file_size_limit.h"
#include "support/test_home.h"
#include "udf_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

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
std::vector<std::string> allNames(const TempDir& dir)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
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
        EXPECT_EQ(readFile(dir.file(".census-all.xml.part")), "<new>\n");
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

TEST(WriteFile, AKilledWriterLeavesOnlyAHiddenPart)
{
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
    EXPECT_EQ(allNames(dir), (std::vector<std::string>{".mating_table.csv.part", "mating_table.csv"}));

    // The next write of the same name takes the leftover part over.
    WriteFile again;
    again.setFileName(name);
    ASSERT_TRUE(again.fileOpen());
    again.writeLine("new");
    EXPECT_TRUE(again.fileClose());
    EXPECT_EQ(allNames(dir), std::vector<std::string>{"mating_table.csv"});
}

TEST(PartFile, CommitDiscardAndAbandon)
{
    VerboseGuard guard(true);
    TempDir dir;
    const std::string target = dir.file("lineages.xml");
    const std::string part = dir.file(".lineages.xml.part");
    {
        PartFile file(target);
        EXPECT_EQ(file.name(), part);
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
