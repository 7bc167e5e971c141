// Generated SPARKS studbooks through the program: letters beyond ASCII,
// written in the code page the tables' language driver names, reach the
// studbook database, the listing of an animal and the field export intact,
// and two sites that differ in one accented letter stay two sites; sites the
// reference database does not know count in the whole population, as they
// would once registered, and in no named region.
#include "engine/engine_support.h"

#include "db/sqlite3.h"
#include "sparks_generator.h"
#include "studbook/vekimportdb.h"
#include "support/project_files.h"
#include "support/test_home.h"
#include "support/verbose_guard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using vek_test::ProgramRun;
using vek_test::TempDir;

const std::string kZuerich = "Z\u00DCRICH";
const std::string kZaerich = "Z\u00C4RICH";

// The first value of each row of a query, or the query's error.
std::vector<std::string> column(const std::string& database, const std::string& sql)
{
    jx_lib::SQLite3 db;
    db.Host = fs::path(database).parent_path().string();
    if (!db.useDatabase(fs::path(database).filename().string()))
        return {"cannot open " + database + ": " + db.ErrorText};
    if (!db.query(sql))
        return {"cannot run " + sql + ": " + db.ErrorText};
    std::vector<std::string> values;
    while (db.fetchRow())
        values.push_back(db.QueryFields.getData(0UL));
    (void)db.finalize();
    return values;
}

// The animal lines of a truth file: studbook id -> birth site.
std::map<int, std::string> birthSites(const std::string& truthFile)
{
    std::map<int, std::string> sites;
    std::istringstream lines(vek_test::readFile(truthFile));
    for (std::string line; std::getline(lines, line);) {
        std::vector<std::string> field;
        std::istringstream cells(line);
        for (std::string cell; std::getline(cells, cell, '\t');)
            field.push_back(cell);
        if (field.size() >= 9 && field[0] == "animal")
            sites[std::stoi(field[1])] = field[8];
    }
    return sites;
}

// The first animal born at the site that has user data (the generator
// leaves out every id ending in 7); 0 when there is none.
int firstBornAt(const std::map<int, std::string>& sites, const std::string& site)
{
    for (const auto& [id, birthSite] : sites)
        if (birthSite == site && id % 10 != 7)
            return id;
    return 0;
}

// Letters beyond ASCII, in both DOS code pages, through the program's own
// import, load, listing (sites and user fields), field export (sites) and a
// report's view (a site chosen by its name).
TEST(GeneratedStudbook, AccentedLettersSurviveImportLoadListingAndExport)
{
    for (const int codePage : {437, 850}) {
        SCOPED_TRACE("code page " + std::to_string(codePage));
        TempDir home;
        sparks_gen::generator_settings settings;
        settings.studbook = "ACCENT";
        settings.codePage = codePage;
        sparks_gen::generator_totals totals;
        std::string error;
        ASSERT_TRUE(sparks_gen::generateSparks(settings, home.file("ISISdosbox/SPARKS"), totals, error)) << error;
        ASSERT_EQ(vek_test::runProgram(home.path().string(), {"-h"}).status, 0);
        const std::string exports = home.file("vek/projects/accent/export");
        const std::string reports = home.file("vek/projects/accent/reports");
        const ProgramRun setUp = vek_test::runScript(
            home.path().string(), "import sparks 'ACCENT'\ncreate project 'accent'\n"
                                  "set studbook database 'accent.studbook'\nload project 'accent'\n"
                                  "set project \"EXPORT_PATH\" \"" + exports + "\"\n"
                                  "set project \"REPORT_PATH\" \"" + reports + "\"\n");
        ASSERT_EQ(setUp.err, "");

        // Two sites, each with its own letter, and every house name whole.
        const std::string studbook = home.file("vek/studbooks/accent.studbook");
        EXPECT_EQ(column(studbook, "SELECT mnemonic FROM studbook_site WHERE mnemonic LIKE 'Z%RICH' ORDER BY 1"),
                  (std::vector<std::string>{kZaerich, kZuerich}));
        const std::vector<std::string>& names = sparks_gen::accentedHouseNames(codePage);
        ASSERT_EQ(names.size(), 8U);
        EXPECT_EQ(column(studbook, "SELECT DISTINCT trim(house_name) FROM udf ORDER BY 1"),
                  [&] {
                      std::vector<std::string> sorted = names;
                      std::sort(sorted.begin(), sorted.end());
                      return sorted;
                  }());

        // An animal born at each site, listed with its site and house name.
        const std::map<int, std::string> sites = birthSites(home.file("ISISdosbox/SPARKS/ACCENT.truth.tsv"));
        fs::create_directories(exports);
        fs::create_directories(reports);
        std::string script = "load studbook\n";
        std::vector<int> listed;
        for (const std::string& site : {kZuerich, kZaerich}) {
            const int id = firstBornAt(sites, site);
            ASSERT_NE(id, 0) << "no animal born at " << site;
            listed.push_back(id);
            script += "list animal \"" + std::to_string(id) + "\"\n";
        }
        script += "export fields\nclear location view\nset location 'SUBREGION' '" + kZaerich + "'\ncompute census\n";
        const ProgramRun run = vek_test::runScript(home.path().string(), script, {"-v"});
        EXPECT_EQ(run.err, "");
        for (const int id : listed) {
            const std::string site = sites.at(id);
            const std::string name = names[static_cast<std::size_t>(id) % names.size()];
            EXPECT_NE(run.out.find("Animal#    : " + std::to_string(id) + "\n"), std::string::npos) << id;
            EXPECT_NE(run.out.find(" at " + site + "\n"), std::string::npos) << id << " " << site;
            EXPECT_NE(run.out.find("house_name: " + name + "\n"), std::string::npos) << id << " " << name;
        }
        // The field export names both birth sites.
        const std::string exported = vek_test::readFile(exports + "/animal_data.csv");
        for (const std::string& site : {kZuerich, kZaerich})
            EXPECT_NE(exported.find(site), std::string::npos) << site;
        // A report's view names the site chosen by its name.
        const std::string census = vek_test::readFile(reports + "/census-all.xml");
        EXPECT_NE(census.find("<FILTER set=\"Population view\">" + kZaerich + " </FILTER>"), std::string::npos);
    }
}

