// Tests of the error catalogue: reading catalogue files of different
// layouts into the map, and the exact console text of one message, of the
// list and of the system error report, verbose and quiet.
#include "udf/error_catalogue.h"

#include "udf/jx_console.h"

#include "support/test_home.h"
#include "support/xml_blocks.h"
#include "udf_test_support.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

using namespace jx_lib;
using udf_test::VerboseGuard;
using vek_test::capture;

namespace {

// Writes text into errors.xml in a fresh temporary folder and reads it with readErrorFile into
// errors. That map is a by-value copy of the caller's, so merging can be tested. The read must
// answer true, and the resulting map is returned for comparison.
error_map readCatalogue(const std::string& text, error_map errors = {})
{
    vek_test::TempDir dir;
    const std::string file = dir.file("errors.xml");
    vek_test::writeFile(file, text);
    EXPECT_TRUE(readErrorFile(file, errors));
    return errors;
}

} // namespace

TEST(ErrorCatalogue, ReadsEveryEntryWhateverTheLayout)
{
    // This is the expected message for the case built from 9000 'm', " &amp; " and 9000 'n'. The
    // reference decodes to a plain '&', and the message, far longer than one 8192-byte block, must
    // come back whole.
    const std::string longMessage = std::string(9000, 'm') + " & " + std::string(9000, 'n');
    struct Case {
        const char* label;
        std::string document;
        error_map expected;
    } cases[] = {
        {"one line", "<ERRORS><ERROR><ID>1</ID><MESSAGE>File not found</MESSAGE></ERROR>"
                     "<ERROR><ID>2</ID><MESSAGE>Disk full</MESSAGE></ERROR></ERRORS>",
         {{1, "File not found"}, {2, "Disk full"}}},
        {"indented, each element on its own line",
         "<?xml version='1.0'?>\n<ERRORS>\n  <ERROR>\n    <ID>\n      1\n    </ID>\n"
         "    <MESSAGE>\n      File not found\n    </MESSAGE>\n  </ERROR>\n"
         "  <ERROR>\n    <ID>2</ID>\n    <MESSAGE>Disk full</MESSAGE>\n  </ERROR>\n</ERRORS>\n",
         {{1, "File not found"}, {2, "Disk full"}}},
        {"the later of two entries with one number wins",
         "<E><ERROR><ID>5</ID><MESSAGE>old</MESSAGE></ERROR><ERROR><ID>5</ID><MESSAGE>new</MESSAGE></ERROR></E>",
         {{5, "new"}}},
        {"a reference keeps the whole message", "<E><ERROR><ID>3</ID><MESSAGE>a &amp; b</MESSAGE></ERROR></E>",
         {{3, "a & b"}}},
        {"a message across the read blocks stays whole",
         "<E><ERROR><ID>4</ID><MESSAGE>" + std::string(9000, 'm') + " &amp; " + std::string(9000, 'n') +
             "</MESSAGE></ERROR></E>",
         {{4, longMessage}}},
        {"entries at any depth, other elements ignored",
         "<A><NOTE>x</NOTE><B><ERROR><ID>-7</ID><MESSAGE>deep</MESSAGE><EXTRA>y</EXTRA></ERROR></B></A>",
         {{-7, "deep"}}},
        {"an entry without ID adds nothing and takes nothing from the one before",
         "<E><ERROR><ID>1</ID><MESSAGE>one</MESSAGE></ERROR><ERROR><MESSAGE>orphan</MESSAGE></ERROR></E>",
         {{1, "one"}}},
        {"an entry without MESSAGE gets an empty message",
         "<E><ERROR><ID>1</ID><MESSAGE>one</MESSAGE></ERROR><ERROR><ID>2</ID></ERROR></E>", {{1, "one"}, {2, ""}}},
        {"an ID without digits is 0, trailing text after digits is ignored",
         "<E><ERROR><ID>abc</ID><MESSAGE>zero</MESSAGE></ERROR><ERROR><ID>+12x</ID><MESSAGE>twelve</MESSAGE></ERROR></E>",
         {{0, "zero"}, {12, "twelve"}}},
        {"one sign at most: +-5, a bare sign and -0 are 0; 32-bit bounds fit",
         "<E><ERROR><ID>+-5</ID><MESSAGE>a</MESSAGE></ERROR><ERROR><ID>-</ID><MESSAGE>b</MESSAGE></ERROR>"
         "<ERROR><ID>2147483647</ID><MESSAGE>max</MESSAGE></ERROR>"
         "<ERROR><ID>-2147483648</ID><MESSAGE>min</MESSAGE></ERROR></E>",
         {{0, "b"}, {2147483647, "max"}, {-2147483648, "min"}}},
        {"an ID beyond 32 bits adds nothing",
         "<E><ERROR><ID>99999999999</ID><MESSAGE>huge</MESSAGE></ERROR></E>", {}},
        {"entries before a syntax error stand",
         "<E><ERROR><ID>1</ID><MESSAGE>one</MESSAGE></ERROR><ERROR><ID>2</ID><MESSAGE>two</BROKEN></ERROR></E>",
         {{1, "one"}}},
    };
    // Also from blocks of one byte: no text is cut to its last piece.
    for (const std::size_t block : {8192U, 1U})
        for (const auto& c : cases) {
            // The XmlBlocks object is alive across the readCatalogue call, so every case is read
            // once in 8192-byte blocks and once one byte at a time.
            const vek_test::XmlBlocks blocks(block);
            EXPECT_EQ(readCatalogue(c.document), c.expected) << c.label << ", blocks of " << block;
        }
}

