// The demographic analysis commands run from scripts on the generated
// LEOPARD studbook: every compute and export form of the age distribution,
// growth rate, seasons, life histories, Kaplan-Meier data and age tables with
// the files it writes, quiet and verbose; the write-back into the biology
// settings; the age model taken from the project; the bootstrap settings and
// MX_BOOT_BIRTH; the life table and the Leslie matrix reading the reports
// back, the Leslie matrix only over like classes; INBRED unknown where F is;
// and the refusals: no studbook, an empty folder key, a missing report,
// a census or stage file that breaks off, a negative step count.
#include "engine/engine_support.h"

#include "support/leopard_studbook.h"
#include "support/test_home.h"
#include "support/xml_elements.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
using vek_test::maskTimes;
using vek_test::ProgramRun;
using vek_test::TempDir;

// A home whose last project, leopard, names the imported LEOPARD and sends
// its reports and exports into folders of its own. Every test starts from
// the project as written here, empty output folders and no biology file.
class DemographyCommands : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        home_ = new TempDir;
        std::string why;
        ASSERT_TRUE(vek_test::importLeopard(home(), why)) << why;
        writeProject("TRUE");
        vek_test::writeLastProject(home(), "leopard");
        loadOutput_ = new std::string(vek_test::runScript(home(), "load studbook\n").out);
    }
    static void TearDownTestSuite()
    {
        delete loadOutput_;
        delete home_;
    }

    void SetUp() override
    {
        ASSERT_NE(loadOutput_->find("Memory usage of studbook data"), std::string::npos) << *loadOutput_;
        writeProject("TRUE");
        fs::remove(project("leopard.biology"));
        fs::remove(project("leopard.stages"));
        emptyOutputFolders();
    }

    static std::string home() { return home_->path().string(); }
    static std::string project(const std::string& file) { return home_->file("vek/projects/leopard/" + file); }

    static void writeProject(const std::string& ageBased)
    {
        auto key = [](const std::string& name, const std::string& type, const std::string& value) {
            return "<" + name + " data_type='" + type + "' describe='" + name + "'>" + value + "</" + name + ">\n";
        };
        vek_test::writeProject(home(), "leopard",
                               vek_test::leopardKeys(home()) + key("REPORT_PATH", "TEXT", project("reports")) +
                                   key("EXPORT_PATH", "TEXT", project("export")) +
                                   key("AGE_BASED", "BOOLEAN", ageBased));
    }

    static void emptyOutputFolders()
    {
        for (const char* folder : {"reports", "export"}) {
            fs::remove_all(project(folder));
            fs::create_directories(project(folder));
        }
    }

    // Loads the studbook, then runs the script; `out` holds what came after
    // the quiet load's own report.
    static ProgramRun run(const std::string& script, const std::vector<std::string>& args = {},
                          const vek_test::EnvChanges& env = {})
    {
        ProgramRun result = vek_test::runScript(home(), "load studbook\n" + script + "\n", args, env);
        const std::size_t at = result.out.find(*loadOutput_);
        if (at == std::string::npos)
            result.out = "<no load report>\n" + result.out;
        else
            result.out.erase(0, at + loadOutput_->size());
        return result;
    }

    // The script without loading a studbook.
    static ProgramRun runBare(const std::string& script, const std::vector<std::string>& args = {"-v"})
    {
        return vek_test::runScript(home(), script + "\n", args);
    }

    static std::vector<vek_test::Element> report(const std::string& file)
    {
        return vek_test::parseXml(vek_test::readFile(project("reports/" + file)));
    }

    // The texts of every element of that name, in document order.
    static std::vector<std::string> texts(const std::vector<vek_test::Element>& elements, const std::string& name)
    {
        std::vector<std::string> found;
        for (const auto& e : elements)
            if (e.name == name)
                found.push_back(e.text);
        return found;
    }

    static bool folderEmpty(const char* folder) { return fs::is_empty(project(folder)); }

    static inline TempDir* home_ = nullptr;
    static inline std::string* loadOutput_ = nullptr;  // what a quiet "load studbook" prints
};

const std::string kBar = "0%   10   20   30   40   50   60   70   80   90   100%\n"
                         "|----|----|----|----|----|----|----|----|----|----|\n"
                         "***************************************************\n"
                         "Time used : T seconds\n";

struct Form {
    std::string script;                 // the command, with the settings it needs before it
    std::string title;                  // the title it shows first
    std::vector<std::string> written;   // files below the project folder it writes
    std::vector<std::string> absent;    // files it must not write
    std::string quietOut;               // all it prints without verbose output
    std::string heading = "";           // a line of its console form, shown only verbose
    std::string err = "";               // its error line, quiet or verbose alike
};

