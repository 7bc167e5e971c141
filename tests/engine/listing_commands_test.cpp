// The listing and data commands run from scripts: each listing before any
// studbook is loaded (the operations' own refusals) and on the generated
// LEOPARD studbook, checked against its truth file; the orders of the sort
// commands; loading, clearing and reloading the studbook; flagging
// breeders; and the settings listings.
#include "engine/engine_support.h"

#include "support/leopard_studbook.h"
#include "support/test_home.h"
#include "udf/jx_strings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using vek_test::runScript;
using vek_test::TempDir;

// One animal of the truth file.
struct TruthAnimal {
    // Filled from the truth file's fields 2 to 5 and 10, in that order, by truthAnimals.
    std::string sex;      // M, F or U
    std::string sire;     // studbook id or pseudo id
    std::string dam;      // studbook id or pseudo id
    std::string birth;    // YYYY-MM-DD
    std::string endDate;  // YYYY-MM-DD; "" while alive
};

// Reads the whole LEOPARD truth file and keys each animal by its studbook id (field 1); the map
// orders ids as text, so "10" comes before "5", and a repeated id keeps the last row read.
std::map<std::string, TruthAnimal> truthAnimals()
{
    std::map<std::string, TruthAnimal> animals;
    std::istringstream lines(vek_test::readFile(std::string(VEK_SOURCE_DIR) + "/tests/data/sparks/LEOPARD.truth.tsv"));
    // Lines are split at tabs; a row is kept only when its first field is "animal" and it has at
    // least 11 fields, since field 10 is read.
    for (std::string line; std::getline(lines, line);) {
        std::vector<std::string> field;
        std::istringstream cells(line);
        for (std::string cell; std::getline(cells, cell, '\t');)
            field.push_back(cell);
        if (field.size() >= 11 && field[0] == "animal")
            animals[field[1]] = {field[2], field[3], field[4], field[5], field[10]};
    }
    return animals;
}

// The rows of a studbook table listing, each split at "|" and trimmed:
// key, studbook id, sex, sire, dam, birth, death, generation, F, breeder,
// taxon.
std::vector<std::vector<std::string>> tableRows(const std::string& listing)
{
    // Only table rows are kept: lines with no "|", the header (starting "id ") and the rule line
    // (starting "---") are dropped.
    std::vector<std::vector<std::string>> rows;
    std::istringstream lines(listing);
    for (std::string line; std::getline(lines, line);) {
        if (line.find('|') == std::string::npos || line.rfind("id ", 0) == 0 || line.rfind("---", 0) == 0)
            continue;
        std::vector<std::string> cells;
        std::istringstream parts(line);
        // Each cell is trimmed, so a cell can be compared directly, e.g. "| 5  |" yields "5"; the
        // cells are then read through the Column indexes.
        for (std::string cell; std::getline(parts, cell, '|');)
            cells.push_back(jx_lib::allTrim(cell));
        rows.push_back(cells);
    }
    return rows;
}

// Indexes into a tableRows row, in the order that tableRows' comment gives; the columns after
// DEATH have no name because no test reads them.
enum Column { KEY = 0, ID = 1, SEX = 2, SIRE = 3, DAM = 4, BIRTH = 5, DEATH = 6 };

// Each command runs alone in a fresh empty home, where no project or studbook exists, so every
// operation meets an empty list or index.
TEST(ListingCommands, WithoutAStudbookEachOperationSaysSo)
{
    const struct {
        const char* command;
        const char* out;  // before "Bye"
        const char* err;
    } cases[] = {
        {"list animal \"5\"", "", "ERROR: Cannot find animal.\n"},
        {"list offspring \"5\"", "", "ERROR: No animals in list\n"},
        {"list pedigree \"5\"", "", "ERROR: No animals in list\n"},
        {"list living", "", "ERROR: No animals in list\n"},
        {"list studbook all", "", "ERROR: No animals in list\n"},
        {"list studbook view", "", "ERROR: No animals in list\n"},
        {"flag breeders", "", "ERROR: No animals in list\n"},
        {"sort birth", "", "ERROR: No index created\n"},
        {"sort death", "", "ERROR: No index created\n"},
        {"sort id", "", "ERROR: No index created\n"},
        {"sort key", "", "ERROR: No index created\n"},
        {"sort sire", "", "ERROR: No index created\n"},
        {"sort dam", "", "ERROR: No index created\n"},
        {"sort moves", "", "ERROR: No index created\n"},
        {"clear studbook", "", ""},
        // No project names a studbook.
        {"load studbook list studbook all", "Loading and sorting studbook data..\n\n",
         "ERROR: Error loading data\n\nERROR: No animals in list\n"},
    };
    // A new TempDir on each pass keeps state from one command out of the next; the expected output
    // always ends with "Bye".
    for (const auto& c : cases) {
        TempDir home;
        const auto run = runScript(home.path(), std::string(c.command) + "\n", {"-v"});
        EXPECT_EQ(run.out, std::string(c.out) + "Bye\n") << c.command;
        EXPECT_EQ(run.err, c.err) << c.command;
    }
}

