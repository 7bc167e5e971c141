// The dump of dBase memory-variable files.
#include "db/xbase_memory.h"

#include "support/test_home.h"
#include "udf/jx_console.h"

#include <gtest/gtest.h>

using namespace jx_lib;
using vek_test::capture;

namespace {

// One variable: its 32-byte header and the value bytes as given.
std::string variable(const std::string& name, char type, unsigned length, unsigned decimals, const std::string& value)
{
    // A 32-byte zero-filled header, so a name shorter than eleven letters ends in NUL. The type
    // sits at byte 11, and length and decimals at bytes 16 and 17, one byte each.
    std::string header(32, '\0');
    header.replace(0, name.size(), name);
    header[11] = type;
    header[16] = static_cast<char>(length);
    header[17] = static_cast<char>(decimals);
    // The value is appended as given, even when shorter than the length, which the cut-value cases
    // need.
    return header + value;
}

std::string dump(const std::string& bytes, bool verbose)
{
    vek_test::TempDir dir;
    vek_test::writeFile(dir.file("vars.mem"), bytes);
    xBaseMemory memory("vars");
    memory.DatabaseName = dir.path().string();
    // The verbose flag is global, so it is restored after the read and a case cannot change the
    // next one.
    const bool saved = isVerbose();
    setVerbose(verbose);
    bool ok = false;
    auto out = capture([&] { ok = memory.open() && memory.read(); });
    setVerbose(saved);
    EXPECT_TRUE(ok);
    EXPECT_EQ(out.err, "");
    const std::string opened = "Table: " + dir.file("vars.mem") + "\n";
    // The listing must start with the line naming the opened file; only what follows is returned.
    EXPECT_EQ(out.out.substr(0, opened.size()), opened);
    return out.out.substr(opened.size());
}

} // namespace

TEST(xBaseMemory, Defaults)
{
    xBaseMemory memory("vars");
    EXPECT_EQ(memory.TableName, "vars");
    EXPECT_EQ(memory.extension, "mem");
    EXPECT_TRUE(memory.binary);
    EXPECT_EQ(memory.RecordDelimiter, 0);
    // Reading fails before the file is opened.
    EXPECT_FALSE(memory.read());
    EXPECT_TRUE(memory.write());
}

TEST(xBaseMemory, ListsEveryVariable)
{
    // Each line shows the name, the type letter and length.decimals, then the value and '|'. A
    // number keeps only its digits, so 1.2x3@ lists as 123, and text stops at a NUL.
    struct { const char* label; std::string bytes; std::string listing; } cases[] = {
        {"empty file", "", ""},
        {"text", variable("GREETING", 'C', 5, 0, "hello"), "GREETING C 5.0  hello|\n"},
        {"text ended by NUL", variable("S", 'C', 4, 0, std::string("ab\0c", 4)), "S C 4.0  ab|\n"},
        {"number", variable("COUNT", 'N', 8, 2, "1.2x3@"), "COUNT N 8.2 123|\n"},
        {"unknown type", variable("ODD", 'X', 3, 0, ""), "ODD X 3.0 |\n"},
        {"NUL type byte, then a text", variable("Z", '\0', 0, 0, "") + variable("T", 'C', 1, 0, "x"),
         std::string("Z \0 0.0 |\nT C 1.0  x|\n", 22)},
        {"date then logical", variable("BORN", 'D', 8, 0, "20010517") + variable("OK", 'L', 1, 0, "T"),
         "BORN D 8.0  20010517|\nOK L 1.0  T|\n"},
        {"eleven-letter name", variable("ABCDEFGHIJK", 'L', 1, 0, "F"), "ABCDEFGHIJK L 1.0  F|\n"},
        {"value cut by the end", variable("CUT", 'C', 9, 0, "abc"), "CUT C 9.0  abc|\n"},
        {"number without end", variable("N", 'N', 3, 0, "42"), "N N 3.0 42|\n"},
        {"half a header", variable("A", 'L', 1, 0, "T") + std::string(20, 'x'), "A L 1.0  T|\n"},
    };
    for (const auto& c : cases) {
        // The listing is the same verbose and quiet.
        EXPECT_EQ(dump(c.bytes, true), c.listing) << c.label;
        EXPECT_EQ(dump(c.bytes, false), c.listing) << c.label;
    }
}
