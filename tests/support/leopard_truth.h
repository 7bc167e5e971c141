// What the census and the event counts of the generated studbook LEOPARD
// must report, worked out from the generator's truth file
// (tests/data/sparks/LEOPARD.truth.tsv: the animals with their sex, origin,
// birth and end, and every event of MOVES.DBF). A loaded studbook's view
// holds the whole population: every site, one the reference database does
// not know (in no region) included, but not the pseudo sites. Dates
// stay ISO texts, whose order is the calendar's; day counts come from
// std::chrono, so nothing here uses the program's own date or studbook code.
#pragma once

#include <chrono>
#include <cstdint>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

namespace vek_test {

struct TruthEvent {
    std::string code;  // SPARKS event code: AA, AB, AS, BA, DO, 2I, 2O ...
    std::string date;  // ISO date
    std::string site;  // mnemonic of the site, or of the programme for 2I/2O
    bool lost = false; // lost to follow-up after it (rdate_est U)
};

struct TruthAnimal {
    std::string id;
    char sex = 'U';        // M, F or U
    char origin = '1';     // birth type: 1 captive-born, 2 wild-born
    std::string birth;     // ISO birth date
    std::string birthSite; // site of the birth, or of the capture from the wild
    std::string end;       // alive, death or ltf
    std::string endDate;   // ISO date of the death or of the loss; "" while alive
    std::string endSite;   // site of the death or of the loss
    std::vector<TruthEvent> events;  // in the order of MOVES.DBF
};

// The animals of the truth file with their events.
inline std::vector<TruthAnimal> leopardTruth()
{
    std::vector<TruthAnimal> animals;
    std::map<std::string, std::size_t> byId;
    std::ifstream in(std::string(VEK_SOURCE_DIR) + "/tests/data/sparks/LEOPARD.truth.tsv");
    std::string line;
    while (std::getline(in, line)) {
        std::vector<std::string> f;
        std::size_t start = 0;
        for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
            f.push_back(line.substr(start, tab - start));
        f.push_back(line.substr(start));
        if (f[0] == "animal") {
            byId[f[1]] = animals.size();
            animals.push_back({f[1], f[2][0], f[7][0], f[5], f[8], f[9], f[10], f[11], {}});
        } else if (f[0] == "event") {
            animals[byId.at(f[1])].events.push_back({f[2], f[3], f[5], f[6] == "U"});
        }
    }
    return animals;
}

// Whether an animal at the site is in the whole population: every site but
// the pseudo sites WILD and UNKNOWN, a site in no region included.
inline bool inWorld(const std::string& site) { return !site.empty() && site != "WILD" && site != "UNKNOWN"; }

// Where the animal is on the date: its birth site, then the site of each
// arrival or capture on or before the date.
inline std::string siteOn(const TruthAnimal& a, const std::string& date)
{
    std::string site = a.birthSite;
    for (const TruthEvent& e : a.events)
        if ((e.code == "AS" || e.code == "AB") && e.date <= date)
            site = e.site;
    return site;
}

// A view as the tests set it: sex (A all, F, M), period [start, end) on
// 1 January, census step in years, and the origin of the births (C captive,
// W wild, A all).
struct TruthView {
    const char* name;
    char sex;
    std::string start;
    std::string end;
    int stepYears;
    char origin;
};

// The census intervals [start, end) of the view: from its start in steps,
// as long as an interval ends by the view's end.
inline std::vector<std::pair<std::string, std::string>> truthIntervals(const TruthView& view)
{
    std::vector<std::pair<std::string, std::string>> intervals;
    const int last = std::stoi(view.end.substr(0, 4));
    for (int year = std::stoi(view.start.substr(0, 4)); year + view.stepYears <= last; year += view.stepYears)
        intervals.push_back({std::to_string(year) + "-01-01", std::to_string(year + view.stepYears) + "-01-01"});
    return intervals;
}

inline long truthDays(const std::string& iso)
{
    const std::chrono::year_month_day date {std::chrono::year(std::stoi(iso.substr(0, 4))),
                                            std::chrono::month(static_cast<unsigned>(std::stoi(iso.substr(5, 2)))),
                                            std::chrono::day(static_cast<unsigned>(std::stoi(iso.substr(8, 2))))};
    return std::chrono::sys_days(date).time_since_epoch().count();
}

inline bool ofSex(const TruthView& view, const TruthAnimal& a) { return view.sex == 'A' || view.sex == a.sex; }

// One line "<date> <count>" per census point or interval, as the reports
// list them.
using TruthCounts = std::vector<std::string>;

// Animals of the view's sex alive on each census date (born on or before
// it, and not dead or lost by then) at a site of the world.
inline TruthCounts truthCensus(const std::vector<TruthAnimal>& animals, const TruthView& view)
{
    TruthCounts counts;
    for (const auto& [date, next] : truthIntervals(view)) {
        int n = 0;
        for (const TruthAnimal& a : animals)
            n += ofSex(view, a) && a.birth <= date && (a.endDate.empty() || date < a.endDate) &&
                 a.birth < view.end && (a.endDate.empty() || a.endDate >= view.start) && inWorld(siteOn(a, date));
        counts.push_back(date + " " + std::to_string(n));
    }
    return counts;
}

// Counts per interval of the animals for which `when` gives a date in it.
template <typename When>
TruthCounts truthEvents(const std::vector<TruthAnimal>& animals, const TruthView& view, When when)
{
    TruthCounts counts;
    for (const auto& [start, end] : truthIntervals(view)) {
        int n = 0;
        for (const TruthAnimal& a : animals)
            if (ofSex(view, a)) {
                const std::string date = when(a, start);
                n += !date.empty() && start <= date && date < end;
            }
        counts.push_back(start + " " + std::to_string(n));
    }
    return counts;
}

inline TruthCounts truthBirths(const std::vector<TruthAnimal>& animals, const TruthView& view)
{
    return truthEvents(animals, view, [&](const TruthAnimal& a, const std::string&) {
        const bool origin = view.origin == 'A' || (view.origin == 'C' ? a.origin == '1' : a.origin == '2');
        return origin && inWorld(a.birthSite) && view.start <= a.birth && a.birth < view.end ? a.birth : std::string();
    });
}

inline TruthCounts truthDeaths(const std::vector<TruthAnimal>& animals, const TruthView& view)
{
    return truthEvents(animals, view, [&](const TruthAnimal& a, const std::string&) {
        return a.end == "death" && inWorld(a.endSite) && view.start <= a.endDate && a.endDate < view.end ? a.endDate
                                                                                                          : std::string();
    });
}

// Deaths at an age of at most `days`, at a site of the world.
inline TruthCounts truthNeonatalDeaths(const std::vector<TruthAnimal>& animals, const TruthView& view, double days)
{
    return truthEvents(animals, view, [&](const TruthAnimal& a, const std::string&) {
        return a.end == "death" && inWorld(a.endSite) && truthDays(a.endDate) - truthDays(a.birth) <= days ? a.endDate
                                                                                                             : std::string();
    });
}

// Wild-born immigrants: animals present at an interval's start whose first
// event within the interval (births, deaths and losses are no events of the
// animal's history) is the capture from the wild.
inline TruthCounts truthWildImmigrants(const std::vector<TruthAnimal>& animals, const TruthView& view)
{
    return truthEvents(animals, view, [&](const TruthAnimal& a, const std::string& start) {
        if (a.birth > start || (!a.endDate.empty() && a.endDate < start))
            return std::string();
        std::string first;
        std::string code;
        for (const TruthEvent& e : a.events) {
            if (e.code == "AA" || e.code == "BA" || e.lost || e.code[0] == '2' || e.date < start)
                continue;
            if (first.empty() || e.date < first) {
                first = e.date;
                code = e.code;
            }
        }
        return code == "AB" ? first : std::string();
    });
}

// The census points or intervals of an XML report of the census family, one
// line "<date> <count>" each (a time of day after the date is dropped).
inline TruthCounts reportCounts(const std::string& xml)
{
    TruthCounts counts;
    static const std::regex group(R"(<(CENSUS_DATE|START_DATE)[^>]*>([^<]*)</\1>[\s\S]*?<COUNT[^>]*>(\d+)</COUNT>)");
    for (auto it = std::sregex_iterator(xml.begin(), xml.end(), group); it != std::sregex_iterator(); ++it)
        counts.push_back((*it)[2].str().substr(0, 10) + " " + (*it)[3].str());
    return counts;
}

} // namespace vek_test
