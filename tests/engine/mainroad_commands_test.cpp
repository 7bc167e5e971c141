// The commands of the road from SPARKS tables to reports, run from scripts
// in one home that a first start made: import sparks (a success, a failure,
// a refusal, the folder set sparks path names), load studbook, every compute
// form of the census and the event counts, the three exports, trace parents,
// scan studbook and set gis location; each with its exact output, without a
// studbook, and with an empty folder key. A load that changes what it read
// says so in a quiet run.
#include "engine/engine_support.h"

#include "db/sqlite3.h"
#include "support/test_home.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using vek_test::ProgramRun;
using vek_test::TempDir;

// A home after the first start, with LEOPARD in the importer's folder,
// imported, and the open project leopard naming it.
class MainRoadCommands : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        home_ = new TempDir;
        fs::create_directories(home_->file("ISISdosbox/SPARKS"));
        fs::copy(fs::path(VEK_SOURCE_DIR) / "tests/data/sparks/LEOPARD", home_->file("ISISdosbox/SPARKS/LEOPARD"),
                 fs::copy_options::recursive);
        ASSERT_EQ(vek_test::runProgram(home(), {"-h"}).status, 0);
        const ProgramRun setUp = script("import sparks 'LEOPARD'\ncreate project 'leopard'\n"
                                        "set studbook database 'leopard.studbook'\nload project 'leopard'\n");
        ASSERT_EQ(setUp.err, "");
        ASSERT_TRUE(fs::exists(home_->file("vek/studbooks/leopard.studbook")));
        loadOutput_ = new std::string(script("load studbook\n").out);
    }
    static void TearDownTestSuite()
    {
        delete loadOutput_;
        delete home_;
    }

    static std::string home() { return home_->path().string(); }
    static std::string project(const std::string& file) { return home_->file("vek/projects/leopard/" + file); }

    // Runs the text as ~/vek/scripts/test.vek with -s and the arguments.
    static ProgramRun script(const std::string& text, const std::vector<std::string>& args = {})
    {
        return vek_test::runScript(home(), text, args);
    }

    static void emptyOutputFolders()
    {
        for (const char* folder : {"reports", "export"}) {
            fs::remove_all(project(folder));
            fs::create_directories(project(folder));
        }
    }

    static inline TempDir* home_ = nullptr;
    static inline std::string* loadOutput_ = nullptr;  // what a quiet "load studbook" prints
};

struct Form {
    const char* command;
    const char* title;               // the title it shows
    std::vector<const char*> files;  // what it writes below the project folder
    const char* quietOut = "";       // what it prints without verbose output: the end of its progress bar
};

const std::vector<Form>& fileForms()
{
    static const std::vector<Form> forms = {
        {"compute census", "Census", {"reports/census-all.xml", "export/census-all.csv"}, "\n"},
        {"compute births", "Births", {"reports/birth-all.xml", "export/birth-all.csv"}, "\n"},
        {"compute deaths", "Deaths", {"reports/death-all.xml", "export/death-all.csv"}, "\n"},
        {"compute neonatal deaths", "Neonatal deaths", {"reports/neonatal-all.xml", "export/neonatal-all.csv"}, "\n"},
        {"compute emigration", "Emigration", {"reports/emigration-all.xml", "export/emigration-all.csv"}, "\n"},
        {"compute immigration wild", "Immigration", {"reports/immigration-wild-born-all.xml"}, "\n"},
        {"compute immigration captive", "Immigration", {"reports/immigration-captive-born-all.xml"}, "\n"},
        {"compute immigration unknown", "Immigration", {"reports/immigration-unknown-all.xml"}, "\n"},
        {"compute immigration all", "Immigration", {"reports/immigration-all-all.xml"}, "\n"},
        {"export fields", "Export fields", {"export/animal_data.csv"}},
        {"export pedigree", "Export pedigree", {"export/pedigree.csv"}},
        {"export ravlen", "Export to Ravlen", {"export/STUDBOOK.DAT", "export/STUDBOOK.TRF"}},
        {"trace parents", "Trace possible parents", {"reports/parents-all.xml"}, "\n"},
    };
    return forms;
}

