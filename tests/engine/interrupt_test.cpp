// Ctrl-C at a terminal, SIGTERM and SIGHUP end the program the way quit
// does: the command at work stops within a moment, whichever long job it
// is, the changed project settings are saved, no temporary or part file is
// left, and the status is 128 plus the signal. A repeated signal is the same
// request and changes nothing of that; only a SIGINT a while after the first
// ends the program at once, with the first one's status. A signal ignored
// when the program starts (nohup) stays ignored.
#include "engine/engine_support.h"

#include "db/sqlite3.h"
#include "support/test_home.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
using vek_test::readFile;
using vek_test::TempDir;
using vek_test::writeFile;

// Sets a project key, loads the studbook and starts gene drops long enough
// that the signal always lands before the script could end on its own.
std::string geneDropScript(const vek_test::LeopardHome& home)
{
    const std::string exports = home.file("vek/projects/leopard/export");
    fs::create_directories(exports);
    return "set project 'EXPORT_PATH' '" + exports + "'\nset project 'INTERRUPTED' 'kept'\nload studbook\n" +
           "gene drop 200000\ngene drop 200000\ngene drop 200000\n";
}

const char* const kGeneDropTitle = "[GeneDrop simulation model with 200000 runs..]";


// What quit leaves: the key set before the signal saved into the project's
// file, and no temporary file of the run.
void expectEndedAsQuit(const vek_test::LeopardHome& home, const std::string& label)
{
    EXPECT_NE(readFile(home.file("vek/projects/leopard/leopard.project")).find(">kept</INTERRUPTED>"),
              std::string::npos)
        << label;
    const std::string tmp = home.file("tmp");
    EXPECT_TRUE(!fs::exists(tmp) || fs::is_empty(tmp)) << label << ": files left in ~/tmp";
}

TEST(Interrupt, CtrlCAtTheTerminalEndsAGeneDropAsQuitDoes)
{
    if (std::system("command -v tmux > /dev/null") != 0)
        GTEST_FAIL() << "tmux is not installed (scripts/setup-debian.sh --tests installs it)";
    vek_test::LeopardHome home;
    ASSERT_TRUE(home.ready()) << home.why();
    writeFile(home.file("vek/scripts/interrupt.vek"), geneDropScript(home));
    TempDir tools;
    const std::string tmux = "tmux -S '" + tools.file("socket") + "' ";
    const std::string status = tools.file("status");
    // bash goes on after a child that handled the interrupt itself, so the
    // status line is written whatever the program did with it.
    writeFile(tools.file("run.sh"), "env HOME='" + home.path() + "' '" + vek_test::programPath() +
                                        "' -v -s interrupt.vek\necho $? > '" + status + "'\n");
    ASSERT_EQ(std::system((tmux + "new-session -d -x 120 -y 40 \"bash '" + tools.file("run.sh") + "'\"").c_str()), 0);
    bool sent = false;
    for (int i = 0; i < 600 && !fs::exists(status); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (sent)
            continue;
        const std::string pane = tools.file("pane");
        if (std::system((tmux + "capture-pane -p -S - > '" + pane + "' 2> /dev/null").c_str()) != 0)
            continue;
        if (readFile(pane).find(kGeneDropTitle) != std::string::npos) {
            ASSERT_EQ(std::system((tmux + "send-keys C-c").c_str()), 0);
            sent = true;
        }
    }
    (void)std::system((tmux + "kill-server 2> /dev/null").c_str());
    ASSERT_TRUE(sent) << "the gene drop never started";
    EXPECT_EQ(readFile(status), "130\n");
    expectEndedAsQuit(home, "SIGINT");
}

