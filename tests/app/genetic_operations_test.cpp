// The genetic operations run by the engine on the generated studbook
// LEOPARD: compute genetics leaves the records, files and table genetic
// that its steps leave when run one by one and saved, and the chromosome
// flow runs over the example files of ~/vek/input.
#include "app/leopard_engine.h"

#include "base/vekanimals.h"
#include "genetics/lineage.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using vek_test::Captured;

class GeneticOperations : public vek_test::LeopardEngine {
protected:
    // What an analysis run leaves behind.
    struct Outcome {
        std::vector<std::string> records;            // id, generations, F and lineages of every record
        std::map<std::string, std::string> files;    // report and export files by name, the run's date left out
        std::vector<std::string> table;              // rows of table genetic
    };

    // Collects the state a run leaves, so that two runs can be compared field by field.
    Outcome outcome() const
    {
        Outcome result;
        for (const vek::master_data& animal : vek::Animals.records) {
            std::ostringstream line;
            // Seventeen digits, so that a difference in the last bit of a float shows in the
            // record line.
            line.precision(17);
            line << animal.id;
            for (float generation : animal.generation)
                line << ' ' << generation;
            line << ' ' << animal.inbreeding << ' ' << vek::getBinaryLineage(animal);
            result.records.push_back(line.str());
        }
        // The date of analysis is cut out of every file, so runs made at different moments still
        // compare equal.
        for (const std::string& folder : {reports(), exports()})
            for (const auto& entry : fs::directory_iterator(folder))
                result.files[entry.path().filename().string()] = std::regex_replace(
                    vek_test::readFile(entry.path().string()), std::regex("<DATE describe=\"Date of analysis\">[^<]*"),
                    "<DATE describe=\"Date of analysis\">");
        // Rows sorted by stud_id, so the order in which the table was filled does not matter.
        result.table = query("SELECT stud_id, sire_id, dam_id, g_cites, g_genetic, g_maternal, g_avg, f "
                             "FROM genetic ORDER BY stud_id");
        return result;
    }

    // Every row of the statement's result, its cells joined by '|'.
    std::vector<std::string> query(const std::string& sql) const
    {
        // Opens the studbook file directly on each call; EXPECT rather than ASSERT, because a
        // function that returns a value cannot ASSERT.
        std::vector<std::string> rows;
        sqlite3* db = nullptr;
        EXPECT_EQ(sqlite3_open(home_->file("vek/studbooks/leopard.studbook").c_str(), &db), SQLITE_OK);
        sqlite3_stmt* statement = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        // When prepare failed the statement stays null, and the loop returns no rows.
        while (statement != nullptr && sqlite3_step(statement) == SQLITE_ROW) {
            std::string row;
            for (int i = 0; i < sqlite3_column_count(statement); ++i) {
                const unsigned char* text = sqlite3_column_text(statement, i);
                // A cell without text is written as NULL, so an empty cell and a missing value
                // stay distinct.
                row += (i ? "|" : "") + (text ? std::string(reinterpret_cast<const char*>(text)) : "NULL");
            }
            rows.push_back(row);
        }
        sqlite3_finalize(statement);
        sqlite3_close(db);
        return rows;
    }

    // Deletes every row of table genetic and every file in both output folders, so that each run
    // starts from the same empty state.
    void clearOutputs() const
    {
        (void)query("DELETE FROM genetic");
        for (const std::string& folder : {reports(), exports()})
            for (const auto& entry : fs::directory_iterator(folder))
                fs::remove(entry.path());
    }
};

