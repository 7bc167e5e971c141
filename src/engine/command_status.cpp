// The one record of failed commands and the exit status made from it.
#include "engine/command_status.h"

#include "base/vekerror.h"

#include <cerrno>
#include <cstring>
#include <iostream>
#include <new>
#include <string>

namespace {

bool failed = false;     // a command failed or a syntax error was reported
bool scriptRun = false;  // the run was started with a script (-s)
bool readFailed = false; // the command input could not be read

} // namespace

void commandResult(bool ok)
{
    if (!ok)
        failed = true;
}

void commandFailed() { failed = true; }

void commandOutOfMemory(std::string_view command) noexcept
{
    failed = true;
    std::cout.flush();
    const char* const why = std::strerror(ENOMEM);
    try {
        // Memory that ran out while its first word was read leaves the
        // command no name.
        const std::string what = command.empty() ? "read the next command" : "run \"" + std::string(command) + "\"";
        (void)vek::vekError("cannot " + what + ": " + why);
    } catch (const std::bad_alloc&) {
        // No room even for the line: it is written from what is held.
        std::cerr << "ERROR: cannot run \"" << command << "\": " << why << std::endl;
    }
}

bool anyCommandFailed() { return failed; }

void inputReadFailed() { readFailed = true; }

void setScriptRun(bool on) { scriptRun = on; }

int runExitStatus()
{
    if (readFailed)
        return 2;
    return scriptRun && failed ? 1 : 0;
}
