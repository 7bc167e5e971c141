// The engine operations on a disk too small for their files, shown by a
// file-size limit: each family of operations (counts, the age tables with
// their bootstrap export, the censored exports, the studbook exports and
// the parents report, the genetic analyses) fails when a file it wrote could
// not be written whole, says one line per lost file, and leaves no part
// file; with room again the same operation succeeds. A file that cannot
// be made at all fails the operation too.
#include "app/leopard_engine.h"

#include "support/file_size_limit.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using vek_test::Captured;

class AnalysisOutput : public vek_test::LeopardEngine {
protected:
    // The names in both output folders that start with a dot.
    std::vector<std::string> hiddenFiles() const
    {
        std::vector<std::string> names;
        for (const std::string& folder : {reports(), exports()})
            for (const auto& entry : fs::directory_iterator(folder))
                if (entry.path().filename().string().front() == '.')
                    names.push_back(entry.path().string());
        return names;
    }
};

struct Operation {
    const char* title;
    std::function<bool(vek::VekEngine&)> run;
};

// One operation of each way the engine runs its analyses and exports.
const std::vector<Operation>& operations()
{
    static const std::vector<Operation> all = {
        {"deaths", [](vek::VekEngine& e) { return e.doDeathCounts(); }},
        {"age distribution", [](vek::VekEngine& e) { return e.doAgeDistribution(); }},
        {"mortality", [](vek::VekEngine& e) { return e.doMortalityRates(); }},
        {"life span", [](vek::VekEngine& e) { return e.doLifeSpan(); }},
        {"survival", [](vek::VekEngine& e) { return e.doKMSurvival(true); }},
        {"pedigree", [](vek::VekEngine& e) { return e.doExportPedigree(); }},
        {"parents", [](vek::VekEngine& e) { return e.doTraceParents(); }},
        {"lineage", [](vek::VekEngine& e) { return e.doLineage(); }},
        {"kinship", [](vek::VekEngine& e) { return e.doMeanKinship(); }},
    };
    return all;
}

TEST_F(AnalysisOutput, AFileNotWrittenWholeFailsTheOperation)
{
    loadQuietly();
    engine_->bootstrap = true;
    engine_->resamples = 9;
    for (const Operation& op : operations()) {
        SCOPED_TRACE(op.title);
        bool ok = true;
        Captured output;
        {
            vek_test::VerboseGuard verbose(true);
            vek_test::FileSizeLimit limit(1024);
            output = vek_test::capture([&] { ok = op.run(*engine_); });
        }
        EXPECT_FALSE(ok);
        EXPECT_NE(output.err.find("ERROR: cannot write \""), std::string::npos) << output.err;
        EXPECT_EQ(hiddenFiles(), std::vector<std::string>{});

        vek_test::VerboseGuard quiet(false);
        EXPECT_TRUE(op.run(*engine_));
    }
}

// Folders that are not there: no file can be made, the operation fails.
TEST_F(AnalysisOutput, AFileThatCannotBeMadeFailsTheOperation)
{
    loadQuietly();
    engine_->bootstrap = true;
    engine_->resamples = 9;
    const std::string missing = out_.file("missing/folder");
    (void)engine_->project.set("REPORT_PATH", missing);
    (void)engine_->project.set("EXPORT_PATH", missing);
    for (const Operation& op : operations()) {
        vek_test::VerboseGuard quiet(false);
        EXPECT_FALSE(op.run(*engine_)) << op.title;
    }
    EXPECT_FALSE(fs::exists(missing));
}

} // namespace
