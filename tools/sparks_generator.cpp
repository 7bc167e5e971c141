// The studbook simulation and its output. The population is simulated year
// by year: animals from the wild arrive, then in each site the females of
// breeding age bear litters while the site has room, then every animal may
// die or be lost to follow-up, and young adults may move to another site.
// Every event of an animal follows its earlier ones in time, so the truth
// file's story is one a studbook could tell.
//
// Draws come straight from std::mt19937, whose output the standard fixes;
// the standard's distributions are not fixed across libraries and are not
// used, so a seed gives the same studbook with any compiler.
//
// The dBase layout is this project's own: the columns the import's setup
// scripts and the SPARKS reader use, and a few more a studbook keeps.
//   MASTER    STUD_ID C6, SEX N1, SIRE_ID C6, DAM_ID C6, BDATE D, BIRTH_EST C1,
//             BIRTH_TYPE C1, REARING C1
//   MOVES     STUD_ID C6, TRAN_CODE C2, TRAN_DATE D, TDATE_EST C1,
//             LOCATION C9 (site mnemonic, or programme for 2I/2O), RDATE_EST C1
//             (U: lost to follow-up after this event)
//   SPECIALS  STUD_ID C6, SPEC_DATE D, SPEC_CODE C4, SPEC_TEXT C30
//   UDF       STUD_ID C6 (always first), TAXON C20, HOUSE_NAME C20,
//             TRANSPOND C15, WEIGHT N6.1
//   MASTMULT  STUD_ID C6, PARENT_ID C6, PARENT_SEX C1, CHANCE N3
//   METAFILE  STUDBOOK C20, SPECIES C40, COMMON_NAM C30, COMPILER C30, CURRENT_D D
// Text is ASCII and byte 29 of each header 0, unless a code page is set:
// then byte 29 is that page's language driver (0x01 for DOS 437, 0x02 for
// DOS 850) and accented letters are written in its bytes. The truth file is
// UTF-8 either way.
#include "sparks_generator.h"

#include "support/dbf_writer.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <vector>