// Without -v, each syntax error still reaches standard output, numbered by its script line.
TEST(ListingCommands, UnknownWordsAreSyntaxErrors)
{
    TempDir home;
    const auto run = runScript(home.path(), "list 5\nsort 5\nlist founder\n");
    EXPECT_EQ(run.out, "Line #1: syntax error at 5\nLine #2: syntax error at 5\nLine #3: syntax error at founder\n");
}

// In an empty home only the generic taxon exists, and the biology listing shows the built-in
// defaults.
TEST(ListingCommands, SettingsListings)
{
    TempDir home;
    const auto run = runScript(home.path(), "list taxa list biology\n", {"-v"});
    EXPECT_EQ(run.out, "Taxa defined:\n\t[0] generic\n\n"
                       "\n[ BIOLOGY ]\n"
                       "Description                                      Value\n"
                       "-----------                                      -----\n"
                       "Range in birth/hatch dates of same litter/clutch 0.00\n"
                       "Lower range of inter-birth interval              36500.00\n"
                       "Upper range of inter-birth interval              0.00\n"
                       "English name                                     \n"
                       "Days after birth when offspring emerges from den 0.0\n"
                       "Youngest observed age at reproduction in females 36500.00\n"
                       "Oldest observed age at reproduction in females   0.00\n"
                       "Gestation length                                 0.00\n"
                       "Delayed implantation in days before birth        0.0\n"
                       "Scientific name                                  \n"
                       "Youngest observed age at reproduction in males   36500.00\n"
                       "Oldest observed age at reproduction in males     0.00\n"
                       "Largest observed longevity in females (days)     0.00\n"
                       "Largest observed litter/clutch size              0\n"
                       "Largest observed longevity in males (days)       0.00\n"
                       "Upper limit of neonatal age (in days)            30.00\n"
                       "Reproductive season: birth-pulse                 1\n"
                       "Reproductive system: unknown                     3\n"
                       "\nBye\n");
    EXPECT_EQ(run.err, "");

    // The same home is reused; only three lines are checked, the two paths being built from the
    // temporary home.
    const auto config = runScript(home.path(), "list configuration\n", {"-v"});
    const std::string lines[] = {"\n[ SYSTEM ]\n", "\nProject path         " + home.file("vek/projects") + "\n",
                                 "\nWork path            " + home.file("vek/") + "\n"};
    for (const std::string& line : lines)
        EXPECT_NE(config.out.find(line), std::string::npos) << line << config.out;
}

// The sex and inbreeding set before the listing must show in the view listing.
TEST(ListingCommands, TheActiveView)
{
    TempDir home;
    const std::string script = "set sex female set inbreeding 0.1 0.2 list active view\n";
    const auto run = runScript(home.path(), script, {"-v"});
    const std::string rule(70, '-');
    // rfind at position 0 tests a prefix, so the output must begin with the framed heading.
    EXPECT_EQ(run.out.rfind(rule + "\nView and analyses settings\n" + rule + "\nFilter ID         : n/a\n", 0), 0u)
        << run.out;
    EXPECT_NE(run.out.find("\nInbreeding        : 0.1 - 0.2\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\nSex  group        : female\n"), std::string::npos) << run.out;
    EXPECT_TRUE(run.out.ends_with("\nSubspecies        : all\n\nBye\n")) << run.out;
    // The same script without -v prints nothing at all.
    EXPECT_EQ(runScript(home.path(), script).out, "") << "shown only when verbose";
}

// Each test gets its own LeopardHome; when the ASSERT in SetUp fails, googletest skips the test
// body.
class LeopardListing : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(home_.ready()) << home_.why(); }

    // The listing the script prints, verbose (listings show only then).
    vek_test::ProgramRun run(const std::string& script) { return home_.run("set verbose on\n" + script); }

    vek_test::LeopardHome home_;
};

