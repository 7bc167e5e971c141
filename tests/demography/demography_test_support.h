// Shared pieces of the demography tests: a fixture with the model, the view
// and the clock put back, a small metapopulation, day numbers from an
// independent calendar (std::chrono), and a studbook written as a table with
// births, ends and events.
#pragma once

#include "base/frame_test_support.h"
#include "base/view_test_support.h"

#include "base/vekanimals.h"
#include "base/vekglobal.h"
#include "base/vekpopulation.h"
#include "base/vekstudbook.h"

#include "support/test_home.h"

#include <chrono>
#include <sstream>
#include <string>
#include <vector>

namespace demography_test {

// Julian day number of a civil date, counted by std::chrono from the Unix
// epoch (day number 2440588), not by the foundation's calendar.
inline unsigned jdn(int y, unsigned m, unsigned d)
{
    const std::chrono::sys_days days{std::chrono::year_month_day{std::chrono::year{y}, std::chrono::month{m},
                                                                 std::chrono::day{d}}};
    return static_cast<unsigned>(days.time_since_epoch().count() + 2440588);
}

// The day number of "YYYY-MM-DD"; "-" is no date (0).
inline unsigned jdn(const std::string& iso)
{
    if (iso == "-")
        return 0;
    return jdn(std::stoi(iso.substr(0, 4)), static_cast<unsigned>(std::stoi(iso.substr(5, 2))),
               static_cast<unsigned>(std::stoi(iso.substr(8, 2))));
}

// "YYYY-MM-DD" of a day number, by std::chrono.
inline std::string iso(unsigned day)
{
    const std::chrono::year_month_day ymd{std::chrono::sys_days{std::chrono::days{static_cast<int>(day) - 2440588}}};
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(ymd.year()),
                  static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()));
    return text;
}

// Two regions with sites:  Europe (1): Zoo A (1.1), Zoo B (1.2);  Asia (2): Zoo C (2.1).
inline void buildSites()
{
    vek::MetaPop.addLevel("REGION");
    vek::MetaPop.addLevel("SITE");
    vek::MetaPop.addMember("1", "Europe");
    vek::MetaPop.addMember("2", "Asia");
    vek::MetaPop.addMember("1.1", "Zoo A");
    vek::MetaPop.addMember("1.2", "Zoo B");
    vek::MetaPop.addMember("2.1", "Zoo C");
}

inline vek::MOVE_TYPE moveType(const std::string& code)
{
    if (code == vek::SPARKS_ARRIVAL)
        return vek::MOVE_ARRIVAL;
    if (code == vek::SPARKS_WILDIMPORT)
        return vek::MOVE_FROM_WILD;
    if (code == vek::SPARKS_RELEASED)
        return vek::MOVE_RELEASED;
    ADD_FAILURE() << "no event code " << code;
    return vek::MOVE_NONE;
}

// One animal from a row: id, sex (M, F, U), origin (W, C, U), birth date,
// birth site, end date ("-" alive), end (D died, L lost, "-"), and its events
// ("-" or date:code:site joined by ",", codes AS arrival, AB from the wild,
// BI released). The end happens at the last site the animal was at.
inline vek::master_data animal(const std::string& row)
{
    std::istringstream fields(row);
    std::string id, sex, origin, birth, site, end, endKind, moves;
    fields >> id >> sex >> origin >> birth >> site >> end >> endKind >> moves;
    vek::master_data r{};
    vek::initializeMaster(r);
    r.id = id;
    r.sire = "WILD";
    r.dam = "WILD";
    r.sex = sex == "M" ? vek::SEX_MALE : sex == "F" ? vek::SEX_FEMALE : vek::SEX_UNKNOWN;
    r.origin = origin == "W" ? vek::ORIGIN_WILD : origin == "C" ? vek::ORIGIN_CAPTIVE : vek::ORIGIN_UNKNOWN;
    r.birth.date = jdn(birth);
    r.birth.location = view_test::deme(site);
    std::int64_t at = r.birth.location;
    if (moves != "-" && !moves.empty()) {
        std::istringstream list(moves);
        for (std::string move; std::getline(list, move, ',');) {
            vek::move_data m;
            m.date = jdn(move.substr(0, 10));
            const std::size_t colon = move.find(':', 11);
            m.type = moveType(move.substr(11, colon - 11));
            m.location = view_test::deme(move.substr(colon + 1));
            at = m.location;
            r.moves.push_back(m);
        }
    }
    r.death.date = jdn(end);
    r.death.location = r.death.date ? at : 0;
    r.death.type = endKind == "L" ? vek::MOVE_LOST : vek::MOVE_DEATH;
    return r;
}

// The pseudo parents, then one animal per non-empty line of the table, each
// line read by `read` (a function of the row giving a master_data).
template <typename Read>
void loadRows(const std::string& table, Read read)
{
    std::istringstream lines(table);
    std::vector<std::string> rows;
    for (std::string line; std::getline(lines, line);)
        if (line.find_first_not_of(" \t") != std::string::npos)
            rows.push_back(line);
    (void)vek::Animals.initialize(rows.size());
    for (const std::string& row : rows)
        vek::Animals.addMaster(read(row));
}

// The pseudo parents, then one animal per non-empty line of the table.
inline void loadStudbook(const std::string& table)
{
    loadRows(table, [](const std::string& row) { return animal(row); });
}