TEST_F(GeneticOperations, GeneticsLeavesWhatItsStepsAndTheSaveLeave)
{
    vek_test::VerboseGuard quiet(false);
    // Clear, then load, before each run: both ways start from the freshly loaded studbook with
    // empty outputs.
    clearOutputs();
    loadQuietly();
    (void)vek_test::capture([&] { EXPECT_TRUE(engine_->doGenetics()); });
    const Outcome chained = outcome();

    clearOutputs();
    loadQuietly();
    (void)vek_test::capture([&] {
        EXPECT_TRUE(engine_->doGeneration());
        EXPECT_TRUE(engine_->doInbreeding());
        EXPECT_TRUE(engine_->doLineage());
        EXPECT_TRUE(engine_->doMeanKinship());
        EXPECT_TRUE(engine_->doSaveGenetics());
    });
    const Outcome stepwise = outcome();

    EXPECT_EQ(chained.records, stepwise.records);
    EXPECT_EQ(chained.files.size(), stepwise.files.size());
    for (const auto& [name, text] : chained.files)
        EXPECT_TRUE(stepwise.files.count(name) && stepwise.files.at(name) == text) << name;
    EXPECT_EQ(chained.table, stepwise.table);
    // A row per animal that is not a pseudo individual, with values.
    EXPECT_EQ(chained.table.size(), vek_test::kLeopardAnimals);
    std::size_t inbred = 0;
    for (const vek::master_data& animal : vek::Animals.records)
        inbred += animal.inbreeding > 0;
    // More than ten inbred animals, so that equal records are not equal merely because every
    // coefficient is zero.
    EXPECT_GT(inbred, 10u);
    std::vector<std::string> names;
    for (const auto& [name, text] : chained.files)
        names.push_back(name);
    // The map keeps its names sorted, so this list is in byte order.
    EXPECT_EQ(names, (std::vector<std::string> {"founders-group-all.csv", "lineages.xml", "mating_table.csv",
                                                "mean_kinship.csv"}));
}

// A lineage run refused for want of a report folder empties no set: the
// lines of the last run stay in the records.
TEST_F(GeneticOperations, RefusedLineageKeepsTheLastLines)
{
    loadQuietly();
    vek_test::VerboseGuard verbose(true);
    (void)vek_test::capture([&] { ASSERT_TRUE(engine_->doLineage()); });
    std::vector<std::string> lines;
    for (const vek::master_data& animal : vek::Animals.records)
        lines.push_back(vek::getBinaryLineage(animal));
    // At least one record must have a line other than 256 zeros, otherwise the unchanged check
    // below would prove nothing.
    ASSERT_NE(std::count(lines.begin(), lines.end(), std::string(256, '0')), static_cast<long>(lines.size()));
    (void)engine_->project.set("REPORT_PATH", "");
    bool ok = true;
    const Captured output = vek_test::capture([&] { ok = engine_->doLineage(); });
    EXPECT_FALSE(ok);
    EXPECT_EQ(output.err, "ERROR: cannot run \"Determine founder lineages\": REPORT_PATH of the project is empty\n");
    std::vector<std::string> after;
    for (const vek::master_data& animal : vek::Animals.records)
        after.push_back(vek::getBinaryLineage(animal));
    EXPECT_EQ(after, lines);
}

TEST_F(GeneticOperations, ChromoFlowRunsOverTheExampleFiles)
{
    const std::string input = home_->file("vek/input");
    fs::create_directories(input);
    for (const char* name : {"example.genes", "example.genome"})
        fs::copy_file(std::string(VEK_SOURCE_DIR) + "/resources/input/" + name, input + "/" + name,
                      fs::copy_options::overwrite_existing);
    loadQuietly();
    vek_test::VerboseGuard verbose(true);
    bool ok = false;
    // Three runs of the model; the output is counted below.
    const Captured output = vek_test::capture([&] { ok = engine_->doChromoFlow(3); });
    // The copied input folder is removed right after the run, before any expectation is checked.
    fs::remove_all(input);
    EXPECT_TRUE(ok) << output.err;
    // rfind from position 0 returns 0 only when the output starts with the header.
    EXPECT_EQ(output.out.rfind("[ChromoFlow simulation model with 3 runs..]\n", 0), 0u) << output.out;
    std::size_t runs = 0;
    // Each match moves the search one byte past its start, so every occurrence is counted exactly
    // once.
    for (std::size_t at = 0; (at = output.out.find("Initial heterozygoty in founder population: ", at)) != std::string::npos;
         ++at)
        ++runs;
    EXPECT_EQ(runs, 3u) << output.out;
    // The chromosome flow writes no report and no export.
    EXPECT_TRUE(fs::is_empty(reports()) && fs::is_empty(exports()));
}

} // namespace