const std::vector<Form>& forms()
{
    static const std::vector<Form> all = {
        {"compute age distribution", "Age distribution",
         {"reports/age-20190101-all.xml", "export/age-20190101-all.csv"}, {}, "\n", "[Age distribution in all]"},
        {"compute census compute growth rate", "Crude growth rates",
         {"reports/growth_rate-all.xml", "reports/growth_rate-all.csv"}, {}, "\nWriting report\n"},
        {"compute birth season all", "Season of birth",
         {"reports/birth_season-all.xml", "export/birth_season-all.csv"}, {}, "\n", "[Rayleigh test]"},
        // LEOPARD records no stillbirth: the export keeps its header alone,
        // no report is written, and the command fails with its line.
        {"compute birth season stillbirth", "Season of birth", {"export/birth_season-all.csv"},
         {"reports/birth_season-all.xml"}, "\n", "", "ERROR: No data to analyse\n"},
        {"compute birth season nonviable", "Season of birth",
         {"reports/birth_season-all.xml", "export/birth_season-all.csv"}, {}, "\n", "[Season all]"},
        {"compute birth season neonatal", "Season of birth",
         {"reports/birth_season-all.xml", "export/birth_season-all.csv"}, {}, "\n", "[Season all]"},
        {"compute birth season viable", "Season of birth",
         {"reports/birth_season-all.xml", "export/birth_season-all.csv"}, {}, "\n", "[Season all]"},
        {"compute litter season", "Season of birth (grouped in litters)",
         {"reports/litter_season-all.xml", "export/litter_season-all.csv"}, {}, "\n", "[Season all]"},
        {"compute death season", "Season of death",
         {"reports/death_season-all.xml", "export/death_season-all.csv"}, {}, "\n", "[Season all]"},
        {"compute longevity", "Lifespan and Longevity", {"reports/lifespan-all.xml", "export/lifespan-all.csv"}, {},
         "\n", "[Summary statistics all]"},
        {"set sex female compute reproductive life", "Reproductive life-span",
         {"reports/reproductive-female.xml", "export/reproductive-female.csv"}, {}, "\n",
         "[Summary statistics female]"},
        {"compute first breeding", "Age at first reproduction",
         {"reports/firstbreeding-all.xml", "export/firstbreeding-all.csv"}, {}, "\n", "[Summary statistics all]"},
        {"compute interbirth interval", "Interbirth interval",
         {"reports/birth_interval.xml", "export/birth_interval-all.csv"}, {}, "\n", "[Summary statistics]"},
        {"compute littersize", "Litter size", {"reports/littersize.xml", "export/littersize.csv"}, {}, "\n",
         "[Distribution]"},
        {"export survival stillbirth", "Censored survival data", {"export/kmsurvival-all.csv"},
         {"reports/kmsurvival-all.xml"}, "\n\n"},
        {"export survival alive", "Censored survival data", {"export/kmsurvival-all.csv"},
         {"reports/kmsurvival-all.xml"}, "\n\n"},
        {"export fecundity", "Censored fecundity data", {"export/kmfecundity-all.csv"},
         {"reports/kmfecundity-all.xml"}, "\n"},
        {"set sex female set resamples 10 compute fecundity", "Fecundity rates in female",
         {"reports/fecundity-female.xml", "export/fecundity-female.csv", "export/bootstrap-Mx-risk-female.csv.gz"},
         {}, "\n", "[Fecundity table female]"},
        {"set sex female set resamples 10 compute fertility", "Fecundity rates in female",
         {"reports/fecundity-female.xml", "export/fecundity-female.csv", "export/bootstrap-Mx-risk-female.csv.gz"},
         {}, "\n", "[Fecundity table female]"},
        {"set sex male set resamples 10 compute mortality", "Mortality rates in male",
         {"reports/mortality-male.xml", "export/mortality-male.csv", "export/bootstrap-Qx-male.csv.gz"}, {}, "\n",
         "[Mortality table male]"},
        {"set sex female set resamples 10 compute fecundity compute mortality compute lifetable", "Lifetable",
         {"reports/lifetable-female.xml", "export/lifetable-female.csv"}, {}, "\n\n", "[Lifetable]"},
        {"set sex female set resamples 10 compute fecundity compute mortality compute age distribution "
         "compute leslie matrix 3",
         "Leslie matrix", {"reports/leslie-female.xml"}, {"export/leslie-female.csv"}, "\n\n\n"},
    };
    return all;
}

TEST_F(DemographyCommands, EveryFormWritesItsFilesQuietly)
{
    for (const Form& form : forms()) {
        emptyOutputFolders();
        const ProgramRun quiet = run(form.script);
        EXPECT_EQ(quiet.out, form.quietOut) << form.script;
        EXPECT_EQ(quiet.err, form.err) << form.script;
        for (const std::string& file : form.written)
            EXPECT_GT(fs::exists(project(file)) ? fs::file_size(project(file)) : 0u, 0u) << form.script << ": " << file;
        for (const std::string& file : form.absent)
            EXPECT_FALSE(fs::exists(project(file))) << form.script << ": " << file;
    }
}

TEST_F(DemographyCommands, VerboseShowsTheTitleThenTheConsoleForm)
{
    for (const Form& form : forms()) {
        const ProgramRun verbose = run("set verbose on " + form.script);
        const std::string out = maskTimes(verbose.out);
        EXPECT_EQ(verbose.err, form.err) << form.script;
        // The last command's title, then its progress (the growth rate has
        // none), then its console form.
        const std::string title = "[" + form.title + "]\n";
        const std::size_t at = out.rfind(title);
        ASSERT_NE(at, std::string::npos) << form.script << "\n" << out;
        EXPECT_TRUE(out.ends_with("Bye\n")) << out;
        if (!form.heading.empty()) {
            EXPECT_NE(out.find(form.heading + "\n", at), std::string::npos) << form.script << "\n" << out;
        } else if (form.title != "Crude growth rates" && form.title != "Leslie matrix") {
            // One progress bar for each line end the quiet run printed.
            std::string bars;
            for (char c : form.quietOut)
                bars += c == '\n' ? kBar + "\n" : "";
            EXPECT_EQ(out.substr(at), title + bars + "Bye\n") << form.script;
        }
    }
}

TEST_F(DemographyCommands, WithoutAStudbookEachFormSaysSo)
{
    // The litter mixin and the pedigree build each say it again.
    const struct {
        const char* command;
        const char* title;
        int times = 1;  // lines "No animals in list"
    } counting[] = {
        {"compute age distribution", "Age distribution"},
        {"compute birth season all", "Season of birth"},
        {"compute birth season stillbirth", "Season of birth"},
        {"compute birth season nonviable", "Season of birth"},
        {"compute birth season neonatal", "Season of birth"},
        {"compute birth season viable", "Season of birth"},
        {"compute litter season", "Season of birth (grouped in litters)", 2},
        {"compute death season", "Season of death"},
        {"compute longevity", "Lifespan and Longevity"},
        {"compute reproductive life", "Reproductive life-span"},
        {"compute first breeding", "Age at first reproduction"},
        {"compute interbirth interval", "Interbirth interval", 3},
        {"compute littersize", "Litter size", 3},
        {"export survival stillbirth", "Censored survival data", 2},
        {"export survival alive", "Censored survival data", 2},
        {"export fecundity", "Censored fecundity data"},
        {"compute fecundity", "Fecundity rates in all"},
        {"compute fertility", "Fecundity rates in all"},
        {"compute mortality", "Mortality rates in all"},
    };
    for (const auto& c : counting) {
        const ProgramRun bare = runBare(c.command);
        EXPECT_EQ(bare.out, "[" + std::string(c.title) + "]\nBye\n") << c.command;
        std::string lines;
        for (int i = 0; i < c.times; ++i)
            lines += "ERROR: No animals in list\n";
        EXPECT_EQ(bare.err, lines) << c.command;
    }
    const struct {
        const char* script;
        std::string out;
        std::string err;
    } readBack[] = {
        {"compute growth rate", "[Crude growth rates]\nBye\n", "ERROR: No census data available\n"},
        {"compute lifetable", "[Lifetable]\nBye\n", "ERROR: Cannot open " + project("reports/fecundity-all.xml") + "\n"},
        {"compute leslie matrix 10", "[Leslie matrix]\nBye\n",
         "ERROR: Cannot open " + project("reports/fecundity-all.xml") + "\n"},
    };
    for (const auto& c : readBack) {
        const ProgramRun bare = runBare(c.script);
        EXPECT_EQ(bare.out, c.out) << c.script;
        EXPECT_EQ(bare.err, c.err) << c.script;
    }
    EXPECT_TRUE(folderEmpty("reports"));
    EXPECT_TRUE(folderEmpty("export"));
}

