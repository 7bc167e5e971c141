// Starting other programs and naming the platform. A user's shell command
// runs through the platform's command processor; a viewer program runs as a
// child process with one argument; the remaining functions report the
// operating system's identity and the document opener to use by default.
#pragma once

#include <string>

namespace jx_lib {

// Runs the command line through the platform's command processor (/bin/sh)
// and waits for it; meanwhile Ctrl-C and Ctrl-\ reach the command only. True
// when it could be run, whatever its own exit status. False, after one line on
// standard error whatever the verbose flag, when it could not: "No command
// processor available" when there is no shell to run, "Problem executing
// command" when this command could not be handed to it (too long, for
// instance) or not waited for.
[[nodiscard]] bool execShell(std::string command);

// Starts the program (a leading "~" expanded; a name without '/' is looked up
// in PATH) as a child process whose only argument is `argument`. With `wait`
// set, reports "Waiting for child process #<pid> to complete..." through
// message() and waits for that child; without it the child runs on its own,
// in a session of its own, out of reach of the terminal's Ctrl-C and
// hang-up, and is reaped by the system, never left as a zombie. Returns 0 once the
// program runs, which is known as soon as its exec succeeds, without waiting
// for it; -1 after one error line otherwise, `cannot start "<program>": <the
// system's reason>`, when no process could be created for it or the program
// could not be run (missing, not executable). The program starts with the
// child-ended signal at its default, even where the caller ignores it.
int childProcess(std::string program, const std::string& argument, bool wait);

// Starts the program as childProcess does and waits for it to end. True
// when it ended with status 0. False, with why := one line naming it, when
// it could not be started (`cannot start "<program>": <the system's
// reason>`), ended with another status (`"<program>" ended with status
// <n>`) or was ended by a signal (`"<program>" was ended by signal <n>`),
// its end read as it was even where the caller ignores the child-ended
// signal. Prints nothing.
[[nodiscard]] bool runToEnd(std::string program, const std::string& argument, std::string& why);

// Prints the identity block (system name, release, machine, node) on standard
// output; false, printing nothing, when the identity cannot be read.
[[nodiscard]] bool platformInfo();

// The operating system's name (such as Linux or Darwin), "unknown" when it
// cannot be read; never empty.
std::string getOSName();

// The operating system's release level, "unknown" when it cannot be read.
std::string getOSRelease();

// The program that opens a document or URL on this platform: "/usr/bin/open"
// on macOS, "xdg-open" elsewhere.
std::string defaultDocumentOpener();

} // namespace jx_lib
