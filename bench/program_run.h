// How the timing programs run the built program: one whole run of a script
// in a home of their choosing, its output discarded, timed from outside,
// and the median of a set of such runs.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace bench_support {

// Runs `HOME=<home> <program> -s <script>` with its input, output and error
// output on /dev/null. Its wall seconds, and in `status` its exit status
// (127 when the program could not be started); negative seconds, `status`
// -1, when it could not run or did not exit of itself.
inline double runProgram(const std::string& program, const std::string& home, const std::string& script,
                         int& status)
{
    status = -1;
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = ::fork();
    if (child < 0)
        return -1;
    if (child == 0) {
        const int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, 0);
        ::dup2(null, 1);
        ::dup2(null, 2);
        ::setenv("HOME", home.c_str(), 1);
        ::execl(program.c_str(), program.c_str(), "-s", script.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int waited = 0;
    if (::waitpid(child, &waited, 0) != child || !WIFEXITED(waited))
        return -1;
    status = WEXITSTATUS(waited);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

inline double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

} // namespace bench_support
