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

// The pseudo parents, then one animal per non-empty line of the table.
inline void loadStudbook(const std::string& table)
{
    std::istringstream lines(table);
    std::vector<std::string> rows;
    for (std::string line; std::getline(lines, line);)
        if (line.find_first_not_of(" \t") != std::string::npos)
            rows.push_back(line);
    (void)vek::Animals.initialize(rows.size());
    for (const std::string& row : rows)
        vek::Animals.addMaster(animal(row));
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

    frame_test::PinnedToday today;
    vek_test::VerboseGuard quiet{false};
    vek_test::TempDir dir;
};

} // namespace demography_test