// The second command adds nothing to standard output; its only trace is the error line.
TEST_F(LeopardListing, OneAnimal)
{
    const auto run = this->run("list animal \"5\" list animal \"999\"");
    EXPECT_EQ(run.out, "Animal#    : 5\n"
                       "Sire#      : UNKM\n"
                       "Dam#       : 1\n"
                       "Taxon      : generic\n"
                       "Sex        : female\n"
                       "Origin     : captive-born\n"
                       "Birth      : ~April-1970 at LONDON\n"
                       "Rearing    : parent\n"
                       "Death      : 1971-07-26 at LONDON\n"
                       "Inbreeding : n/c\n"
                       "G-CITES    : n/c\n"
                       "G-genetic  : n/c\n"
                       "G-maternal : n/c\n"
                       "G-average  : n/c\n"
                       "Breeder    : false\n"
                       "Selected   : true\n"
                       "User defined data\n"
                       "house_name: O'Hara\n"
                       " transpond: \n"
                       "    weight: 48.5\n"
                       "\nBye\n");
    EXPECT_EQ(run.err, "ERROR: Cannot find animal.\n");
}

TEST_F(LeopardListing, OffspringAndPedigree)
{
    // The truth file's offspring of dam 1, in birth order.
    const auto truth = truthAnimals();
    std::vector<std::string> offspring;
    for (const auto& [id, animal] : truth)
        if (animal.dam == "1")
            offspring.push_back(id);
    // Birth order as the listing gives it: ISO dates compare correctly as text, and equal births
    // fall back to the numeric id, so "12" sorts after "9".
    std::sort(offspring.begin(), offspring.end(), [&truth](const std::string& a, const std::string& b) {
        const std::string& birthA = truth.at(a).birth;
        const std::string& birthB = truth.at(b).birth;
        return birthA != birthB ? birthA < birthB : std::stoi(a) < std::stoi(b);
    });
    const auto run = this->run("list offspring \"1\"");
    std::vector<std::string> listed;
    // Each row's dam and birth are checked against the truth, and then the whole id sequence, so
    // the listing must hold exactly the truth's offspring in that order.
    for (const auto& row : tableRows(run.out)) {
        listed.push_back(row[ID]);
        EXPECT_EQ(row[DAM], "1");
        EXPECT_EQ(row[BIRTH], truth.at(row[ID]).birth) << row[ID];
    }
    EXPECT_EQ(listed, offspring) << run.out;
    EXPECT_EQ(run.err, "");

    // Animal 5: sire unknown, dam 1 a wild-born founder.
    const auto pedigree = this->run("list pedigree \"5\"");
    std::vector<std::string> ancestors;
    for (const auto& row : tableRows(pedigree.out))
        ancestors.push_back(row[ID]);
    // The expected order is the pseudo parent WILD, the pseudo sire UNKM, the dam 1 and then
    // animal 5 itself.
    EXPECT_EQ(ancestors, (std::vector<std::string> {"WILD", "UNKM", "1", "5"})) << pedigree.out;
    EXPECT_EQ(pedigree.err, "");

    // A missing animal gives a different error text in each command, and both go to standard error
    // only.
    const auto missing = this->run("list offspring \"999\" list pedigree \"999\"");
    EXPECT_EQ(missing.out, "Bye\n");
    EXPECT_EQ(missing.err, "ERROR: Can not find animal\nERROR: Animal does not exist\n");
}

TEST_F(LeopardListing, TheWholeStudbookAndTheView)
{
    const auto truth = truthAnimals();
    // Every record: the animals and the pseudo parents.
    const auto all = tableRows(run("list studbook all").out);
    // The 352 rows hold the animals and the pseudo parents; counting only rows whose id is in the
    // truth must give exactly the truth's animal count.
    EXPECT_EQ(all.size(), 352u);
    std::size_t animals = 0;
    for (const auto& row : all)
        animals += truth.count(row[ID]);
    EXPECT_EQ(animals, vek_test::kLeopardAnimals);

    // The view's listing follows the view's sex and origin.
    const struct {
        const char* view;
        std::function<bool(const TruthAnimal&)> holds;
    } cases[] = {
        {"set origin all set sex female", [](const TruthAnimal& a) { return a.sex == "F"; }},
        {"set origin all set sex male", [](const TruthAnimal& a) { return a.sex == "M"; }},
        {"set origin wild", [](const TruthAnimal& a) { return a.sire == "WILD" && a.dam == "WILD"; }},
    };
    for (const auto& c : cases) {
        // The view must drop some animals but not all (more than 10 rows, fewer than every
        // animal), and each row kept must satisfy that case's rule on the truth.
        const auto rows = tableRows(run(std::string(c.view) + " list studbook view").out);
        EXPECT_GT(rows.size(), 10u) << c.view;
        EXPECT_LT(rows.size(), vek_test::kLeopardAnimals) << c.view;
        for (const auto& row : rows)
            EXPECT_TRUE(truth.count(row[ID]) && c.holds(truth.at(row[ID]))) << c.view << ": " << row[ID];
    }
}

