// Whether the commands of a run worked. Each grammar action hands its
// operation's answer here, a syntax error and a script that cannot be
// opened count as failures, and a script run (-s) ends with the status this
// record gives; an interactive run ends with 0. A read error on the input
// ends any run with 2.
#pragma once

#include <string_view>

// Records a failure when ok is false (the answer of a command's operation).
void commandResult(bool ok);
// Records a failure (a command refused, a syntax error).
void commandFailed();
// Records a failure and says it in one line: the command, named by its
// keywords, ran out of memory ("Cannot allocate memory"). It throws
// nothing, so it can be said where the memory ran out.
void commandOutOfMemory(std::string_view command) noexcept;
// Whether any command failed since the start.
bool anyCommandFailed();
// Records that the command input could not be read.
void inputReadFailed();

// A script run's status follows the commands; set by the script option.
void setScriptRun(bool on);
// The status the run ends with: 2 when the input could not be read, 1 for
// a script run in which a command failed, else 0.
int runExitStatus();
