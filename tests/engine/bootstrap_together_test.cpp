// Runs of one bootstrap on one project at the same time, through the
// program: every run succeeds, and what they leave in the export folder is
// whole, the compressed bootstrap exports each holding the very text a
// lone run writes.
#include "engine/engine_support.h"

#include "platform/compress/gzip.h"
#include "support/folder_state.h"
#include "support/test_home.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using vek_test::ProgramRun;
using vek_test::StartedRun;

const std::vector<std::string> kBootstraps = {"bootstrap-Mx-risk-female.csv.gz", "bootstrap-Qx-female.csv.gz"};

// The text the compressed file holds (the file is kept); "<damaged>" when
// it does not decompress whole.
std::string gunzipped(const std::string& twin)
{
    const std::string copy = twin + ".copy";
    fs::copy_file(twin, copy + ".gz", fs::copy_options::overwrite_existing);
    jx_lib::Gzip gzip;
    gzip.setFileName(copy);
    if (!gzip.decompressFile())
        return "<damaged>";
    const std::string text = vek_test::readFile(copy);
    fs::remove(copy);
    return text;
}

// The texts of the bootstrap exports, in the order of kBootstraps, each
// with the time of its analysis masked.
std::vector<std::string> bootstrapTexts(const std::string& folder)
{
    std::vector<std::string> texts;
    for (const std::string& name : kBootstraps) {
        std::string text = gunzipped(folder + "/" + name);
        const std::size_t at = text.find("# Analysis date");
        if (at != std::string::npos)
            text.replace(at, text.find('\n', at) - at, "# Analysis date #");
        texts.push_back(text);
    }
    return texts;
}

// The export's text becomes whole under its name and compressed from there:
// a run that found its text gone (another run compressed and removed it)
// failed without a word. Started together again and again, the runs meet
// at that moment; none may fail, and each bootstrap export holds the text
// of a lone run (the same seed draws the same resamples).
TEST(BootstrapTogether, RunsOfOneBootstrapOnOneProjectAllSucceedAndLeaveWholeFiles)
{
    constexpr int kRuns = 4;
    constexpr int kRounds = 8;
    vek_test::LeopardHome home;
    ASSERT_TRUE(home.ready()) << home.why();
    const std::string exports = home.file("vek/projects/leopard/export");
    vek_test::writeFile(home.file("vek/scripts/bootstrap.vek"),
                        "load studbook\n" + home.outputFolders() +
                            "set sex female\nset resamples 20\ncompute fecundity\ncompute mortality\n");

    const ProgramRun lone = vek_test::runProgram(home.path(), {"-s", "bootstrap.vek"});
    ASSERT_EQ(lone.status, 0) << lone.err;
    ASSERT_EQ(lone.err, "");
    const std::string names = vek_test::folderNames(exports);
    const std::vector<std::string> texts = bootstrapTexts(exports);
    for (const std::string& name : kBootstraps)
        ASSERT_NE((" " + names + " ").find(" " + name + " "), std::string::npos) << name;

    for (int round = 0; round < kRounds; ++round) {
        std::vector<std::unique_ptr<StartedRun>> runs;
        for (int i = 0; i < kRuns; ++i)
            runs.push_back(std::make_unique<StartedRun>(home.path(), std::vector<std::string>{"-s", "bootstrap.vek"}));
        for (int i = 0; i < kRuns; ++i) {
            const ProgramRun run = runs[i]->finish();
            EXPECT_EQ(run.status, 0) << "round " << round << ", run " << i;
            EXPECT_EQ(run.err, "") << "round " << round << ", run " << i;
        }
        EXPECT_EQ(vek_test::folderNames(exports), names) << "round " << round << ": no text left, no part file";
        const std::vector<std::string> now = bootstrapTexts(exports);
        for (std::size_t k = 0; k < kBootstraps.size(); ++k)
            EXPECT_TRUE(now[k] == texts[k]) << "round " << round << ": " << kBootstraps[k] << " is not a lone run's";
        if (HasFailure())
            break;
    }
}

} // namespace