// The studbook the report tests describe: "lions", data from 1990-01-01
// to the given day.
inline void describeBook(const std::string& lastDate)
{
    vek::Book.name = "lions";
    vek::Book.format = "SPARKS";
    vek::Book.dbSystem = "SQLITE3";
    vek::Book.initDate = jdn("1990-01-01");
    vek::Book.lastDate = jdn(lastDate);
}

// The head of a report of the book of describeBook, up to the PROJECT
// block's end (the date pinned); no stylesheet instruction for "".
inline std::string reportHead(const std::string& styleSheet, const std::string& title, const std::string& lastDate)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n" +
           (styleSheet.empty() ? std::string() : "<?xml-stylesheet type=\"text/xsl\" href=\"/xsl/" + styleSheet + "\"?>\n") +
           "<ANALYSIS>\n"
           "  <TITLE describe=\"Report title\">" + title + "</TITLE>\n"
           "  <PROJECT>\n"
           "    <DATE describe=\"Date of analysis\">2019-03-05</DATE>\n"
           "    <STUDBOOK describe=\"Studbook\">lions</STUDBOOK>\n"
           "    <FORMAT describe=\"Studbook format\">SPARKS</FORMAT>\n"
           "    <DB_SYSTEM describe=\"Name of database system\">SQLITE3</DB_SYSTEM>\n"
           "    <INIT_DATE describe=\"First date of data recorded\">1990-01-01</INIT_DATE>\n"
           "    <LAST_DATE describe=\"Date of update\">" + lastDate + "</LAST_DATE>\n"
           "  </PROJECT>\n";
}

// The footer of a report with its time masked, and the end of the report.
inline std::string reportFoot()
{
    return "  <FOOTER>\n"
           "    <TIMEUSED describe=\"Time used\">#</TIMEUSED>\n"
           "    <COPYRIGHT describe=\"Report generator\">Report generated by VEK v1.0</COPYRIGHT>\n"
           "  </FOOTER>\n"
           "</ANALYSIS>\n";
}

// One comment line of a data file: "# ", the label padded to 30, ": ", the value.
inline std::string comment(const std::string& label, const std::string& value)
{
    return "# " + label + std::string(30 - label.size(), ' ') + ": " + value + "\n";
}

// The whole report of a census-type analysis around its GROUP lines, for
// the book of describeBook and the default view from 2000-01-01 to `end`
// with the region Europe chosen (the report's date pinned, its time masked).
inline std::string censusTypeReport(const std::string& styleSheet, const std::string& title,
                                    const std::string& lastDate, const std::string& end, int records,
                                    const std::string& groups)
{
    return reportHead(styleSheet, title, lastDate) +
           "  <VIEW system=\"system\">\n"
           "    <FILTER set=\"Filter ID\">0</FILTER>\n"
           "    <FILTER set=\"Subspecies\">all</FILTER>\n"
           "    <FILTER set=\"Sex\">all</FILTER>\n"
           "    <FILTER set=\"Events\">all</FILTER>\n"
           "    <FILTER set=\"Start date\">2000-01-01</FILTER>\n"
           "    <FILTER set=\"End date\">" + end + "</FILTER>\n"
           "    <FILTER set=\"Census interval\">annual</FILTER>\n"
           "    <FILTER set=\"Census day\">1</FILTER>\n"
           "    <FILTER set=\"Census month\">1</FILTER>\n"
           "    <FILTER set=\"Birth date accuracy\">all dates</FILTER>\n"
           "    <FILTER set=\"Death date accuracy\">all dates</FILTER>\n"
           "    <FILTER set=\"Event date accuracy\">all dates</FILTER>\n"
           "    <FILTER set=\"Origin\">captive-born</FILTER>\n"
           "    <FILTER set=\"Rearing\">all</FILTER>\n"
           "    <FILTER set=\"Include neonates\">true</FILTER>\n"
           "    <FILTER set=\"Include stillbirths\">true</FILTER>\n"
           "    <FILTER set=\"Population view\">Europe </FILTER>\n"
           "  </VIEW>\n"
           "  <VIEW user-fields=\"system\">\n"
           "  </VIEW>\n"
           "  <RECORDS>" + std::to_string(records) + "</RECORDS>\n"
           "  <RESULTS group_name=\"Census date\">\n" + groups +
           "  </RESULTS>\n" + reportFoot();
}

// Model, view, verbose flag, clock and date format put back around each
// test; dates without their time; a folder for reports and exports.
class DemographyTest : public view_test::ViewTest {
protected:
    void SetUp() override
    {
        ViewTest::SetUp();
        jx_lib::setUseTime(false);
        buildSites();
        resetView();  // selects the sites just added
    }

    // Sets the folders as the engine does (reports and exports into `dir`,
    // stylesheets in "/xsl"), then initializes and analyses quietly.
    template <typename Analysis>
    void run(Analysis& analysis)
    {
        analysis.reportPath = dir.path().string();
        analysis.exportPath = dir.path().string();
        analysis.reportWriter.styleSheetPath = "/xsl";
        ASSERT_TRUE(analysis.initialize());
        vek_test::capture([&] { ASSERT_TRUE(analysis.analyse()); });
    }

    frame_test::PinnedToday today;
    vek_test::VerboseGuard quiet{false};
    vek_test::TempDir dir;
};

} // namespace demography_test