// A closed terminal or a dropped remote session (SIGHUP) stops the program
// as SIGTERM does. A closing terminal sends SIGHUP twice (the shell passes
// one on, the kernel sends one), and a wrapper such as timeout sends its
// SIGTERM to the process and to its group: the repeat is the same request.
TEST(Interrupt, SigtermAndSighupEndAGeneDropAsQuitDoes)
{
    const struct {
        const char* label;
        int signal;
        bool twice;  // the signal again 5 ms after the first
        int status;
    } cases[] = {
        {"SIGTERM", SIGTERM, false, 143},
        {"SIGHUP", SIGHUP, false, 129},
        {"SIGTERM twice", SIGTERM, true, 143},
        {"SIGHUP twice", SIGHUP, true, 129},
    };
    for (const auto& c : cases) {
        vek_test::LeopardHome home;
        ASSERT_TRUE(home.ready()) << home.why();
        writeFile(home.file("vek/scripts/interrupt.vek"), geneDropScript(home));
        std::vector<vek_test::SignalStep> steps {{kGeneDropTitle, c.signal, ""}};
        if (c.twice)
            steps.push_back({"", c.signal, "", std::chrono::milliseconds(5)});
        const vek_test::ProgramRun run =
            vek_test::runProgramSignalled(home.path(), {"-v", "-s", "interrupt.vek"}, steps).run;
        EXPECT_NE(run.out.find(kGeneDropTitle), std::string::npos) << c.label << "\n" << run.out;
        EXPECT_EQ(run.status, c.status) << c.label << "\n" << run.err;
        expectEndedAsQuit(home, c.label);
    }
}