// Imports the generated PANTHER of the source folder into
// <home>/vek/studbooks/panther.studbook with the bundle's scripts and the
// given reference database, and makes it the studbook of the last project,
// "panther", whose exports go to its folder "export".
bool importGenerated(const std::string& source, const std::string& home, const std::string& reference,
                     std::string& why)
{
    fs::create_directories(home + "/vek/studbooks");
    vek::ImportSPARKS import;
    import.path = source;
    import.studbookName = "PANTHER";
    import.database.Host = home + "/vek/studbooks";
    import.database.DatabaseName = "panther.studbook";
    import.scriptPath = std::string(VEK_APP_DIR) + "Resources/sql/sparks";
    import.referenceDatabase = reference;
    vek_test::VerboseGuard quiet(false);
    bool ok = false;
    const vek_test::Captured output = vek_test::capture([&] { ok = import.convertSPARKS(); });
    why = output.err;
    if (!ok)
        return false;
    const std::string project = home + "/vek/projects/panther";
    fs::create_directories(project + "/export");
    vek_test::writeProject(
        home, "panther",
        "<DB_SYSTEM data_type='TEXT' describe='Database system'>SQLITE3</DB_SYSTEM>\n"
        "<STUDBOOK data_type='TEXT' describe='Studbook name'>panther.studbook</STUDBOOK>\n"
        "<STUDBOOK_FORMAT data_type='TEXT' describe='Studbook format'>SPARKS</STUDBOOK_FORMAT>\n"
        "<STUDBOOK_PATH data_type='TEXT' describe='Studbook path'>" + home + "/vek/studbooks</STUDBOOK_PATH>\n"
        "<LOAD_LOCATION data_type='BOOLEAN' describe='Load locations'>TRUE</LOAD_LOCATION>\n"
        "<EXPORT_PATH data_type='TEXT' describe='Export path'>" + project + "/export</EXPORT_PATH>\n"
        "<REPORT_PATH data_type='TEXT' describe='Report path'>" + project + "</REPORT_PATH>\n");
    vek_test::writeLastProject(home, "panther");
    return true;
}

// The census export after the script, without its comment block.
std::string censusRows(const std::string& home, const std::string& script)
{
    const ProgramRun run = vek_test::runScript(home, "load studbook\n" + script + "compute census\n");
    std::istringstream lines(vek_test::readFile(home + "/vek/projects/panther/export/census-all.csv"));
    std::string rows = run.err;
    for (std::string line; std::getline(lines, line);)
        if (line.rfind('#', 0) != 0)
            rows += line + "\n";
    return rows;
}