// 2147483648 is one past the largest signed 32-bit value, and here it is padded with blanks. That
// entry is dropped with one stderr line that quotes the digits without the blanks, verbose or not.
// The earlier entry 1 is kept, and stdout stays empty.
TEST(ErrorCatalogue, AnIdBeyond32BitsIsSkippedWithOneLine)
{
    const std::string document = "<E><ERROR><ID>1</ID><MESSAGE>one</MESSAGE></ERROR>"
                                 "<ERROR><ID> 2147483648 </ID><MESSAGE>huge</MESSAGE></ERROR></E>";
    for (const bool verbose : {true, false}) {
        VerboseGuard guard(verbose);
        error_map errors;
        const auto out = capture([&] { errors = readCatalogue(document); });
        EXPECT_EQ(errors, (error_map{{1, "one"}}));
        EXPECT_EQ(out.out, "");
        EXPECT_EQ(out.err, "ERROR: cannot read error number \"2147483648\": it does not fit in 32 bits; "
                           "entry skipped\n");
    }
}

// readErrorFile adds into the map it is given: number 1 stays as it was and number 2 is
// overwritten by the file.
TEST(ErrorCatalogue, ReadingMergesIntoTheCallersMap)
{
    const error_map merged = readCatalogue("<E><ERROR><ID>2</ID><MESSAGE>replaced</MESSAGE></ERROR></E>",
                                           error_map{{1, "kept"}, {2, "old"}});
    EXPECT_EQ(merged, (error_map{{1, "kept"}, {2, "replaced"}}));

    VerboseGuard verbose(true);
    error_map errors{{1, "kept"}};
    vek_test::TempDir dir;
    bool result = false;
    // A missing catalogue file still answers true, leaves the map unchanged and prints nothing,
    // even in a verbose run.
    const auto out = capture([&] { result = readErrorFile(dir.file("missing.xml"), errors); });
    EXPECT_TRUE(result);
    EXPECT_EQ(errors, (error_map{{1, "kept"}}));
    EXPECT_EQ(out.out + out.err, "");
}