TEST_F(DemographyCommands, AnEmptyFolderKeyIsRefusedByNameAndNothingWritten)
{
    const struct {
        const char* key;
        const char* script;
        const char* title;
    } cases[] = {
        {"REPORT_PATH", "compute age distribution", "Age distribution"},
        {"EXPORT_PATH", "compute age distribution", "Age distribution"},
        {"REPORT_PATH", "compute census compute growth rate", "Crude growth rates"},
        {"REPORT_PATH", "compute birth season all", "Season of birth"},
        {"EXPORT_PATH", "compute litter season", "Season of birth (grouped in litters)"},
        {"EXPORT_PATH", "compute death season", "Season of death"},
        {"REPORT_PATH", "compute longevity", "Lifespan and Longevity"},
        {"EXPORT_PATH", "compute reproductive life", "Reproductive life-span"},
        {"REPORT_PATH", "compute first breeding", "Age at first reproduction"},
        {"EXPORT_PATH", "compute interbirth interval", "Interbirth interval"},
        {"REPORT_PATH", "compute littersize", "Litter size"},
        {"EXPORT_PATH", "export survival stillbirth", "Censored survival data"},
        {"EXPORT_PATH", "export survival alive", "Censored survival data"},
        {"EXPORT_PATH", "export fecundity", "Censored fecundity data"},
        {"REPORT_PATH", "set sex female compute fecundity", "Fecundity rates in female"},
        {"EXPORT_PATH", "set sex female compute fertility", "Fecundity rates in female"},
        {"EXPORT_PATH", "set sex female compute mortality", "Mortality rates in female"},
        {"REPORT_PATH", "compute lifetable", "Lifetable"},
        {"EXPORT_PATH", "compute lifetable", "Lifetable"},
        {"REPORT_PATH", "compute leslie matrix 5", "Leslie matrix"},
    };
    for (const auto& c : cases) {
        writeProject("TRUE");
        emptyOutputFolders();
        const ProgramRun refused = run("set project '" + std::string(c.key) + "' '' set verbose on " + c.script);
        const std::string line = "ERROR: cannot run \"" + std::string(c.title) + "\": " + c.key + " of the project is empty\n";
        EXPECT_TRUE(refused.err.ends_with(line)) << c.script << ": " << refused.err;
        EXPECT_TRUE(maskTimes(refused.out).ends_with("[" + std::string(c.title) + "]\nBye\n")) << refused.out;
        // The census before the growth rate writes its own files.
        if (std::string(c.script).find("census") == std::string::npos) {
            EXPECT_TRUE(folderEmpty("reports")) << c.script;
            EXPECT_TRUE(folderEmpty("export")) << c.script;
        }
        for (const char* stray : {"age-20190101-all.xml", "fecundity-female.csv", "lifespan-all.xml"}) {
            EXPECT_FALSE(fs::exists(home_->file(stray))) << c.script;
            EXPECT_FALSE(fs::exists(std::string("/") + stray)) << c.script;
        }
    }
    // The growth rate reads and writes in the report folder alone: without
    // EXPORT_PATH it still runs on the census report there.
    writeProject("TRUE");
    emptyOutputFolders();
    const ProgramRun growth =
        run("set verbose on compute census set project 'EXPORT_PATH' '' compute growth rate");
    EXPECT_EQ(growth.err, "");
    EXPECT_TRUE(fs::exists(project("reports/growth_rate-all.xml")));
    EXPECT_TRUE(fs::exists(project("reports/growth_rate-all.csv")));
}

TEST_F(DemographyCommands, TheGrowthRateReadsTheCensusOfTheViewsSex)
{
    const ProgramRun grown = run("set verbose on set sex female compute census compute growth rate set sex male "
                                 "compute growth rate");
    EXPECT_EQ(grown.err, "ERROR: No census data available\n") << "no census of males was written";
    EXPECT_FALSE(fs::exists(project("reports/growth_rate-male.xml")));
    // Each rate is the count over the count before, in the female census.
    const std::vector<std::string> counts = texts(report("census-female.xml"), "COUNT");
    const std::vector<std::string> rates = texts(report("growth_rate-female.xml"), "RATE");
    ASSERT_GT(counts.size(), 2u);
    ASSERT_EQ(rates.size(), counts.size());
    EXPECT_EQ(rates.front(), "nan");
    for (std::size_t i = 1; i < counts.size(); ++i) {
        char expected[32];
        const double before = std::stod(counts[i - 1]);
        std::snprintf(expected, sizeof expected, "%.4f", before == 0 ? 0.0 : std::stod(counts[i]) / before);
        EXPECT_EQ(rates[i], expected) << i;
    }
}

// A line of the biology listing, by its description: the value.
std::string biologyValue(const std::string& listing, const std::string& description)
{
    std::istringstream lines(listing);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind(description, 0) == 0)
            return line.substr(line.find_last_of(' ') + 1);
    return "<" + description + " missing>";
}