// The terminal closes on the program at its prompt, after a setting was
// changed: two SIGHUPs, 5 ms apart. The change is saved all the same.
TEST(Interrupt, TwoHangUpsAtThePromptSaveTheChangedSetting)
{
    vek_test::LeopardHome home;
    ASSERT_TRUE(home.ready()) << home.why();
    const std::string biology = home.file("vek/projects/leopard/leopard.biology");
    vek_test::PtySession session(home.path(), {});
    ASSERT_TRUE(session.expect("Use previous project (yes/no)?")) << session.output();
    session.sendLine("yes");
    ASSERT_TRUE(session.expect("vek # ")) << session.output();
    session.sendLine("set gestation length 99.0 days");
    ASSERT_TRUE(session.expect("vek # ")) << session.output();
    ASSERT_EQ(kill(session.pid(), SIGHUP), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_EQ(kill(session.pid(), SIGHUP), 0);
    EXPECT_EQ(session.finish(), 129) << session.output();
    EXPECT_NE(readFile(biology).find(">99.00<"), std::string::npos) << readFile(biology);
    const std::string tmp = home.file("tmp");
    EXPECT_TRUE(!fs::exists(tmp) || fs::is_empty(tmp)) << "files left in ~/tmp";
}

// A script starts the program at a terminal, and a signal is sent to the
// program alone while it reads a line: at the start-up question, at the
// prompt, in `wait` and in `more`. The program ends with the signal's
// status, and the script, in the same process group and trapping both
// signals, gets none of it and goes on.
TEST(Interrupt, ASignalToTheProgramAtALineReachesNoOtherProcess)
{
    const struct {
        const char* label;
        const char* command;   // typed at the prompt after the start-up question; "" none
        const char* question;  // shown when the line is read
        int signal;
        int status;
    } cases[] = {
        {"start-up question", "", "Use previous project (yes/no)?", SIGTERM, 143},
        {"prompt", "get resamples", "999\r\nvek # ", SIGHUP, 129},
        {"wait", "wait", "Press <Enter> to continue ", SIGHUP, 129},
        {"more", "more", "Press Q to quit, any other key to continue ", SIGTERM, 143},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        TempDir home;
        vek_test::PtySession session(home.path(), {},
                                     "trap 'echo WRAPPER-GOT-TERM' TERM; trap 'echo WRAPPER-GOT-HUP' HUP; "
                                     "\"$@\"; echo ENGINE-RC=$?");
        if (*c.command != '\0') {
            ASSERT_TRUE(session.expect("Use previous project (yes/no)?")) << session.output();
            session.sendLine("no");
            ASSERT_TRUE(session.expect("vek # ")) << session.output();
            session.sendLine(c.command);
        }
        ASSERT_TRUE(session.expect(c.question)) << session.output();
        const int program = session.programPid();
        ASSERT_GT(program, 0);
        ASSERT_EQ(kill(program, c.signal), 0);
        EXPECT_EQ(session.finish(), 0) << session.output();
        EXPECT_NE(session.output().find("Bye\r\nENGINE-RC=" + std::to_string(c.status) + "\r\n"), std::string::npos)
            << session.output();
        EXPECT_EQ(session.output().find("WRAPPER-GOT"), std::string::npos) << session.output();
    }
}

// The browser `reports` started is not waited for; Ctrl-C at the prompt or
// a closed terminal ends the program, and the page the user just opened
// stays: the browser, trapping both signals, gets neither and runs on
// until it is let go.
TEST(Interrupt, CtrlCAndAClosedTerminalLeaveTheBrowserRunning)
{
    const struct {
        const char* label;
        bool hangUp;  // the terminal closes instead of Ctrl-C
        int status;
    } cases[] = {
        {"Ctrl-C", false, 130},
        {"closed terminal", true, 129},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        TempDir home;
        TempDir tools;
        const std::string marks = tools.file("marks");
        const std::string release = tools.file("release");
        // Runs until let go, at most a minute.
        writeFile(tools.file("browser"), "#!/bin/sh\ntrap 'echo INT >> \"" + marks + "\"' INT\n" +
                                              "trap 'echo HUP >> \"" + marks + "\"' HUP\n" +
                                              "echo started >> '" + marks + "'\ni=0\n" +
                                              "while [ ! -e '" + release + "' ] && [ $i -lt 1200 ]; do\n" +
                                              "    sleep 0.05\n    i=$((i + 1))\ndone\n" +
                                              "echo ended >> '" + marks + "'\n");
        fs::permissions(tools.file("browser"), fs::perms::owner_all);
        vek_test::PtySession session(home.path(), {});
        ASSERT_TRUE(session.expect("Use previous project (yes/no)?")) << session.output();
        session.sendLine("no");
        ASSERT_TRUE(session.expect("vek # ")) << session.output();
        session.sendLine("set configuration \"BROWSER\" \"" + tools.file("browser") + "\"");
        ASSERT_TRUE(session.expect("vek # ")) << session.output();
        session.sendLine("reports");
        ASSERT_TRUE(session.expect("vek # ")) << session.output();
        ASSERT_TRUE(vek_test::waitForEnding(marks, "started\n")) << readFile(marks);
        if (c.hangUp)
            session.hangUp();
        else
            session.sendInterrupt();
        EXPECT_EQ(session.finish(), c.status) << session.output();
        // A signal sent to the browser with the program's came before the
        // program's end; the browser takes it before it looks again.
        writeFile(release, "");
        ASSERT_TRUE(vek_test::waitForEnding(marks, "ended\n")) << readFile(marks);
        EXPECT_EQ(readFile(marks), "started\nended\n");
    }
}

// Started as nohup starts it, SIGHUP ignored: a closing terminal changes
// nothing, and the run ends as it would have, with its own status.
TEST(Interrupt, AHangUpIgnoredAtTheStartChangesNothing)
{
    vek_test::LeopardHome home;
    ASSERT_TRUE(home.ready()) << home.why();
    const std::string exports = home.file("vek/projects/leopard/export");
    fs::create_directories(exports);
    writeFile(home.file("vek/scripts/interrupt.vek"), "set project 'EXPORT_PATH' '" + exports +
                                                          "'\nset project 'INTERRUPTED' 'kept'\nload studbook\n"
                                                          "gene drop 20000\nget resamples\n");
    const vek_test::TimedRun timed =
        vek_test::runProgramSignalled(home.path(), {"-v", "-s", "interrupt.vek"},
                                      {{"[GeneDrop simulation model with 20000 runs..]", SIGHUP, ""}},
                                      std::chrono::seconds(60), {SIGHUP});
    ASSERT_GE(timed.secondsAfterText, 0) << timed.run.out;
    EXPECT_EQ(timed.run.status, 0) << timed.run.err;
    EXPECT_TRUE(timed.run.out.ends_with("999\nBye\n")) << timed.run.out;
    expectEndedAsQuit(home, "SIGHUP ignored");
}

// The way out waits where it says that the project index cannot be written
// (a pipe stands in its place, which is never written), on a standard error
// that is full and nobody reads; a SIGINT a second after the first signal
// (Ctrl-C pressed again) ends the program at once, with the status of the
// first, and nothing of the way out after the wait runs: the project's
// settings, saved after the indexes, stay unsaved.
TEST(Interrupt, ASecondSignalWhileStoppingEndsTheProgramAtOnce)
{
    vek_test::LeopardHome home;
    ASSERT_TRUE(home.ready()) << home.why();
    writeFile(home.file("vek/scripts/interrupt.vek"), geneDropScript(home));
    const std::string index = home.file("vek/projects/projects.xml");
    fs::remove(index);
    ASSERT_EQ(mkfifo(index.c_str(), 0600), 0);
    // "Bye" is the last line before the way out; the first signal has been
    // taken by then. The run writes nothing to standard error before the
    // way out.
    const vek_test::TimedRun timed =
        vek_test::runProgramSignalled(home.path(), {"-v", "-s", "interrupt.vek"},
                                      {{kGeneDropTitle, SIGTERM, ""}, {"Bye\n", SIGINT, "", std::chrono::seconds(1)}},
                                      std::chrono::seconds(60), {}, true);
    EXPECT_NE(timed.run.out.find("Bye\n"), std::string::npos) << timed.run.out;
    EXPECT_EQ(timed.run.status, 143) << timed.run.err;
    EXPECT_EQ(timed.run.err, "") << "the line it waited to write never went";
    EXPECT_EQ(readFile(home.file("vek/projects/leopard/leopard.project")).find(">kept</INTERRUPTED>"),
              std::string::npos);
    EXPECT_TRUE(fs::is_fifo(fs::symlink_status(index)));
}

// --- Long jobs ---------------------------------------------------------------

// The animals a long job is timed on, added to the imported LEOPARD.
struct studbook_growth {
    int generations;  // pairs in a line, the son and daughter of each pair the parents of the next
    int young;        // animals born to 20 x 20 pairs of 40 founders from the wild, half of each sex
    int living;       // how many of the young are alive at the end; the rest died
};

// Grows the imported studbook, each family made in one statement that
// counts through a recursive table: the line (its first pair from the wild)
// is dead, and every inbreeding walk reads the whole line above it, so the
// inbreeding job grows with the square of its length; the young load as any
// animals do, and the mating table of the living ones holds
// (living / 2)^2 kinships, each row of it a pass over the pedigree.
bool growStudbook(const std::string& home, const studbook_growth& growth, std::string& why)
{
    jx_lib::SQLite3 db;
    db.Host = home + "/vek/studbooks";
    if (!db.useDatabase("leopard.studbook")) {
        why = db.ErrorText;
        return false;
    }
    const std::string line = "WITH RECURSIVE g(n) AS (SELECT 0 UNION ALL SELECT n + 1 FROM g WHERE n + 1 < " +
                             std::to_string(growth.generations) + "), s(x) AS (VALUES (0), (1)) ";
    const std::string young = "WITH RECURSIVE y(n) AS (SELECT 0 UNION ALL SELECT n + 1 FROM y WHERE n + 1 < " +
                              std::to_string(growth.young) + ") ";
    const std::string founders = "WITH RECURSIVE f(n) AS (SELECT 0 UNION ALL SELECT n + 1 FROM f WHERE n + 1 < 40) ";
    const std::string masterColumns = "INSERT INTO master (stud_id, sex, sire_id, dam_id, bdate, birth_est, "
                                      "birth_type, rearing) ";
    const std::string eventColumns = "INSERT INTO transfer (tran_code, stud_id, tran_date, tdate_est, location, "
                                     "rdate_est) ";
    const char* const lineDay = "date('1990-01-01', '+' || n || ' days')";
    const char* const youngDay = "date('2005-01-01', '+' || (n % 3000) || ' days')";
    const std::string statements[] = {
        "BEGIN",
        line + masterColumns + "SELECT 200000 + 2 * n + x, 1 - x, "
               "CASE n WHEN 0 THEN 'WILD' ELSE 200000 + 2 * (n - 1) END, "
               "CASE n WHEN 0 THEN 'WILD' ELSE 200001 + 2 * (n - 1) END, " + lineDay + ", '', "
               "CASE n WHEN 0 THEN '2' ELSE '1' END, '' FROM g, s",
        line + eventColumns + "SELECT CASE n WHEN 0 THEN 'AB' ELSE 'AA' END, 200000 + 2 * n + x, " + lineDay +
               ", '', 'LONDON', '' FROM g, s",
        line + eventColumns + "SELECT 'BA', 200000 + 2 * n + x, date('1990-01-03', '+' || n || ' days'), '', "
               "'LONDON', '' FROM g, s",
        founders + masterColumns + "SELECT 300000 + n, n < 20, 'WILD', 'WILD', '1995-01-01', '', '2', '' FROM f",
        founders + eventColumns + "SELECT 'AB', 300000 + n, '1995-01-01', '', 'LONDON', '' FROM f",
        founders + eventColumns + "SELECT 'BA', 300000 + n, '2004-01-01', '', 'LONDON', '' FROM f",
        young + masterColumns + "SELECT 400000 + n, n % 2, 300000 + n % 20, 300020 + (n / 20) % 20, " + youngDay +
                ", '', '1', '' FROM y",
        young + eventColumns + "SELECT 'AA', 400000 + n, " + youngDay + ", '', 'LONDON', '' FROM y",
        young + eventColumns + "SELECT 'BA', 400000 + n, date('2005-01-02', '+' || (n % 3000) || ' days'), '', "
                "'LONDON', '' FROM y WHERE n >= " + std::to_string(growth.living),
        "COMMIT",
    };
    for (const std::string& sql : statements)
        if (!db.execute(sql)) {
            why = sql + ": " + db.ErrorText;
            return false;
        }
    return true;
}

// Sizes at which each long job takes seconds in a sanitizer build: many
// animals for the load, many living ones for the kinship, a long line for
// the inbreeding, and a short one for the lethal equivalents: every inbred
// birth of the line dies young, so their likelihood search runs to its
// largest B.
constexpr studbook_growth kManyYoung{2, 25000, 3000};
constexpr studbook_growth kLongLine{4000, 2, 2};
constexpr studbook_growth kShortLine{12, 2, 2};
// Enough animals that a count over a daily census interval, a pass over
// the animals for each of its days, takes seconds.
constexpr studbook_growth kSomeYoung{2, 4000, 2000};

// Every part file below the folder: none may stay behind a stopped writer.
std::string partFiles(const std::string& folder)
{
    std::string found;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.path().extension() == ".part")
            found += entry.path().string() + "\n";
    return found;
}