TEST(ErrorCatalogue, ReadsAFileNamedFromHome)
{
    vek_test::writeFile((vek_test::homeDir() / "catalogue.xml").string(),
                        "<E><ERROR><ID>9</ID><MESSAGE>home</MESSAGE></ERROR></E>");
    error_map errors;
    // The leading "~/" is expanded to the home folder before the file is opened.
    EXPECT_TRUE(readErrorFile("~/catalogue.xml", errors));
    EXPECT_EQ(errors, (error_map{{9, "home"}}));
}

TEST(ErrorCatalogue, ErrorOrderIsAscendingNumbers)
{
    // error_order is a strict less-than on the numbers, so equal numbers compare false, as a
    // std::map comparator must.
    const error_order less;
    EXPECT_TRUE(less(-5, 3));
    EXPECT_TRUE(less(3, 40));
    EXPECT_FALSE(less(40, 3));
    EXPECT_FALSE(less(3, 3));
}

TEST(ErrorCatalogue, ShowErrorMessageReportsNumberTabAndMessage)
{
    struct Case {
        const char* label;
        bool verbose;
        int id;
        std::string err;
    } cases[] = {
        {"known number", true, 7, "ERROR: #7\tDisk full\n"},
        {"unknown number", true, 9, "ERROR: #9\t\n"},
        // An error line is written in a quiet run too.
        {"quiet", false, 7, "ERROR: #7\tDisk full\n"},
        {"quiet unknown number", false, 11, "ERROR: #11\t\n"},
    };
    for (const auto& c : cases) {
        VerboseGuard guard(c.verbose);
        error_map errors{{7, "Disk full"}};
        // The stderr line is "ERROR: #", the number, a tab and the message. An unknown number
        // leaves the message empty after the tab.
        const auto out = capture([&] { showErrorMessage(errors, c.id); });
        EXPECT_EQ(out.err, c.err) << c.label;
        EXPECT_EQ(out.out, "") << c.label;
        // The lookup adds an unknown number with an empty message.
        EXPECT_EQ(errors.count(c.id), 1U) << c.label;
        // Looking up 9 or 11 grows the map from 1 entry to 2, while the known 7 leaves it at 1.
        EXPECT_EQ(errors.size(), c.id == 7 ? 1U : 2U) << c.label;
    }
}

TEST(ErrorCatalogue, ShowErrorListPrintsEveryEntryBetweenRules)
{
    // The list is printed as "Error list", a rule of 70 dashes, one "number message" line per
    // entry, and the rule again. Entries come in ascending numeric order, so -1 comes before 3 and
    // 12, and an empty message still leaves the blank after the number. A quiet run prints
    // nothing, and stderr stays empty in all cases.
    const std::string rule(70, '-');
    struct Case {
        const char* label;
        bool verbose;
        error_map errors;
        std::string out;
    } cases[] = {
        {"entries in ascending order", true, {{12, "Twelve"}, {-1, "Minus one"}, {3, ""}},
         "Error list\n" + rule + "\n-1 Minus one\n3 \n12 Twelve\n" + rule + "\n"},
        {"empty list", true, {}, "Error list\n" + rule + "\n" + rule + "\n"},
        {"quiet", false, {{1, "x"}}, ""},
    };
    for (const auto& c : cases) {
        VerboseGuard guard(c.verbose);
        const auto out = capture([&] { showErrorList(c.errors); });
        EXPECT_EQ(out.out, c.out) << c.label;
        EXPECT_EQ(out.err, "") << c.label;
    }
}

TEST(ErrorCatalogue, SystemErrorReportsErrnoAndItsText)
{
    for (const bool verbose : {true, false}) {
        VerboseGuard guard(verbose);
        // errno is set inside the captured call just before systemError. The report shows that
        // errno's number and its system text on stderr, in both verbose modes.
        const auto out = capture([] {
            errno = ENOENT;
            systemError();
        });
        EXPECT_EQ(out.err, "ERROR: System error #2. No such file or directory\n");
        EXPECT_EQ(out.out, "");
    }
}
