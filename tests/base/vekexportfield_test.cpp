// The field, pedigree and Ravlen exports as exact file text on the tools
// fixture (a death, a loss, an end before the birth, a stillbirth, an
// unknown birth date, uncomputed genetics), the view's part in the field
// export, long ids in the fixed columns, the one-letter codes and the
// refusals.
#include "base/vekexportfield.h"

#include "tools_test_support.h"

#include <filesystem>
#include <functional>

using namespace vek;
using namespace tools_test;
using vek_test::expectRefusal;
using vek_test::readFile;
using vek_test::TempDir;

namespace {

// A tab-separated line from its cells, written as "a|b|c".
std::string row(const std::string& cells)
{
    // Builds one expected file line: each '|' becomes a tab and a newline is appended, so "a|b"
    // gives "a\tb\n". A cell cannot hold a literal '|'.
    std::string line;
    for (char ch : cells)
        line += ch == '|' ? '\t' : ch;
    return line + "\n";
}

// The header row of animal_data.csv, written in row() form: 13 quoted column names, with ID first
// and the rest in alphabetical order.
const char* const kFieldHeader =
    "\"ID\"|\"BIRTHDATE\"|\"BIRTHSITE\"|\"DAM\"|\"DEATHAGE\"|\"DEATHDATE\"|\"FCOEF\"|\"GENERATION_A\"|\"GENERATION_C\"|"
    "\"GENERATION_G\"|\"GENERATION_M\"|\"SEX\"|\"SIRE\"";

// Each test starts with the tools fixture loaded and gets its own temporary folder as the export
// target. The tests compare whole file texts, so each export writes into an empty folder.
class Export : public ToolsTest {
protected:
    void SetUp() override
    {
        ToolsTest::SetUp();
        // Runs after the base SetUp, so the fixture's animals are in place before any test body
        // changes the view or the model.
        loadToolsFixture();
    }
    // Reads a file the exporter wrote into this test's folder, by its bare name.
    std::string file(const std::string& name) const { return readFile(dir_.file(name)); }
    TempDir dir_;
};

} // namespace