struct long_job {
    const char* label;
    const char* script;  // after the project key INTERRUPTED is set; $EXPORT the export folder
    const char* title;   // the text that starts the job, where the signal goes
    const char* partOf;  // the export whose writing starts the job instead; "" none
    int signal;
    double after = 0;    // the share of the uncut job's time that passes before the signal
    const char* cut = "";  // the one export the signal cuts short, the others written before it; "" all
};

// Each job once uncut, timed from its start (its title, or the part file of
// its export) to the program's end, then cut by a signal as it starts (or
// the job's share of the uncut time later): the cut program ends in less
// than half the time the uncut one still ran, however fast the machine,
// with the signal's status, the key set before the job saved, no part file
// left and the file being written, made whole by the uncut run, as it was.
void expectLongJobsCut(const studbook_growth& growth, const long_job* begin, const long_job* end)
{
    vek_test::LeopardHome home;
    ASSERT_TRUE(home.ready()) << home.why();
    std::string why;
    ASSERT_TRUE(growStudbook(home.path(), growth, why)) << why;
    const std::string exports = home.file("vek/projects/leopard/export");
    fs::create_directories(exports);
    for (const long_job* job = begin; job != end; ++job) {
        SCOPED_TRACE(job->label);
        const std::string start = "set project 'EXPORT_PATH' '" + exports + "'\nset project 'INTERRUPTED' '" +
                                  job->label + "'\n";
        std::string script = job->script;
        for (std::size_t at = script.find("$EXPORT"); at != std::string::npos; at = script.find("$EXPORT"))
            script.replace(at, 7, exports);
        writeFile(home.file("vek/scripts/job.vek"), start + script);
        const std::string partOf = *job->partOf == '\0' ? "" : exports + "/" + job->partOf;
        const vek_test::TimedRun uncut = vek_test::runProgramSignalled(
            home.path(), {"-v", "-s", "job.vek"}, {{job->title, 0, partOf}}, std::chrono::seconds(300));
        ASSERT_EQ(uncut.run.status, 0) << uncut.run.err;
        ASSERT_GE(uncut.secondsAfterText, 0) << uncut.run.out;
        std::map<std::string, std::string> exported;
        for (const auto& entry : fs::directory_iterator(exports))
            if (*job->cut == '\0' || entry.path().filename() == job->cut)
                exported[entry.path().string()] = readFile(entry.path().string());
        if (*job->cut != '\0') {
            ASSERT_EQ(exported.size(), 1U) << "the uncut job wrote no " << job->cut;
        }

        writeFile(home.file("vek/scripts/job.vek"), start + "set project 'INTERRUPTED' 'kept'\n" + script);
        const std::chrono::milliseconds delay(std::lround(uncut.secondsAfterText * job->after * 1000));
        const double before = std::chrono::duration<double>(delay).count();
        const vek_test::TimedRun cut = vek_test::runProgramSignalled(home.path(), {"-v", "-s", "job.vek"},
                                                                     {{job->title, job->signal, partOf, delay}});
        EXPECT_EQ(cut.run.status, 128 + job->signal) << cut.run.err;
        EXPECT_LT(cut.secondsAfterText - before, (uncut.secondsAfterText - before) / 2)
            << "uncut " << uncut.secondsAfterText << " s, cut " << cut.secondsAfterText << " s, signal after "
            << before << " s";
        expectEndedAsQuit(home, job->label);
        EXPECT_EQ(partFiles(home.path()), "");
        for (const auto& [path, text] : exported)
            EXPECT_TRUE(readFile(path) == text) << path << " changed";
    }
}