TEST_F(DemographyCommands, TheLifeHistoriesWriteTheirMeasuresBackIntoTheBiology)
{
    const std::string analyses = "compute longevity compute reproductive life compute interbirth interval "
                                 "compute littersize list biology";
    // With accurate dates only and one sex, every measure is written back,
    // each the report's own extreme.
    for (const std::string sex : {"female", "male"}) {
        emptyOutputFolders();
        const ProgramRun written = run("set sex " + sex + " set date accuracy all accurate " + analyses);
        EXPECT_EQ(written.err, "");
        const std::string Sex = sex == "female" ? "females" : "males";
        auto extreme = [&](const std::string& file, const char* element) {
            const auto values = texts(report(file), element);
            return values.empty() ? std::string("<none>") : values.front() + ".00";
        };
        EXPECT_EQ(biologyValue(written.out, "Largest observed longevity in " + Sex),
                  extreme("lifespan-" + sex + ".xml", "MAXIMUM")) << sex;
        EXPECT_EQ(biologyValue(written.out, "Youngest observed age at reproduction in " + Sex),
                  extreme("reproductive-" + sex + ".xml", "MINIMUM")) << sex;
        EXPECT_EQ(biologyValue(written.out, "Oldest observed age at reproduction in " + Sex),
                  extreme("reproductive-" + sex + ".xml", "MAXIMUM")) << sex;
        EXPECT_EQ(biologyValue(written.out, "Lower range of inter-birth interval"),
                  extreme("birth_interval.xml", "MINIMUM")) << sex;
        EXPECT_EQ(biologyValue(written.out, "Upper range of inter-birth interval"),
                  extreme("birth_interval.xml", "MAXIMUM")) << sex;
        EXPECT_EQ(biologyValue(written.out, "Largest observed litter/clutch size") + ".00",
                  extreme("littersize.xml", "MAXIMUM")) << sex;
        EXPECT_NE(biologyValue(written.out, "Largest observed litter/clutch size"), "0");
        const ProgramRun verbose = run("set verbose on set sex " + sex + " set date accuracy all accurate " + analyses);
        std::size_t updates = 0;
        for (std::size_t at = verbose.out.find("Updated life history data\n"); at != std::string::npos;
             at = verbose.out.find("Updated life history data\n", at + 1))
            ++updates;
        EXPECT_EQ(updates, 4u) << sex;
        fs::remove(project("leopard.biology"));
    }
    // Dates of any accuracy and all sexes: the reports are written, nothing
    // is written back, and the biology keeps its defaults.
    emptyOutputFolders();
    const ProgramRun kept = run(analyses);
    EXPECT_EQ(kept.err, "");
    for (const char* file : {"lifespan-all.xml", "reproductive-all.xml", "birth_interval.xml", "littersize.xml"})
        EXPECT_TRUE(fs::exists(project(std::string("reports/") + file))) << file;
    EXPECT_EQ(biologyValue(kept.out, "Largest observed longevity in females"), "0.00");
    EXPECT_EQ(biologyValue(kept.out, "Largest observed longevity in males"), "0.00");
    EXPECT_EQ(biologyValue(kept.out, "Youngest observed age at reproduction in females"), "36500.00");
    EXPECT_EQ(biologyValue(kept.out, "Lower range of inter-birth interval"), "36500.00");
    EXPECT_EQ(biologyValue(kept.out, "Largest observed litter/clutch size"), "0");
}

TEST_F(DemographyCommands, TheAgeDistributionTakesTheProjectsModelAndTheViewsClasses)
{
    // The age model with the view's classes.
    const ProgramRun ages = run("set class width 2.0 years set max class 4 compute age distribution");
    EXPECT_EQ(ages.err, "");
    const auto ageReport = report("age-20190101-all.xml");
    EXPECT_EQ(texts(ageReport, "AGE_MODEL"), std::vector<std::string>{"AGE-BASED MODEL"});
    EXPECT_EQ(texts(ageReport, "CLASS_WIDTH"), std::vector<std::string>{"730.50"});
    EXPECT_EQ(texts(ageReport, "ID"), (std::vector<std::string>{"0", "1", "2", "3"}));

    // The stage model without its stage file falls back to the age model
    // and still reports.
    writeProject("FALSE");
    emptyOutputFolders();
    const ProgramRun fallBack = run("set verbose on compute age distribution");
    // The analysis goes on, so the fall-back is a verbose note, not an
    // error; it names the file as it is on disk, with the system's reason.
    EXPECT_EQ(fallBack.err, "");
    EXPECT_NE(fallBack.out.find("cannot read \"" + project("leopard.stages") +
                                "\": No such file or directory\nSwitch to fixed model\n"),
              std::string::npos)
        << fallBack.out;
    EXPECT_EQ(texts(report("age-20190101-all.xml"), "ID").size(), 25u);

    // With its stage file in the project's folder, the stages are the classes.
    vek_test::writeFile(project("leopard.stages"),
                        "<STAGES>\n<CLASS><NAME>cub</NAME><LOWER_AGE>0</LOWER_AGE><UPPER_AGE>2</UPPER_AGE></CLASS>\n"
                        "<CLASS><NAME>adult</NAME><LOWER_AGE>2</LOWER_AGE><UPPER_AGE>40</UPPER_AGE></CLASS>\n"
                        "</STAGES>\n");
    emptyOutputFolders();
    const ProgramRun staged = run("compute age distribution");
    EXPECT_EQ(staged.err, "");
    const auto stageReport = report("age-20190101-all.xml");
    EXPECT_EQ(texts(stageReport, "STAGE_FILE"), std::vector<std::string>{project("leopard.stages")});
    EXPECT_EQ(texts(stageReport, "ID"), (std::vector<std::string>{"cub", "adult"}));
    // Together the stages hold every living animal the age model counts.
    double total = 0;
    for (const std::string& count : texts(stageReport, "COUNT"))
        total += std::stod(count);
    double classTotal = 0;
    for (const std::string& count : texts(ageReport, "COUNT"))
        classTotal += std::stod(count);
    EXPECT_GT(total, 0);
    EXPECT_EQ(total, classTotal);

    // A class width not above 0 is refused by the command (the analyses
    // refuse one that a view file brings); the width stays as it was.
    writeProject("TRUE");
    emptyOutputFolders();
    const ProgramRun refused =
        run("set verbose on set class width 0.0 days set class width -7.0 days get class width");
    EXPECT_EQ(refused.err, "ERROR: cannot set \"class width\": 0.00 days is not above 0\n"
                           "ERROR: cannot set \"class width\": -7.00 days is not above 0\n");
    EXPECT_NE(refused.out.find("365.25 days\n"), std::string::npos);
    EXPECT_TRUE(folderEmpty("reports"));
    EXPECT_TRUE(folderEmpty("export"));
}