// The field export honours the view. Each case clears the view, narrows it, exports, and compares
// the whole file. In the first case, 35 lived from 1999-12-31 to 2001-02-03: that is 366 days of
// leap year 2000 plus 34 days, so its DEATHAGE is 400.0. For 36, the birth and end fall on the
// same day, so its age is 0.0. For 12, the end comes before the birth, so its age is NA. 11 was
// lost rather than dead, so its DEATHDATE is NA.
TEST_F(Export, FieldExportWritesTheViewsAnimals)
{
    // One view setting and the file text it must produce.
    struct Case {
        const char* label;
        // Changes the shared View in place; it runs after clearView, so only what it sets differs
        // from the defaults.
        std::function<void()> view;
        std::vector<std::string> rows;  // "" for an empty file
    };
    const Case cases[] = {
        {"ends in the period from 1990, every origin",
         [] { View.startDate = day("1990-01-01"); View.origin = ORIGIN_ALL; },
         {kFieldHeader,
          "\"10\"|\"1990-04-01\"|\"Zoo Alpha\"|\"NA\"|\"7339.0\"|\"2010-05-05\"|\"0.0000\"|\"0.00\"|\"0.00\"|\"0.00\"|"
          "\"0.00\"|\"male\"|\"NA\"",
          "\"11\"|\"1991-06-15\"|\"Zoo Alpha\"|\"NA\"|\"NA\"|\"NA\"|\"0.0000\"|\"0.00\"|\"0.00\"|\"0.00\"|\"0.00\"|"
          "\"female\"|\"NA\"",
          "\"12\"|\"1992-01-20\"|\"Zoo Alpha\"|\"NA\"|\"NA\"|\"1991-01-01\"|\"0.0000\"|\"0.00\"|\"0.00\"|\"0.00\"|"
          "\"0.00\"|\"female\"|\"NA\"",
          "\"35\"|\"1999-12-31\"|\"Zoo Alpha\"|\"23\"|\"400.0\"|\"2001-02-03\"|\"NA\"|\"NA\"|\"NA\"|\"NA\"|\"NA\"|"
          "\"male\"|\"30\"",
          "\"36\"|\"1997-02-02\"|\"Zoo Alpha\"|\"23\"|\"0.0\"|\"1997-02-02\"|\"NA\"|\"NA\"|\"NA\"|\"NA\"|\"NA\"|"
          "\"female\"|\"20\""}},
        {"no start day: the living too; captive-born males",
         [] { View.startDate = 0; View.sex = SEX_MALE; },
         {kFieldHeader,
          "\"20\"|\"1995-03-01\"|\"Zoo Alpha\"|\"11\"|\"NA\"|\"NA\"|\"0.0000\"|\"1.00\"|\"1.00\"|\"1.00\"|\"1.00\"|"
          "\"male\"|\"10\"",
          "\"22\"|\"1996-07-07\"|\"Zoo Beta\"|\"12\"|\"NA\"|\"NA\"|\"NA\"|\"NA\"|\"NA\"|\"NA\"|\"NA\"|\"male\"|\"10\"",
          "\"30\"|\"2000-01-01\"|\"Zoo Alpha\"|\"21\"|\"NA\"|\"NA\"|\"0.2500\"|\"2.00\"|\"2.00\"|\"2.00\"|\"2.00\"|"
          "\"male\"|\"20\"",
          "\"32\"|\"NA\"|\"Zoo Alpha\"|\"23\"|\"NA\"|\"NA\"|\"NA\"|\"NA\"|\"NA\"|\"NA\"|\"NA\"|\"male\"|\"22\"",
          "\"34\"|\"2003-03-03\"|\"Zoo Alpha\"|\"NA\"|\"NA\"|\"NA\"|\"NA\"|\"NA\"|\"NA\"|\"NA\"|\"NA\"|\"male\"|\"20\"",
          "\"35\"|\"1999-12-31\"|\"Zoo Alpha\"|\"23\"|\"400.0\"|\"2001-02-03\"|\"NA\"|\"NA\"|\"NA\"|\"NA\"|\"NA\"|"
          "\"male\"|\"30\"",
          "\"40\"|\"2005-06-01\"|\"Zoo Alpha\"|\"33\"|\"NA\"|\"NA\"|\"NA\"|\"NA\"|\"NA\"|\"NA\"|\"NA\"|\"male\"|\"30\""}},
        {"ends exactly on the period's bounds",
         [] {
             // Both bounds are set to the end days of 36 and 35. Both animals appear in the
             // output, so an end that falls on a bound counts as inside the period.
             View.origin = ORIGIN_ALL;
             View.startDate = day("1997-02-02");
             View.endDate = day("2001-02-03");
         },
         {kFieldHeader,
          "\"35\"|\"1999-12-31\"|\"Zoo Alpha\"|\"23\"|\"400.0\"|\"2001-02-03\"|\"NA\"|\"NA\"|\"NA\"|\"NA\"|\"NA\"|"
          "\"male\"|\"30\"",
          "\"36\"|\"1997-02-02\"|\"Zoo Alpha\"|\"23\"|\"0.0\"|\"1997-02-02\"|\"NA\"|\"NA\"|\"NA\"|\"NA\"|\"NA\"|"
          "\"female\"|\"20\""}},
        {"no animal of the view: an empty file", [] { View.sex = SEX_HERMAPHRODITE; }, {}},
    };
    // The last case expects a file with no header at all, while exportToR still reports success.
    for (const Case& c : cases) {
        // Without this reset, the settings of the previous case would carry over into the next
        // one.
        View.clearView();
        c.view();
        ExportField exporter;
        exporter.exportPath = dir_.path().string();
        // ASSERT stops the whole test at the first case whose export fails; the label shows which
        // case it was.
        ASSERT_TRUE(exporter.exportToR()) << c.label;
        std::string expected;
        // Every row, the header included, ends with a newline, and an empty row list gives an
        // empty string.
        for (const std::string& cells : c.rows)
            expected += row(cells);
        EXPECT_EQ(file("animal_data.csv"), expected) << c.label;
    }
}

