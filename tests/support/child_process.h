// Test support for code that starts other programs: a stand-in program that
// records how it was called, and a way to make every later fork fail.
#pragma once

#include <chrono>
#include <string>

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

} // namespace vek_test
