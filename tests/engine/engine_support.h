// Runs the built program as a child process: with HOME pointing at a test's
// own temporary folder, standard input from a file (/dev/null by default),
// and standard output and error captured apart; or on a pseudo-terminal,
// for the prompt and the start-up question, fed line by line.
#pragma once

#include "support/test_home.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vek_test {

// The program under test in the build tree.
inline std::string programPath() { return std::string(VEK_BINARY_DIR) + "/bin/vekengine"; }

struct ProgramRun {
    int status = -1;   // exit status; -1 when the program did not exit normally
    std::string out;   // everything written to standard output
    std::string err;   // everything written to standard error
};

// Environment changes for one run: a value sets the variable, nullopt
// removes it. HOME is always set from `home` unless `env` removes it.
using EnvChanges = std::map<std::string, std::optional<std::string>>;

// The environment changes that load `library` (one of the test's
// libraries of tests/support/preload) into the program ahead of the system's
// own: LD_PRELOAD, and AddressSanitizer's check that its runtime comes first
// turned off, keeping the options the test was given.
EnvChanges preloading(const std::string& library);

// Runs the program with the arguments, in the folder `workDir` (the home
// when empty), and waits for it (at most 60 seconds, then it is killed).
ProgramRun runProgram(const std::string& home, const std::vector<std::string>& args,
                      const std::string& input = "/dev/null", const EnvChanges& env = {},
                      const std::string& workDir = "");

// Runs the program as runProgram does, as an ordinary user: as root the
// child becomes nobody (support/ordinary_user.h) once its standard streams
// are open, then starts the program. The home, and all the run must reach,
// must be open to others (vek_test::OpenToOthers). nullopt when root cannot
// become nobody here.
std::optional<ProgramRun> runProgramAsOrdinaryUser(const std::string& home, const std::vector<std::string>& args,
                                                   const std::string& input = "/dev/null");

// Runs the program as runProgram does with standard input from /dev/null,
// the child calling `prepare` once its standard streams are open, just
// before it starts the program, to change what the program inherits (its
// signals, limits or user). nullopt when prepare answered false.
std::optional<ProgramRun> runProgramPrepared(const std::string& home, const std::vector<std::string>& args,
                                             const std::function<bool()>& prepare);

// Runs the program as runProgram does with standard input from /dev/null,
// sends it the signal as soon as its standard output holds `text`, and
// waits for it (at most 60 seconds). The status of a program that ended
// before the text appeared is its own.
ProgramRun runProgramSignalled(const std::string& home, const std::vector<std::string>& args,
                               const std::string& text, int signal);

// A run of the program that goes on while the test works: started as
// runProgram starts it (in the home, standard input from /dev/null, the
// environment changes made), with standard output and error in files the
// test can read meanwhile.
class StartedRun {
public:
    StartedRun(const std::string& home, const std::vector<std::string>& args, const EnvChanges& env = {});
    // Started the same way as the first process of a pid namespace of its
    // own (support/foreign_run.h), so its process id is 1 each time, as a
    // program in a container has; pid() is its id on the test's side.
    // started() is false where no pid namespace can be made: skip then.
    struct InOwnPidNamespace {};
    StartedRun(InOwnPidNamespace, const std::string& home, const std::vector<std::string>& args);
    // A program still running is killed and waited for.
    ~StartedRun();
    StartedRun(const StartedRun&) = delete;
    StartedRun& operator=(const StartedRun&) = delete;

    int pid() const { return pid_; }
    // Whether the program was started.
    bool started() const { return pid_ > 0; }
    // Standard output so far.
    std::string out() const;
    // Whether the program has ended; it is waited for then.
    bool ended();
    // Waits for the end (at most 60 seconds, then the program is killed).
    ProgramRun finish();

private:
    TempDir capture_;
    int pid_ = -1;
    bool ended_ = false;
    int status_ = -1;  // exit status once ended; -1 when it did not exit normally
};

// One signal of a signalled run: sent as soon as standard output holds the
// text, or, where partOf names a file, as soon as a part file of it is
// there (the file is being written), and then `delay` has passed; 0 sends
// nothing, so the run goes on uncut and is only timed.
struct SignalStep {
    std::string text;
    int signal = 0;
    std::string partOf;
    std::chrono::milliseconds delay{0};
};

// A run signalled step by step, with the seconds from the moment the first
// step was ready to the program's end (-1 when it never was).
struct TimedRun {
    ProgramRun run;
    double secondsAfterText = -1;
};

// Runs the program as runProgramSignalled does and takes the steps in turn,
// each waiting for its text in everything written so far (or its part
// file); waits for the program at most `limit` after the last step. A step
// that never became ready is not taken, nor any after it. The program
// starts with the signals in `ignored` ignored (SIG_IGN), as nohup starts
// it, and the other stop signals at their default, however the test was
// started. With `errorsHeld`, standard error is a pipe that is full from
// the start and read only after the end, so the program's first write there
// waits until the run ends; `err` holds what got through.
TimedRun runProgramSignalled(const std::string& home, const std::vector<std::string>& args,
                             const std::vector<SignalStep>& steps,
                             std::chrono::seconds limit = std::chrono::seconds(60),
                             const std::vector<int>& ignored = {}, bool errorsHeld = false);

