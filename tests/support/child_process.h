// Test support for code that starts other programs: a stand-in program that
// records how it was called, and ways to make every later fork fail, or
// every fork of a child.
#pragma once

#include <chrono>
#include <string>

#include <sys/types.h>

namespace vek_test {

// Writes an executable shell script at `script` that, after an optional
// pause in seconds, writes its argument count and arguments, one per line,
// into `record`, replacing it in one step so a reader never sees half a file.
void writeRecordingScript(const std::string& script, const std::string& record, const std::string& pause = "");

// The record such a stand-in wrote, once it appears: waits for it at most
// `timeout`; "" when the stand-in never ran.
std::string waitForRecord(const std::string& record, std::chrono::milliseconds timeout = std::chrono::seconds(5));

// Makes every later fork of this process fail: as root by becoming nobody
// first, since the process limit does not bind root. Only for death-test
// children, which end with the test.
bool forbidNewProcesses();

// A user id that no other process has: one of its own for each process id,
// far above the ids of any account.
uid_t userOfItsOwn();

// Lets this process start processes while it is its user's only one, but
// makes every fork of a process it starts fail: as root by becoming
// userOfItsOwn() first, since the process limit counts every process of the
// user and does not bind root. The limit is found by trying, as kernels
// differ on whether it counts the process being made. Only for death-test
// children and children that then start the program, which end with the
// test; false when it could not be arranged. Call it before ignoring the
// child-ended signal, as its trial waits for a child.
bool forbidGrandchildren();

} // namespace vek_test
