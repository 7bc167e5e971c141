// The studbook generator of tools/: the studbook kept in tests/data is what
// the generator makes from its settings, and the truth file tells one
// consistent story of every animal, which the census tests rely on.
#include "sparks_generator.h"

#include "studbook_test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include <sys/wait.h>

namespace {

namespace fs = std::filesystem;
using namespace studbook_test;

// The kept studbook is the generator's default with seed 1; after a change
// to the generator, regenerate it with: sparks_generator tests/data/sparks
TEST(SparksGenerator, KeptStudbookIsTheGeneratorsOutput)
{
    vek_test::TempDir dir;
    sparks_gen::generator_settings settings;
    sparks_gen::generator_totals totals;
    std::string error;
    ASSERT_TRUE(sparks_gen::generateSparks(settings, dir.path().string(), totals, error)) << error;
    for (const char* file : {"LEOPARD/MASTER.DBF", "LEOPARD/MOVES.DBF", "LEOPARD/SPECIALS.DBF", "LEOPARD/UDF.DBF",
                             "LEOPARD/MASTMULT.DBF", "LEOPARD/METAFILE.DBF", "LEOPARD.truth.tsv"})
        EXPECT_TRUE(vek_test::readFile(dir.file(file)) == vek_test::readFile((dataDir() / file).string())) << file;
    EXPECT_EQ(totals.animals, truthLines(dir.file("LEOPARD.truth.tsv"), "animal").size());
    EXPECT_EQ(totals.events, totals.siteEvents + totals.managementEvents);

    settings.seed = 2;
    ASSERT_TRUE(sparks_gen::generateSparks(settings, dir.path().string(), totals, error)) << error;
    EXPECT_NE(vek_test::readFile(dir.file("LEOPARD/MASTER.DBF")),
              vek_test::readFile((dataDir() / "LEOPARD/MASTER.DBF").string()));
}

TEST(SparksGenerator, RefusesSettingsOutOfRange)
{
    vek_test::TempDir dir;
    const struct {
        const char* label;
        void (*change)(sparks_gen::generator_settings&);
    } cases[] = {
        {"no sites", [](sparks_gen::generator_settings& s) { s.sites = 0; }},
        {"too many sites", [](sparks_gen::generator_settings& s) { s.sites = 1000; }},
        {"years reversed", [](sparks_gen::generator_settings& s) { s.lastYear = s.firstYear - 1; }},
        {"no capacity", [](sparks_gen::generator_settings& s) { s.capacity = 0; }},
        {"name with a folder", [](sparks_gen::generator_settings& s) { s.studbook = "../X"; }},
        {"no name", [](sparks_gen::generator_settings& s) { s.studbook.clear(); }},
        {"a code page not written", [](sparks_gen::generator_settings& s) { s.codePage = 1252; }},
    };
    for (const auto& c : cases) {
        sparks_gen::generator_settings settings;
        c.change(settings);
        sparks_gen::generator_totals totals;
        std::string error;
        EXPECT_FALSE(sparks_gen::generateSparks(settings, dir.path().string(), totals, error)) << c.label;
        EXPECT_EQ(error.rfind("cannot generate studbook \"" + settings.studbook + "\": ", 0), 0U) << error;
    }
    EXPECT_TRUE(fs::is_empty(dir.path()));
}

// An argument starting with '-' that the tool does not know asks for help
// or is a slip, and never names the folder to write into: the tool says its
// usage, ends with 2 and writes nothing where it runs.
TEST(SparksGenerator, AnUnknownOptionPrintsTheUsageAndWritesNothing)
{
    const std::string usage = "usage: sparks_generator [--name NAME] [--seed N] [--first-year Y] [--last-year Y]"
                              " [--founders N] [--sites N] [--capacity N] FOLDER\n";
    const struct {
        const char* label;
        const char* args;  // as the shell takes them
    } cases[] = {
        {"--help", "--help"},
        {"-h", "-h"},
        {"-h before a folder", "-h out"},
        {"an unknown short option after a folder", "out -v"},
        {"a lone dash", "-"},
        {"an unknown long option", "--verbose out"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        vek_test::TempDir dir;
        fs::create_directory(dir.path() / "run");
        const std::string command = "cd '" + dir.file("run") + "' && '" + std::string(VEK_BINARY_DIR) +
                                    "/bin/sparks_generator' " + c.args + " >'" + dir.file("out.txt") + "' 2>'" +
                                    dir.file("err.txt") + "' </dev/null";
        const int status = std::system(command.c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << status;
        EXPECT_EQ(vek_test::readFile(dir.file("err.txt")), usage);
        EXPECT_EQ(vek_test::readFile(dir.file("out.txt")), "");
        EXPECT_TRUE(fs::is_empty(dir.path() / "run"));
    }
}

// Every animal's events run forward in time from its birth or arrival from
// the wild; its end event is its last site event and matches its end; the
// tallies count the events.
TEST(SparksGenerator, TruthFileIsConsistent)
{
    const std::string truth = (dataDir() / "LEOPARD.truth.tsv").string();
    struct story {
        std::vector<std::vector<std::string>> events;  // site events in file order
    };
    std::map<std::string, story> stories;
    std::map<std::string, std::map<std::string, int>> counted;  // site -> code -> events
    for (const auto& e : truthLines(truth, "event")) {
        if (e[1][0] == '2')
            continue;  // programme events name no site
        stories[e[0]].events.push_back(e);
        counted[e[4]][e[5] == "U" ? "ltf" : e[1]] += 1;
    }
    const auto animals = truthLines(truth, "animal");
    ASSERT_GT(animals.size(), 300U);
    std::map<std::string, int> ends, origins;
    for (const auto& a : animals) {
        SCOPED_TRACE("animal " + a[0]);
        const auto& events = stories[a[0]].events;
        ASSERT_FALSE(events.empty());
        const auto& first = events.front();
        EXPECT_EQ(first[1], a[6] == "2" ? "AB" : "AA");
        EXPECT_EQ(first[4], a[7]);  // birth site
        origins[a[3] == "WILD" ? "wild" : a[2] == "UNK" || a[3] == "UNK" || a[2] == "MULT" ? "unknown" : "known"]++;
        for (std::size_t i = 1; i < events.size(); ++i)
            EXPECT_LT(events[i - 1][2], events[i][2]);
        const auto& last = events.back();
        ends[a[8]]++;
        if (a[8] == "alive") {
            EXPECT_NE(last[1], "BA");
            EXPECT_NE(last[5], "U");
            EXPECT_EQ(a[9], "");
        } else {
            EXPECT_EQ(last[1] + last[5], a[8] == "death" ? "BA" : "DOU");
            EXPECT_EQ(last[2], a[9]);
            EXPECT_EQ(last[4], a[10]);
        }
    }
    // the studbook shows every kind of end and of parentage
    EXPECT_GT(ends["alive"], 0);
    EXPECT_GT(ends["death"], 0);
    EXPECT_GT(ends["ltf"], 0);
    EXPECT_GT(origins["wild"], 0);
    EXPECT_GT(origins["unknown"], 0);
    for (const auto& t : truthLines(truth, "tally")) {
        SCOPED_TRACE(t[0]);
        EXPECT_EQ(std::stoi(t[1]), counted[t[0]]["AA"]);
        EXPECT_EQ(std::stoi(t[2]), counted[t[0]]["AB"]);
        EXPECT_EQ(std::stoi(t[3]), counted[t[0]]["AS"]);
        EXPECT_EQ(std::stoi(t[5]), counted[t[0]]["BA"]);
        EXPECT_EQ(std::stoi(t[6]), counted[t[0]]["ltf"]);
    }
}

} // namespace
