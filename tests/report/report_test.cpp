// Tests of the report base: the format and device vocabularies, the page
// size rules, and the default file name of every report kind.
#include "report/csv_report.h"
#include "report/help_viewer.h"
#include "report/html_report.h"
#include "report/report.h"
#include "report/xml_report.h"

#include "report_fixture.h"
#include "support/comma_locale.h"
#include "support/test_home.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <locale>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;
using jx_lib::REPORT_DEVICE;
using jx_lib::REPORT_FORMAT;

// reportFormat accepts only the exact upper-case spellings, with "ASCII_TEXT" as a second text for
// ASCII. Lower case, a leading space, "TEXT" and the empty text all give UNKNOWN. getEnumName
// names the values 0 to 3, and every other value, negative ones included, falls to "UNKNOWN
// FORMAT".
TEST(ReportFormat, NamesAndTexts)
{
    const struct {
        std::string text;
        REPORT_FORMAT format;
    } texts[] = {
        {"ASCII", REPORT_FORMAT::ASCII}, {"ASCII_TEXT", REPORT_FORMAT::ASCII}, {"CSV", REPORT_FORMAT::CSV},
        {"HTML", REPORT_FORMAT::HTML},   {"XML", REPORT_FORMAT::XML},          {"xml", REPORT_FORMAT::UNKNOWN},
        {"TEXT", REPORT_FORMAT::UNKNOWN}, {" XML", REPORT_FORMAT::UNKNOWN},    {"", REPORT_FORMAT::UNKNOWN},
    };
    // Quoting the text in the failure message makes rows like " XML" and "" readable in the test
    // output.
    for (const auto& t : texts)
        EXPECT_EQ(jx_lib::reportFormat(t.text), t.format) << '"' << t.text << '"';

    const struct {
        int value;
        std::string name;
    } names[] = {{0, "ASCII"}, {1, "CSV"}, {2, "HTML"}, {3, "XML"}, {4, "UNKNOWN FORMAT"}, {7, "UNKNOWN FORMAT"},
                 {-1, "UNKNOWN FORMAT"}};
    // The static_cast puts 4, 7 and -1 into the enum, so the fallback branch of getEnumName is
    // checked beyond the listed values.
    for (const auto& n : names)
        EXPECT_EQ(jx_lib::getEnumName(static_cast<REPORT_FORMAT>(n.value)), n.name) << n.value;
}

// The texts and the names differ for FILE. getEnumName gives "REPORT_FILE", but reportDevice reads
// "REPORT_FILE" as UNKNOWN and accepts only "FILE", so a name does not always parse back to its
// device.
TEST(ReportDevice, NamesAndTexts)
{
    const struct {
        std::string text;
        REPORT_DEVICE device;
    } texts[] = {
        {"CONSOLE", REPORT_DEVICE::CONSOLE},    {"FILE", REPORT_DEVICE::FILE},   {"TCP", REPORT_DEVICE::TCP},
        {"REPORT_FILE", REPORT_DEVICE::UNKNOWN}, {"file", REPORT_DEVICE::UNKNOWN}, {"", REPORT_DEVICE::UNKNOWN},
    };
    for (const auto& t : texts)
        EXPECT_EQ(jx_lib::reportDevice(t.text), t.device) << '"' << t.text << '"';

    const struct {
        int value;
        std::string name;
    } names[] = {{0, "CONSOLE"}, {1, "REPORT_FILE"}, {2, "TCP"}, {3, "UNKNOWN DEVICE"}, {9, "UNKNOWN DEVICE"}};
    for (const auto& n : names)
        EXPECT_EQ(jx_lib::getEnumName(static_cast<REPORT_DEVICE>(n.value)), n.name) << n.value;
}

// A plain Report starts in characters at 25 by 80. Each setter returns the old size and stores the
// new one cut to a whole number: setPageHeight(30.7) returns 25 and stores 30.
TEST(Report, PageSizeIsWholeInCharactersAndPixelsOnly)
{
    using jx_lib::Report;
    jx_lib::Report report;
    EXPECT_EQ(report.pageUnit(), Report::CHARACTERS);
    EXPECT_EQ(report.pageHeight(), 25);
    EXPECT_EQ(report.pageWidth(), 80);

    EXPECT_EQ(report.setPageHeight(30.7), 25);
    EXPECT_EQ(report.pageHeight(), 30);
    EXPECT_EQ(report.setPageWidth(99.9), 80);
    EXPECT_EQ(report.pageWidth(), 99);

    // Characters and pixels are truncated toward zero (12.9 gives 12, 600.99 gives 600); inches
    // and centimetres keep their fractions.
    const struct {
        Report::PAGE_UNIT unit;
        double in;
        double out;
    } cases[] = {
        {Report::CHARACTERS, 12.9, 12}, {Report::INCHES, 8.5, 8.5}, {Report::CENTIMETRES, 29.7, 29.7},
        {Report::PIXELS, 600.99, 600},
    };
    // Each pass sets the unit first, so adjustDimension and setPageHeight are both judged in that
    // unit; the height is overwritten on every pass.
    for (const auto& c : cases) {
        report.setPageUnit(c.unit);
        EXPECT_EQ(report.adjustDimension(c.in), c.out) << "unit " << c.unit;
        report.setPageHeight(c.in);
        EXPECT_EQ(report.pageHeight(), c.out) << "unit " << c.unit;
    }

    // Switching to a whole unit rounds the sizes already stored.
    report.setPageUnit(Report::INCHES);
    // In inches 11.69 and 8.27 are stored as given. The switch to PIXELS then cuts them to 11 and
    // 8 with no conversion between units.
    report.setPageHeight(11.69);
    report.setPageWidth(8.27);
    report.setPageUnit(Report::PIXELS);
    EXPECT_EQ(report.pageHeight(), 11);
    EXPECT_EQ(report.pageWidth(), 8);
}

