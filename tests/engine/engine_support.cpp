// Child processes and pseudo-terminals for the tests of the program.
#include "engine/engine_support.h"

#include "support/foreign_run.h"
#include "support/leopard_studbook.h"
#include "support/ordinary_user.h"
#include "support/test_home.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <regex>
#include <sstream>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace vek_test {
namespace {

void applyEnvironment(const std::string& home, const EnvChanges& env)
{
    setenv("HOME", home.c_str(), 1);
    for (const auto& [name, value] : env) {
        if (value)
            setenv(name.c_str(), value->c_str(), 1);
        else
            unsetenv(name.c_str());
    }
}

// Whether the step's text is in the output so far, or a part file of the
// file it names is in that file's folder: a hidden name that starts with
// the file's own and ends in ".part".
bool stepReady(const SignalStep& step, const std::string& outFile)
{
    if (step.partOf.empty())
        return readFile(outFile).find(step.text) != std::string::npos;
    const std::filesystem::path target(step.partOf);
    const std::string start = "." + target.filename().string() + ".";
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(target.parent_path(), ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(start, 0) == 0 && name.ends_with(".part"))
            return true;
    }
    return false;
}

// The stop signals as the program finds them at its start: ignored where
// asked, else at their default even when the test itself was started with
// them ignored (a background job of a script, nohup).
void setStopSignals(const std::vector<int>& ignored)
{
    for (const int stop : {SIGINT, SIGTERM, SIGHUP})
        (void)signal(stop, SIG_DFL);
    for (const int stop : ignored)
        (void)signal(stop, SIG_IGN);
}

// Starts the program with the arguments; with `space` its address space
// limited to that many bytes, set after the last allocation here, since
// the test's own allocator, sanitized, may find no room within it.
[[noreturn]] void execProgram(const std::vector<std::string>& args, std::string program = programPath(),
                              std::uint64_t space = 0)
{
    std::vector<char*> argv;
    argv.push_back(program.data());
    std::vector<std::string> copies(args);
    for (std::string& a : copies)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const rlimit bytes{space, space};
    if (space != 0 && setrlimit(RLIMIT_AS, &bytes) != 0)
        _exit(126);
    execv(program.c_str(), argv.data());
    _exit(127);
}

int waitFor(int pid, std::chrono::seconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > end) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

namespace {

// The status of a child that root could not make nobody; the program never
// ends with it.
constexpr int kNoOrdinaryUser = 125;

// The status of a child whose preparation failed; the program never ends
// with it.
constexpr int kNotPrepared = 124;

// runProgram, the child becoming nobody before it starts the program when
// ordinaryUser is set and it runs as root, then calling `prepare` where
// there is one; `program` is the one started, within `space` bytes of
// address space when that is not 0.
ProgramRun runCaptured(const std::string& home, const std::vector<std::string>& args, const std::string& input,
                       const EnvChanges& env, const std::string& workDir, bool ordinaryUser,
                       const std::function<bool()>& prepare = {}, const std::string& program = programPath(),
                       std::uint64_t space = 0)
{
    TempDir capture;
    const std::string outFile = capture.file("out");
    const std::string errFile = capture.file("err");
    const pid_t pid = fork();
    if (pid == 0) {
        applyEnvironment(home, env);
        if (chdir((workDir.empty() ? home : workDir).c_str()) != 0)
            _exit(126);
        const int in = open(input.c_str(), O_RDONLY);
        const int out = open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (in < 0 || out < 0 || err < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0)
            _exit(126);
        if (ordinaryUser && geteuid() == 0 && !becomeNobody().empty())
            _exit(kNoOrdinaryUser);
        if (prepare && !prepare())
            _exit(kNotPrepared);
        execProgram(args, program, space);
    }
    ProgramRun run;
    run.status = waitFor(pid, std::chrono::seconds(60));
    run.out = readFile(outFile);
    run.err = readFile(errFile);
    return run;
}

} // namespace