TEST(Interrupt, ASignalStopsTheLoadAndTheKinshipWithinAMoment)
{
    const long_job jobs[] = {
        {"load", "load studbook\n", "[Importing SPARKS studbook in SQL format]", "", SIGHUP},
        {"kinship", "load studbook\ncompute kinship\n", "", "mating_table.csv", SIGINT},
    };
    expectLongJobsCut(kManyYoung, std::begin(jobs), std::end(jobs));
}

TEST(Interrupt, ASignalStopsTheInbreedingOfALongLineWithinAMoment)
{
    const long_job jobs[] = {
        {"inbreeding", "load studbook\ncompute inbreeding\n",
         "[Compute inbreeding coefficients for entire studbook]", "", SIGTERM},
    };
    expectLongJobsCut(kLongLine, std::begin(jobs), std::end(jobs));
}

// The R export of the groups is written before the search; the report,
// after it, is the file the signal cuts.
TEST(Interrupt, ASignalStopsTheLethalEquivalentsWithinAMoment)
{
    const char* const script = "set project 'REPORT_PATH' '$EXPORT'\nload studbook\ncompute inbreeding\n"
                               "compute lethal 30.0 inbred\n";
    const char* const title = "[Inbreeding depression]";
    const long_job jobs[] = {
        {"lethal, early", script, title, "", SIGTERM, 0, "lethaleqv.xml"},
        {"lethal, in the search", script, title, "", SIGINT, 0.3, "lethaleqv.xml"},
    };
    expectLongJobsCut(kShortLine, std::begin(jobs), std::end(jobs));
}

TEST(Interrupt, ASignalStopsTheCountOfADailyCensusWithinAMoment)
{
    const long_job jobs[] = {
        {"births", "set project 'REPORT_PATH' '$EXPORT'\nset census interval day\nload studbook\ncompute births\n",
         "[Births]", "", SIGHUP},
    };
    expectLongJobsCut(kSomeYoung, std::begin(jobs), std::end(jobs));
}

} // namespace
