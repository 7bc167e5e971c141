// The genetic commands run from scripts through the built program on the
// generated LEOPARD studbook: every form with its console output and the
// files it writes, the refusals (no studbook, an empty folder key, a
// negative run count, a survival age without a decimal point, lethal
// equivalents before inbreeding), the reproducibility of the gene drop, and
// generation numbers that do not depend on the order the pedigree was left
// in.
#include "engine/engine_support.h"

#include "support/test_home.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using vek_test::ProgramRun;
using vek_test::TempDir;

// What compute kinship prints whatever the verbose flag: the view's
// selection, the summary and the ten lowest mean kinships of each sex, with
// F as compute inbreeding left it, or nan before.
std::string kinshipSummary(bool inbred)
{
    // Each row is one line of the ranked table. A row whose F is null is a section heading ("**
    // male"), or the blank line between the sexes, and is printed as its head alone.
    const struct {
        const char* head;  // ID, dam and sire columns
        const char* f;     // F once computed
        const char* mk;    // mean kinship
    } rows[] = {
        {"** male", nullptr, nullptr},
        {"224    | UNKF   | 163     | ", "0.000", "0.052"}, {"180    | UNKF   | 127     | ", "0.047", "0.090"},
        {"257    | 216    | 109     | ", "0.000", "0.091"}, {"305    | UNKF   | UNKM    | ", "0.000", "0.092"},
        {"266    | 226    | 163     | ", "0.000", "0.110"}, {"311    | 235    | 257     | ", "0.061", "0.113"},
        {"327    | 272    | 163     | ", "0.000", "0.114"}, {"328    | 272    | 163     | ", "0.000", "0.114"},
        {"161    | 144    | 90      | ", "0.000", "0.114"}, {"308    | 225    | 237     | ", "0.015", "0.140"},
        {"", nullptr, nullptr}, {"** female", nullptr, nullptr},
        {"225    | UNKF   | 163     | ", "0.000", "0.055"}, {"306    | UNKF   | UNKM    | ", "0.000", "0.092"},
        {"211    | 146    | 163     | ", "0.000", "0.097"}, {"267    | 226    | 163     | ", "0.000", "0.110"},
        {"310    | 235    | 257     | ", "0.061", "0.113"}, {"329    | 272    | 163     | ", "0.000", "0.114"},
        {"312    | 256    | 257     | ", "0.140", "0.122"}, {"235    | 190    | 127     | ", "0.298", "0.129"},
        {"297    | 201    | UNKM    | ", "0.114", "0.132"}, {"221    | 165    | 174     | ", "0.051", "0.137"},
    };
    // The fixed part of the output, from the view's selection through the summary to the table's
    // heading and rule. These numbers are the same whether or not inbreeding was computed first.
    std::string text = "\tAnimals selected: 161\n\n\n\n[Summary]\n"
                       "Population size            : 90\n"
                       "Living descendants         : 87\n"
                       "Mean kinship group         : 0.1769\n"
                       "Gene diversity             : 0.8231\n"
                       "Observed heterozygosity    : 0.7753\n"
                       "Average inbreeding         : 0.2247\n"
                       "Founder Genome Equivalents : 2.8267\n\n"
                       "[Top ranked individuals]\n"
                       "ID     | dam ID | sire ID | F     | mk\n"
                       "-------+--------+---------+-------+-----\n";
    // A row with values gets F (or "nan  ", padded to the five characters of "0.000") then " | "
    // and mk. Example: {"224    | UNKF   | 163     | ", "0.000", "0.052"} gives "224    | UNKF   |
    // 163     | nan   | 0.052" when inbred is false.
    for (const auto& row : rows)
        text += std::string(row.head) + (row.f ? std::string(inbred ? row.f : "nan  ") + " | " + row.mk : "") + "\n";
    // The table ends with two blank lines before the next command's output.
    return text + "\n\n";
}