TEST_F(LeopardListing, LivingAnimalsAtTheMonitorDay)
{
    const auto truth = truthAnimals();
    // Two monitor days, one recent and one early, each giving more than 5 living animals.
    for (const char* day : {"2019-01-01", "1980-01-01"}) {
        const auto rows = tableRows(run(std::string("set origin all set monitor date ") + day + " list living").out);
        EXPECT_GT(rows.size(), 5u) << day;
        for (const auto& row : rows) {
            ASSERT_TRUE(truth.count(row[ID])) << row[ID];
            const TruthAnimal& animal = truth.at(row[ID]);
            // Text comparison of ISO dates: born on or before the day and, when dead, ended
            // strictly after it, so an animal that died on the monitor day is not living.
            EXPECT_LE(animal.birth, day) << row[ID];
            EXPECT_TRUE(animal.endDate.empty() || animal.endDate > day) << day << ": " << row[ID];
        }
    }
}

TEST_F(LeopardListing, SortOrders)
{
    // Each order seen in the studbook listing, which follows the list's
    // index: ids and parents as bytes, dates as ISO texts (no date first),
    // keys as numbers.
    const struct {
        const char* sort;
        Column column;
    } cases[] = {
        {"sort id", ID},     {"sort birth", BIRTH}, {"sort death", DEATH},
        {"sort sire", SIRE}, {"sort dam", DAM},     {"sort key", KEY},
    };
    for (const auto& c : cases) {
        // Each run sorts by birth first, so the order checked is the one the second sort makes
        // from a birth order.
        const auto run = this->run(std::string("sort birth ") + c.sort + " list studbook all");
        const auto rows = tableRows(run.out);
        ASSERT_EQ(rows.size(), 352u) << c.sort;
        for (std::size_t i = 1; i < rows.size(); ++i) {
            const std::string& before = rows[i - 1][c.column];
            const std::string& after = rows[i][c.column];
            // Keys compare as numbers and strictly, so no two rows share a key; the other columns
            // compare as text and may tie, e.g. two animals born the same day.
            if (c.column == KEY)
                EXPECT_LT(std::stoll(before), std::stoll(after)) << c.sort << " row " << i;
            else
                EXPECT_LE(before, after) << c.sort << " row " << i;
        }
        EXPECT_EQ(run.err, "") << c.sort;
    }
    // Each animal's events by date: they are in order after the load
    // already, so the listing stays as it was.
    const auto before = run("list animal \"1\"");
    const auto after = run("sort moves list animal \"1\"");
    EXPECT_EQ(after.out, before.out);
    EXPECT_EQ(after.err, "");
}

TEST_F(LeopardListing, ClearingAndReloadingTheStudbook)
{
    // The first flag breeders runs on the loaded studbook and writes no error; after the clear,
    // both list studbook all and the second flag breeders report an empty list.
    const auto run = this->run("flag breeders clear studbook list studbook all flag breeders\n"
                               "load studbook set verbose off get period");
    EXPECT_EQ(run.err, "ERROR: No animals in list\nERROR: No animals in list\n");
    EXPECT_EQ(run.out.rfind("Loading and sorting studbook data..\n", 0), 0u) << run.out;
    // With verbose off, get period still prints, and the period is the last line.
    EXPECT_TRUE(run.out.ends_with(std::string("\n") + vek_test::kLeopardPeriodStart + " - " +
                                  vek_test::kLeopardPeriodEnd + "\n"))
        << run.out;
}

TEST_F(LeopardListing, TheLoadedTaxaAndTheProject)
{
    // After the load the taxa list holds the generic taxon and two more, and the project paths
    // come from this home.
    const auto run = this->run("list taxa list project");
    EXPECT_EQ(run.out, "Taxa defined:\n\t[0] generic\n\t[1] kotiya\n\t[2] orientalis\n\n"
                       "\n[ PROJECT ]\n"
                       "Description     Value\n"
                       "-----------     -----\n"
                       "Database system SQLITE3\n"
                       "Load locations  TRUE\n"
                       "Name of project leopard\n"
                       "Studbook name   leopard.studbook\n"
                       "Studbook format SPARKS\n"
                       "Studbook path   " + home_.file("vek/studbooks") + "\n"
                       "View path       " + home_.viewFolder() + "\n"
                       "\nBye\n");
    EXPECT_EQ(run.err, "");
}

} // namespace
