// Reading reports back: a table of hand-written fecundity and mortality
// reports merged into one life table, texts cut at the parser's 8,192-byte
// blocks, the age distribution reader, the refusals of a report that cannot
// be read, the read-back names, and the reports the fecundity, mortality
// and age distribution analyses actually write, read back.
#include "demography/vekagedist.h"
#include "demography/vekfecundity.h"
#include "demography/veklifetable.h"
#include "demography/vekleslie.h"
#include "demography/vekmortality.h"
#include "demography/vekreadback.h"

#include "agetable_test_support.h"
#include "lifetable_test_support.h"
#include "support/console_checks.h"
#include "support/xml_blocks.h"
#include "udf/jx_strings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <tuple>
#include <limits>
#include <string>
#include <vector>

namespace {

using lifetable_test::ratesReport;
using lifetable_test::read_row;
using lifetable_test::report_row;

// Checks that hand-written and analysis-written demography reports are read back correctly.
// Fecundity and mortality reports are merged row by row into one life table, the age distribution
// reader collects counts, and unreadable files are refused. Most tests write a document into the
// fixture's directory and call a read method on a fresh reader, so no state carries over between
// cases. The block-size passes re-read every case with the parser handing over one byte at a time,
// so a value split across chunks must still be read whole. The round-trip test runs the real
// analyses, writes their reports and compares what is read back with the values held in memory,
// rounded as the writer prints them.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Rows give a label, the number at risk and the MX text. The labels "0" to "4" become the row
// labels of every merged table built on this report.
const std::vector<report_row> kFiveFecundity = {
    {"0", "10", "0.000"}, {"1", "12", "0.500"}, {"2", "8", "0.750"}, {"3", "4", "0.250"}, {"4", "2", "0.000"}};

// Builds n mortality rows whose values follow from their index. For example, i = 3 gives label
// "m3", 23 at risk and QX text "0.13". Only n up to 7 is used, so each rate text stays two
// decimals.
std::vector<report_row> mortalityRows(int n)
{
    std::vector<report_row> out;
    for (int i = 0; i < n; ++i)
        out.push_back({"m" + std::to_string(i), std::to_string(20 + i), "0.1" + std::to_string(i)});
    return out;
}

struct readback_case {
    const char* label;
    std::string fecundity;            // the fecundity report
    std::string mortality;            // the mortality report; "" reads none
    // Each expected row holds the label, fecundity at risk, MX, mortality at risk and QX, in that
    // order, as the case expectations below show.
    std::vector<read_row> expected;   // the merged rows
    // The class widths expected after reading. A report without CLASS_WIDTH, or no mortality
    // report at all, leaves 0.
    double fecundityWidth, mortalityWidth;
};

// The expectations spell out the merge rule. Mortality rows fill the matching rows by position and
// never replace a fecundity label. Extra mortality rows are appended with their own labels and
// zero fecundity. Rows past the end of a shorter mortality report keep zero mortality.
std::vector<readback_case> cases()
{
    const std::vector<read_row> fiveOnly = {
        {"0", 10, 0, 0, 0}, {"1", 12, 0.5, 0, 0}, {"2", 8, 0.75, 0, 0}, {"3", 4, 0.25, 0, 0}, {"4", 2, 0, 0, 0}};
    return {
        {"five fecundity groups", ratesReport("MX", "365.25", kFiveFecundity), "", fiveOnly, 365.25, 0},
        {"seven mortality groups over five: labels and mx of the first kept, two appended",
         ratesReport("MX", "365.25", kFiveFecundity), ratesReport("QX", "365.25", mortalityRows(7)),
         {{"0", 10, 0, 20, 0.10}, {"1", 12, 0.5, 21, 0.11}, {"2", 8, 0.75, 22, 0.12}, {"3", 4, 0.25, 23, 0.13},
          {"4", 2, 0, 24, 0.14}, {"m5", 0, 0, 25, 0.15}, {"m6", 0, 0, 26, 0.16}},
         365.25, 365.25},
        {"three mortality groups into five", ratesReport("MX", "7", kFiveFecundity),
         ratesReport("QX", "7.00", mortalityRows(3)),
         {{"0", 10, 0, 20, 0.10}, {"1", 12, 0.5, 21, 0.11}, {"2", 8, 0.75, 22, 0.12}, {"3", 4, 0.25, 0, 0},
          {"4", 2, 0, 0, 0}},
         7, 7},
        {"no CLASS_WIDTH (stages)", ratesReport("MX", "", {{"juvenile", "3", "0.1"}}),
         ratesReport("QX", "", {{"adult", "5", "0.2"}}), {{"juvenile", 3, 0.1, 5, 0.2}}, 0, 0},
        {"letters in MX and QX read 0, a number before letters reads",
         ratesReport("MX", "1", {{"0", "1", "abc"}, {"1", "1", "0.5abc"}}),
         ratesReport("QX", "1", {{"0", "1", "x0.3"}, {"1", "1", "-"}}),
         {{"0", 1, 0, 1, 0}, {"1", 1, 0.5, 1, 0}}, 1, 1},
        {"blanks before AT_RISK; words and nothing at risk read 0",
         ratesReport("MX", "1", {{"0", "   12", "0.1"}, {"1", "\n\t 7.5 ", "0.1"}, {"2", "many", "0.1"}, {"3", "", "0.1"}}),
         "", {{"0", 12, 0.1, 0, 0}, {"1", 7.5, 0.1, 0, 0}, {"2", 0, 0.1, 0, 0}, {"3", 0, 0.1, 0, 0}}, 1, 0},
        {"nan texts, as the writer gives them, read NaN",
         ratesReport("MX", "nan", {{"0", "nan", "nan"}, {"1", "4", "inf"}}),
         ratesReport("QX", "nan", {{"0", "2", "NaN"}}),
         {{"0", kNaN, kNaN, 2, kNaN}, {"1", 4, std::numeric_limits<double>::infinity(), 0, 0}}, kNaN, kNaN},
        {"a label with a character reference and blanks in it, leading blanks dropped",
         ratesReport("MX", "1", {{"  young &amp; old ", "1", "0.2"}}), "", {{"young & old ", 1, 0.2, 0, 0}}, 1, 0},
        {"a group without elements, an element given twice, a width at the end",
         "<ANALYSIS><RESULTS><GROUP></GROUP><GROUP><ID>a</ID><MX>0.1</MX><MX>0.3</MX><ID>b</ID></GROUP>"
         "</RESULTS><CLASS_WIDTH>2</CLASS_WIDTH><CLASS_WIDTH>3</CLASS_WIDTH></ANALYSIS>",
         "", {{"", 0, 0, 0, 0}, {"b", 0, 0.3, 0, 0}}, 3, 0},
        {"attributes, case and the MEAN are never read",
         "<ANALYSIS><GROUP ID=\"x\" MX=\"5\"><id>y</id><mx>0.9</mx><MEAN>0.7</MEAN><AT_RISK>1</AT_RISK></GROUP>"
         "</ANALYSIS>",
         "", {{"", 1, 0, 0, 0}}, 0, 0},
    };
}

// The fixture base supplies `dir`, which the tests use for every file they write and read.
class ReadBack : public demography_test::DemographyTest {};

// Each case also from blocks of one byte: a value is never cut to the piece
// after a block's end.
TEST_F(ReadBack, FecundityAndMortalityMergedByPosition)
{
    // Both passes run every case: first with the usual 8192-byte blocks, then with blocks of one
    // byte, so each text reaches the reader in pieces.
    for (const std::size_t block : {8192U, 1U})
    for (const readback_case& c : cases()) {
        // The guard is created before the file is written and read, so the read in this iteration
        // uses this pass's block size.
        const vek_test::XmlBlocks blocks(block);
        vek_test::writeFile(dir.file("f.xml"), c.fecundity);
        vek::LifeTable table;
        // ASSERT stops the whole test here, because nothing after it means anything if the
        // fecundity file was not read.
        ASSERT_TRUE(table.readFecundityFile(dir.file("f.xml"))) << c.label;
        // An empty mortality text skips the second read, so the mortality columns and width keep
        // their zero start values.
        if (!c.mortality.empty()) {
            vek_test::writeFile(dir.file("m.xml"), c.mortality);
            ASSERT_TRUE(table.readMortalityFile(dir.file("m.xml"))) << c.label;
            EXPECT_EQ(table.mortalityFile, dir.file("m.xml")) << c.label;
        }
        lifetable_test::expectRows(table.table, c.expected, c.label);
        EXPECT_TRUE(lifetable_test::same(table.fecundityClassWidth, c.fecundityWidth)) << c.label;
        EXPECT_TRUE(lifetable_test::same(table.mortalityClassWidth, c.mortalityWidth)) << c.label;
        EXPECT_EQ(table.fecundityFile, dir.file("f.xml")) << c.label;
    }
}

// A fecundity reader that counts the pieces the parser hands over.
class PieceCounter : public vek::ReadFecundity {
public:
    // Counts one piece per call made while the current element is the watched one. It then
    // forwards to the base reader so the row is still built and can be checked.
    void OnCharacterData(const char* text, int length) override
    {
        if (element == watched)
            ++pieces;
        ReadFecundity::OnCharacterData(text, length);
    }
    std::string watched;  // the element whose pieces count
    int pieces = 0;
};

// A document whose text `value` of element `name` starts `before` bytes
// ahead of the parser's first block boundary; a comment fills the room.
std::string straddling(const std::string& head, const std::string& name, const std::string& value,
                       const std::string& tail, std::size_t before)
{
    // The filler sits inside an XML comment, so it moves the watched text to the wanted offset
    // without adding data to the report.
    const std::string start = "<?xml version=\"1.0\"?>\n<ANALYSIS>" + head + "<!--";
    const std::string open = "-->" + std::string("<") + name + ">";
    // Places the first byte of `value` at offset 8192 - before. For example, with before = 2,
    // "0.375" starts at 8190, so "0." ends the first block and "375" begins the second. This
    // subtraction assumes the head and the other markup fit in the first block.
    const std::size_t fill = 8192 - before - start.size() - open.size();
    return start + std::string(fill, 'x') + open + value + "</" + name + ">" + tail + "</ANALYSIS>\n";
}

TEST_F(ReadBack, TextCutAtTheBlockBoundaryIsReadWhole)
{
    // MX "0.375" cut after "0.", then the ID "juvenile" cut after "juv".
    const std::string mx = straddling("<GROUP><ID>1</ID>", "MX", "0.375", "</GROUP>", 2);
    // Confirms that the text really straddles the boundary, so the test cannot pass just because
    // the layout shifted.
    ASSERT_EQ(mx.substr(8190, 2), "0.");
    // With before = 3, "juv" ends the first block and "enited" is not split wrongly: the rest,
    // "enile", opens the second.
    const std::string id = straddling("<GROUP><MX>0.5</MX>", "ID", "juvenile", "</GROUP>", 3);
    // Each tuple gives the document, the element to watch and the single row it must produce.
    for (const auto& [document, label, expected] :
         {std::tuple{mx, "MX", read_row{"1", 0, 0.375, 0, 0}}, std::tuple{id, "ID", read_row{"juvenile", 0, 0.5, 0, 0}}}) {
        vek_test::writeFile(dir.file("cut.xml"), document);
        jx_lib::ReadXml<PieceCounter> reader;
        reader.setFileName(dir.file("cut.xml"));
        reader.event->watched = label;
        ASSERT_TRUE(reader.parseFile()) << label;
        // One call for a text that spans two blocks shows the pieces are joined before they reach
        // the handler.
        EXPECT_EQ(reader.event->pieces, 1) << label << ": the parser hands the text over whole";
        std::vector<vek::life_table> table;
        reader.event->exportData(table);
        lifetable_test::expectRows(table, {expected}, label);
    }

    // A count cut in two stays one count.
    vek_test::writeFile(dir.file("age.xml"), straddling("<COUNT>4</COUNT>", "COUNT", "12.5", "<COUNT>3</COUNT>", 2));
    vek::LeslieMatrix leslie;
    ASSERT_TRUE(leslie.readAgeFile(dir.file("age.xml")));
    ASSERT_EQ(leslie.population.size(), 1u);
    // Three counts in file order: 4, then 12.5 read whole, then 3.
    EXPECT_EQ(leslie.population[0], (std::vector<double>{4, 12.5, 3}));
}

TEST_F(ReadBack, AgeDistributionCounts)
{
    struct age_case {
        const char* label;
        std::string document;
        std::vector<double> counts;
        double width;
    };
    // In the second case the empty third count adds no entry, which is why only two counts are
    // expected.
    const age_case ageCases[] = {
        {"ten classes in class order",
         lifetable_test::ageReport("365.25", {"1.0", "2.0", "0.5", "0.0", "3.0", "4.0", "5.0", "6.0", "7.0", "8.0"}),
         {1, 2, 0.5, 0, 3, 4, 5, 6, 7, 8}, 365.25},
        {"a count that is no number reads 0, blanks before one are dropped",
         lifetable_test::ageReport("30.60", {"some", "  6", ""}), {0, 6}, 30.6},
        {"stages: no CLASS_WIDTH", "<ANALYSIS><GROUP><ID>adult</ID><COUNT>2.5</COUNT></GROUP></ANALYSIS>", {2.5}, 0},
    };
    for (const std::size_t block : {8192U, 1U})
    for (const age_case& c : ageCases) {
        const vek_test::XmlBlocks blocks(block);
        vek_test::writeFile(dir.file("age.xml"), c.document);
        jx_lib::ReadXml<vek::ReadAgeDistribution> reader;
        reader.setFileName(dir.file("age.xml"));
        ASSERT_TRUE(reader.parseFile()) << c.label;
        // The sentinel 99 shows that exportData appends to the vector rather than replacing it. If
        // it replaced the contents, erasing the first element would drop a real count.
        std::vector<double> counts = {99};
        reader.event->exportData(counts);
        counts.erase(counts.begin());
        EXPECT_EQ(counts, c.counts) << c.label;
        EXPECT_EQ(reader.event->classWidth, c.width) << c.label;
    }
}

// A report that cannot be read stops the reading with one line and leaves
// the table as it was.
TEST_F(ReadBack, ReportsThatCannotBeRead)
{
    // The second GROUP and its ID are never closed before </ANALYSIS>, so parsing fails after one
    // complete group has been seen.
    vek_test::writeFile(dir.file("broken.xml"), "<ANALYSIS><GROUP><ID>0</ID><MX>0.5</MX></GROUP><GROUP>\n<ID>1</ANALYSIS>");
    const std::string missing = dir.file("fecundity-female.xml");
    vek::LeslieMatrix leslie;
    // An empty file name is refused with the same message, just with nothing after "Cannot open ".
    vek_test::expectRefusal([&] { return leslie.readFecundityFile(""); }, "ERROR: Cannot open \n");
    vek_test::expectRefusal([&] { return leslie.readFecundityFile(missing); }, "ERROR: Cannot open " + missing + "\n");
    vek_test::expectRefusal([&] { return leslie.readMortalityFile(missing); }, "ERROR: Cannot open " + missing + "\n");
    vek_test::expectRefusal([&] { return leslie.readAgeFile(missing); }, "ERROR: Cannot open " + missing + "\n");
    // The fecundity and age readers both get the broken file, with verbose output on, to show that
    // each refusal prints exactly one line naming the file.
    for (const auto& read : {std::function<bool()>([&] { return leslie.readFecundityFile(dir.file("broken.xml")); }),
                             std::function<bool()>([&] { return leslie.readAgeFile(dir.file("broken.xml")); })}) {
        vek_test::VerboseGuard verbose(true);
        bool ok = true;
        const vek_test::Captured got = vek_test::capture([&] { ok = read(); });
        EXPECT_FALSE(ok);
        EXPECT_NE(got.err.find(dir.file("broken.xml")), std::string::npos) << got.err;
        EXPECT_EQ(std::count(got.err.begin(), got.err.end(), '\n'), 1) << got.err;
    }
    // Neither a refused open nor a failed parse leaves rows, counts or a remembered file name
    // behind.
    EXPECT_TRUE(leslie.table.empty());
    EXPECT_TRUE(leslie.population.empty());
    EXPECT_EQ(leslie.fecundityFile, "");
    EXPECT_EQ(leslie.ageFile, "");

    // "~" is the home folder; the name is kept as given.
    vek_test::writeFile((vek_test::homeDir() / "fecundity-home.xml").string(), ratesReport("MX", "1", kFiveFecundity));
    vek::LifeTable table;
    // The name read is expanded to the home folder, but the stored fecundity file name stays as
    // written, with its tilde.
    ASSERT_TRUE(table.readFecundityFile("~/fecundity-home.xml"));
    EXPECT_EQ(table.table.size(), 5u);
    EXPECT_EQ(table.fecundityFile, "~/fecundity-home.xml");
}

TEST_F(ReadBack, NamesOfTheReportsReadBack)
{
    vek::View.sex = vek::SEX_FEMALE;
    vek::View.monitorDate = demography_test::jdn("2019-03-05");
    // A read-back name joins the folder, the kind of report and the view's sex, with a .xml
    // ending.
    EXPECT_EQ(vek::readBackName("/r", "fecundity"), "/r/fecundity-female.xml");
    EXPECT_EQ(vek::readBackName("/r", "mortality"), "/r/mortality-female.xml");
    EXPECT_EQ(vek::readBackName("/r", "census"), "/r/census-female.xml");
    // The age name also carries the monitor date as eight digits. SEX_ALL is written as "all".
    EXPECT_EQ(vek::ageReadBackName("/r"), "/r/age-20190305-female.xml");
    vek::View.sex = vek::SEX_ALL;
    EXPECT_EQ(vek::ageReadBackName("/r"), "/r/age-20190305-all.xml");
}

// The reports the analyses write, read back under the names they are
// looked for: labels, animals at risk (written whole) and the observed
// rates (3 decimals), not the bootstrap means; the age distribution's
// counts (1 decimal).
class RoundTrip : public demography_test::DemographyTest {
protected:
    void SetUp() override
    {
        // The base SetUp runs first so the fixture population and random source are set up on top
        // of a prepared environment.
        DemographyTest::SetUp();
        agetable_test::useFixture(vek::SEX_FEMALE);
        agetable_test::alternationStartsMale();
        jx_lib::Random.initialize();
    }