// The pedigree export ignores the view: the view asks for females only, yet the males are still
// written. Sex is coded 1 or 2, dates are written as YYYYMMDD, F has five decimals and G is an
// integer.
TEST_F(Export, PedigreeExportWritesEveryAnimalOfThePedigree)
{
    View.sex = SEX_FEMALE;  // the view plays no part
    ExportPedigree exporter;
    exporter.exportPath = dir_.path().string();
    ASSERT_TRUE(exporter.exportToR());
    // 21 ... 40 have no maternal generation nor F: both are NA; P12 and P99
    // stand in for missing parents and are written as NA, as are unknown
    // dates.
    std::string expected;
    // CENSORED is 1 only for the animals that died (10, 12, 35, 36). The loss of 11 on 2008-01-01
    // gives a death date with CENSORED 0, and 12 keeps its end date even though that date precedes
    // its birth. The two records with id 34 are both written, one for each sex.
    for (const char* cells : {
             "\"ID\"|\"DAM\"|\"SIRE\"|\"SEX\"|\"BIRTHSITE\"|\"BIRTHDATE\"|\"DEATHDATE\"|\"CENSORED\"|\"F\"|\"G\"|"
             "\"TAXON\"|\"BREEDER\"",
             "\"10\"|\"NA\"|\"NA\"|\"1\"|\"Zoo Alpha\"|\"19900401\"|\"20100505\"|1|0.00000|0|\"a\"|\"yes\"",
             "\"11\"|\"NA\"|\"NA\"|\"2\"|\"Zoo Alpha\"|\"19910615\"|\"20080101\"|0|0.00000|0|\"a\"|\"yes\"",
             "\"12\"|\"NA\"|\"NA\"|\"2\"|\"Zoo Alpha\"|\"19920120\"|\"19910101\"|1|0.00000|0|\"b\"|\"yes\"",
             "\"20\"|\"11\"|\"10\"|\"1\"|\"Zoo Alpha\"|\"19950301\"|\"NA\"|0|0.00000|1|\"generic\"|\"yes\"",
             "\"21\"|\"11\"|\"10\"|\"2\"|\"Zoo Alpha\"|\"19950301\"|\"NA\"|0|NA|NA|\"generic\"|\"yes\"",
             "\"22\"|\"12\"|\"10\"|\"1\"|\"Zoo Beta\"|\"19960707\"|\"NA\"|0|NA|NA|\"generic\"|\"yes\"",
             "\"23\"|\"12\"|\"NA\"|\"2\"|\"Zoo Alpha\"|\"19970202\"|\"NA\"|0|NA|NA|\"generic\"|\"yes\"",
             "\"30\"|\"21\"|\"20\"|\"1\"|\"Zoo Alpha\"|\"20000101\"|\"NA\"|0|0.25000|2|\"generic\"|\"yes\"",
             "\"31\"|\"22\"|\"21\"|\"2\"|\"Zoo Beta\"|\"20010505\"|\"NA\"|0|NA|NA|\"generic\"|\"no\"",
             "\"32\"|\"23\"|\"22\"|\"1\"|\"Zoo Alpha\"|\"NA\"|\"NA\"|0|NA|NA|\"generic\"|\"no\"",
             "\"33\"|\"NA\"|\"20\"|\"2\"|\"Zoo Alpha\"|\"20020808\"|\"NA\"|0|NA|NA|\"generic\"|\"yes\"",
             "\"34\"|\"NA\"|\"20\"|\"1\"|\"Zoo Alpha\"|\"20030303\"|\"NA\"|0|NA|NA|\"generic\"|\"no\"",
             "\"34\"|\"NA\"|\"20\"|\"2\"|\"Zoo Alpha\"|\"20030303\"|\"NA\"|0|NA|NA|\"generic\"|\"no\"",
             "\"35\"|\"23\"|\"30\"|\"1\"|\"Zoo Alpha\"|\"19991231\"|\"20010203\"|1|NA|NA|\"generic\"|\"no\"",
             "\"36\"|\"23\"|\"20\"|\"2\"|\"Zoo Alpha\"|\"19970202\"|\"19970202\"|1|NA|NA|\"generic\"|\"no\"",
             "\"40\"|\"33\"|\"30\"|\"1\"|\"Zoo Alpha\"|\"20050601\"|\"NA\"|0|NA|NA|\"generic\"|\"no\"",
         })
        expected += row(cells);
    // The whole text is compared, so the row order and the lack of any trailing line are checked
    // too.
    EXPECT_EQ(file("pedigree.csv"), expected);
}

// Hermaphrodite and unknown sex both share the code 3. Each search begins at a newline, so it
// matches the id column at the start of a line and not the dam or sire columns.
TEST_F(Export, PedigreeExportCodesTheOtherSexesAsThree)
{
    animal("32").sex = SEX_HERMAPHRODITE;
    animal("40").sex = SEX_UNKNOWN;
    ExportPedigree exporter;
    exporter.exportPath = dir_.path().string();
    ASSERT_TRUE(exporter.exportToR());
    const std::string text = file("pedigree.csv");
    EXPECT_NE(text.find("\n\"32\"\t\"23\"\t\"22\"\t\"3\"\t"), std::string::npos) << text;
    EXPECT_NE(text.find("\n\"40\"\t\"33\"\t\"30\"\t\"3\"\t"), std::string::npos) << text;
}

