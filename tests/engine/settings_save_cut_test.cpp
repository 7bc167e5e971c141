// The project's settings file while programs save it: a script saving the
// project over and over is killed (SIGKILL) at seeded moments of its saving,
// placed by an uncut run's own time, with this test looking for the file all
// along, as a program started meanwhile would; and two programs save one
// project at once. The file is there at every moment, the next start opens the
// project, and neither saving program fails for the other.
#include "engine/engine_support.h"

#include "support/project_files.h"
#include "support/test_home.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <random>
#include <string>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using vek_test::TempDir;

constexpr int kSaves = 60;

// A project "demo" with one key of its own, opened at start as the last
// project; the script saves.vek that saves it kSaves times, and none.vek
// that only starts and ends.
std::string prepareHome(const TempDir& home)
{
    vek_test::writeProject(home.path().string(), "demo",
                           "<K data_type='TEXT' describe='K'>kept</K>\n");
    vek_test::writeLastProject(home.path().string(), "demo");
    for (const char* folder : {"vek/studbooks", "vek/report", "vek/scripts"})
        fs::create_directories(home.file(folder));
    std::string script;
    for (int i = 0; i < kSaves; ++i)
        script += "save project\n";
    vek_test::writeFile(home.file("vek/scripts/saves.vek"), script);
    vek_test::writeFile(home.file("vek/scripts/none.vek"), "\n");
    return home.file("vek/projects/demo/demo.project");
}

// Starts the program on the script (saves.vek by default) with standard
// output and error into files of `capture` named after `tag`; the process id.
pid_t startSaving(const TempDir& home, const TempDir& capture, const std::string& tag,
                  const std::string& script = "saves.vek")
{
    const std::string out = capture.file(tag + ".out");
    const std::string err = capture.file(tag + ".err");
    const pid_t pid = fork();
    if (pid == 0) {
        setenv("HOME", home.path().c_str(), 1);
        const int null = open("/dev/null", O_RDONLY);
        const int outFd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int errFd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (chdir(home.path().c_str()) != 0 || null < 0 || outFd < 0 || errFd < 0 || dup2(null, 0) < 0 ||
            dup2(outFd, 1) < 0 || dup2(errFd, 2) < 0)
            _exit(126);
        const std::string program = vek_test::programPath();
        execl(program.c_str(), program.c_str(), "-s", script.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    return pid;
}

// The exit status of the ended program; -1 when it did not exit normally.
int statusOf(pid_t pid)
{
    int status = 0;
    if (waitpid(pid, &status, 0) != pid)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A later start opens the project and finds its key.
void expectTheProjectOpens(const TempDir& home, const std::string& when)
{
    const auto run = vek_test::runScript(home.path().string(), "get project name get project \"K\"\n");
    EXPECT_EQ(run.err, "") << when;
    EXPECT_EQ(run.out, "demo\nkept\n") << when;
    EXPECT_EQ(run.status, 0) << when;
}

TEST(SettingsSaveCut, AKilledSaveNeverLeavesTheProjectWithoutItsFile)
{
    TempDir home;
    TempDir capture;
    const std::string file = prepareHome(home);

    // The kills land among the saves: after the start-up an idle run takes
    // and before the saving run's end.
    const auto timed = [&](const std::string& script) {
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(statusOf(startSaving(home, capture, "uncut", script)), 0) << script;
        EXPECT_EQ(vek_test::readFile(capture.file("uncut.err")), "") << script;
        return std::chrono::steady_clock::now() - start;
    };
    const auto startUp = timed("none.vek");
    const auto saving = std::max(timed("saves.vek") - startUp, decltype(startUp)::zero());

    // Each round's program starts by opening the project the kill before
    // left: an error of its own would say the file was missing.
    std::mt19937 random(20240611);
    std::uniform_real_distribution<double> share(0.1, 0.9);
    for (int round = 0; round < 4; ++round) {
        const auto delay =
            startUp + std::chrono::duration_cast<std::chrono::steady_clock::duration>(saving * share(random));
        const std::string when = "round " + std::to_string(round);
        const auto begun = std::chrono::steady_clock::now();
        const pid_t pid = startSaving(home, capture, "cut");
        ASSERT_GT(pid, 0);
        // Looked for as often as the system lets us until the kill.
        long missing = 0;
        while (std::chrono::steady_clock::now() - begun < delay)
            missing += fs::exists(file) ? 0 : 1;
        kill(pid, SIGKILL);
        (void)statusOf(pid);
        EXPECT_EQ(missing, 0) << when << ": the project file was missing while the program saved it";
        EXPECT_TRUE(fs::exists(file)) << when << ": killed after " << std::chrono::duration<double>(delay).count()
                                      << " s";
        EXPECT_EQ(vek_test::readFile(capture.file("cut.err")), "") << when;
    }
    expectTheProjectOpens(home, "after the last kill");
}

TEST(SettingsSaveCut, TwoProgramsSavingOneProjectAtOnceBothSucceed)
{
    TempDir home;
    TempDir capture;
    (void)prepareHome(home);
    const pid_t first = startSaving(home, capture, "first");
    const pid_t second = startSaving(home, capture, "second");
    ASSERT_GT(first, 0);
    ASSERT_GT(second, 0);
    EXPECT_EQ(statusOf(first), 0);
    EXPECT_EQ(statusOf(second), 0);
    EXPECT_EQ(vek_test::readFile(capture.file("first.err")), "");
    EXPECT_EQ(vek_test::readFile(capture.file("second.err")), "");
    expectTheProjectOpens(home, "after both");
}

} // namespace
