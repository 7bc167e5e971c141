// The one record of failed commands and the exit status made from it.
#include "engine/command_status.h"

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

bool anyCommandFailed() { return failed; }

void inputReadFailed() { readFailed = true; }

void setScriptRun(bool on) { scriptRun = on; }

int runExitStatus()
{
    if (readFailed)
        return 2;
    return scriptRun && failed ? 1 : 0;
}