// The stage file is the project's own: a pipe in its place is a stage file
// that cannot be opened, never waited on, and a renamed copy of the project
// (the folder leopard.old holding leopard.project) reads its stage file from
// its own folder, never from the folder leopard named after its project.
// Each note names the file as it is on disk, with the reason; a project
// whose name has capitals keeps them in it.
TEST_F(DemographyCommands, TheStageFileIsARegularFileInTheProjectsOwnFolder)
{
    const std::string stages = "<STAGES>\n<CLASS><NAME>cub</NAME><LOWER_AGE>0</LOWER_AGE><UPPER_AGE>2</UPPER_AGE>"
                               "</CLASS>\n<CLASS><NAME>adult</NAME><LOWER_AGE>2</LOWER_AGE><UPPER_AGE>40</UPPER_AGE>"
                               "</CLASS>\n</STAGES>\n";
    writeProject("FALSE");
    ASSERT_EQ(mkfifo(project("leopard.stages").c_str(), 0600), 0);
    const ProgramRun piped = run("set verbose on compute age distribution");
    EXPECT_EQ(piped.status, 0) << "-1: it waited until it was killed";
    EXPECT_EQ(piped.err, "");
    EXPECT_NE(piped.out.find("cannot read \"" + project("leopard.stages") +
                             "\": it is not a regular file\nSwitch to fixed model\n"),
              std::string::npos)
        << piped.out;
    EXPECT_EQ(texts(report("age-20190101-all.xml"), "ID").size(), 25u);
    fs::remove(project("leopard.stages"));

    // The copy, its reports in its own folder; the stages in leopard's.
    const std::string copy = home_->file("vek/projects/leopard.old");
    fs::create_directories(copy + "/reports");
    fs::create_directories(copy + "/export");
    std::string keys = vek_test::readFile(project("leopard.project"));
    for (const char* folder : {"/reports<", "/export<"}) {
        const std::size_t at = keys.find("/vek/projects/leopard" + std::string(folder));
        ASSERT_NE(at, std::string::npos) << keys;
        keys.replace(at, std::string("/vek/projects/leopard").size(), "/vek/projects/leopard.old");
    }
    vek_test::writeFile(copy + "/leopard.project", keys);
    vek_test::writeFile(project("leopard.stages"), stages);
    const std::string settings = home_->file("Library/Application Support/vek/config.xml");
    const std::string lastProject = vek_test::readFile(settings);
    const ProgramRun elsewhere = run("set verbose on compute age distribution", {"-p", "leopard.old"});
    EXPECT_EQ(elsewhere.status, 0);
    EXPECT_EQ(elsewhere.err, "");
    EXPECT_NE(elsewhere.out.find("cannot read \"" + copy +
                                 "/leopard.stages\": No such file or directory\nSwitch to fixed model\n"),
              std::string::npos)
        << elsewhere.out;
    const auto fallBack = vek_test::parseXml(vek_test::readFile(copy + "/reports/age-20190101-all.xml"));
    EXPECT_EQ(texts(fallBack, "ID").size(), 25u) << "not leopard's stages";

    vek_test::writeFile(copy + "/leopard.stages", stages);
    const ProgramRun own = run("compute age distribution", {"-p", "leopard.old"});
    EXPECT_EQ(own.err, "");
    const auto staged = vek_test::parseXml(vek_test::readFile(copy + "/reports/age-20190101-all.xml"));
    EXPECT_EQ(texts(staged, "STAGE_FILE"), std::vector<std::string>{copy + "/leopard.stages"});
    EXPECT_EQ(texts(staged, "ID"), (std::vector<std::string>{"cub", "adult"}));

    // Leopard, the copy's settings under a name with a capital, and no
    // stage file at its path, nor at that path lower-cased.
    fs::remove(project("leopard.stages"));
    const std::string capitals = home_->file("vek/projects/Leopard");
    fs::create_directories(capitals);
    vek_test::writeFile(capitals + "/Leopard.project", keys);
    const ProgramRun named = run("set verbose on compute age distribution", {"-p", "Leopard"});
    EXPECT_EQ(named.status, 0);
    EXPECT_EQ(named.err, "");
    EXPECT_NE(named.out.find("cannot read \"" + capitals +
                             "/Leopard.stages\": No such file or directory\nSwitch to fixed model\n"),
              std::string::npos)
        << named.out;
    vek_test::writeFile(settings, lastProject);
    fs::remove_all(copy);
    fs::remove_all(capitals);
}

// A file read back that breaks off fails its command with the parser's one
// line, which names the file and the line and column of the break, and the
// command writes nothing: the reports of the run before stay as they were.
// The census breaks after eight of its quarters, the stage file after its
// first stage.
TEST_F(DemographyCommands, AFileReadBackThatBreaksOffFailsItsCommandAndWritesNothing)
{
    // The stage file as an editor lays it out, each name on a line of its own.
    const std::string stages = "<STAGES>\n"
                               "  <CLASS>\n    <NAME>\n      cub\n    </NAME>\n"
                               "    <LOWER_AGE>0</LOWER_AGE>\n    <UPPER_AGE>2</UPPER_AGE>\n  </CLASS>\n"
                               "  <CLASS>\n    <NAME>\n      adult\n    </NAME>\n"
                               "    <LOWER_AGE>2</LOWER_AGE>\n    <UPPER_AGE>40</UPPER_AGE>\n  </CLASS>\n"
                               "</STAGES>\n";
    const struct {
        const char* ageBased;      // the project's AGE_BASED
        std::string first;         // the run that writes the reports
        std::string readBack;      // the file it reads back, below the project folder
        std::string element;       // a '<' goes at the start of this element's text ...
        std::size_t occurrence;    // ... at its occurrence of this number (from 1)
        std::string second;        // the run over the broken file
        std::string report;        // the report of the first run
        std::vector<std::string> ids;  // its IDs, where they are names: the stages, each name trimmed
    } cases[] = {
        {"TRUE", "set census interval quarter compute census compute growth rate", "reports/census-all.xml",
         "COUNT", 9, "set verbose on compute growth rate", "growth_rate-all.xml", {}},
        {"FALSE", "compute age distribution", "leopard.stages", "LOWER_AGE", 2,
         "set verbose on compute age distribution", "age-20190101-all.xml", {"cub", "adult"}},
    };
    // Every file below the report and export folders, by path, with its bytes.
    const auto outputFiles = [] {
        std::map<std::string, std::string> files;
        for (const char* folder : {"reports", "export"})
            for (const auto& entry : fs::recursive_directory_iterator(project(folder)))
                if (entry.is_regular_file())
                    files[entry.path().string()] = vek_test::readFile(entry.path().string());
        return files;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.readBack);
        writeProject(c.ageBased);
        emptyOutputFolders();
        vek_test::writeFile(project("leopard.stages"), stages);
        const ProgramRun first = run(c.first);
        ASSERT_EQ(first.status, 0) << first.err;
        if (!c.ids.empty()) {
            EXPECT_EQ(texts(report(c.report), "ID"), c.ids);
        }

        std::string text = vek_test::readFile(project(c.readBack));
        std::size_t at = 0;
        for (std::size_t n = 0; n < c.occurrence; ++n) {
            at = text.find("<" + c.element, n == 0 ? 0 : at + 1);
            ASSERT_NE(at, std::string::npos) << text;
        }
        at = text.find('>', at) + 1;
        text.insert(at, "<");
        vek_test::writeFile(project(c.readBack), text);
        const std::size_t line = 1 + static_cast<std::size_t>(std::count(text.begin(), text.begin() + at, '\n'));
        // expat places the break at the character after the '<'.
        const std::size_t column = at - text.rfind('\n', at) + 1;
        const auto before = outputFiles();

        const ProgramRun broken = run(c.second);
        EXPECT_EQ(broken.status, 1);
        EXPECT_EQ(broken.err, "ERROR: cannot read \"" + project(c.readBack) +
                                  "\": not well-formed (invalid token) at line " + std::to_string(line) +
                                  ", column " + std::to_string(column) + "\n");
        EXPECT_EQ(broken.out.find("Writing report"), std::string::npos) << broken.out;
        EXPECT_EQ(broken.out.find("Switch to fixed model"), std::string::npos) << broken.out;
        EXPECT_TRUE(outputFiles() == before) << "a report or export was written";
    }
}