    template <typename Table>
    void folders(Table& table)
    {
        // Reports and exports both go to the test directory, which is where the read-back names
        // then point.
        table.reportPath = dir.path().string();
        table.exportPath = dir.path().string();
        table.reportWriter.styleSheetPath = "/xsl";
    }

    static double asWritten(double value, int decimals)
    {
        // Rounds a value through the same text conversion the report writer uses and parses it
        // back. The expected values then match the report's text, not the double held in memory.
        return std::stod(jx_lib::realToString(value, decimals));
    }
};

TEST_F(RoundTrip, ReportsOfTheAnalysesReadBack)
{
    // Prorating is switched on both in the view and on the fecundity table.
    vek::View.prorating = true;
    vek::FecundityTable fecundity;
    folders(fecundity);
    fecundity.prorating = true;
    fecundity.resamples = 20;
    ASSERT_TRUE(fecundity.initialize());
    vek::MortalityTable mortality;
    folders(mortality);
    mortality.resamples = 20;
    ASSERT_TRUE(mortality.initialize());
    // The mortality cohort is built after initialize and before analyse.
    ASSERT_TRUE(mortality.createCohort());
    vek_test::capture([&] {
        ASSERT_TRUE(fecundity.analyse());
        ASSERT_TRUE(mortality.analyse());
        fecundity.report();
        mortality.report();
    });

    vek::LifeTable table;
    ASSERT_TRUE(table.readFecundityFile(vek::readBackName(dir.path().string(), "fecundity")));
    ASSERT_TRUE(table.readMortalityFile(vek::readBackName(dir.path().string(), "mortality")));
    // Both reports written for this fixture carry a class width of 100.
    EXPECT_EQ(table.fecundityClassWidth, 100);
    EXPECT_EQ(table.mortalityClassWidth, 100);
    std::vector<read_row> expected;
    for (std::size_t i = 0; i < 5; ++i) {
        const vek::fecundity& f = fecundity.observedFecundity.at(i);
        const vek::mortality& m = mortality.observedMortality.at(i);
        // The at-risk numbers are compared whole and the rates at three decimals, matching the
        // precision the report text carries.
        expected.push_back({f.id, asWritten(f.atRisk, 0), asWritten(f.mx, 3), asWritten(m.atRisk, 0), asWritten(m.qx, 3)});
    }
    // Exactly five mortality groups, so the five compared rows cover the whole table with nothing
    // appended.
    ASSERT_EQ(mortality.observedMortality.size(), 5u);
    lifetable_test::expectRows(table.table, expected, "fixture");
    // The bootstrap ran, so MEAN differs from MX somewhere: MX was read.
    bool meanDiffers = false;
    for (const vek::fecundity& f : fecundity.observedFecundity)
        meanDiffers |= f.atRisk > 0 && !std::isnan(f.mean) && asWritten(f.mean, 3) != asWritten(f.mx, 3);
    EXPECT_TRUE(meanDiffers);

    // The monitor date moves 450 days past the fixture's first day, and the age report name is
    // built from that date.
    vek::View.monitorDate = agetable_test::day0() + 450;
    vek::AgeDistribution age;
    folders(age);
    ASSERT_TRUE(age.initialize());
    vek_test::capture([&] {
        ASSERT_TRUE(age.analyse());
        age.report();
    });
    vek::LeslieMatrix leslie;
    ASSERT_TRUE(leslie.readAgeFile(vek::ageReadBackName(dir.path().string())));
    ASSERT_EQ(leslie.population.size(), 1u);
    std::vector<double> counts;
    for (const vek::age_group& group : age.ageClasses)
        counts.push_back(asWritten(group.count, 1));
    // One population vector, holding the counts of every age class at one decimal, in class order.
    EXPECT_EQ(leslie.population[0], counts);
    double total = 0;
    for (double count : counts)
        total += count;
    // A positive total rules out a comparison that passes only because every count is zero.
    EXPECT_GT(total, 0);
}

} // namespace
