// Stand-in programs and fork refusal for the tests of child processes.
#include "support/child_process.h"

#include "support/test_home.h"

#include <filesystem>
#include <thread>

#include <sys/resource.h>
#include <unistd.h>

namespace vek_test {

void writeRecordingScript(const std::string& script, const std::string& record, const std::string& pause)
{
    std::string body = "#!/bin/sh\n";
    if (!pause.empty())
        body += "sleep " + pause + "\n";
    body += "printf '%s\\n' \"$#\" \"$@\" > '" + record + ".tmp' && mv '" + record + ".tmp' '" + record + "'\n";
    writeFile(script, body);
    namespace fs = std::filesystem;
    fs::permissions(script, fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read);
}

std::string waitForRecord(const std::string& record, std::chrono::milliseconds timeout)
{
    const auto step = std::chrono::milliseconds(10);
    for (auto waited = std::chrono::milliseconds(0); waited < timeout && !std::filesystem::exists(record);
         waited += step)
        std::this_thread::sleep_for(step);
    return readFile(record);
}

bool forbidNewProcesses()
{
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
        return false;
    const rlimit none {0, 0};
    return setrlimit(RLIMIT_NPROC, &none) == 0;
}

} // namespace vek_test