// One command on one view gives one table however often it runs, and
// after whatever ran between: the offspring of unknown sex take the same
// sexes each time, so the births keep their classes, by age (a fresh run's
// 13 17 10 11 9 21 11 8 from the third class on) and by stage (30 70 41)
// alike. Only
// the bootstrap's limits follow the run's one random stream.
TEST_F(DemographyCommands, EveryRunOfTheFecundityTableCountsTheSameBirths)
{
    vek_test::writeFile(project("leopard.stages"),
                        "<STAGES>\n<CLASS><NAME>young</NAME><LOWER_AGE>0</LOWER_AGE><UPPER_AGE>4</UPPER_AGE></CLASS>\n"
                        "<CLASS><NAME>prime</NAME><LOWER_AGE>4</LOWER_AGE><UPPER_AGE>10</UPPER_AGE></CLASS>\n"
                        "<CLASS><NAME>old</NAME><LOWER_AGE>10</LOWER_AGE><UPPER_AGE>40</UPPER_AGE></CLASS>\n"
                        "</STAGES>\n");
    const std::string report = project("reports/fecundity-female.xml");
    const auto copy = [&](int n) { return "shell 'cp " + report + " " + project("export/run" + std::to_string(n)) + "'\n"; };
    const auto births = [&](int n) {
        return texts(vek_test::parseXml(vek_test::readFile(project("export/run" + std::to_string(n)))), "BIRTHS");
    };
    for (const char* ageBased : {"TRUE", "FALSE"}) {
        SCOPED_TRACE(ageBased);
        writeProject(ageBased);
        emptyOutputFolders();
        const ProgramRun runs = run("set sex female set resamples 5\ncompute fecundity\n" + copy(1) +
                                    "compute fecundity\n" + copy(2) +
                                    "set sex male compute fecundity set sex female compute mortality\n"
                                    "compute fecundity\n" + copy(3) + "compute fecundity\n" + copy(4));
        ASSERT_EQ(runs.status, 0) << runs.err;
        const std::vector<std::string> first = births(1);
        ASSERT_FALSE(first.empty());
        for (int n = 2; n <= 4; ++n)
            EXPECT_EQ(births(n), first) << "run " << n;
        if (std::string(ageBased) == "TRUE") {
            const std::vector<std::string> fresh = {"0", "0", "13", "17", "10", "11", "9", "21", "11", "8"};
            ASSERT_GE(first.size(), fresh.size());
            EXPECT_EQ(std::vector<std::string>(first.begin(), first.begin() + 10), fresh);
        } else {
            EXPECT_EQ(first, (std::vector<std::string>{"30", "70", "41"}));
        }
    }
}

TEST_F(DemographyCommands, TheBootstrapFollowsTheEngineAndMxBootBirth)
{
    const struct {
        const char* script;
        vek_test::EnvChanges env;
        std::vector<std::string> pool;       // BOOTSTRAP_GROUP of the report; none without bootstrap
        std::vector<std::string> resamples;  // RESAMPLES of the report
        std::vector<std::string> exports;
    } cases[] = {
        {"set resamples 12", {{"MX_BOOT_BIRTH", std::nullopt}}, {"ANIMALS AT RISK"}, {"12"},
         {"bootstrap-Mx-risk-female.csv.gz", "bootstrap-Qx-female.csv.gz"}},
        {"set resamples 12", {{"MX_BOOT_BIRTH", std::string("")}}, {"BIRTHS"}, {"12"},
         {"bootstrap-Mx-birth-female.csv.gz", "bootstrap-Qx-female.csv.gz"}},
        {"set resamples 12", {{"MX_BOOT_BIRTH", std::string("no")}}, {"BIRTHS"}, {"12"},
         {"bootstrap-Mx-birth-female.csv.gz", "bootstrap-Qx-female.csv.gz"}},
        {"set bootstrap off set resamples 7", {{"MX_BOOT_BIRTH", std::nullopt}}, {}, {}, {}},
    };
    for (const auto& c : cases) {
        emptyOutputFolders();
        const ProgramRun tables =
            run("set sex female " + std::string(c.script) + " compute fecundity compute mortality", {}, c.env);
        EXPECT_EQ(tables.err, "") << c.script;
        const auto fecundity = report("fecundity-female.xml");
        EXPECT_EQ(texts(fecundity, "BOOTSTRAP_GROUP"), c.pool) << c.script;
        EXPECT_EQ(texts(fecundity, "RESAMPLES"), c.resamples) << c.script;
        std::vector<std::string> bootstraps;
        for (const auto& entry : fs::directory_iterator(project("export")))
            if (entry.path().filename().string().rfind("bootstrap-", 0) == 0)
                bootstraps.push_back(entry.path().filename().string());
        std::sort(bootstraps.begin(), bootstraps.end());
        EXPECT_EQ(bootstraps, c.exports) << c.script;
    }
}

