// The inputs the program opens on its own, each with a pipe (a FIFO that no
// one writes) in its place, through the built program: the reports the index
// checks, the two indexes, the deme list, the syntax file and a setup script
// of the import. Every run ends at once, as it would with that input
// missing or unreadable; one that waited would be killed by the run's
// timeout and fail its status. The pipes are never read here either, nor
// opened by the program: a writer waiting on one would be let through.
#include "engine/engine_support.h"

#include "support/child_process.h"
#include "support/open_watch.h"
#include "support/project_files.h"
#include "support/test_home.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
using vek_test::readFile;
using vek_test::TempDir;

std::string key(const std::string& name, const std::string& value)
{
    return "<" + name + " data_type='TEXT' describe='" + name + "'>" + value + "</" + name + ">\n";
}

// The text with every "{home}" replaced by the home's path.
std::string inHome(std::string text, const std::string& home)
{
    for (std::size_t at = text.find("{home}"); at != std::string::npos; at = text.find("{home}", at + home.size()))
        text.replace(at, 6, home);
    return text;
}

// The report index the program writes for these reports.
std::string reportIndex(const std::string& home, const std::vector<std::string>& reports)
{
    std::string index = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n"
                        "<?xml-stylesheet type=\"text/xsl\" href=\"" +
                        home + "/vek/report/xsl/reports.xsl\"?>\n<REPORTS>\n";
    for (const std::string& report : reports)
        index += "  <REPORT href=\"" + report + "\">" + report + "</REPORT>\n";
    return index + "</REPORTS>\n";
}

bool isPipe(const std::string& path)
{
    std::error_code error;
    return fs::is_fifo(fs::symlink_status(path, error));
}

struct PipeCase {
    const char* name;
    std::vector<std::string> pipes;  // below the home, made as pipes
    std::string script;
    std::vector<std::string> args;
    vek_test::EnvChanges env;  // "{home}" stands for the home
    int status;
    std::string out;  // "{home}" stands for the home
    std::string err;
    std::function<void(const std::string& home)> check;  // what the files hold after the run
};

// Two projects, each with one whole report: tiger, opened by the runs (its
// reports, views and index in its folder), and lion, which has no report
// index yet; the SPARKS tables of LEOPARD where the import reads them. The
// browser is a stand-in that only records its call.
void makeHome(const std::string& home, const TempDir& tools)
{
    const std::string tiger = home + "/vek/projects/tiger";
    vek_test::writeProject(home, "tiger", key("REPORT_PATH", tiger + "/reports") + key("VIEW_PATH", tiger + "/views"));
    fs::create_directories(tiger + "/reports");
    vek_test::writeFile(tiger + "/reports/census-all.xml", "<x/>");
    fs::create_directories(home + "/ISISdosbox/SPARKS");
    fs::copy(fs::path(VEK_SOURCE_DIR) / "tests/data/sparks/LEOPARD", home + "/ISISdosbox/SPARKS/LEOPARD");
    fs::create_directories(home + "/vek/projects/lion/reports");
    vek_test::writeFile(home + "/vek/projects/lion/reports/census-all.xml", "<x/>");
    vek_test::writeRecordingScript(tools.file("browser"), tools.file("record"));
    fs::create_directories(home + "/Library/Application Support/vek");
    vek_test::writeFile(home + "/Library/Application Support/vek/config.xml",
                        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<CONFIGURATION type='SYSTEM'>\n"
                        "<BROWSER data_type='TEXT' describe='Web browser'>" +
                            tools.file("browser") + "</BROWSER>\n</CONFIGURATION>\n");
}