// Writes the script into HOME/vek/scripts (creating the folders) and runs
// the program on it with the script option and the extra arguments,
// standard input from `input`.
ProgramRun runScript(const std::string& home, const std::string& script, const std::vector<std::string>& args = {},
                     const EnvChanges& env = {}, const std::string& input = "/dev/null");

// Runs the program as runProgram does, but vekengine built without the
// sanitizers (VEK_PLAIN_VEKENGINE), its address space limited to `space`
// bytes (RLIMIT_AS, as ulimit -v sets it; 0 for no limit): a sanitized
// program cannot start under such a limit, and its allocator ends the
// process where memory runs out.
ProgramRun runPlainProgram(const std::string& home, const std::vector<std::string>& args, const std::string& input,
                           std::uint64_t space);
// Runs the script as runScript does, standard input from /dev/null, as
// runPlainProgram runs the program.
ProgramRun runPlainScript(const std::string& home, const std::string& script, std::uint64_t space);

// One of the all-forms scripts the build makes from the command table
// (forms.vek, syntax.vek, pause.vek, keep.vek, exit.vek, quit.vek).
std::string allFormsScript(const std::string& name);

// The text with every progress bar's processor time ("Time used : 0.01
// seconds") as "Time used : T seconds": it varies from run to run, the rest
// of the output is exact.
std::string maskTimes(const std::string& text);

// Whether the file, written by another process, ends with the text within
// half a minute.
bool waitForEnding(const std::string& path, const std::string& text);

// Commands and the command that shows their effect.
struct ScriptCase {
    const char* script;    // the commands before the reading
    const char* read;      // the command that prints the result, a get command mostly
    std::string expected;  // what it prints, without the last line end
};

// Runs each case as one quiet script in a fresh home and expects exactly the
// expected text on standard output and nothing on the error stream; a
// failure names its case.
void expectScriptCases(const ScriptCase* begin, const ScriptCase* end);

// A home holding the imported LEOPARD as the last project (its view folder
// the project's "views"), for scripts that start with `load studbook`.
class LeopardHome {
public:
    // Imports the studbook; ready() tells whether that worked, why() why not.
    LeopardHome();
    bool ready() const { return ready_; }
    const std::string& why() const { return why_; }

    // Runs `load studbook` and then the script, quietly, with standard input
    // from `input` and the environment changes. `out` holds only what the
    // script printed after the load's own report (a quiet load still prints
    // the memory report).
    ProgramRun run(const std::string& script, const std::string& input = "/dev/null", const EnvChanges& env = {});

    // The lines that point the project's REPORT_PATH and EXPORT_PATH at its
    // folders "reports" and "export", made here.
    std::string outputFolders() const;
    // The lines that point the project's REPORT_PATH and EXPORT_PATH at its
    // folders "reports" and "export" (made here) and run every analysis form
    // of the all-forms script on the females, with 9 resamples.
    std::string everyAnalysisScript() const;

    std::string path() const { return home_.path().string(); }
    std::string file(const std::string& name) const { return home_.file(name); }
    std::string viewFolder() const { return home_.file("vek/projects/leopard/views"); }

private:
    TempDir home_;
    bool ready_ = false;
    std::string why_;
    std::string loadOutput_;  // the quiet output of `load studbook` alone
};

// The program on a pseudo-terminal.
class PtySession {
public:
    PtySession(const std::string& home, const std::vector<std::string>& args);
    // Started by a shell as a script starts it: /bin/sh -c `wrapper`, with
    // the program and its arguments as "$@". The shell is pid(), in the
    // terminal's foreground with the program, and finish() gives its status.
    PtySession(const std::string& home, const std::vector<std::string>& args, const std::string& wrapper);
    ~PtySession();
    PtySession(const PtySession&) = delete;
    PtySession& operator=(const PtySession&) = delete;

    // Reads until the output since the last expect holds `text`; false
    // after the timeout or when the program's output ended first.
    bool expect(const std::string& text, std::chrono::milliseconds timeout = std::chrono::seconds(20));
    // Types the line and Enter.
    void sendLine(const std::string& line);
    // Pastes the keys, Enter as "\r", all in one write to the terminal.
    void paste(const std::string& keys);
    // Ends the input (Ctrl-D at the start of a line).
    void sendEnd();
    // Types Ctrl-C.
    void sendInterrupt();
    // Closes the terminal, as a closed window does; nothing more is read.
    void hangUp();
    // Revokes the terminal as vhangup does, this side staying open: every
    // descriptor the program holds on it reads the end of the input from
    // then on, and the system no longer tells its attributes. False where
    // that is not allowed (it takes CAP_SYS_ADMIN).
    bool revoke();
    // The program's process id under a wrapper, once the shell has started
    // it (at most `timeout`); -1 when it never did. pid() without one.
    int programPid(std::chrono::milliseconds timeout = std::chrono::seconds(20)) const;
    // Waits for the program to end and returns its exit status (-1 when it
    // did not exit normally or had to be killed).
    int finish();
    int pid() const { return pid_; }

    // Everything read so far, and what came after the last matched text.
    const std::string& output() const { return all_; }
    std::string pending() const { return all_.substr(mark_); }

private:
    bool readSome(std::chrono::milliseconds timeout);

    int master_ = -1;
    int pid_ = -1;
    bool wrapped_ = false;  // pid_ is a shell that runs the program
    std::string all_;
    std::size_t mark_ = 0;
};

} // namespace vek_test