TEST_F(DemographyCommands, TheLifeTableAndTheLeslieMatrixReadTheReportsBack)
{
    const std::string fecundity = project("reports/fecundity-female.xml");
    const std::string mortality = project("reports/mortality-female.xml");
    const std::string ages = project("reports/age-20190101-female.xml");
    // Each missing report stops its command with its name; the commands
    // before it leave their reports.
    const struct {
        const char* script;
        std::string err;
    } missing[] = {
        {"compute lifetable", "ERROR: Cannot open " + fecundity + "\n"},
        {"compute fecundity compute lifetable", "ERROR: Cannot open " + mortality + "\n"},
        {"compute fecundity compute mortality compute leslie matrix 10", "ERROR: Cannot open " + ages + "\n"},
        // A monitor date changed since the age distribution is seen.
        {"compute fecundity compute mortality compute age distribution set monitor date 2018-06-30 "
         "compute leslie matrix 10",
         "ERROR: Cannot open " + project("reports/age-20180630-female.xml") + "\n"},
    };
    for (const auto& c : missing) {
        emptyOutputFolders();
        const ProgramRun stopped = run("set verbose on set sex female set resamples 5 " + std::string(c.script));
        EXPECT_EQ(stopped.err, c.err) << c.script;
        EXPECT_FALSE(fs::exists(project("reports/lifetable-female.xml"))) << c.script;
        EXPECT_FALSE(fs::exists(project("reports/leslie-female.xml"))) << c.script;
    }

    emptyOutputFolders();
    const ProgramRun all = run("set verbose on set sex female set resamples 5 compute fecundity compute mortality "
                               "compute age distribution compute lifetable compute leslie matrix 10 "
                               "compute leslie matrix -1");
    EXPECT_EQ(all.err, "ERROR: cannot compute \"leslie matrix\": -1 steps is negative\n");
    const auto lifeTable = report("lifetable-female.xml");
    EXPECT_EQ(texts(lifeTable, "FECUNDITY_FILE"), std::vector<std::string>{fecundity});
    EXPECT_EQ(texts(lifeTable, "MORTALITY_FILE"), std::vector<std::string>{mortality});
    EXPECT_EQ(texts(lifeTable, "FECUNDITY_VALUE"), std::vector<std::string>{"MX"});
    EXPECT_EQ(texts(lifeTable, "MORTALITY_VALUE"), std::vector<std::string>{"QX"});

    // The projection starts from the counts of the age distribution read
    // back, over every class but the life table's last, and makes 10 steps;
    // the negative count after it projected nothing.
    const auto leslie = report("leslie-female.xml");
    EXPECT_EQ(texts(leslie, "AGE_FILE"), std::vector<std::string>{ages});
    EXPECT_EQ(texts(leslie, "TIMESPAN"), std::vector<std::string>{"10"});
    std::size_t groups = 0;
    for (const auto& e : leslie)
        groups += e.name == "GROUP";
    EXPECT_EQ(groups, 11u);
    std::vector<std::string> start;
    bool inFirst = false;
    for (const auto& e : leslie) {
        if (e.name == "GROUP") {
            if (inFirst)
                break;
            inFirst = true;
        } else if (inFirst && e.name == "AGE_CLASS") {
            start.push_back(e.text);
        }
    }
    std::vector<std::string> counts;
    for (const std::string& count : texts(report("age-20190101-female.xml"), "COUNT"))
        counts.push_back(std::to_string(static_cast<long>(std::stod(count))));
    ASSERT_FALSE(counts.empty());
    counts.pop_back();
    EXPECT_EQ(start, counts);

    // Zero steps is passed on: the starting counts alone.
    const ProgramRun none = run("set sex female compute leslie matrix 0");
    EXPECT_EQ(none.err, "");
    std::size_t zeroGroups = 0;
    for (const auto& e : report("leslie-female.xml"))
        zeroGroups += e.name == "GROUP";
    EXPECT_EQ(zeroGroups, 1u);
}

// A data file's text without its "Analysis date" line, the one line that
// changes from run to run.
std::string withoutAnalysisDate(const std::string& text)
{
    std::istringstream in(text);
    std::string kept;
    for (std::string line; std::getline(in, line);)
        if (line.rfind("# Analysis date", 0) != 0)
            kept += line + "\n";
    return kept;
}

// A result read back from reports is written with the view those reports
// were computed for, which the view may have left since: a change of view
// between the reports and the read-back changes nothing of what it writes.
TEST_F(DemographyCommands, ReadBackResultsNameTheViewOfTheirReports)
{
    const struct {
        const char* reports;   // the commands that write the reports
        const char* readBack;  // the command that reads them back
        const char* file;      // the data file it writes
    } commands[] = {
        {"set sex female set resamples 5 compute fecundity compute mortality", "compute lifetable",
         "export/lifetable-female.csv"},
        {"compute census", "compute growth rate", "reports/growth_rate-all.csv"},
    };
    const char* const changes[] = {
        "set begin date 1990-01-01",
        "set end date 2000-01-01",
        "set origin all",
        "init location view",
        "clear location view set location \"SUBREGION\" \"LONDON\"",
    };
    for (const auto& c : commands) {
        emptyOutputFolders();
        const ProgramRun unchanged = run(std::string(c.reports) + " " + c.readBack);
        ASSERT_EQ(unchanged.err, "") << c.readBack;
        const std::string expected = withoutAnalysisDate(vek_test::readFile(project(c.file)));
        ASSERT_NE(expected.find("# Start date                    : 1967-01-01\n"), std::string::npos) << expected;
        ASSERT_NE(expected.find("# Population view               : EUROPE;AFRICAN;AMERICAS;ASIA;AUSTRALAS;"
                                "ANTARCTIC;OCEANIC R;\n"),
                  std::string::npos)
            << expected;
        for (const char* change : changes) {
            emptyOutputFolders();
            const ProgramRun changed = run(std::string(c.reports) + " " + change + " " + c.readBack);
            EXPECT_EQ(changed.err, "") << c.readBack << " after " << change;
            EXPECT_EQ(withoutAnalysisDate(vek_test::readFile(project(c.file))), expected)
                << c.readBack << " after " << change;
        }
    }

    // Reports of two views are not joined: the command says so and writes
    // nothing.
    const std::string join = "ERROR: cannot join \"" + project("reports/fecundity-female.xml") + "\" and \"" +
                             project("reports/mortality-female.xml") + "\": they were computed for different views\n";
    const struct {
        const char* script;
        std::vector<std::string> absent;
    } mixed[] = {
        {"compute fecundity set begin date 1990-01-01 compute mortality compute lifetable",
         {"reports/lifetable-female.xml", "export/lifetable-female.csv"}},
        {"compute mortality set origin all compute fecundity compute lifetable",
         {"reports/lifetable-female.xml", "export/lifetable-female.csv"}},
        {"compute fecundity init location view compute mortality compute age distribution compute leslie matrix 3",
         {"reports/leslie-female.xml"}},
    };
    for (const auto& c : mixed) {
        emptyOutputFolders();
        const ProgramRun refused = run("set sex female set resamples 5 " + std::string(c.script));
        EXPECT_EQ(refused.err, join) << c.script;
        EXPECT_EQ(refused.status, 1) << c.script;
        for (const std::string& file : c.absent)
            EXPECT_FALSE(fs::exists(project(file))) << c.script << ": " << file;
    }
}