TEST(InputPipes, EveryRunEndsAtOnceAsWithoutThatInput)
{
    const auto indexHolds = [](const std::string& project, std::vector<std::string> reports) {
        return [project, reports](const std::string& home) {
            EXPECT_EQ(readFile(home + "/vek/projects/" + project + "/reports.xml"), reportIndex(home, reports));
        };
    };
    const auto staysAPipe = [](const std::string& file) {
        return [file](const std::string& home) { EXPECT_TRUE(isPipe(home + "/" + file)) << file; };
    };
    const PipeCase cases[] = {
        {"a pipe among the open project's reports, at the end of the run",
         {"vek/projects/tiger/reports/zz.xml"}, "", {"-p", "tiger"}, {}, 0, "", "",
         indexHolds("tiger", {"census-all.xml"})},
        {"a pipe among the reports of the open project and of another, by reports",
         {"vek/projects/tiger/reports/zz.xml", "vek/projects/lion/reports/zz.xml"}, "reports\n", {"-p", "tiger"}, {},
         0, "", "",
         [&](const std::string& home) {
             indexHolds("tiger", {"census-all.xml"})(home);
             indexHolds("lion", {"census-all.xml"})(home);
         }},
        // An index the end of a script run cannot write fails the run.
        {"a pipe in place of the open project's report index",
         {"vek/projects/tiger/reports.xml"}, "", {"-p", "tiger"}, {}, 1, "",
         "ERROR: cannot write \"{home}/vek/projects/tiger/reports.xml\": it is not a regular file\n",
         staysAPipe("vek/projects/tiger/reports.xml")},
        {"a pipe in place of the project index",
         {"vek/projects/projects.xml"}, "", {"-p", "tiger"}, {}, 1, "",
         "ERROR: cannot write \"{home}/vek/projects/projects.xml\": it is not a regular file\n",
         staysAPipe("vek/projects/projects.xml")},
        {"a pipe as the deme list",
         {"vek/projects/tiger/views/dl.fed"}, "load location \"dl\" \"region\"\n", {"-p", "tiger"}, {}, 1, "",
         "ERROR: cannot read \"{home}/vek/projects/tiger/views/dl.fed\": it is not a regular file\n",
         staysAPipe("vek/projects/tiger/views/dl.fed")},
        {"a pipe as a view file",
         {"vek/projects/tiger/views/v.view"}, "load view \"v\"\n", {"-p", "tiger"}, {}, 1, "",
         "ERROR: cannot load view \"{home}/vek/projects/tiger/views/v.view\": it is not a regular file\n",
         staysAPipe("vek/projects/tiger/views/v.view")},
        {"a pipe as the syntax file",
         {"bundle/Resources/veksyntax.txt"}, "help \"set\"\n", {"-v"}, {{"VEK_APP_DIR", "{home}/bundle/"}}, 0,
         "Syntax:\nDid not find syntax information\nBye\n", "", staysAPipe("bundle/Resources/veksyntax.txt")},
        {"a pipe as a setup script of the import",
         {"bundle/Resources/sql/sparks/sparks_index.sql"}, "import sparks 'LEOPARD'\n", {},
         {{"VEK_APP_DIR", "{home}/bundle/"}}, 1, [] {
             std::string tables;
             for (const char* table : {"MASTER", "MOVES", "SPECIALS", "UDF", "MASTMULT", "METAFILE"})
                 tables += "Table: {home}/ISISdosbox/SPARKS/LEOPARD/" + std::string(table) +
                           ".DBF\nConverting xBase table " + table + "\n";
             return tables;
         }(),
         "ERROR: cannot read SQL file \"{home}/bundle/Resources/sql/sparks/sparks_index.sql\": it is not a regular file\n",
         [](const std::string& home) { EXPECT_FALSE(fs::exists(home + "/vek/studbooks/leopard.studbook")); }},
    };
    for (const PipeCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir base;
        TempDir tools;
        const std::string home = base.path().string();
        makeHome(home, tools);
        for (const std::string& pipe : c.pipes) {
            fs::create_directories(fs::path(home + "/" + pipe).parent_path());
            ASSERT_EQ(mkfifo((home + "/" + pipe).c_str(), 0600), 0) << pipe;
        }
        vek_test::EnvChanges env;
        for (const auto& [name, value] : c.env)
            env[name] = value ? std::optional<std::string>(inHome(*value, home)) : std::nullopt;
        const vek_test::ProgramRun run = vek_test::runScript(home, c.script, c.args, env);
        EXPECT_EQ(run.status, c.status) << "-1: it waited until it was killed";
        EXPECT_EQ(run.out, inHome(c.out, home));
        EXPECT_EQ(run.err, inHome(c.err, home));
        c.check(home);
    }
}

// The program looks at an input before it opens it: a pipe in the place of
// the program settings or of a view file is never opened (the system's own
// record of opens shows none), so no program waiting to write into it is
// let through to die when the pipe closes.
TEST(InputPipes, NoPipeAtAnInputIsOpened)
{
    const struct {
        const char* name;
        std::string pipe;  // below the home
        std::string script;
    } cases[] = {
        {"a pipe as the program settings", "Library/Application Support/vek/config.xml", "get project name\n"},
        {"a pipe as the deme list", "vek/projects/tiger/views/dl.fed", "load location \"dl\" \"region\"\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir base;
        TempDir tools;
        const std::string home = base.path().string();
        makeHome(home, tools);
        const std::string pipe = home + "/" + c.pipe;
        fs::create_directories(fs::path(pipe).parent_path());
        fs::remove(pipe);
        ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
        vek_test::OpenWatch watch;
        ASSERT_EQ(watch.watch(pipe, c.name), "");
        const vek_test::ProgramRun run = vek_test::runScript(home, c.script, {"-p", "tiger"});
        EXPECT_NE(run.status, -1) << "it waited until it was killed";
        EXPECT_EQ(watch.opened().count(c.name), 0u) << run.err;
        EXPECT_TRUE(isPipe(pipe));
    }
}

} // namespace
