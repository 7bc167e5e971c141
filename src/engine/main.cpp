// The entry of the program: the one engine object, the command-line
// options, the start-up question of an interactive run and the hand-over to
// the command parser, which reads commands until the input ends.
//
// The engine is a global so that it is built before main and destroyed at
// process exit however the run ends (end of input, the help option, a
// command that exits at once, or SIGINT, SIGTERM and SIGHUP, which stop the
// command at work and end the input). The end of the input, a command that
// exits and the help option write the indexes and save changed settings
// before the exit status is fixed, so a file that cannot be written fails a
// script run and the help option; after a signal the engine's destructor
// writes them. The signal
// handlers are installed before the engine is built, so no moment of a
// start dies of the raw signal; a signal that came before main ends the
// run there, the way out saving nothing that was not changed. A repeated
// signal on the way out is the same request and lets it finish; only a
// SIGINT half a second or more after the first ends the process at once,
// in the handler. A signal ignored at the start (nohup) stays ignored.
//
// The exit status: 0 for an interactive run; for a script run 0 when every
// command succeeded and the end of the run wrote its files, and 1 when a
// command failed, a syntax error was reported or a file of the end failed;
// 2 for any run whose command input (a script or the console) could not be
// read; 128 plus the first signal's number after SIGINT, SIGTERM or SIGHUP;
// 1, before any command, when config.xml cannot be read; for the help
// option 0, or 1 when an option before it (a project or script that cannot
// be opened) or a file of the end failed.
#include "engine/command_input.h"
#include "engine/command_status.h"
#include "engine/vekengine.h"

#include "stat/random.h"
#include "udf/interrupt.h"
#include "udf/jx_console.h"

#include <cstdlib>
#include <iostream>
#include <new>

#include <getopt.h>

namespace {

// Defined before the engine so that it is built first (one translation
// unit initialises in order of definition): the engine's construction
// already makes folders, and a signal then must be recorded, not end the
// process half-started.
struct stop_signals {
    stop_signals() { jx_lib::catchInterrupts(); }
};
const stop_signals catchStopSignals;

} // namespace

vek::VekEngine engine;
bool interactive = true;

namespace {

void printUsage()
{
    std::cout << "Usage: vekengine [options]\n"
                 "  -h, --help              Show this help message\n"
                 "  -p, --project <name>    Name of project (studbook)\n"
                 "  -s, --script <file>     Execute file with script commands\n"
                 "  -v, --verbose           Switch verbose mode on (default: off)\n"
              << std::endl;
}

// The interactive welcome: banner, the last project and, unless a project
// was named on the command line, whether to go on with it.
void welcome(bool projectGiven)
{
    jx_lib::setVerbose(true);
    engine.showBanner();
    std::cout << "Previous project:\n";
    engine.showStudbook();
    if (!projectGiven) {
        if (jx_lib::yesOrNo("Use previous project (yes/no)?")) {
            std::cout << "\n";
            // The load fails here as the command does where memory runs out.
            if (!engine.project.get("STUDBOOK").value.empty()) {
                try {
                    (void)engine.loadStudbook();
                } catch (const std::bad_alloc&) {
                    commandOutOfMemory("load studbook");
                }
            }
        } else {
            engine.startFreshProject();
        }
    }
    engine.showScriptInfo();
    showPrompt();
}

} // namespace

int endOfRun()
{
    commandResult(engine.saveAtEnd());
    return runExitStatus();
}

int main(int argc, char* argv[])
{
    // Stopped during the start: nothing is read or done.
    if (jx_lib::interrupted())
        return 128 + jx_lib::interruptSignal();
    if (!engine.hasHome()) {
        std::cerr << "cannot start \"vekengine\": HOME is not set" << std::endl;
        return 1;
    }
    interactive = true;
    jx_lib::setVerbose(false);
    setInteractiveAfterScript(true);
    engine.defaultSettings();
    if (!engine.config.load()) {
        // The reader has named the break. A run on the defaults would write
        // them over the user's settings: nothing runs and nothing is written.
        engine.indexesAtExit = false;
        return 1;
    }
    engine.clearScreen();
    engine.programSettings();
    for (int i = 0; i < 999; ++i)
        (void)jx_lib::Random.getInteger();

    static const option longOptions[] = {
        {"help", no_argument, nullptr, 'h'},
        {"project", required_argument, nullptr, 'p'},
        {"script", required_argument, nullptr, 's'},
        {"verbose", no_argument, nullptr, 'v'},
        {nullptr, 0, nullptr, 0},
    };
    // Run lines and the script option read from the same folder.
    setScriptPath(engine.paths["WORK"] + "scripts");
    bool projectGiven = false;
    int option;
    while ((option = getopt_long(argc, argv, "ghp:s:v", longOptions, nullptr)) != -1) {
        switch (option) {
        case 'h':
            printUsage();
            // What the options before it changed is written as at any end,
            // and a file that cannot be written is no success; nor is an
            // option before it that failed, its line already said.
            commandResult(engine.saveAtEnd());
            std::exit(anyCommandFailed() ? 1 : 0);
        case 'p':
            // A project that cannot be opened fails like the command that
            // opens one, so a script run after it ends with 1.
            commandResult(engine.openProject(optarg));
            projectGiven = true;
            break;
        case 's':
            interactive = false;
            setInteractiveAfterScript(false);
            setScriptRun(true);
            if (!openScript(optarg)) {
                commandFailed();
                endCommandInput();
            }
            break;
        case 'v':
            jx_lib::setVerbose(true);
            break;
        default:
            break;
        }
    }
    // Without a script option the commands come from standard input. The
    // start-up question reads its first line before the scanner reads any;
    // after that the scanner reads ahead, so a pause must leave it alone
    // where it is no terminal.
    jx_lib::setCommandsOnStandardInput(interactive);
    if (interactive)
        welcome(projectGiven);
    startParseTrace();
    (void)runCommands();
    jx_lib::message("Bye");
    jx_lib::removeTemporaryFiles();
    if (jx_lib::interrupted())
        return 128 + jx_lib::interruptSignal();
    return endOfRun();
}