// The Leslie matrix moves the age distribution's counts on by the rates
// class by class, so it joins the two only when their classes are alike:
// of one width by ages, of one stage file by stages. Any other pair is
// refused with one line naming the age distribution and the rates, fails
// the run and writes nothing. An age distribution of another view is
// joined: the report names its files.
TEST_F(DemographyCommands, TheLeslieMatrixJoinsOnlyLikeClasses)
{
    vek_test::writeFile(project("leopard.stages"),
                        "<STAGES>\n<CLASS><NAME>cub</NAME><LOWER_AGE>0</LOWER_AGE><UPPER_AGE>2</UPPER_AGE></CLASS>\n"
                        "<CLASS><NAME>young</NAME><LOWER_AGE>2</LOWER_AGE><UPPER_AGE>4</UPPER_AGE></CLASS>\n"
                        "<CLASS><NAME>adult</NAME><LOWER_AGE>4</LOWER_AGE><UPPER_AGE>40</UPPER_AGE></CLASS>\n"
                        "</STAGES>\n");
    const std::string join = "ERROR: cannot join \"" + project("reports/age-20190101-female.xml") + "\" and \"" +
                             project("reports/fecundity-female.xml") + "\": ";
    const struct {
        const char* label;
        const char* ratesModel;  // AGE_BASED while the rates are computed
        const char* agesModel;   // and while the age distribution is
        const char* agesView;    // the settings before the age distribution
        std::string error;       // "" when projected
    } cases[] = {
        {"like classes", "TRUE", "TRUE", "", ""},
        {"another view", "TRUE", "TRUE", "set begin date 1990-01-01 set origin all", ""},
        {"like stages", "FALSE", "FALSE", "", ""},
        {"classes of two years against rates of one", "TRUE", "TRUE", "set class width 2.0 years",
         join + "their class widths differ (730.50 and 365.25 days)\n"},
        {"counts by stages, rates by ages", "TRUE", "FALSE", "",
         join + "their models differ (the stage model and the age model)\n"},
        {"counts by ages, rates by stages", "FALSE", "TRUE", "",
         join + "their models differ (the age model and the stage model)\n"},
    };
    // Every file of the two output folders with its text.
    const auto outputFiles = [] {
        std::map<std::string, std::string> files;
        for (const char* folder : {"reports", "export"})
            for (const auto& entry : fs::directory_iterator(project(folder)))
                files[std::string(folder) + "/" + entry.path().filename().string()] =
                    vek_test::readFile(entry.path().string());
        return files;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        emptyOutputFolders();
        writeProject(c.ratesModel);
        ASSERT_EQ(run("set sex female set resamples 5 compute fecundity compute mortality").err, "");
        writeProject(c.agesModel);
        ASSERT_EQ(run("set sex female " + std::string(c.agesView) + " compute age distribution").err, "");
        const std::map<std::string, std::string> before = outputFiles();
        const ProgramRun leslie = run("set sex female compute leslie matrix 3");
        EXPECT_EQ(leslie.err, c.error);
        EXPECT_EQ(leslie.status, c.error.empty() ? 0 : 1);
        std::map<std::string, std::string> after = outputFiles();
        if (c.error.empty()) {
            ASSERT_EQ(after.erase("reports/leslie-female.xml"), 1u);
        }
        std::string names;
        for (const auto& file : after)
            names += " " + file.first;
        EXPECT_TRUE(after == before) << "the output folders now hold:" << names;
        if (!c.error.empty())
            continue;
        const std::vector<std::string> totals = texts(report("leslie-female.xml"), "TOTAL");
        EXPECT_EQ(totals.size(), 4u);
        // The projection of like classes by ages, step by step.
        if (std::string(c.label) == "like classes") {
            EXPECT_EQ(totals, (std::vector<std::string>{"42", "44", "45", "48"}));
        }
    }
}

// Rows of a censored data file by (F, INBRED): unknown and NA, above 0 and
// "yes", 0 and "no", and any other pair.
struct inbred_tally {
    int unknown = 0, inbred = 0, outbred = 0, other = 0;
    bool operator==(const inbred_tally&) const = default;
};

std::ostream& operator<<(std::ostream& out, const inbred_tally& t)
{
    return out << "NA " << t.unknown << ", yes " << t.inbred << ", no " << t.outbred << ", other " << t.other;
}

// The censored data files say INBRED only where F is known: before
// compute inbreeding every row's F and INBRED are NA; after it, "yes" for
// an F above 0 and "no" for an F of 0.
TEST_F(DemographyCommands, TheCensoredDataSayInbredOnlyWhereFIsKnown)
{
    const auto count = [](const std::string& file) {
        std::istringstream lines(vek_test::readFile(project("export/" + file)));
        std::vector<std::string> header;
        inbred_tally found;
        for (std::string line; std::getline(lines, line);) {
            if (line.empty() || line[0] == '#')
                continue;
            std::vector<std::string> cells;
            std::istringstream fields(line);
            for (std::string cell; std::getline(fields, cell, '\t');)
                cells.push_back(cell);
            if (header.empty()) {
                header = cells;
                continue;
            }
            const auto cell = [&](const char* name) {
                const auto at = std::find(header.begin(), header.end(), "\"" + std::string(name) + "\"");
                return at == header.end() ? std::string("<none>") : cells.at(at - header.begin());
            };
            const std::string f = cell("F");
            const std::string inbred = cell("INBRED");
            if (f == "NA" && inbred == "NA")
                ++found.unknown;
            else if (f != "NA" && std::stod(f) > 0 && inbred == "\"yes\"")
                ++found.inbred;
            else if (f != "NA" && std::stod(f) == 0 && inbred == "\"no\"")
                ++found.outbred;
            else
                ++found.other;
        }
        return found;
    };
    const struct {
        const char* compute;  // before the exports
        inbred_tally survival, fecundity;
    } cases[] = {
        {"", {143, 0, 0, 0}, {428, 0, 0, 0}},
        {"compute inbreeding", {0, 110, 33, 0}, {0, 328, 100, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.compute);
        emptyOutputFolders();
        const ProgramRun exported =
            run("set sex female " + std::string(c.compute) + " export survival alive export fecundity");
        ASSERT_EQ(exported.err, "");
        EXPECT_EQ(count("kmsurvival-female.csv"), c.survival);
        EXPECT_EQ(count("kmfecundity-female.csv"), c.fecundity);
    }
}

} // namespace
