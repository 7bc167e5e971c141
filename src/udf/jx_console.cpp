// Console output under the verbose flag, and the line-reading prompts over
// libedit's readline interface.
//
// The line reader's own signal catching is off: its handler passes each
// signal it caught on to the whole process group, so a SIGTERM or SIGHUP
// sent to this program alone would reach the shell, script or make that
// started it. The stop signals stay with the handlers of udf/interrupt, and
// the reader takes its keys through readKey, which holds those signals back
// except while it waits for a key: one that comes while a line is read ends
// it at once, and none slips in between the look at the flag and the wait.
// For the job-control signals readKey does what the reader's catching did,
// to this process alone: the terminal goes back to its normal mode before
// the program stops (Ctrl-Z) or quits (Ctrl-\), is set up again and the
// line drawn anew when it goes on, and a resized window reaches the editor.
//
// The reader writes its prompt to the terminal the answer is read from: a
// question asked while standard output goes to a pipe or file would
// otherwise show nowhere, as the reader draws nothing on an output that is
// no terminal.
#include "udf/jx_console.h"

#include "udf/interrupt.h"
#include "udf/jx_strings.h"

#include <atomic>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <iterator>

#include <editline/readline.h>
#include <fcntl.h>
#include <sys/select.h>
#include <unistd.h>

namespace jx_lib {
namespace {

bool verbose_flag = false;
bool commands_on_stdin = false;  // standard input carries the commands (setCommandsOnStandardInput)

// A pause may read standard input unless the command reader holds it ahead
// of this line: at a terminal that reader takes a line at a time, so the
// next line typed is the answer; from a file or pipe it has read a block.
bool pauseMayRead() { return !commands_on_stdin || isatty(STDIN_FILENO) != 0; }

void endLine(std::ostream& out)
{
    out << '\n';
    out.flush();
}

char firstUpper(const std::string& answer)
{
    return answer.empty() ? '\0' : static_cast<char>(std::toupper(static_cast<unsigned char>(answer[0])));
}

// The job-control signals a line read at a terminal takes care of.
constexpr int kLineSignals[] = {SIGTSTP, SIGCONT, SIGWINCH, SIGQUIT};

// One bit per signal number of kLineSignals that came and is not acted on yet.
std::atomic<unsigned> line_signals_seen {0};
static_assert(std::atomic<unsigned>::is_always_lock_free, "the handler may only use lock-free atomics");

constexpr unsigned signalBit(int signal) { return 1U << static_cast<unsigned>(signal); }

extern "C" void noteLineSignal(int signal) { line_signals_seen.fetch_or(signalBit(signal)); }

// For as long as it lives, a line is being read: the stop signals and the
// job-control signals are held back except while readKey waits, and at a
// terminal the job-control signals are noted for readKey to act on.
class LineSignals {
public:
    explicit LineSignals(bool terminal)
    {
        sigset_t held;
        sigemptyset(&held);
        for (const int signal : {SIGINT, SIGTERM, SIGHUP})
            sigaddset(&held, signal);
        for (const int signal : kLineSignals)
            sigaddset(&held, signal);
        sigprocmask(SIG_BLOCK, &held, &waiting_);
        line_signals_seen.store(0);
        for (std::size_t i = 0; terminal && i < std::size(kLineSignals); ++i) {
            sigaction(kLineSignals[i], nullptr, &before_[i]);
            // An ignored signal stays ignored: nothing is to be done for it.
            noted_[i] = (before_[i].sa_flags & SA_SIGINFO) != 0 || before_[i].sa_handler != SIG_IGN;
            if (noted_[i])
                note(kLineSignals[i]);
        }
        active = this;
    }
    ~LineSignals()
    {
        active = nullptr;
        // A signal still held back is taken as before once the mask is back.
        for (std::size_t i = 0; i < std::size(kLineSignals); ++i)
            if (noted_[i])
                sigaction(kLineSignals[i], &before_[i], nullptr);
        sigprocmask(SIG_SETMASK, &waiting_, nullptr);
    }
    LineSignals(const LineSignals&) = delete;
    LineSignals& operator=(const LineSignals&) = delete;

    // The signal mask to wait for a key with: the one before the line.
    const sigset_t& waitingMask() const { return waiting_; }

    // Does what each job-control signal that came asks for.
    void actOnSignalsSeen()
    {
        const unsigned seen = line_signals_seen.exchange(0);
        for (std::size_t i = 0; i < std::size(kLineSignals); ++i) {
            const int signal = kLineSignals[i];
            if ((seen & signalBit(signal)) == 0)
                continue;
            if (signal == SIGTSTP || signal == SIGQUIT) {
                rl_deprep_terminal();
                takeAsBefore(i);
                rl_prep_terminal(0);
            } else if (signal == SIGCONT) {
                rl_prep_terminal(0);
                (void)rl_forced_update_display();
            } else {
                rl_resize_terminal();
            }
        }
    }

    // The line being read now; null between lines.
    static LineSignals* active;

private:
    static void note(int signal)
    {
        struct sigaction noting {};
        noting.sa_handler = noteLineSignal;
        sigemptyset(&noting.sa_mask);
        noting.sa_flags = 0;  // a wait is cut short, so the signal is acted on at once
        sigaction(signal, &noting, nullptr);
    }