TEST_F(MainRoadCommands, EveryFormWritesItsFilesAfterALoad)
{
    ASSERT_NE(loadOutput_->find("Memory usage of studbook data"), std::string::npos) << *loadOutput_;
    for (const Form& form : fileForms()) {
        emptyOutputFolders();
        const ProgramRun run = script(std::string("load studbook\n") + form.command + "\n");
        EXPECT_EQ(run.out, *loadOutput_ + form.quietOut) << form.command;
        EXPECT_EQ(run.err, "") << form.command;
        for (const char* file : form.files)
            EXPECT_TRUE(fs::exists(project(file))) << form.command << ": " << file;
    }
    const ProgramRun scan = script("load studbook\nscan studbook\n", {"-v"});
    EXPECT_EQ(scan.err, "");
    const std::size_t title = scan.out.find("[Raw data scan]\n");
    ASSERT_NE(title, std::string::npos) << scan.out;
    EXPECT_NE(scan.out.find("Summary of studbook data", title), std::string::npos) << scan.out;
}

TEST_F(MainRoadCommands, WithoutAStudbookEachFormSaysSo)
{
    std::vector<Form> forms = fileForms();
    forms.push_back({"scan studbook", "Raw data scan", {}});
    emptyOutputFolders();
    for (const Form& form : forms) {
        const ProgramRun run = script(std::string(form.command) + "\n", {"-v"});
        EXPECT_EQ(run.out, "[" + std::string(form.title) + "]\nBye\n") << form.command;
        EXPECT_EQ(run.err, "ERROR: No animals in list\n") << form.command;
        EXPECT_EQ(run.status, 1) << form.command << ": a command that says ERROR fails the run";
    }
    EXPECT_TRUE(fs::is_empty(project("reports")));
    EXPECT_TRUE(fs::is_empty(project("export")));
}

TEST_F(MainRoadCommands, AnEmptyFolderKeyIsRefusedAndNoFileWritten)
{
    emptyOutputFolders();
    const ProgramRun run = script("set project 'REPORT_PATH' '' set project 'EXPORT_PATH' ''\n"
                                  "compute census compute immigration wild export pedigree trace parents\n"
                                  "set project 'REPORT_PATH' '" + project("reports") + "'\n"
                                  "set project 'EXPORT_PATH' '" + project("export") + "'\n",
                                  {"-v"});
    EXPECT_EQ(run.out, "[Census]\n[Immigration]\n[Export pedigree]\n[Trace possible parents]\nBye\n");
    EXPECT_EQ(run.err, "ERROR: cannot run \"Census\": REPORT_PATH of the project is empty\n"
                       "ERROR: cannot run \"Immigration\": REPORT_PATH of the project is empty\n"
                       "ERROR: cannot run \"Export pedigree\": EXPORT_PATH of the project is empty\n"
                       "ERROR: cannot run \"Trace possible parents\": REPORT_PATH of the project is empty\n");
    for (const char* file : {"census-all.xml", "census-all.csv", "pedigree.csv", "parents-all.xml"}) {
        EXPECT_FALSE(fs::exists(home_->file(file))) << file;
        EXPECT_FALSE(fs::exists(std::string("/") + file)) << file;
    }
    EXPECT_TRUE(fs::is_empty(project("reports")));
    EXPECT_TRUE(fs::is_empty(project("export")));
}

TEST_F(MainRoadCommands, ImportReadsTheDefaultFolderAndNeverReplaces)
{
    const std::string tables = home_->file("ISISdosbox/SPARKS/COPY");
    fs::copy(home_->file("ISISdosbox/SPARKS/LEOPARD"), tables, fs::copy_options::recursive);
    std::string converted;
    for (const char* table : {"MASTER", "MOVES", "SPECIALS", "UDF", "MASTMULT", "METAFILE"})
        converted += "Table: " + tables + "/" + table + ".DBF\nConverting xBase table " + table + "\n";
    const struct {
        const char* script;
        std::string out;
        std::string err;
    } cases[] = {
        {"import sparks 'COPY'", converted + "done\n\n", ""},
        {"import sparks 'COPY'", "", "ERROR: Database " + home_->file("vek/studbooks/copy.studbook") + " already exists.\n"},
        {"import sparks \"NONE\"", "",
         "ERROR: cannot import SPARKS studbook \"NONE\": no folder \"" + home_->file("ISISdosbox/SPARKS/NONE") + "\"\n"},
        {"import sparks '../COPY'", "",
         "ERROR: cannot import SPARKS studbook \"../COPY\": a studbook name is one folder name (no \"/\" or \"\\\", not \".\" "
         "or \"..\", no control character)\n"},
        {"import sparks ''", "", "ERROR: cannot import SPARKS studbook \"\": no studbook name\n"},
    };
    for (const auto& c : cases) {
        const ProgramRun run = script(std::string(c.script) + "\n");
        EXPECT_EQ(run.out, c.out) << c.script;
        EXPECT_EQ(run.err, c.err) << c.script;
    }
    EXPECT_TRUE(fs::exists(home_->file("vek/studbooks/copy.studbook")));
    EXPECT_FALSE(fs::exists(home_->file("vek/studbooks/none.studbook"))) << "a failed import leaves no database";
    EXPECT_FALSE(fs::exists(home_->file("vek/COPY.studbook")));
}