namespace sparks_gen {
namespace {

using dbf_test::Column;
using dbf_test::Row;
using dbf_test::Table;

struct site_info {
    const char* mnemonic;  // as the reference database knows it
    int region;            // index into regionNames
};

const char* const regionNames[] = {"EUROPE", "N.AMERICA", "FAR E ASI", "AUSTRALAS", "AFRICAN"};

// Sites in the order they join; PRIVCOLL is a holder the reference database
// does not know, as every real studbook has a few.
const site_info siteList[] = {
    {"LONDON", 0},   {"SANDIEGO", 1}, {"BERLIN", 0},  {"TOKYO", 2},    {"PRAGUE", 0},   {"BRONX", 1},
    {"SYDNEY", 3},   {"ROTTERDAM", 0}, {"PRETORIA", 4}, {"PRIVCOLL", 0}, {"COLUMBUS", 1}, {"BEIJING", 2},
    {"CHESTER", 0},  {"LEIPZIG", 0},  {"STLOUIS", 1}, {"MELBOURNE", 3}, {"SEOUL", 2},    {"NAIROBI", 4},
    {"VIENNA", 0},   {"TORONTO", 1},  {"ZURICH", 0},  {"AUCKLAND", 3}, {"COPENHAGN", 0}, {"SINGAPORE", 2},
};
constexpr int siteCount = static_cast<int>(std::size(siteList));

// The breeding programme of each region; "" for none.
const char* const programmeOf[] = {"EEP", "SSP", "", "ASMP", ""};

// The names of the first two sites in a studbook with a code page: they
// differ in one accented letter only, so a reader that loses the letter
// merges them.
const char* const accentedSites[] = {"Z\u00DCRICH", "Z\u00C4RICH"};

// The bytes of the letters beyond ASCII that the generator writes, by code
// page; both pages share the first nine.
struct page_letter {
    const char* utf8;
    unsigned char cp437;  // 0 = not in page 437
    unsigned char cp850;  // 0 = not in page 850
};
const page_letter pageLetters[] = {
    {"\u00DC", 0x9A, 0x9A}, {"\u00C4", 0x8E, 0x8E}, {"\u00FC", 0x81, 0x81}, {"\u00F6", 0x94, 0x94},
    {"\u00E9", 0x82, 0x82}, {"\u00F1", 0xA4, 0xA4}, {"\u00C6", 0x92, 0x92}, {"\u00C5", 0x8F, 0x8F},
    {"\u00C7", 0x80, 0x80}, {"\u03A9", 0xEA, 0},    {"\u00F8", 0, 0x9B},    {"\u00D8", 0, 0x9D},
};

// The UTF-8 text in the code page's bytes; the generator only writes
// letters of pageLetters.
std::string encodeText(const std::string& text, int codePage)
{
    if (codePage == 0)
        return text;
    std::string bytes;
    for (std::size_t i = 0; i < text.size();) {
        bool found = false;
        for (const page_letter& letter : pageLetters) {
            const std::string utf8 = letter.utf8;
            if (text.compare(i, utf8.size(), utf8) == 0) {
                bytes += static_cast<char>(codePage == 437 ? letter.cp437 : letter.cp850);
                i += utf8.size();
                found = true;
                break;
            }
        }
        if (!found)
            bytes += text[i++];
    }
    return bytes;
}

unsigned char languageDriverOf(int codePage) { return codePage == 437 ? 0x01 : codePage == 850 ? 0x02 : 0x00; }

const char* const taxa[] = {"orientalis", "kotiya", ""};
const char* const houseNames[] = {"Amur", "Bella", "Chandra", "Duma", "Elsa",  "O'Hara", "Frieda", "Ganesh",
                                  "Hana", "Ivo",   "Juno",    "Kira", "Lumi", "Mara",   "Nia",    "Orion"};

} // namespace

const std::vector<std::string>& accentedHouseNames(int codePage)
{
    static const std::vector<std::string> none;
    static const std::vector<std::string> page437 = {"M\u00FCller's", "Bj\u00F6rk", "Chlo\u00E9", "Se\u00F1or",
                                                     "\u00C6var",      "\u00C5se",    "\u00C7elik", "\u03A9mega"};
    static const std::vector<std::string> page850 = {"M\u00FCller's", "Bj\u00F6rk", "Chlo\u00E9", "Se\u00F1or",
                                                     "\u00C6var",      "\u00C5se",    "S\u00F8ren", "\u00D8lstykke"};
    return codePage == 437 ? page437 : codePage == 850 ? page850 : none;
}

namespace {

struct animal {
    int id = 0;                 // studbook id, from 1
    int sex = 0;                // SPARKS sex number: 1 male, 0 female, 5 unknown
    std::string sire, dam;      // studbook ids or "WILD", "UNK", "MULT"
    int birth = 0;              // day number of the birth (or its estimate)
    char birthEst = ' ';        // SPARKS estimate code; ' ' = exact
    char birthType = '1';       // '1' captive-born, '2' wild-born
    char rearing = 'P';         // SPARKS rearing letter; ' ' = unknown
    int birthSite = -1;         // index into siteList of the birth (or arrival from the wild)
    int site = -1;              // where it lives now; -1 once it has left the studbook
    int lastDay = 0;            // day of its latest event
    int lastMove = 0;           // day it last arrived at a site
    char end = 'A';             // 'A' alive, 'D' dead, 'L' lost to follow-up
    int endDay = 0;             // day of the end event; 0 while alive
    int endSite = -1;           // site of the end event
    std::string programme;      // breeding programme it is in; "" = none
    std::string taxon;          // subspecies; "" = the generic taxon
};

struct event {
    int id = 0;                 // studbook id of the animal
    std::string code;           // SPARKS transaction code
    int day = 0;                // day number
    char est = ' ';             // estimate code; ' ' = exact
    std::string location;       // site mnemonic or programme name
    char rdate = ' ';           // 'U' = lost to follow-up after this event
    int sequence = 0;           // order of making, to keep sorting stable
};

struct special {
    int id;
    int day;
    std::string code, text;
};

struct parent_candidate {
    int id;
    std::string parent;
    int chance;
};

// Day numbers are days since 1970-01-01 (std::chrono::sys_days).
int dayOf(int year, unsigned month, unsigned day)
{
    using namespace std::chrono;
    return static_cast<int>(sys_days(std::chrono::year(year) / month / day).time_since_epoch().count());
}

std::string dateText(int dayNumber, bool dashes)
{
    using namespace std::chrono;
    const year_month_day date{sys_days(days(dayNumber))};
    char text[16];
    std::snprintf(text, sizeof text, dashes ? "%04d-%02u-%02u" : "%04d%02u%02u", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
    return text;
}

int yearOf(int dayNumber)
{
    using namespace std::chrono;
    return static_cast<int>(year_month_day{sys_days(days(dayNumber))}.year());
}

class Simulation {
public:
    explicit Simulation(const generator_settings& settings) : settings_(settings), random_(settings.seed)
    {
        for (const site_info& site : siteList)
            sites_.push_back(site.mnemonic);
        if (settings.codePage != 0)
            std::copy(std::begin(accentedSites), std::end(accentedSites), sites_.begin());
    }

    void run()
    {
        for (int year = settings_.firstYear; year <= settings_.lastYear; ++year) {
            importFounders(year);
            breed(year);
            endAndMove(year);
        }
        std::stable_sort(events_.begin(), events_.end(), [](const event& a, const event& b) {
            return a.day != b.day ? a.day < b.day : a.sequence < b.sequence;
        });
    }

    const generator_settings& settings_;
    std::mt19937 random_;
    std::vector<std::string> sites_;  // the mnemonic of each site of siteList, UTF-8
    std::vector<animal> animals_;
    std::vector<event> events_;
    std::vector<special> specials_;
    std::vector<parent_candidate> candidates_;
    std::vector<int> departures_;  // the site each move left, in order

private:
    double uniform() { return random_() / 4294967296.0; }
    int below(int n) { return static_cast<int>(uniform() * n); }
    bool chance(double p) { return uniform() < p; }

    int ageYears(const animal& a, int day) const { return (day - a.birth) / 365; }

    int living(int site) const
    {
        return static_cast<int>(std::count_if(animals_.begin(), animals_.end(),
                                              [site](const animal& a) { return a.site == site; }));
    }

    void record(animal& a, const std::string& code, int day, char est, const std::string& location, char rdate = ' ')
    {
        events_.push_back({a.id, code, day, est, location, rdate, static_cast<int>(events_.size())});
        a.lastDay = std::max(a.lastDay, day);
    }

    // An animal arriving at a site (born, from the wild or moved) joins the
    // region's programme or leaves the one it was in.
    void arrive(animal& a, int site, int day)
    {
        const std::string programme = programmeOf[siteList[site].region];
        if (!a.programme.empty() && a.programme != programme) {
            record(a, "2O", day, ' ', a.programme);
            a.programme.clear();
        }
        if (a.programme.empty() && !programme.empty() && chance(0.6)) {
            record(a, "2I", day, ' ', programme);
            a.programme = programme;
        }
        a.site = site;
        a.lastMove = day;
    }

    int sameSex(int site, int sex) const
    {
        return static_cast<int>(std::count_if(animals_.begin(), animals_.end(),
                                              [&](const animal& a) { return a.site == site && a.sex == sex; }));
    }

    animal& newAnimal()
    {
        animal a;
        a.id = static_cast<int>(animals_.size()) + 1;
        animals_.push_back(a);
        return animals_.back();
    }

    void importFounders(int year)
    {
        int count = 0;
        if (year < settings_.firstYear + 3)
            count = settings_.founders / 3 + (year - settings_.firstYear < settings_.founders % 3 ? 1 : 0);
        else if (chance(0.15))
            count = 1 + below(2);
        const bool start = year < settings_.firstYear + 3;
        for (int i = 0; i < count; ++i) {
            animal& a = newAnimal();
            // the first founders come in pairs, one pair to a site
            const int n = a.id - 1;
            a.sex = start ? n % 2 : chance(0.5) ? 1 : 0;
            a.sire = "WILD";
            a.dam = "WILD";
            a.birthType = '2';
            a.rearing = chance(0.8) ? 'P' : ' ';
            const int age = 1 + below(4);
            const double kind = uniform();
            a.birthEst = kind < 0.6 ? 'Y' : kind < 0.8 ? '2' : 'M';
            a.birth = a.birthEst == 'M' ? dayOf(year - age, 1 + below(12), 1) : dayOf(year - age, 7, 1);
            a.taxon = taxa[below(3)];
            const int site = start ? (n / 2) % settings_.sites : below(settings_.sites);
            const int day = dayOf(year, 1, 1) + below(330);
            a.birthSite = site;
            record(a, "AB", day, ' ', sites_[static_cast<std::size_t>(site)]);
            arrive(a, site, day);
        }
    }

    // The father of a litter: a male of the site, sometimes not known, or
    // MULT with two males of the site as candidates (listed in MASTMULT).
    std::string sireOf(const std::vector<int>& males, std::vector<int>& candidates)
    {
        const double kind = uniform();
        if (kind < 0.05)
            return "UNK";
        if (kind < 0.08 && males.size() > 1) {
            candidates = {animals_[static_cast<std::size_t>(males[0])].id,
                          animals_[static_cast<std::size_t>(males[1])].id};
            return "MULT";
        }
        return std::to_string(animals_[static_cast<std::size_t>(males[below(static_cast<int>(males.size()))])].id);
    }

    void breed(int year)
    {
        const int seasonStart = dayOf(year, 3, 1);
        for (int site = 0; site < settings_.sites; ++site) {
            std::vector<int> males, females;
            for (std::size_t i = 0; i < animals_.size(); ++i) {
                const animal& a = animals_[i];
                if (a.site != site || ageYears(a, seasonStart) < 2)
                    continue;
                if (a.sex == 1)
                    males.push_back(static_cast<int>(i));
                else if (a.sex == 0 && ageYears(a, seasonStart) < 16)
                    females.push_back(static_cast<int>(i));
            }
            if (males.empty())
                continue;
            // Only the litters below add to the site while its females breed.
            int present = living(site);
            for (int f : females) {
                // animals_ grows below: the dam is reached by index only
                const auto dam = static_cast<std::size_t>(f);
                const double room = 1.0 - static_cast<double>(present) / settings_.capacity;
                if (room <= 0 || !chance(0.75 * room))
                    continue;
                const int day = std::max(seasonStart + below(120), animals_[dam].lastDay + 1);
                if (yearOf(day) != year)
                    continue;
                const double size = uniform();
                const int litter = size < 0.3 ? 1 : size < 0.7 ? 2 : size < 0.95 ? 3 : 4;
                const std::string mother = chance(0.02) ? "UNK" : std::to_string(animals_[dam].id);
                std::vector<int> candidates;
                const std::string sire = sireOf(males, candidates);
                const std::string taxon = animals_[dam].taxon;
                animals_[dam].lastDay = day;
                for (int k = 0; k < litter; ++k) {
                    animal& pup = newAnimal();
                    pup.sex = chance(0.06) ? 5 : chance(0.5) ? 1 : 0;
                    pup.sire = sire;
                    pup.dam = mother;
                    const double kind = uniform();
                    pup.birthEst = kind < 0.85 ? ' ' : kind < 0.93 ? 'M' : kind < 0.98 ? 'D' : 'Y';
                    pup.birth = day;
                    const double rear = uniform();
                    pup.rearing = rear < 0.8 ? 'P' : rear < 0.9 ? 'H' : rear < 0.95 ? 'F' : ' ';
                    pup.taxon = taxon;
                    pup.birthSite = site;
                    record(pup, "AA", day, pup.birthEst, sites_[static_cast<std::size_t>(site)]);
                    arrive(pup, site, day);
                    ++present;
                    for (std::size_t c = 0; c < candidates.size(); ++c)
                        candidates_.push_back({pup.id, std::to_string(candidates[c]), c == 0 ? 60 : 40});
                }
                if (mother != "UNK" && chance(0.05))
                    specials_.push_back({animals_[dam].id, day + 200, "CONT", "implant"});
            }
        }
    }

    // Deaths and losses of the year, then the moves of young adults that
    // outlive the day of their move.
    void endAndMove(int year)
    {
        const int first = dayOf(year, 1, 1);
        const int last = dayOf(year, 12, 31);
        for (animal& a : animals_) {
            if (a.site < 0)
                continue;
            const int age = ageYears(a, first);
            const double hazard = a.sex == 5 ? 0.9 : age < 1 ? 0.2 : age < 12 ? 0.05 : age < 16 ? 0.12 : 0.35;
            int endDay = 0;
            char end = 'A';
            if (chance(hazard)) {
                endDay = a.sex == 5 ? a.birth + 1 + below(30) : first + below(365);
                end = 'D';
            } else if (chance(0.004)) {
                endDay = first + below(365);
                end = 'L';
            }
            endDay = end == 'A' ? 0 : std::max(endDay, a.lastDay + 1);
            if (endDay > last) {
                endDay = 0;
                end = 'A';
            }
            const int moveDay = std::max(first + 210 + below(120), a.lastDay + 1);
            if (a.sex != 5 && age >= 1 && age < 5 && moveDay <= last && (end == 'A' || moveDay < endDay) &&
                moveDay - a.lastMove > 365 && chance(0.3)) {
                // of three sites drawn, the one with fewest animals of its sex,
                // as a coordinator places animals where mates are missing
                int to = -1;
                int fewest = 0;
                for (int draw = 0; draw < 3; ++draw) {
                    const int site = below(settings_.sites);
                    const int same = sameSex(site, a.sex);
                    if (to < 0 || same < fewest) {
                        to = site;
                        fewest = same;
                    }
                }
                if (to != a.site) {
                    departures_.push_back(a.site);
                    const char est = chance(0.05) ? 'M' : ' ';
                    record(a, "AS", moveDay, est, sites_[static_cast<std::size_t>(to)]);
                    arrive(a, to, moveDay);
                }
            }
            if (end == 'D') {
                record(a, "BA", endDay, chance(0.05) ? 'M' : ' ', sites_[static_cast<std::size_t>(a.site)]);
            } else if (end == 'L') {
                record(a, "DO", endDay, ' ', sites_[static_cast<std::size_t>(a.site)], 'U');
            }
            if (end != 'A') {
                a.end = end;
                a.endDay = endDay;
                a.endSite = a.site;
                a.site = -1;
            }
        }
    }

};

bool writeTable(const Table& table, const std::string& path, std::string& error)
{
    if (table.write(path))
        return true;
    error = "cannot write \"" + path + "\"";
    return false;
}

std::string estText(char code) { return code == ' ' ? std::string() : std::string(1, code); }

const char* sexText(int sex) { return sex == 1 ? "M" : sex == 0 ? "F" : "U"; }

bool writeTables(const Simulation& sim, const std::string& folder, generator_totals& totals, std::string& error)
{
    const generator_settings& settings = sim.settings_;
    Table master;
    master.columns = {{"STUD_ID", 'C', 6},    {"SEX", 'N', 1},        {"SIRE_ID", 'C', 6}, {"DAM_ID", 'C', 6},
                      {"BDATE", 'D', 8},      {"BIRTH_EST", 'C', 1},  {"BIRTH_TYPE", 'C', 1}, {"REARING", 'C', 1}};
    Table udf;
    udf.columns = {{"STUD_ID", 'C', 6}, {"TAXON", 'C', 20}, {"HOUSE_NAME", 'C', 20}, {"TRANSPOND", 'C', 15},
                   {"WEIGHT", 'N', 6, 1}};
    for (const animal& a : sim.animals_) {
        master.rows.push_back({{std::to_string(a.id), std::to_string(a.sex), a.sire, a.dam, dateText(a.birth, false),
                                estText(a.birthEst), std::string(1, a.birthType), estText(a.rearing)}});
        if (a.id % 10 == 7)
            continue;  // not every animal has user data
        const int weight = a.sex == 5 ? 0 : 300 + (a.id * 37) % 400;
        const std::vector<std::string>& accented = accentedHouseNames(settings.codePage);
        const std::string houseName = accented.empty() ? houseNames[a.id % std::size(houseNames)]
                                                       : accented[static_cast<std::size_t>(a.id) % accented.size()];
        udf.rows.push_back({{std::to_string(a.id), a.taxon, encodeText(houseName, settings.codePage),
                             yearOf(a.birth) >= 1995 ? "982000" + std::to_string(100000 + a.id) : "",
                             weight ? std::to_string(weight / 10) + "." + std::to_string(weight % 10) : ""}});
    }
    Table moves;
    moves.columns = {{"STUD_ID", 'C', 6},  {"TRAN_CODE", 'C', 2}, {"TRAN_DATE", 'D', 8},
                     {"TDATE_EST", 'C', 1}, {"LOCATION", 'C', 9}, {"RDATE_EST", 'C', 1}};
    for (const event& e : sim.events_)
        moves.rows.push_back({{std::to_string(e.id), e.code, dateText(e.day, false), estText(e.est),
                               encodeText(e.location, settings.codePage),
                               estText(e.rdate)}});
    Table specials;
    specials.columns = {{"STUD_ID", 'C', 6}, {"SPEC_DATE", 'D', 8}, {"SPEC_CODE", 'C', 4}, {"SPEC_TEXT", 'C', 30}};
    for (const special& s : sim.specials_)
        specials.rows.push_back({{std::to_string(s.id), dateText(s.day, false), s.code, s.text}});
    Table mastmult;
    mastmult.columns = {{"STUD_ID", 'C', 6}, {"PARENT_ID", 'C', 6}, {"PARENT_SEX", 'C', 1}, {"CHANCE", 'N', 3}};
    for (const parent_candidate& c : sim.candidates_)
        mastmult.rows.push_back({{std::to_string(c.id), c.parent, "M", std::to_string(c.chance)}});
    Table metafile;
    metafile.columns = {{"STUDBOOK", 'C', 20},   {"SPECIES", 'C', 40}, {"COMMON_NAM", 'C', 30},
                        {"COMPILER", 'C', 30}, {"CURRENT_D", 'D', 8}};
    metafile.rows.push_back({{settings.studbook, "Panthera pardus", "Leopard", "Generated studbook",
                              dateText(dayOf(settings.lastYear, 12, 31), false)}});

    for (Table* table : {&master, &udf, &moves, &specials, &mastmult, &metafile})
        table->languageDriver = languageDriverOf(settings.codePage);
    const std::string tables = folder + "/" + settings.studbook + "/";
    totals.animals = master.rows.size();
    totals.events = moves.rows.size();
    totals.udfRows = udf.rows.size();
    for (const event& e : sim.events_)
        (e.code[0] == '2' ? totals.managementEvents : totals.siteEvents) += 1;
    return writeTable(master, tables + "MASTER.DBF", error) && writeTable(moves, tables + "MOVES.DBF", error) &&
           writeTable(specials, tables + "SPECIALS.DBF", error) && writeTable(udf, tables + "UDF.DBF", error) &&
           writeTable(mastmult, tables + "MASTMULT.DBF", error) && writeTable(metafile, tables + "METAFILE.DBF", error);
}

bool writeTruth(const Simulation& sim, const std::string& path, const generator_totals& totals, std::string& error)
{
    const generator_settings& settings = sim.settings_;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << "# Truth file of a generated SPARKS studbook: what a loaded studbook must hold.\n"
           "# Tab-separated lines, the first field naming the kind:\n"
           "# studbook\tname\tseed\tfirst_date\tlast_date\tanimals\tevents\n"
           "# site\tmnemonic\tregion\n"
           "# animal\tstud_id\tsex(M/F/U)\tsire\tdam\tbirth_date\tbirth_est\tbirth_type\tbirth_site"
           "\tend(alive/death/ltf)\tend_date\tend_site\ttaxon\n"
           "# event\tstud_id\ttran_code\ttran_date\ttdate_est\tlocation\trdate_est   (every row of MOVES.DBF, in "
           "order)\n"
           "# tally\tsite\tbirths(AA)\twild(AB)\tarrivals(AS)\tdepartures\tdeaths(BA)\tltf\n"
           "# Dates are YYYY-MM-DD; an empty field is an empty column.\n";
    out << "studbook\t" << settings.studbook << '\t' << settings.seed << '\t'
        << dateText(dayOf(settings.firstYear, 1, 1), true) << '\t' << dateText(dayOf(settings.lastYear, 12, 31), true)
        << '\t' << totals.animals << '\t' << totals.events << '\n';
    for (int s = 0; s < settings.sites; ++s)
        out << "site\t" << sim.sites_[static_cast<std::size_t>(s)] << '\t' << regionNames[siteList[s].region] << '\n';
    for (const animal& a : sim.animals_) {
        const char* end = a.end == 'D' ? "death" : a.end == 'L' ? "ltf" : "alive";
        out << "animal\t" << a.id << '\t' << sexText(a.sex) << '\t' << a.sire << '\t' << a.dam << '\t'
            << dateText(a.birth, true) << '\t' << estText(a.birthEst) << '\t' << a.birthType << '\t'
            << sim.sites_[static_cast<std::size_t>(a.birthSite)] << '\t' << end << '\t' << (a.endDay ? dateText(a.endDay, true) : "")
            << '\t' << (a.endSite >= 0 ? sim.sites_[static_cast<std::size_t>(a.endSite)] : "") << '\t' << a.taxon << '\n';
    }
    for (const event& e : sim.events_)
        out << "event\t" << e.id << '\t' << e.code << '\t' << dateText(e.day, true) << '\t' << estText(e.est) << '\t'
            << e.location << '\t' << estText(e.rdate) << '\n';
    struct tally {
        int births = 0, wild = 0, arrivals = 0, departures = 0, deaths = 0, ltf = 0;
    };
    std::vector<tally> tallies(static_cast<std::size_t>(settings.sites));
    const auto siteIndex = [&](const std::string& mnemonic) {
        for (int s = 0; s < settings.sites; ++s)
            if (mnemonic == sim.sites_[static_cast<std::size_t>(s)])
                return s;
        return -1;
    };
    for (const event& e : sim.events_) {
        const int s = siteIndex(e.location);
        if (s < 0)
            continue;
        tally& t = tallies[static_cast<std::size_t>(s)];
        if (e.rdate == 'U')
            ++t.ltf;
        else if (e.code == "AA")
            ++t.births;
        else if (e.code == "AB")
            ++t.wild;
        else if (e.code == "AS")
            ++t.arrivals;
        else if (e.code == "BA")
            ++t.deaths;
    }
    for (int s : sim.departures_)
        ++tallies[static_cast<std::size_t>(s)].departures;
    for (int s = 0; s < settings.sites; ++s) {
        const tally& t = tallies[static_cast<std::size_t>(s)];
        out << "tally\t" << sim.sites_[static_cast<std::size_t>(s)] << '\t' << t.births << '\t' << t.wild << '\t' << t.arrivals << '\t'
            << t.departures << '\t' << t.deaths << '\t' << t.ltf << '\n';
    }
    out.close();
    if (out.fail()) {
        error = "cannot write \"" + path + "\"";
        return false;
    }
    return true;
}

} // namespace

bool generateSparks(const generator_settings& settings, const std::string& folder, generator_totals& totals,
                    std::string& error)
{
    if (settings.studbook.empty() || settings.studbook.find('/') != std::string::npos) {
        error = "cannot generate studbook \"" + settings.studbook + "\": not a plain name";
        return false;
    }
    if (settings.sites < 1 || settings.sites > siteCount || settings.capacity < 1 || settings.founders < 1 ||
        settings.lastYear < settings.firstYear || settings.firstYear < 1900 || settings.lastYear > 2100 ||
        (settings.codePage != 0 && settings.codePage != 437 && settings.codePage != 850)) {
        error = "cannot generate studbook \"" + settings.studbook + "\": settings out of range (1 to " +
                std::to_string(siteCount) + " sites, years 1900 to 2100, code page 0, 437 or 850)";
        return false;
    }
    std::error_code ec;
    std::filesystem::create_directories(folder + "/" + settings.studbook, ec);
    if (ec) {
        error = "cannot make folder \"" + folder + "/" + settings.studbook + "\": " + ec.message();
        return false;
    }
    Simulation sim(settings);
    sim.run();
    totals = generator_totals();
    return writeTables(sim, folder, totals, error) &&
           writeTruth(sim, folder + "/" + settings.studbook + ".truth.tsv", totals, error);
}

} // namespace sparks_gen