EnvChanges preloading(const std::string& library)
{
    const char* sanitizer = std::getenv("ASAN_OPTIONS");
    return {{"LD_PRELOAD", library},
            {"ASAN_OPTIONS", (sanitizer ? std::string(sanitizer) + ":" : "") + "verify_asan_link_order=0"}};
}

ProgramRun runProgram(const std::string& home, const std::vector<std::string>& args, const std::string& input,
                      const EnvChanges& env, const std::string& workDir)
{
    return runCaptured(home, args, input, env, workDir, false);
}

std::optional<ProgramRun> runProgramAsOrdinaryUser(const std::string& home, const std::vector<std::string>& args,
                                                   const std::string& input)
{
    ProgramRun run = runCaptured(home, args, input, {}, "", true);
    if (run.status == kNoOrdinaryUser)
        return std::nullopt;
    return run;
}

std::optional<ProgramRun> runProgramPrepared(const std::string& home, const std::vector<std::string>& args,
                                             const std::function<bool()>& prepare)
{
    ProgramRun run = runCaptured(home, args, "/dev/null", {}, "", false, prepare);
    if (run.status == kNotPrepared)
        return std::nullopt;
    return run;
}

ProgramRun runProgramSignalled(const std::string& home, const std::vector<std::string>& args,
                               const std::string& text, int signal)
{
    return runProgramSignalled(home, args, {SignalStep{text, signal, ""}}).run;
}

namespace {

// Starts the program in the home with standard input from /dev/null,
// standard output and error into the two files (error into `errFd` instead
// where that is open), the stop signals as setStopSignals leaves them and
// the environment changes made; the child's id. With `ownPidNamespace` the
// child is the first process of a pid namespace of its own; -1 where none
// can be made.
pid_t startCaptured(const std::string& home, const std::vector<std::string>& args, const std::string& outFile,
                    const std::string& errFile, const std::vector<int>& ignored = {}, const EnvChanges& env = {},
                    int errFd = -1, bool ownPidNamespace = false)
{
    const auto becomeProgram = [&] {
        applyEnvironment(home, env);
        setStopSignals(ignored);
        if (chdir(home.c_str()) != 0)
            _exit(126);
        const int in = open("/dev/null", O_RDONLY);
        const int out = open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = errFd >= 0 ? errFd : open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (in < 0 || out < 0 || err < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0)
            _exit(126);
        execProgram(args);
    };
    if (ownPidNamespace)
        return startAsFirstOfPidNamespace(becomeProgram);
    const pid_t pid = fork();
    if (pid == 0)
        becomeProgram();
    return pid;
}

// A pipe for standard error that is full before the program starts, so
// its first write there waits until the run ends: the read end stays here
// and is read only then.
class FullPipe {
public:
    FullPipe()
    {
        int ends[2];
        if (pipe2(ends, O_CLOEXEC) != 0)
            return;
        read_ = ends[0];
        write_ = ends[1];
        (void)fcntl(write_, F_SETPIPE_SZ, 4096);
        // Filled without waiting, then blocking again for the program's writes.
        const int flags = fcntl(write_, F_GETFL);
        (void)fcntl(write_, F_SETFL, flags | O_NONBLOCK);
        const std::string block(4096, '#');
        for (std::size_t size = block.size(); size > 0; size /= 2)
            for (ssize_t put; (put = write(write_, block.data(), size)) > 0;)
                filled_ += static_cast<std::size_t>(put);
        (void)fcntl(write_, F_SETFL, flags);
    }
    ~FullPipe()
    {
        closeWriteEnd();
        if (read_ >= 0)
            close(read_);
    }
    FullPipe(const FullPipe&) = delete;
    FullPipe& operator=(const FullPipe&) = delete;