// A studbook without impossible dates holds no note of them, and its load,
// verbose or not, says nothing of one: no SQLite message on either stream.
TEST_F(MainRoadCommands, AVerboseLoadSaysNothingOfImpossibleDatesTheStudbookLacks)
{
    const ProgramRun run = script("load studbook\n", {"-v"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_NE(run.out.find("Memory usage of studbook data"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("impossible_date"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find(" [#"), std::string::npos) << run.out;
}

TEST_F(MainRoadCommands, SetGisLocationKeepsTheLoadedStudbook)
{
    emptyOutputFolders();
    const ProgramRun run = script("load studbook\nset gis location 'PRIVCOLL' 4.5 50.25\ncompute census\n");
    EXPECT_EQ(run.out, *loadOutput_ + "\n");
    EXPECT_EQ(run.err, "");
    EXPECT_TRUE(fs::exists(project("reports/census-all.xml"))) << "the census still has its animals";

    jx_lib::SQLite3 db;
    db.Host = home_->file("vek/studbooks");
    ASSERT_TRUE(db.useDatabase("leopard.studbook")) << db.ErrorText;
    ASSERT_TRUE(db.query("SELECT longitude, latitude FROM studbook_site WHERE mnemonic = 'PRIVCOLL';"));
    ASSERT_TRUE(db.fetchRow());
    EXPECT_EQ(db.QueryFields.getData(0UL) + " " + db.QueryFields.getData(1UL), "4.5 50.25");
    (void)db.finalize();

    const struct {
        const char* script;
        const char* out;
        const char* err;
    } cases[] = {
        {"set gis location 'PRIVCOLL' 5.5 51.5", "[Update spatial data of studbook location]\nBye\n", ""},
        {"set gis location 'NOWHERE' 5.5 51.5", "[Update spatial data of studbook location]\nBye\n",
         "ERROR: no site NOWHERE\n"},
        {"set gis location '' 5.5 51.5", "Bye\n", ""},
        {"set gis location 'PRIVCOLL' 5 51", "Line #1: syntax error at 5\nLine #1: syntax error at 51\nBye\n", ""},
        {"export census", "Line #1: syntax error at census\nBye\n", ""},
        {"compute fields", "Line #1: syntax error at fields\nBye\n", ""},
    };
    for (const auto& c : cases) {
        const ProgramRun other = script(std::string(c.script) + "\n", {"-v"});
        EXPECT_EQ(other.out, c.out) << c.script;
        EXPECT_EQ(other.err, c.err) << c.script;
    }
}

// A pedigree loop (1 the dam of 5, 5 made the dam of 1) and a death before
// the birth (101 made born a week after its death) change what every
// analysis computes, so a load says both on the error stream, quiet or
// not; its standard output holds no warning.
TEST(LoadWarnings, AQuietLoadSaysWhatItChanged)
{
    vek_test::LeopardHome home;
    ASSERT_TRUE(home.ready()) << home.why();
    {
        jx_lib::SQLite3 db;
        db.Host = home.file("vek/studbooks");
        ASSERT_TRUE(db.useDatabase("leopard.studbook")) << db.ErrorText;
        ASSERT_TRUE(db.execute("UPDATE master SET dam_id = '5' WHERE stud_id = '1';")) << db.ErrorText;
        ASSERT_TRUE(db.execute("UPDATE master SET bdate = '1995-07-01' WHERE stud_id = '101';")) << db.ErrorText;
    }
    for (const std::vector<std::string>& args : {std::vector<std::string>{}, std::vector<std::string>{"-v"}}) {
        SCOPED_TRACE(args.empty() ? "quiet" : "verbose");
        const ProgramRun load = vek_test::runScript(home.path(), "load studbook\n", args);
        EXPECT_EQ(load.status, 0);
        EXPECT_EQ(load.err, "Warning: 2 animals are their own ancestors; their parents in the loop were set unknown\n"
                            "Warning: 1 animals end before their birth\n");
        EXPECT_EQ(load.out.find("Warning"), std::string::npos) << load.out;
        EXPECT_NE(load.out.find("Memory usage of studbook data"), std::string::npos) << load.out;
    }
}

// A sire or dam id without a record of its own changes the pedigree (a
// pseudo founder or the unknown parent stands in), so a load says each such
// id once, however many offspring name it, on the error stream quiet or not,
// and writes it into the validation log; standard output holds none of it.
TEST(LoadWarnings, AParentWithoutARecordIsSaidOnceWhereErrorsGo)
{
    vek_test::LeopardHome home;
    ASSERT_TRUE(home.ready()) << home.why();
    {
        jx_lib::SQLite3 db;
        db.Host = home.file("vek/studbooks");
        ASSERT_TRUE(db.useDatabase("leopard.studbook")) << db.ErrorText;
        ASSERT_TRUE(db.execute("UPDATE master SET sire_id = '999' WHERE stud_id IN ('101', '102');")) << db.ErrorText;
        ASSERT_TRUE(db.execute("UPDATE master SET dam_id = 'UNKX' WHERE stud_id = '103';")) << db.ErrorText;
    }
    const std::string sire = "record of parent id #     999 does not exist, assume P999";
    const std::string dam = "record of parent id #    UNKX does not exist, assume UNKF";
    for (const std::vector<std::string>& args : {std::vector<std::string>{}, std::vector<std::string>{"-v"}}) {
        SCOPED_TRACE(args.empty() ? "quiet" : "verbose");
        fs::remove(home.file("vek/projects/studbook-errors.txt"));
        const ProgramRun load = vek_test::runScript(home.path(), "load studbook\n", args);
        EXPECT_EQ(load.status, 0);
        EXPECT_EQ(load.err, "Warning: " + sire + "\nWarning: " + dam + "\n");
        EXPECT_EQ(load.out.find("does not exist"), std::string::npos) << load.out;
        const std::string log = vek_test::readFile(home.file("vek/projects/studbook-errors.txt"));
        for (const std::string& line : {sire, dam}) {
            const std::size_t at = log.find(line + "\n");
            EXPECT_NE(at, std::string::npos) << log;
            EXPECT_EQ(log.find(line, at + 1), std::string::npos) << "said once: " << log;
        }
    }
}

// import sparks reads its studbook from the folder set sparks path names,
// which is saved with the program settings and so read by later runs too;
// without it, from ~/ISISdosbox/SPARKS.
TEST(ImportFolder, ImportReadsTheFolderOfSetSparksPath)
{
    const struct {
        const char* folder;  // below the home, where the tables are
        bool set;            // set sparks path names the folder
    } cases[] = {
        {"ISISdosbox/SPARKS", false},
        {"data/sparks", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        TempDir home;
        const std::string tables = home.file(c.folder);
        fs::create_directories(tables);
        fs::copy(fs::path(VEK_SOURCE_DIR) / "tests/data/sparks/LEOPARD", tables + "/LEOPARD",
                 fs::copy_options::recursive);
        ASSERT_EQ(vek_test::runProgram(home.path().string(), {"-h"}).status, 0);
        const auto converted = [&](const std::string& name) {
            std::string out;
            for (const char* table : {"MASTER", "MOVES", "SPECIALS", "UDF", "MASTMULT", "METAFILE"})
                out += "Table: " + tables + "/" + name + "/" + table + ".DBF\nConverting xBase table " + table + "\n";
            return out + "done\n\n";
        };
        const std::string set = c.set ? "set sparks path '" + tables + "'\n" : "";
        const ProgramRun run = vek_test::runScript(home.path().string(), set + "import sparks 'LEOPARD'\n");
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.out, converted("LEOPARD"));
        EXPECT_EQ(run.err, "");
        EXPECT_TRUE(fs::exists(home.file("vek/studbooks/leopard.studbook")));
        if (!c.set)
            continue;
        // The setting of the run before.
        fs::rename(tables + "/LEOPARD", tables + "/COPY");
        const ProgramRun next = vek_test::runScript(home.path().string(), "import sparks 'COPY'\n");
        EXPECT_EQ(next.out, converted("COPY"));
        EXPECT_EQ(next.err, "");
        EXPECT_TRUE(fs::exists(home.file("vek/studbooks/copy.studbook")));
    }
}

} // namespace