// Both writers are read through Report pointers, so the base accessors must report pixels at 600
// by 800 and an empty title.
TEST(Report, WriterPageDefaults)
{
    const jx_lib::XmlReport xml;
    const jx_lib::HtmlReport html;
    for (const jx_lib::Report* report : {static_cast<const jx_lib::Report*>(&xml), static_cast<const jx_lib::Report*>(&html)}) {
        EXPECT_EQ(report->pageUnit(), jx_lib::Report::PIXELS);
        EXPECT_EQ(report->pageHeight(), 600);
        EXPECT_EQ(report->pageWidth(), 800);
        EXPECT_EQ(report->title, "");
    }
}

// Makes a folder the working folder for the life of the object.
class WorkingFolder {
public:
    // The old folder is saved before the change, and the destructor puts it back. A failed ASSERT
    // that leaves the test early therefore still restores the folder.
    explicit WorkingFolder(const fs::path& folder) : previous_(fs::current_path()) { fs::current_path(folder); }
    ~WorkingFolder() { fs::current_path(previous_); }
    // Copying is deleted so that only one object restores the saved folder.
    WorkingFolder(const WorkingFolder&) = delete;
    WorkingFolder& operator=(const WorkingFolder&) = delete;

private:
    fs::path previous_;
};

// Each report kind has no file name set, so createReportFile must return the working folder joined
// to that kind's default name. The file must then hold exactly "text", with no framing added by
// the writer.
TEST(Report, UnnamedReportsOpenTheirDefaultFileInTheWorkingFolder)
{
    vek_test::TempDir dir;
    const WorkingFolder here(dir.path());
    // The folder is read back from current_path after the switch, so the expected prefix is
    // spelled the way the process reports it.
    const std::string folder = fs::current_path().string();
    const struct {
        const char* file;
        std::function<std::unique_ptr<jx_lib::Report>()> make;
    } kinds[] = {
        {"report.txt", [] { return std::make_unique<jx_lib::Report>(); }},
        {"report.log", [] { return std::make_unique<jx_lib::LogFile>(); }},
        {"report.xml", [] { return std::make_unique<jx_lib::XmlReport>(); }},
        {"report.csv", [] { return std::make_unique<jx_lib::CsvReport>(); }},
        {"report.html", [] { return std::make_unique<jx_lib::HtmlReport>(); }},
        {"help.html", [] { return std::make_unique<jx_lib::ViewHelp>(); }},
    };
    for (const auto& kind : kinds) {
        auto report = kind.make();
        EXPECT_EQ(report->createReportFile(), folder + "/" + kind.file) << kind.file;
        ASSERT_TRUE(report->fileOpen()) << kind.file;
        report->write("text");
        EXPECT_TRUE(report->fileClose()) << kind.file;
        // The file is read through dir.file, which checks that the default name really landed in
        // the temporary folder.
        EXPECT_EQ(vek_test::readFile(dir.file(kind.file)), "text") << kind.file;
    }
}

using vek_test::GlobalLocale;

// The comma locale lives only in the inner block, so it is active while both files are written and
// gone before the comparisons.
TEST(Report, NumbersIgnoreTheProcessLocale)
{
    vek_test::TempDir dir;
    std::string page;
    std::string log;
    {
        const GlobalLocale comma;
        page = report_test::writtenThrough<jx_lib::HtmlReport>(dir.file("page.html"), [](jx_lib::HtmlReport& r) {
            r.border = 1000;
            r.tableWidth = 62.5;
            r.beginTable();
            r.cell("x", 2500);
            r.textHeader("T", 1234);
            r.horzLine(1500, false);
        });
        // Writing straight into fileStream checks that the stream's own locale, and not the global
        // one, decides how numbers look.
        log = report_test::writtenThrough<jx_lib::LogFile>(dir.file("run.log"), [](jx_lib::LogFile& r) {
            r.fileStream << 1234567 << ' ' << 2.5;
        });
    }
    // Under the comma locale the expected bytes still show 1000, 2500, 1234 and 1500 with no
    // grouping and 62.5 with a point.
    EXPECT_EQ(page, "<table border ='1000' style='width:62.5%'>\n"
                    "<td colspan = '2500'>x</td><h1234>T</h1234><hr style='height:1500px'/>\n");
    EXPECT_EQ(log, "1234567 2.5");
}

// The three-argument constructor takes the quote, the separator and the extension, in that order.
TEST(Report, CsvExtensionFromTheSecondConstructor)
{
    const jx_lib::CsvReport tsv('\'', '\t', "tsv");
    EXPECT_EQ(tsv.extension, "tsv");
    EXPECT_EQ(tsv.quote(), '\'');
    EXPECT_EQ(tsv.separator(), '\t');
}

} // namespace