    int writeEnd() const { return write_; }
    void closeWriteEnd()
    {
        if (write_ >= 0)
            close(write_);
        write_ = -1;
    }
    // What the program wrote, once it has ended.
    std::string written()
    {
        std::string all;
        (void)fcntl(read_, F_SETFL, fcntl(read_, F_GETFL) | O_NONBLOCK);
        char buffer[4096];
        for (ssize_t got; (got = read(read_, buffer, sizeof buffer)) > 0;)
            all.append(buffer, static_cast<std::size_t>(got));
        return all.size() > filled_ ? all.substr(filled_) : std::string();
    }

private:
    int read_ = -1;
    int write_ = -1;
    std::size_t filled_ = 0;  // the bytes put in before the program started
};

} // namespace

TimedRun runProgramSignalled(const std::string& home, const std::vector<std::string>& args,
                             const std::vector<SignalStep>& steps, std::chrono::seconds limit,
                             const std::vector<int>& ignored, bool errorsHeld)
{
    TempDir capture;
    const std::string outFile = capture.file("out");
    const std::string errFile = capture.file("err");
    std::optional<FullPipe> held;
    if (errorsHeld)
        held.emplace();
    const pid_t pid = startCaptured(home, args, outFile, errFile, ignored, {}, held ? held->writeEnd() : -1);
    if (held)
        held->closeWriteEnd();
    // Each signal goes as soon as its text is there; a program that ended
    // first keeps its own status (then it shows the signal never went).
    using Clock = std::chrono::steady_clock;
    const auto end = Clock::now() + limit;
    int status = 0;
    bool ended = false;
    TimedRun timed;
    bool seen = false;
    Clock::time_point firstSeen;
    for (std::size_t step = 0; step < steps.size() && !ended; ++step) {
        while (!stepReady(steps[step], outFile) && Clock::now() < end) {
            if (waitpid(pid, &status, WNOHANG) == pid) {
                ended = true;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        if (ended || Clock::now() >= end)
            break;
        if (step == 0) {
            firstSeen = Clock::now();
            seen = true;
        }
        if (steps[step].delay.count() > 0)
            std::this_thread::sleep_for(steps[step].delay);
        if (steps[step].signal != 0)
            kill(pid, steps[step].signal);
    }
    if (ended)
        timed.run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    else
        timed.run.status = waitFor(pid, limit);
    if (seen)
        timed.secondsAfterText = std::chrono::duration<double>(Clock::now() - firstSeen).count();
    timed.run.out = readFile(outFile);
    timed.run.err = held ? held->written() : readFile(errFile);
    return timed;
}

StartedRun::StartedRun(const std::string& home, const std::vector<std::string>& args, const EnvChanges& env)
{
    const std::string outFile = capture_.file("out");
    const std::string errFile = capture_.file("err");
    pid_ = startCaptured(home, args, outFile, errFile, {}, env);
}

StartedRun::StartedRun(InOwnPidNamespace, const std::string& home, const std::vector<std::string>& args)
{
    const std::string outFile = capture_.file("out");
    const std::string errFile = capture_.file("err");
    pid_ = startCaptured(home, args, outFile, errFile, {}, {}, -1, true);
}

StartedRun::~StartedRun()
{
    if (pid_ > 0 && !ended_) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
}

std::string StartedRun::out() const { return readFile(capture_.file("out")); }

bool StartedRun::ended()
{
    int status = 0;
    if (!ended_ && pid_ <= 0)
        ended_ = true;  // never started: nothing to wait for
    if (!ended_ && waitpid(pid_, &status, WNOHANG) == pid_) {
        ended_ = true;
        status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    return ended_;
}

ProgramRun StartedRun::finish()
{
    if (!ended_ && pid_ <= 0)
        ended_ = true;  // never started: status -1
    if (!ended_) {
        status_ = waitFor(pid_, std::chrono::seconds(60));
        ended_ = true;
    }
    ProgramRun run;
    run.status = status_;
    run.out = out();
    run.err = readFile(capture_.file("err"));
    return run;
}

ProgramRun runScript(const std::string& home, const std::string& script, const std::vector<std::string>& args,
                     const EnvChanges& env, const std::string& input)
{
    // The work folder as a first start leaves it.
    for (const char* folder : {"/vek/studbooks", "/vek/projects", "/vek/report", "/vek/scripts"})
        std::filesystem::create_directories(home + folder);
    writeFile(home + "/vek/scripts/test.vek", script);
    std::vector<std::string> all {"-s", "test.vek"};
    all.insert(all.end(), args.begin(), args.end());
    return runProgram(home, all, input, env);
}

ProgramRun runPlainProgram(const std::string& home, const std::vector<std::string>& args, const std::string& input,
                           std::uint64_t space)
{
    return runCaptured(home, args, input, {}, "", false, {}, VEK_PLAIN_VEKENGINE, space);
}

ProgramRun runPlainScript(const std::string& home, const std::string& script, std::uint64_t space)
{
    for (const char* folder : {"/vek/studbooks", "/vek/projects", "/vek/report", "/vek/scripts"})
        std::filesystem::create_directories(home + folder);
    writeFile(home + "/vek/scripts/test.vek", script);
    return runPlainProgram(home, {"-s", "test.vek"}, "/dev/null", space);
}

void expectScriptCases(const ScriptCase* begin, const ScriptCase* end)
{
    for (const ScriptCase* c = begin; c != end; ++c) {
        TempDir home;
        const auto run = runScript(home.path().string(), std::string(c->script) + "\n" + c->read + "\n");
        EXPECT_EQ(run.out, c->expected + "\n") << c->script << " / " << c->read;
        EXPECT_EQ(run.err, "") << c->script << " / " << c->read;
    }
}

LeopardHome::LeopardHome()
{
    ready_ = makeLeopardProject(path(), why_);
    if (ready_)
        loadOutput_ = runScript(path(), "load studbook\n").out;
}

namespace {

// The analysis forms of the all-forms script: every compute, export, trace
// and gene drop command of the command table, one a line.
std::string analysisForms()
{
    std::istringstream forms(allFormsScript("forms.vek"));
    std::string line;
    std::string script;
    while (std::getline(forms, line))
        for (const char* start : {"compute ", "gene drop ", "trace ", "export "})
            if (line.rfind(start, 0) == 0)
                script += line + "\n";
    return script;
}

} // namespace

std::string LeopardHome::outputFolders() const
{
    const std::string reports = file("vek/projects/leopard/reports");
    const std::string exports = file("vek/projects/leopard/export");
    std::filesystem::create_directories(reports);
    std::filesystem::create_directories(exports);
    return "set project \"REPORT_PATH\" \"" + reports + "\"\nset project \"EXPORT_PATH\" \"" + exports + "\"\n";
}

std::string LeopardHome::everyAnalysisScript() const
{
    return outputFolders() + "set sex female\nset resamples 9\n" + analysisForms();
}

ProgramRun LeopardHome::run(const std::string& script, const std::string& input, const EnvChanges& env)
{
    ProgramRun result = runScript(path(), "load studbook\n" + script + "\n", {}, env, input);
    if (result.out.rfind(loadOutput_, 0) == 0)
        result.out.erase(0, loadOutput_.size());
    else
        result.out = "<no load report>\n" + result.out;
    return result;
}

namespace {

// Starts a child at a new pseudo-terminal of 40 rows by 200 columns, in
// home with TERM=dumb and no signal blocked; run replaces the child
// (it returns only when it could not). master := the terminal's side.
template <typename Run>
int forkAtTerminal(const std::string& home, int& master, Run&& run)
{
    winsize size {};
    size.ws_row = 40;
    size.ws_col = 200;
    const int pid = forkpty(&master, nullptr, nullptr, &size);
    if (pid == 0) {
        applyEnvironment(home, {{"TERM", std::string("dumb")}});
        setStopSignals({});
        if (chdir(home.c_str()) != 0)
            _exit(126);
        run();
        _exit(127);
    }
    return pid;
}

} // namespace

PtySession::PtySession(const std::string& home, const std::vector<std::string>& args)
{
    pid_ = forkAtTerminal(home, master_, [&] { execProgram(args); });
}

PtySession::PtySession(const std::string& home, const std::vector<std::string>& args, const std::string& wrapper)
    : wrapped_(true)
{
    std::vector<std::string> command {"sh", "-c", wrapper, "sh", programPath()};
    command.insert(command.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& word : command)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_ = forkAtTerminal(home, master_, [&] { execv("/bin/sh", argv.data()); });
}

int PtySession::programPid(std::chrono::milliseconds timeout) const
{
    if (!wrapped_)
        return pid_;
    const std::string children = "/proc/" + std::to_string(pid_) + "/task/" + std::to_string(pid_) + "/children";
    const auto end = std::chrono::steady_clock::now() + timeout;
    do {
        // The shell's child once it runs the program, not the copy of the
        // shell before its exec.
        std::istringstream pids(readFile(children));
        for (std::string pid; pids >> pid;) {
            std::error_code ignored;
            if (std::filesystem::equivalent("/proc/" + pid + "/exe", programPath(), ignored))
                return std::stoi(pid);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    } while (std::chrono::steady_clock::now() < end);
    return -1;
}

PtySession::~PtySession()
{
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0)
        close(master_);
}

bool PtySession::readSome(std::chrono::milliseconds timeout)
{
    if (master_ < 0)
        return false;
    pollfd fd {master_, POLLIN, 0};
    if (poll(&fd, 1, static_cast<int>(timeout.count())) <= 0)
        return false;
    char buffer[4096];
    const ssize_t n = read(master_, buffer, sizeof buffer);
    if (n <= 0)
        return false;
    all_.append(buffer, static_cast<std::size_t>(n));
    return true;
}

bool PtySession::expect(const std::string& text, std::chrono::milliseconds timeout)
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        const std::size_t at = all_.find(text, mark_);
        if (at != std::string::npos) {
            mark_ = at + text.size();
            return true;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0 || !readSome(left))
            return false;
    }
}

void PtySession::sendLine(const std::string& line)
{
    const std::string text = line + "\r";
    (void)!write(master_, text.data(), text.size());
}

void PtySession::paste(const std::string& keys)
{
    (void)!write(master_, keys.data(), keys.size());
}

void PtySession::sendEnd()
{
    const char end = 4;
    (void)!write(master_, &end, 1);
}

void PtySession::sendInterrupt()
{
    const char interrupt = 3;
    (void)!write(master_, &interrupt, 1);
}

void PtySession::hangUp()
{
    if (master_ >= 0)
        close(master_);
    master_ = -1;
}

bool PtySession::revoke()
{
    const char* name = master_ >= 0 ? ptsname(master_) : nullptr;
    const int terminal = name ? open(name, O_RDWR | O_NOCTTY | O_CLOEXEC) : -1;
    if (terminal < 0)
        return false;
    // The program's own terminal, revoked from outside its session: vhangup
    // reaches only the caller's controlling terminal.
    const bool revoked = ioctl(terminal, TIOCVHANGUP) == 0;
    close(terminal);
    return revoked;
}

int PtySession::finish()
{
    while (readSome(std::chrono::milliseconds(200)))
        ;
    const int status = waitFor(pid_, std::chrono::seconds(30));
    while (readSome(std::chrono::milliseconds(50)))
        ;
    pid_ = -1;
    return status;
}

std::string maskTimes(const std::string& text)
{
    return std::regex_replace(text, std::regex("Time used : [0-9.e+-]+ seconds"), "Time used : T seconds");
}

bool waitForEnding(const std::string& path, const std::string& text)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!readFile(path).ends_with(text)) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

std::string allFormsScript(const std::string& name)
{
    return readFile(std::string(VEK_BINARY_DIR) + "/allforms/" + name);
}

} // namespace vek_test