// Sorted names of the files in a folder; "" for none.
std::string filesIn(const std::string& folder)
{
    std::vector<std::string> names;
    // A folder that does not exist gives the same "" as an empty one. This lets callers check
    // folders a refused command may never have touched.
    if (fs::exists(folder))
        for (const auto& entry : fs::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
    // directory_iterator has no fixed order; sorting makes the joined string comparable to a
    // literal such as "founders-group-all.csv mating_table.csv mean_kinship.csv".
    std::sort(names.begin(), names.end());
    std::string all;
    for (const std::string& name : names)
        all += (all.empty() ? "" : " ") + name;
    return all;
}

// The lines of a text, sorted: files whose rows follow the list's order.
std::vector<std::string> sortedLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    // Two files with the same rows in different orders give equal vectors, so only row content is
    // compared.
    std::sort(lines.begin(), lines.end());
    return lines;
}

// Counts newline characters. A last line without a newline is not counted, so a header plus 50
// rows, each ending in '\n', gives 51.
std::size_t lineCount(const std::string& text) { return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')); }

// One LeopardHome serves every test of this suite. It is made once in SetUpTestSuite and deleted
// in TearDownTestSuite, so tests share its home and its "tmp" folder.
class GeneticCommands : public ::testing::Test {
protected:
    static void SetUpTestSuite() { home_ = new vek_test::LeopardHome; }
    static void TearDownTestSuite()
    {
        delete home_;
        home_ = nullptr;
    }
    // Each test stops here if the shared home could not be made; why() carries the reason into the
    // failure message.
    void SetUp() override { ASSERT_TRUE(home_->ready()) << home_->why(); }

    // The script after `load studbook`, with REPORT_PATH and EXPORT_PATH
    // naming the folders "reports" and "export" of `out`, or empty.
    static ProgramRun run(const TempDir& out, const std::string& script, bool report = true, bool exports = true)
    {
        // Both folders are made even when their path is left empty in the project. filesIn then
        // reads an existing, empty folder, and the refusal tests can show that nothing was written
        // to it.
        fs::create_directories(reports(out));
        fs::create_directories(exportsOf(out));
        // The two set project lines come before the test's script, so the paths are in place when
        // its commands run. An empty path is what the refusal cases rely on.
        ProgramRun result = home_->run("set project \"REPORT_PATH\" \"" + (report ? reports(out) : "") + "\"\n" +
                                       "set project \"EXPORT_PATH\" \"" + (exports ? exportsOf(out) : "") +
                                       "\"\n" + script);
        // The expected outputs carry "Time used : T seconds", so the masked output can be compared
        // with literals from run to run.
        result.out = vek_test::maskTimes(result.out);
        return result;
    }
    static std::string reports(const TempDir& out) { return out.file("reports"); }
    static std::string exportsOf(const TempDir& out) { return out.file("export"); }

    static inline vek_test::LeopardHome* home_ = nullptr;
};

TEST_F(GeneticCommands, EveryFormWithItsOutputAndFiles)
{
    const struct {
        const char* script;
        // A std::string rather than const char*, because the kinship cases build their output with
        // kinshipSummary.
        std::string out;      // standard output, quiet
        const char* reports;  // files in REPORT_PATH
        const char* exports;  // files in EXPORT_PATH
    } cases[] = {
        {"compute generation", "\n", "", ""},
        {"compute inbreeding", "\n\n", "", ""},
        {"compute founder individual", "\tAnimals selected: 161\n\n\n", "", "founders-indiv-all.csv"},
        {"compute founder group", "\tAnimals selected: 161\n\n\n", "", "founders-group-all.csv"},
        {"compute line", "Pedigree view\n\tAnimals selected: 161\n", "lineages.xml", ""},
        {"compute lineage", "Pedigree view\n\tAnimals selected: 161\n", "lineages.xml", ""},
        {"compute inbreeding compute lethal 30.0 both", "\n\n\n", "lethaleqv.xml", "lethaleqv-both-all.csv"},
        {"compute inbreeding compute lethal 30.0 inbred", "\n\n\n", "lethaleqv.xml", "lethaleqv-inbred-all.csv"},
        {"compute inbreeding compute lethal 182.5 single", "\n\n\n", "lethaleqv.xml", "lethaleqv-single-all.csv"},
        {"compute inbreeding compute lethal 30.0 sire", "\n\n\n", "lethaleqv.xml", "lethaleqv-sire-all.csv"},
        {"compute inbreeding compute lethal 30.0 dam", "\n\n\n", "lethaleqv.xml", "lethaleqv-dam-all.csv"},
        {"compute inbreeding compute lethal 365.25 noninbred", "\n\n\n", "lethaleqv.xml", "lethaleqv-none-all.csv"},
        {"gene drop 20", "\tAnimals selected: 161\n\n", "", "genedrop-all.csv"},
        {"compute kinship", kinshipSummary(false), "", "founders-group-all.csv mating_table.csv mean_kinship.csv"},
        {"compute genetics", "\n\n\nPedigree view\n\tAnimals selected: 161\n" + kinshipSummary(true) + "\n", "lineages.xml",
         "founders-group-all.csv mating_table.csv mean_kinship.csv"},
    };
    for (const auto& c : cases) {
        // A fresh TempDir per case keeps one case's files out of the next case's listing.
        TempDir out;
        const ProgramRun result = run(out, c.script);
        EXPECT_EQ(result.out, c.out) << c.script;
        EXPECT_EQ(result.err, "") << c.script;
        EXPECT_EQ(filesIn(reports(out)), c.reports) << c.script;
        EXPECT_EQ(filesIn(exportsOf(out)), c.exports) << c.script;
    }
}

// The first listing works the founders out (codes, nothing contributed
// yet); a later one shows the contributions the founder representation
// stored, for the founders still in view.
TEST_F(GeneticCommands, ListFoundersWorksTheListOutOnce)
{
    const std::string rule(70, '-');
    const std::string head = rule + "\nID#       Sex Line Contribution Fraction Descendants Potential \n" + rule + "\n";
    // Each founder holds its ID, sex and code columns, its contribution columns once computed, and
    // its sex. A null contribution marks a founder that the later listing leaves out.
    const char* founders[][3] = {
        {"1         f   A0   ", "16.5293      0.1900   83", "f"}, {"109       m   B0   ", "1.2500       0.0144   4 ", "m"},
        {"12        m   C0   ", "23.7773      0.2733   83", "m"}, {"14        m   D0   ", "7.5508       0.0868   75", "m"},
        {"144       f   E0   ", "0.9375       0.0108   6 ", "f"}, {"15        f   F0   ", "0.0781       0.0009   3 ", "f"},
        {"163       m   G0   ", "4.5000       0.0517   10", "m"}, {"18        m   H0   ", "0.1562       0.0018   3 ", "m"},
        {"2         m   I0   ", "0.0781       0.0009   3 ", "m"}, {"31        m   J0   ", "1.0938       0.0126   12", "m"},
        {"72        m   K0   ", nullptr, nullptr}, {"MULT      u   L0?  ", nullptr, nullptr},
        {"UNKF      f   M0?  ", "12.6602      0.1455   72", "f"}, {"UNKM      m   N0?  ", "18.3887      0.2114   85", "m"},
    };
    std::string first = head;
    std::string later = head;
    for (const auto& founder : founders) {
        // The first listing comes before any founder representation, so every founder shows zero
        // contribution, fraction and descendants.
        first += std::string(founder[0]) + "0.0000       0.0000   0            \n";
        if (founder[1] != nullptr)
            later += std::string(founder[0]) + founder[1] + "           \n";
    }
    // All 14 founders count in the first listing. The later one counts the 12 with stored
    // contributions, without 72 and MULT.
    first += rule + "\nFounders contributed to population in view : 14\n";
    later += rule + "\nFounders contributed to population in view : 12\n";
    TempDir out;
    // The listing, then compute founder group, then the listing again. The expected output below
    // follows this order, ending with the program's "Bye".
    const ProgramRun result = run(out, "set verbose on\nlist founders\ncompute founder group\nlist founders\n");
    EXPECT_EQ(result.out, first +
                              "[Compute founder representation for living population]\n"
                              "- Select individuals and ancestors\n\tAnimals selected: 161\n\n"
                              "[Compute matrix]\n"
                              "0%   10   20   30   40   50   60   70   80   90   100%\n"
                              "|----|----|----|----|----|----|----|----|----|----|\n" +
                              std::string(50, '*') + "\nTime used : T seconds\n\n" + later + "Bye\n");
    EXPECT_EQ(result.err, "");
}

// The founder table of compute kinship lists the founders that contribute,
// as its files do, whether the founder list was first made by the command
// itself or by an earlier one: 12 founders each time.
TEST_F(GeneticCommands, KinshipShowsTheSameFounderTableEachTime)
{
    const std::string rule(70, '-');
    // The table without its code column, which list founders fills.
    std::string table = "ID#       Sex Contribution Fraction Descendants Potential \n";
    // The expected rows are the 12 contributing founders, already without the five-character code
    // column that tablesIn removes.
    for (const char* row : {"1         f   16.5293      0.1900   83", "109       m   1.2500       0.0144   4 ",
                            "12        m   23.7773      0.2733   83", "14        m   7.5508       0.0868   75",
                            "144       f   0.9375       0.0108   6 ", "15        f   0.0781       0.0009   3 ",
                            "163       m   4.5000       0.0517   10", "18        m   0.1562       0.0018   3 ",
                            "2         m   0.0781       0.0009   3 ", "31        m   1.0938       0.0126   12",
                            "UNKF      f   12.6602      0.1455   72", "UNKM      m   18.3887      0.2114   85"})
        table += std::string(row) + "           \n";
    table += "Founders contributed to population in view : 12\n";
    // Every founder table the output holds, rules and code column left out.
    const auto tablesIn = [&rule](const std::string& out) {
        std::vector<std::string> tables;
        std::istringstream lines(out);
        std::string line;
        bool inTable = false;
        while (std::getline(lines, line)) {
            if (line.rfind("ID#", 0) == 0) {
                tables.emplace_back();
                inTable = true;
            }
            if (!inTable || line == rule)
                continue;
            // erase(14, 5) removes the code column ("A0   ") from every row and "Line " from the
            // heading. The closing count line is kept whole.
            tables.back() += (line.rfind("Founders contributed", 0) == 0 ? line : line.erase(14, 5)) + "\n";
            if (line.rfind("Founders contributed", 0) == 0)
                inTable = false;
        }
        return tables;
    };
    const struct {
        const char* script;
        // The expected number of tables per script, as the cases below give it.
        std::size_t tables;  // founder tables printed; the kinship ones are the last
    } cases[] = {
        {"compute kinship", 1},
        {"compute kinship\ncompute kinship", 2},
        {"compute founder group\ncompute kinship", 1},
        {"list founders\ncompute kinship", 2},
        {"compute genetics", 1},
    };
    for (const auto& c : cases) {
        TempDir out;
        const ProgramRun result = run(out, "set verbose on\n" + std::string(c.script) + "\n");
        EXPECT_EQ(result.err, "") << c.script;
        const std::vector<std::string> tables = tablesIn(result.out);
        ASSERT_EQ(tables.size(), c.tables) << c.script << "\n" << result.out;
        // A script that starts with list founders prints that listing's table first. Its codes and
        // zero contributions differ, so the comparison begins at the second table.
        const bool listedFirst = std::string(c.script).rfind("list founders", 0) == 0;
        for (std::size_t i = listedFirst ? 1 : 0; i < tables.size(); ++i)
            EXPECT_EQ(tables[i], table) << c.script << ", table " << i + 1;
    }
}

// Verbose runs that refuse: what they say, and that no file is written.
TEST_F(GeneticCommands, Refusals)
{
    // The verbose output of compute inbreeding, which runs in full before the lethal step refuses.
    // Its progress bar has 51 stars, where the founder group's has 50.
    const std::string kInbreeding = "[Compute inbreeding coefficients for entire studbook]\n\n[Compute matrix]\n"
                                    "0%   10   20   30   40   50   60   70   80   90   100%\n"
                                    "|----|----|----|----|----|----|----|----|----|----|\n" +
                                    std::string(51, '*') + "\nTime used : T seconds\n\n";
    const struct {
        const char* script;
        // Whether the run helper fills REPORT_PATH; false leaves it empty, which the matching
        // cases expect to be refused.
        bool report;       // REPORT_PATH set
        bool exports;      // EXPORT_PATH set
        std::string out;
        std::string err;
    } cases[] = {
        {"compute kinship", true, false, "[Compute mean kinship and founder representation for living population]\n",
         "ERROR: cannot run \"Compute mean kinship and founder representation for living population\": EXPORT_PATH of the project is empty\n"},
        {"compute founder individual", true, false, "[Compute founder representation for living population]\n",
         "ERROR: cannot run \"Compute founder representation for living population\": EXPORT_PATH of the project is empty\n"},
        {"compute lineage", false, true, "[Determine founder lineages]\n",
         "ERROR: cannot run \"Determine founder lineages\": REPORT_PATH of the project is empty\n"},
        {"compute inbreeding compute lethal 30.0 both", false, true, kInbreeding + "[Inbreeding depression]\n",
         "ERROR: cannot run \"Inbreeding depression\": REPORT_PATH of the project is empty\n"},
        {"compute inbreeding compute lethal 30.0 both", true, false, kInbreeding + "[Inbreeding depression]\n",
         "ERROR: cannot run \"Inbreeding depression\": EXPORT_PATH of the project is empty\n"},
        {"gene drop 5", true, false, "[GeneDrop simulation model with 5 runs..]\n",
         "ERROR: cannot run \"GeneDrop simulation model\": EXPORT_PATH of the project is empty\n"},
        {"gene drop -1", true, true, "", "ERROR: cannot run \"gene drop\": -1 runs is negative\n"},
        {"compute lethal 30.0 both", true, true, "[Inbreeding depression]\n",
         "ERROR: Inbreeding coeffients have not been computed\n"},
        // INTEGER where a REAL belongs: no command runs.
        {"compute lethal 30 both", true, true, "Line #5: syntax error at 30\nLine #5: syntax error at both\n", ""},
    };
    for (const auto& c : cases) {
        TempDir out;
        // Verbose is switched on only around the command, so the expected output holds only what
        // the command printed.
        const ProgramRun result = run(out, std::string("set verbose on\n") + c.script + "\nset verbose off\n", c.report, c.exports);
        EXPECT_EQ(result.out, c.out) << c.script;
        EXPECT_EQ(result.err, c.err) << c.script;
        // The two listings joined must be empty, which means neither folder received a file.
        EXPECT_EQ(filesIn(reports(out)) + filesIn(exportsOf(out)), "") << c.script;
    }
}

// Before any studbook is loaded, with the folders set: each operation shows
// its title and the empty animal list, writes nothing and fails, the chain
// of compute genetics too.
TEST(GeneticCommandsWithoutStudbook, EachOperationSaysSo)
{
    // The message each operation gives on an empty animal list; some cases expect it once per
    // step.
    const std::string none = "ERROR: No animals in list\n";
    const struct {
        const char* command;
        std::string out;
        std::string err;
    } cases[] = {
        {"compute generation", "[Compute generations]\n", none},
        {"compute inbreeding", "[Compute inbreeding coefficients for entire studbook]\n", none},
        {"compute kinship", "[Compute mean kinship and founder representation for living population]\n", none},
        {"compute founder group", "[Compute founder representation for living population]\n", none},
        {"compute lineage", "[Determine founder lineages]\n", none + none},
        {"compute lethal 30.0 both", "[Inbreeding depression]\n", none},
        {"gene drop 5", "[GeneDrop simulation model with 5 runs..]\n", none},
        {"list founders", "", none + "ERROR: No data on founders available\n"},
        // Every step runs and says why it could not; the save finds no
        // studbook database named.
        {"compute genetics",
         "[Compute generations]\n[Compute inbreeding coefficients for entire studbook]\n[Determine founder lineages]\n"
         "[Compute mean kinship and founder representation for living population]\n"
         "[Save results from genetic analyses]\n",
         none + none + none + none + none + "ERROR: cannot save genetic results: no database \"\"\n"},
    };
    for (const auto& c : cases) {
        // Each case gets its own home with no studbook, run directly rather than through the
        // shared fixture's home.
        TempDir home;
        fs::create_directories(home.file("r"));
        fs::create_directories(home.file("e"));
        const ProgramRun result = vek_test::runScript(
            home.path(), "set project \"REPORT_PATH\" \"" + home.file("r") + "\"\nset project \"EXPORT_PATH\" \"" +
                             home.file("e") + "\"\nset verbose on\n" + c.command + "\n");
        // Output ends with "Bye" even though every case fails with status 1.
        EXPECT_EQ(result.out, c.out + "Bye\n") << c.command;
        EXPECT_EQ(result.err, c.err) << c.command;
        EXPECT_EQ(result.status, 1) << c.command;
        EXPECT_EQ(filesIn(home.file("r")) + filesIn(home.file("e")), "") << c.command;
    }
}

TEST_F(GeneticCommands, GeneDropIsReproducibleAndLeavesNoRunFile)
{
    TempDir first;
    TempDir second;
    // Two separate runs of 50 with no seed given must write byte-identical files.
    ASSERT_EQ(run(first, "gene drop 50").err, "");
    ASSERT_EQ(run(second, "gene drop 50").err, "");
    const std::string data = vek_test::readFile(exportsOf(first) + "/genedrop-all.csv");
    EXPECT_EQ(data, vek_test::readFile(exportsOf(second) + "/genedrop-all.csv"));
    EXPECT_EQ(data.substr(0, data.find('\n')),
              "\"ID\"\t\"HETEROZYGOSITY\"\t\"GENE_DIVERSITY\"\t\"POLYMORPHISM\"\t\"ALLELES\"\t\"GENOME\"\t\"KNOWN\"");
    // 51 lines: the quoted header plus one row per run.
    EXPECT_EQ(lineCount(data), 51u);
    // The drop must leave no working file behind in the shared home's "tmp" folder.
    EXPECT_EQ(filesIn(home_->file("tmp")), "");
}

TEST_F(GeneticCommands, GeneDropZeroRunsAThousand)
{
    TempDir out;
    const ProgramRun result = run(out, "set verbose on\ngene drop 0\nset verbose off\n");
    // rfind with position 0 finds the text only at the start, so this checks that the output
    // begins with the 1000-run title.
    EXPECT_EQ(result.out.rfind("[GeneDrop simulation model with 1000 runs..]\n", 0), 0u) << result.out;
    // A header plus 1000 rows, matching the announced count.
    EXPECT_EQ(lineCount(vek_test::readFile(exportsOf(out) + "/genedrop-all.csv")), 1001u);
}

// Generation numbers and what follows from them are worked out in birth
// order whatever order an earlier command left the pedigree in.
TEST_F(GeneticCommands, ResultsDoNotDependOnThePedigreeOrderLeftBehind)
{
    // Each case runs a command that reorders the pedigree before the command under test.
    const struct {
        const char* before;
        const char* command;
    } cases[] = {
        {"trace parents", "compute generation"},
        {"sort id", "compute generation"},
        {"trace parents", "compute genetics"},
    };
    for (const auto& c : cases) {
        TempDir fresh;
        TempDir reordered;
        // Both runs export the pedigree after the command, so their files can be compared.
        const std::string tail = std::string(c.command) + "\nexport pedigree\n";
        ASSERT_EQ(run(fresh, tail).err, "");
        ASSERT_EQ(run(reordered, std::string(c.before) + "\n" + tail).err, "");
        const std::string expected = vek_test::readFile(exportsOf(fresh) + "/pedigree.csv");
        // More than 300 lines, which keeps an empty or truncated export from passing as equal.
        ASSERT_GT(lineCount(expected), 300u);
        // The rows may come out in the order the pedigree was left in, so only their sorted
        // content must match.
        EXPECT_EQ(sortedLines(vek_test::readFile(exportsOf(reordered) + "/pedigree.csv")), sortedLines(expected))
            << c.before << " " << c.command;
    }
}

} // namespace