    // Hands the signal to the disposition it had before the line, to this
    // process alone: the default stops the program (Ctrl-Z) or ends it
    // (Ctrl-\). Noted again once the program goes on.
    void takeAsBefore(std::size_t i)
    {
        const int signal = kLineSignals[i];
        sigset_t one;
        sigemptyset(&one);
        sigaddset(&one, signal);
        sigaction(signal, &before_[i], nullptr);
        // Taken when let through, before the mask is set back.
        (void)raise(signal);
        sigprocmask(SIG_UNBLOCK, &one, nullptr);
        sigprocmask(SIG_BLOCK, &one, nullptr);
        note(signal);
    }

    sigset_t waiting_ {};                                   // the signal mask before the line
    struct sigaction before_[std::size(kLineSignals)] {};  // dispositions before the line
    bool noted_[std::size(kLineSignals)] {};               // whether each is noted during the line
};

LineSignals* LineSignals::active = nullptr;

// The line reader's key source: one byte of the input, or EOF at its end,
// on a read error, and once a stop signal came.
int readKey(FILE* stream)
{
    const int input = fileno(stream);
    for (;;) {
        LineSignals* const line = LineSignals::active;
        if (line)
            line->actOnSignalsSeen();
        if (interrupted())
            return EOF;
        if (line) {
            fd_set readable;
            FD_ZERO(&readable);
            FD_SET(input, &readable);
            if (pselect(input + 1, &readable, nullptr, nullptr, nullptr, &line->waitingMask()) < 0) {
                if (errno == EINTR)
                    continue;
                return EOF;
            }
        }
        unsigned char key = 0;
        const ssize_t got = ::read(input, &key, 1);
        if (got == 1)
            return key;
        if (got < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        return EOF;
    }
}

// The terminal standard input is, opened for writing its prompts; null when
// it cannot be opened. Kept open for the prompts to come while standard
// input stays that terminal.
FILE* terminalOfInput()
{
    static FILE* terminal = nullptr;
    static std::string terminalName;
    const char* name = ttyname(STDIN_FILENO);
    if (!name)
        return nullptr;
    if (terminal && terminalName == name)
        return terminal;
    if (terminal)
        std::fclose(terminal);
    terminal = nullptr;
    terminalName = name;
    const int descriptor = ::open(name, O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (descriptor >= 0 && !(terminal = fdopen(descriptor, "w")))
        ::close(descriptor);
    return terminal;
}

// Sets the line reader up for where its prompt goes now: standard output,
// or the terminal of standard input when standard output is none. Once, and
// again whenever that changed.
void prepareLineReader()
{
    static bool prepared = false;
    FILE* output = stdout;
    if (isatty(STDIN_FILENO) != 0 && isatty(STDOUT_FILENO) == 0)
        if (FILE* terminal = terminalOfInput())
            output = terminal;
    if (prepared && rl_instream == stdin && rl_outstream == output)
        return;
    rl_catch_signals = 0;
    rl_getc_function = readKey;
    rl_instream = stdin;
    rl_outstream = output;
    prepared = rl_initialize() == 0;
}

} // namespace

void setVerbose(bool on) { verbose_flag = on; }

void setCommandsOnStandardInput(bool on) { commands_on_stdin = on; }

bool isVerbose() { return verbose_flag; }

void display(const std::string& text)
{
    if (verbose_flag && !text.empty())
        std::cout << text;
}

void message(const std::string& text)
{
    if (verbose_flag && !text.empty()) {
        std::cout << text;
        endLine(std::cout);
    }
}

void errorMessage(const std::string& text)
{
    // A failure must reach the user of a quiet script run too; standard
    // output stays as quiet as the flag says.
    if (!text.empty()) {
        std::cerr << "ERROR: " << text;
        endLine(std::cerr);
    }
}

void warningMessage(const std::string& text)
{
    if (!text.empty()) {
        std::cerr << "Warning: " << text;
        endLine(std::cerr);
    }
}

void debugMessage(const std::string& text)
{
    std::cout << "DEBUG: " << text;
    endLine(std::cout);
}

void processTitle(const std::string& title)
{
    if (verbose_flag && !title.empty()) {
        std::cout << "[" << title << "]";
        endLine(std::cout);
    }
}

bool readLine(const std::string& prompt, std::string& line)
{
    // After an interrupt the input has ended, as it has for the command
    // reader: no prompt may hold up the way out.
    if (interrupted()) {
        line.clear();
        return false;
    }
    // Output written through the C++ streams must reach the terminal before
    // readline draws its prompt on the C stream.
    std::cout.flush();
    prepareLineReader();
    char* input = nullptr;
    {
        LineSignals signals(isatty(STDIN_FILENO) != 0);
        input = readline(prompt.c_str());
    }
    // A line cut short by a stop signal is no answer.
    if (!input || interrupted()) {
        std::free(input);
        line.clear();
        return false;
    }
    line = input;
    std::free(input);
    return true;
}

void pauseKey()
{
    if (!pauseMayRead())
        return;
    std::string answer;
    // At the end of the input there is nothing to wait for.
    (void)readLine("Press <Enter> to continue ", answer);
}

bool more()
{
    if (!pauseMayRead())
        return true;
    std::string answer;
    // At the end of the input the answer stays empty: go on.
    (void)readLine("Press Q to quit, any other key to continue ", answer);
    return firstUpper(answer) != 'Q';
}

bool yesOrNo(const std::string& prompt)
{
    std::string answer;
    // At the end of the input the answer stays empty: no.
    (void)readLine(prompt, answer);
    return firstUpper(answer) == 'Y';
}

} // namespace jx_lib
