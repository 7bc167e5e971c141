// The operations on the studbook as a whole, run by the engine: the raw
// data scan on the console, the three exports into EXPORT_PATH, the parents
// report into REPORT_PATH; what each does without a studbook and without its
// folder.
#include "app/leopard_engine.h"

#include "base/vekanimals.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using vek_test::Captured;

class StudbookOperations : public vek_test::LeopardEngine {
protected:
    // Runs the operation with verbose output; its answer goes to `ok`.
    Captured run(const std::function<bool(vek::VekEngine&)>& op, bool& ok)
    {
        // Verbose output is on only for this call. The guard restores the earlier setting when run
        // returns.
        vek_test::VerboseGuard verbose(true);
        // The answer is passed back through ok because capture itself returns the captured
        // streams.
        return vek_test::capture([&] { ok = op(*engine_); });
    }
};

struct FileOperation {
    const char* title;
    const char* key;                 // the folder key it writes into
    std::vector<const char*> files;  // what it writes there
    std::function<bool(vek::VekEngine&)> run;
};

const std::vector<FileOperation>& fileOperations()
{
    // Built once on first use and shared by the three tests that loop over it.
    static const std::vector<FileOperation> all = {
        {"Export fields", "EXPORT_PATH", {"animal_data.csv"}, [](vek::VekEngine& e) { return e.doExportFields(); }},
        {"Export pedigree", "EXPORT_PATH", {"pedigree.csv"}, [](vek::VekEngine& e) { return e.doExportPedigree(); }},
        {"Export to Ravlen", "EXPORT_PATH", {"STUDBOOK.DAT", "STUDBOOK.TRF"},
         [](vek::VekEngine& e) { return e.doExportRavlen(); }},
        {"Trace possible parents", "REPORT_PATH", {"parents-all.xml"},
         [](vek::VekEngine& e) { return e.doTraceParents(); }},
    };
    return all;
}

TEST_F(StudbookOperations, EachWritesItsFilesIntoItsFolder)
{
    loadQuietly();
    for (const FileOperation& op : fileOperations()) {
        bool ok = false;
        const Captured output = run(op.run, ok);
        EXPECT_TRUE(ok) << op.title;
        EXPECT_EQ(output.err, "") << op.title;
        // rfind at position 0 is a starts-with check: the output must open with the title in
        // brackets.
        EXPECT_EQ(output.out.rfind("[" + std::string(op.title) + "]\n", 0), 0u) << output.out;
        const std::string folder = std::string(op.key) == "EXPORT_PATH" ? exports() : reports();
        for (const char* file : op.files)
            EXPECT_GT(fs::file_size(folder + "/" + file), 100u) << op.title << " " << file;
    }
    EXPECT_NE(vek_test::readFile(exports() + "/pedigree.csv").find("BIRTHSITE"), std::string::npos);
    EXPECT_NE(vek_test::readFile(reports() + "/parents-all.xml").find("<SUMMARY"), std::string::npos);
}

// An ERROR line fails the operation: without a studbook each says so and
// fails, the exports as the tracing.
TEST_F(StudbookOperations, WithoutAStudbookEachSaysSoAndFails)
{
    // No load happens here, and SetUp resets the studbook, so every operation meets an empty
    // animal list.
    for (const FileOperation& op : fileOperations()) {
        bool ok = true;
        const Captured output = run(op.run, ok);
        EXPECT_FALSE(ok) << op.title;
        EXPECT_EQ(output.out, "[" + std::string(op.title) + "]\n") << op.title;
        EXPECT_EQ(output.err, "ERROR: No animals in list\n") << op.title;
    }
    EXPECT_TRUE(fs::is_empty(exports()));
    EXPECT_TRUE(fs::is_empty(reports()));
}

TEST_F(StudbookOperations, AnEmptyFolderKeyIsRefused)
{
    loadQuietly();
    for (const FileOperation& op : fileOperations()) {
        (void)engine_->project.set(op.key, "");
        bool ok = true;
        const Captured output = run(op.run, ok);
        EXPECT_FALSE(ok) << op.title;
        EXPECT_EQ(output.err, "ERROR: cannot run \"" + std::string(op.title) + "\": " + op.key +
                                  " of the project is empty\n");
        for (const char* file : op.files)
            EXPECT_FALSE(fs::exists("/" + std::string(file))) << file;
        (void)engine_->project.set(op.key, std::string(op.key) == "EXPORT_PATH" ? exports() : reports());
    }
    EXPECT_TRUE(fs::is_empty(exports()));
    EXPECT_TRUE(fs::is_empty(reports()));
}

TEST_F(StudbookOperations, TheScanSummarisesTheLoadedStudbookOnly)
{
    bool ok = true;
    // Before any load, the scan fails like the other operations.
    Captured output = run([](vek::VekEngine& e) { return e.doScanStudbook(); }, ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(output.out, "[Raw data scan]\n");
    EXPECT_EQ(output.err, "ERROR: No animals in list\n");

    loadQuietly();
    output = run([](vek::VekEngine& e) { return e.doScanStudbook(); }, ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(output.err, "");
    EXPECT_EQ(output.out.rfind("[Raw data scan]\n", 0), 0u) << output.out;
    EXPECT_NE(output.out.find("Summary of studbook data"), std::string::npos) << output.out;
    // The scan reports on the console only and writes nothing to either folder.
    EXPECT_TRUE(fs::is_empty(exports()));
    EXPECT_TRUE(fs::is_empty(reports()));
}

} // namespace
