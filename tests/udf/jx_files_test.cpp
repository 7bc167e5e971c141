// The file classes: open modes, the write shortcuts, listing a file, and
// write failures (a full device) that must reach the caller.
#include "udf/jx_files.h"

#include "udf/jx_console.h"

#include "support/console_checks.h"
#include "support/test_home.h"
#include "udf_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

using namespace jx_lib;
using udf_test::VerboseGuard;
using vek_test::capture;
using vek_test::readFile;
using vek_test::TempDir;
using vek_test::writeFile;

namespace {

bool haveFullDevice() { return std::filesystem::exists("/dev/full"); }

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
        // No fileClose: the destructor must leave a complete file.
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
    bool ok = true;
    auto out = capture([&] { ok = f.fileOpen(); });
    EXPECT_FALSE(ok);
    EXPECT_EQ(out.err, "");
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