// The generated studbook holds PRIVCOLL, a holder the shipped reference
// does not know. Its animals count in the whole population just as they do
// once PRIVCOLL is registered in Europe, and in no named region until then.
TEST(GeneratedStudbook, SitesUnknownToTheReferenceCountInTheWholePopulation)
{
    TempDir source;
    sparks_gen::generator_settings settings;
    settings.studbook = "PANTHER";
    sparks_gen::generator_totals totals;
    std::string error;
    ASSERT_TRUE(sparks_gen::generateSparks(settings, source.path().string(), totals, error)) << error;

    const std::string shipped = std::string(VEK_APP_DIR) + "Resources/db/sparks.sqlite";
    TempDir registered;
    const std::string reference = registered.file("sparks.sqlite");
    fs::copy_file(shipped, reference);
    {
        jx_lib::SQLite3 db;
        db.Host = registered.path().string();
        ASSERT_TRUE(db.useDatabase("sparks.sqlite")) << db.ErrorText;
        ASSERT_TRUE(db.execute("INSERT INTO institution (instcode, mnemonic, name, region, longitude, latitude) "
                               "VALUES ('100900009', 'PRIVCOLL', 'Private collection', '1', NULL, NULL);"))
            << db.ErrorText;
    }

    TempDir unknownHome, registeredHome;
    ASSERT_TRUE(importGenerated(source.path().string(), unknownHome.path().string(), shipped, error)) << error;
    ASSERT_TRUE(importGenerated(source.path().string(), registeredHome.path().string(), reference, error)) << error;

    const std::string whole = censusRows(unknownHome.path().string(), "");
    EXPECT_NE(whole.find('\n'), std::string::npos) << whole;
    EXPECT_EQ(whole, censusRows(registeredHome.path().string(), ""));
    // A view of named regions leaves the unknown holder out.
    const std::string europe = "clear location view\nset population 'Europe'\n";
    EXPECT_NE(censusRows(unknownHome.path().string(), europe), censusRows(registeredHome.path().string(), europe));

    // The load names the holder in one line; a studbook whose sites all have
    // a region has no such line.
    const std::string note = "- 1 institution is in no region (not in the reference database; counted in the "
                             "whole population only): PRIVCOLL\n";
    EXPECT_NE(vek_test::runScript(unknownHome.path().string(), "load studbook\n", {"-v"}).out.find(note),
              std::string::npos);
    EXPECT_EQ(vek_test::runScript(registeredHome.path().string(), "load studbook\n", {"-v"}).out.find("no region"),
              std::string::npos);
}

// A studbook of 600 wild-caught founders has more founders than the lineage
// codes can tell apart. A command made of steps fails when one of its steps
// fails, and its other steps still run and write their files.
TEST(GeneratedStudbook, ACommandFailsWhenOneOfItsStepsFails)
{
    TempDir source;
    sparks_gen::generator_settings settings;
    settings.studbook = "PANTHER";
    settings.founders = 600;
    settings.firstYear = 2015;
    settings.lastYear = 2017;
    settings.capacity = 60;
    sparks_gen::generator_totals totals;
    std::string error;
    ASSERT_TRUE(sparks_gen::generateSparks(settings, source.path().string(), totals, error)) << error;
    TempDir home;
    ASSERT_TRUE(importGenerated(source.path().string(), home.path().string(),
                                std::string(VEK_APP_DIR) + "Resources/db/sparks.sqlite", error))
        << error;

    const std::string project = home.file("vek/projects/panther");
    const struct {
        const char* command;
        const char* err;
        const char* exports;  // files in the export folder afterwards
    } cases[] = {
        {"compute lineage", "ERROR: Too many founders.\n", ""},
        // The kinship step writes its three files and the save runs after the
        // failed lineage step.
        {"compute genetics", "ERROR: Too many founders.\n", "founders-group-all.csv mating_table.csv mean_kinship.csv"},
        {"list founders", "ERROR: Too many founders to handle\n", ""},
    };
    for (const auto& c : cases) {
        fs::remove_all(project + "/export");
        fs::create_directories(project + "/export");
        const ProgramRun run = vek_test::runScript(home.path().string(), "load studbook\n" + std::string(c.command) + "\n");
        EXPECT_EQ(run.err, c.err) << c.command;
        EXPECT_EQ(run.status, 1) << c.command;
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(project + "/export"))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        std::string files;
        for (const std::string& name : names)
            files += (files.empty() ? "" : " ") + name;
        EXPECT_EQ(files, c.exports) << c.command;
        EXPECT_FALSE(fs::exists(project + "/lineages.xml")) << c.command;
    }
    EXPECT_EQ(column(home.file("vek/studbooks/panther.studbook"), "SELECT count(*) > 0 FROM genetic"),
              std::vector<std::string>{"1"})
        << "the save ran after the failed step";
}

} // namespace