// STUDBOOK.DAT holds one fixed-width line per record: id, dam and sire each take 6 columns,
// followed by sex, origin, birth date, accuracy, end date and accuracy. The file ends with an "@"
// line. The generic records WILD, UNK, UNKM, UNKF and MULT come first. Parents written as NA in
// the pedigree show up here as P12 and 99, and P12 and P99 get records of their own.
TEST_F(Export, RavlenFilesHoldEveryRecordInFixedColumns)
{
    ExportRavlen exporter;
    exporter.exportPath = dir_.path().string();
    ASSERT_TRUE(exporter.exportData());
    EXPECT_EQ(file("STUDBOOK.DAT"),
              "WILD  WILD  WILD  UU        A        AT\n"
              "UNK   WILD  WILD  UU        A        AT\n"
              "UNKM  WILD  WILD  MU        A        AT\n"
              "UNKF  WILD  WILD  FU        A        AT\n"
              "MULT  UNKF  UNKM  UU        A        AT\n"
              "10    WILD  WILD  MW19900401A20100505AT\n"
              "11    WILD  WILD  FW19910615A20080101YT\n"
              "12    WILD  WILD  FW19920120A19910101MT\n"
              "20    11    10    MC19950301A        AT\n"
              "21    11    10    FC19950301M        AT\n"
              "22    12    10    MC19960707U        AT\n"
              "P12   WILD  WILD  MW        A        AT\n"
              "23    12    P12   FC19970202A        AT\n"
              "30    21    20    MC20000101D        AT\n"
              "31    22    21    FC20010505A        AT\n"
              "32    23    22    MC        U        AT\n"
              "33    99    20    FC20020808A        AT\n"
              "34    UNK   20    MC20030303A        AT\n"
              "34    UNK   20    FC20030303A        AT\n"
              "35    23    30    MC19991231A20010203DT\n"
              "36    23    20    FC19970202A19970202AT\n"
              "40    33    30    MC20050601A        AT\n"
              "P99   WILD  WILD  FW        A        AT\n"
              "@\n");
    // The transfer file has two lines per record, one for birth (B) and one for the end (D), plus
    // the closing "@": 2 × 23 + 1 lines.
    const std::string trf = file("STUDBOOK.TRF");
    EXPECT_EQ(std::count(trf.begin(), trf.end(), '\n'), 2 * 23 + 1);
    // Each line is 25 columns wide: a 6-column id, an 8-column date (blank here), the accuracy,
    // the event letter, "0" and 8 spaces. With the newline, two lines take 2 × 26 = 52 characters.
    EXPECT_EQ(trf.substr(0, 52), "WILD          AB0        \nWILD          AD0        \n");

    (void)View.addTaxon("a");
    // With taxon "a" selected, only 10 and 11 remain. 12 belongs to taxon "b", and the generic
    // records are dropped as well.
    ASSERT_TRUE(exporter.exportData());
    EXPECT_EQ(file("STUDBOOK.DAT"),
              "10    WILD  WILD  MW19900401A20100505AT\n"
              "11    WILD  WILD  FW19910615A20080101YT\n"
              "@\n");
    EXPECT_EQ(file("STUDBOOK.TRF"),
              "10    19900401AB0        \n"
              "10    20100505AD0        \n"
              "11    19910615AB0        \n"
              "11    20080101YD0        \n"
              "@\n");

    // "c" is registered as a taxon first. Clearing the choice removes "a", so only "c" is
    // selected, and no animal has it.
    Subspecies.taxa.insert("c");
    View.taxa.clear();
    (void)View.addTaxon("c");
    ASSERT_TRUE(exporter.exportData());
    // With no record to write, both files still exist and hold only the closing "@".
    EXPECT_EQ(file("STUDBOOK.DAT"), "@\n");
    EXPECT_EQ(file("STUDBOOK.TRF"), "@\n");
}

// The model is replaced by two animals with 7-character ids and a 7-character parent. Each of
// these ids is warned about once, in the order it is first written, even though P123456 appears on
// both lines.
TEST_F(Export, RavlenWarnsOnceOfEachIdTooLongForItsColumn)
{
    base_test::resetModel();
    base_test::loadAnimals(R"(
        1234567 P123456 UNKF M 2000-01-01 -
        7654321 P123456 UNKF F 2000-01-01 -
    )");
    // An empty taxon list, as in the fixture's first export, lets every animal through.
    View.taxa.clear();
    // Verbose output is on so the warnings are printed; they arrive on standard output, not on the
    // error stream.
    vek_test::VerboseGuard verbose(true);
    ExportRavlen exporter;
    exporter.exportPath = dir_.path().string();
    bool ok = false;
    const vek_test::Captured got = vek_test::capture([&] { ok = exporter.exportData(); });
    EXPECT_TRUE(ok);
    const char* const tail = " is longer than the 6 columns of the Ravlen files; the rest of its lines is shifted\n";
    EXPECT_EQ(got.out, std::string("Warning: id \"1234567\"") + tail + "Warning: id \"P123456\"" + tail +
                           "Warning: id \"7654321\"" + tail);
    const std::string dat = file("STUDBOOK.DAT");
    // The id is written unpadded, so every later column moves right by one and the dam column
    // begins directly after "1234567".
    EXPECT_NE(dat.find("1234567UNKF  P123456MC20000101A        AT\n"), std::string::npos) << dat;
    // On the end line, the 7-character id is followed by the 8 blank date columns.
    EXPECT_NE(file("STUDBOOK.TRF").find("1234567        AD0        \n"), std::string::npos);
}

