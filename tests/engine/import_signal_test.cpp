// SIGTERM or SIGINT early in an import of a generated studbook large enough
// to take seconds: the program ends long before the uncut import would
// have, the way quit ends it (status 128 plus the signal), and leaves no
// studbook, no part file, no lock file and no temporary folder. The uncut
// import of the same studbook, timed in the same test, is the yardstick.
#include "engine/engine_support.h"

#include "sparks_generator.h"
#include "support/test_home.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <iterator>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using vek_test::ProgramRun;
using vek_test::StartedRun;
using vek_test::TempDir;

// When a line of the import appeared, and when the program ended.
struct TimedRun {
    ProgramRun run;
    Clock::duration seen{};  // from the start to the line
    Clock::duration ended{};  // from the start to the end
};

// Runs the script, watching standard output for `line`; sends the signal
// when it appears (none for 0).
TimedRun runWatching(const std::string& home, const std::string& line, int signal)
{
    TimedRun timed;
    const Clock::time_point start = Clock::now();
    StartedRun program(home, {"-s", "import.vek"});
    while (program.out().find(line) == std::string::npos && !program.ended() &&
           Clock::now() - start < std::chrono::seconds(60))
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    timed.seen = Clock::now() - start;
    if (signal != 0 && !program.ended())
        kill(program.pid(), signal);
    timed.run = program.finish();
    timed.ended = Clock::now() - start;
    return timed;
}

TEST(ImportSignal, ASignalEarlyInAnImportEndsTheProgramAndLeavesNothing)
{
    TempDir home;
    sparks_gen::generator_settings settings;
    settings.studbook = "LARGE";
    settings.founders = 60;
    settings.sites = 24;
    settings.capacity = 120;
    sparks_gen::generator_totals totals;
    std::string error;
    ASSERT_TRUE(sparks_gen::generateSparks(settings, home.file("ISISdosbox/SPARKS"), totals, error)) << error;
    ASSERT_GT(totals.animals, 8000U);
    ASSERT_EQ(vek_test::runProgram(home.path().string(), {"-h"}).status, 0);
    vek_test::writeFile(home.file("vek/scripts/import.vek"), "import sparks 'LARGE'\n");
    const fs::path studbooks = home.path() / "vek/studbooks";

    const struct {
        int signal;
        const char* line;  // the line the signal follows
    } cases[] = {
        {SIGTERM, "Converting xBase table MASTER\n"},
        {SIGINT, "Converting xBase table MOVES\n"},
    };
    // The uncut import, and when each of the lines came in it.
    Clock::duration uncutAt[std::size(cases)];
    Clock::duration uncutEnd{};
    {
        const Clock::time_point start = Clock::now();
        StartedRun program(home.path().string(), {"-s", "import.vek"});
        for (std::size_t i = 0; i < std::size(cases); ++i) {
            while (program.out().find(cases[i].line) == std::string::npos && !program.ended())
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            uncutAt[i] = Clock::now() - start;
        }
        const ProgramRun run = program.finish();
        uncutEnd = Clock::now() - start;
        ASSERT_EQ(run.status, 0) << run.err;
        ASSERT_NE(run.out.find("done\n"), std::string::npos) << run.out;
        fs::remove(studbooks / "large.studbook");
    }

    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE("signal " + std::to_string(c.signal) + " after " + c.line);
        const TimedRun cut = runWatching(home.path().string(), c.line, c.signal);
        ASSERT_NE(cut.run.out.find(c.line), std::string::npos) << cut.run.out;
        EXPECT_EQ(cut.run.status, 128 + c.signal) << cut.run.err;
        EXPECT_EQ(cut.run.out.find("done"), std::string::npos) << cut.run.out;
        // What was left of the import after the line, cut and uncut.
        const auto rest = cut.ended - cut.seen;
        const auto uncutRest = uncutEnd - uncutAt[i];
        EXPECT_LT(rest * 2, uncutRest) << "the program took "
                                       << std::chrono::duration_cast<std::chrono::milliseconds>(rest).count()
                                       << " ms after the signal; the uncut import "
                                       << std::chrono::duration_cast<std::chrono::milliseconds>(uncutRest).count()
                                       << " ms after the line";
        EXPECT_TRUE(fs::is_empty(studbooks)) << "a studbook, part or lock file was left";
        const fs::path tmp = home.path() / "tmp";
        EXPECT_TRUE(!fs::exists(tmp) || fs::is_empty(tmp)) << "a temporary folder was left";
    }
}

} // namespace
