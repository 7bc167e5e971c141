// Times how the program reads command text whose shape once made the
// scanner go back over the same characters again and again: a last line
// without a line end made of "#" or "/" characters, and a long "#" comment
// with a NUL byte every 256 bytes. Each shape is read at three sizes, each
// twice the one before. The program's start-up takes most of each figure at
// these sizes, so a reader that reads in linear time grows by well under
// twice at each step; one that reads in the square of the length takes
// seconds at the smallest size and four times as long at each step. Every
// figure is the median of its runs.
//
// Usage:
//   bench_scan <folder> [runs [program]]
//       writes the inputs as scripts into <folder>/vek/scripts and runs
//       `HOME=<folder> <program> -s <script>` (the vekengine beside this
//       program unless named) `runs` times each (default 3), output
//       discarded.
#include "program_run.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>


namespace {

namespace fs = std::filesystem;
// One whole run of the program on the script, output discarded; negative
// when it could not run. The status is not looked at otherwise: a last line
// of characters that form no command is a syntax error.
double runProgram(const std::string& program, const std::string& home, const std::string& script)
{
    int status = -1;
    const double t = bench_support::runProgram(program, home, script, status);
    return status == 127 ? -1 : t;
}

struct Shape {
    const char* name;
    std::size_t firstSize;          // bytes of the smallest input
    std::string (*make)(std::size_t size);
};

std::string lastLineOf(char c, std::size_t size) { return std::string(size, c); }

std::string commentWithNuls(std::size_t size)
{
    std::string text(size, '#');
    for (std::size_t at = 255; at + 1 < size; at += 256)
        text[at] = '\0';
    text.back() = '\n';
    return text;
}

const Shape kShapes[] = {
    {"last line of '#'", 64 << 10, [](std::size_t size) { return lastLineOf('#', size); }},
    {"last line of '/'", 64 << 10, [](std::size_t size) { return lastLineOf('/', size); }},
    {"'#' comment, NUL every 256 bytes", 1 << 20, commentWithNuls},
};

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fputs("usage: bench_scan <folder> [runs [program]]\n", stderr);
        return 2;
    }
    const std::string home = fs::absolute(argv[1]).string();
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    const std::string program =
        argc > 3 ? argv[3] : (fs::canonical("/proc/self/exe").parent_path() / "vekengine").string();
    const fs::path scripts = fs::path(home) / "vek/scripts";
    std::error_code error;
    fs::create_directories(scripts, error);
    for (const Shape& shape : kShapes) {
        double before = 0;
        for (int step = 0; step < 3; ++step) {
            const std::size_t size = shape.firstSize << step;
            const std::string script = "scan-" + std::to_string(size) + ".vek";
            std::ofstream(scripts / script, std::ios::binary) << shape.make(size);
            std::vector<double> times;
            for (int run = 0; run < runs; ++run) {
                const double t = runProgram(program, home, script);
                if (t < 0) {
                    std::fprintf(stderr, "%s -s %s could not run\n", program.c_str(), script.c_str());
                    return 1;
                }
                times.push_back(t);
            }
            const double t = bench_support::median(times);
            std::printf("%-34s %8zu KB  %8.3f s", shape.name, size >> 10, t);
            if (before > 0)
                std::printf("  x%.2f of the half size", t / before);
            std::printf("\n");
            before = t;
        }
    }
    return 0;
}