// The Ravlen codes: anything that is not male or female becomes U, week and month both map to M,
// and range, unknown and ACCURACY_ALL give U.
TEST(RavlenCodes, OneLetterEach)
{
    struct Case {
        std::string got;
        const char* expected;
    };
    const Case cases[] = {
        {ExportRavlen::convertSex(SEX_MALE), "M"},
        {ExportRavlen::convertSex(SEX_FEMALE), "F"},
        {ExportRavlen::convertSex(SEX_HERMAPHRODITE), "U"},
        {ExportRavlen::convertSex(SEX_ALL), "U"},
        {ExportRavlen::convertOrigin(ORIGIN_CAPTIVE), "C"},
        {ExportRavlen::convertOrigin(ORIGIN_WILD), "W"},
        {ExportRavlen::convertOrigin(ORIGIN_UNKNOWN), "U"},
        {ExportRavlen::convertAccuracy(ACCURACY_ACCURATE), "A"},
        {ExportRavlen::convertAccuracy(ACCURACY_DAY), "D"},
        {ExportRavlen::convertAccuracy(ACCURACY_WEEK), "M"},
        {ExportRavlen::convertAccuracy(ACCURACY_MONTH), "M"},
        {ExportRavlen::convertAccuracy(ACCURACY_YEAR), "Y"},
        {ExportRavlen::convertAccuracy(ACCURACY_RANGE), "U"},
        {ExportRavlen::convertAccuracy(ACCURACY_UNKNOWN), "U"},
        {ExportRavlen::convertAccuracy(ACCURACY_ALL), "U"},
    };
    // The cases carry no labels, so the index identifies a failing row.
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(cases[i].got, cases[i].expected) << "row " << i;
}

// Two ways to fail, each printing an error and returning false: a folder that does not exist, and
// an empty model. The error names the first file each exporter would write, and STUDBOOK.DAT is
// the one named for Ravlen.
TEST_F(Export, RefusalsSayWhyAndWriteNothing)
{
    ExportField field;
    ExportPedigree pedigree;
    ExportRavlen ravlen;
    const std::string missing = dir_.file("no/such/folder");
    // All three exporters share the Analysis base, which holds exportPath.
    for (Analysis* exporter : std::initializer_list<Analysis*>{&field, &pedigree, &ravlen})
        exporter->exportPath = missing;
    expectRefusal([&] { return field.exportToR(); },
                  "ERROR: cannot write \"" + missing + "/animal_data.csv\": No such file or directory\n");
    expectRefusal([&] { return pedigree.exportToR(); },
                  "ERROR: cannot write \"" + missing + "/pedigree.csv\": No such file or directory\n");
    expectRefusal([&] { return ravlen.exportData(); },
                  "ERROR: cannot write \"" + missing + "/STUDBOOK.DAT\": No such file or directory\n");

    // After the model is emptied, the existing folder is used, so only the missing animals can
    // cause the refusal.
    base_test::resetModel();
    for (Analysis* exporter : std::initializer_list<Analysis*>{&field, &pedigree, &ravlen})
        exporter->exportPath = dir_.path().string();
    expectRefusal([&] { return field.exportToR(); }, "ERROR: No animals in list\n");
    expectRefusal([&] { return pedigree.exportToR(); }, "ERROR: No animals in list\n");
    expectRefusal([&] { return ravlen.exportData(); }, "ERROR: No animals in list\n");
    // No refusal leaves a file, partial or empty, behind in the folder.
    EXPECT_TRUE(std::filesystem::is_empty(dir_.path()));
    // reportFileName gives the stem of the file each exporter writes, without its extension.
    EXPECT_EQ(field.reportFileName(), "animal_data");
    EXPECT_EQ(pedigree.reportFileName(), "pedigree");
    EXPECT_EQ(ravlen.reportFileName(), "STUDBOOK");
}
