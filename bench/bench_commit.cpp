// Times what putting a large file on the disk costs, where it shows: the
// whole program's compute kinship, whose mating table is committed with a
// sync, and the commit alone of a large file written through the file layer.
// Every figure is the median of its runs, each run printed as well.
//
// Usage:
//   bench_commit kinship <home> [runs [program]]
//       runs `HOME=<home> <program> -s kinship.vek` (the vekengine beside
//       this program unless named) `runs` times (default 5), its output
//       discarded; <home> is one bench_jobs made (capacity 600: 49,666
//       animals, 10,200 living in the kinship view, a 182 MB mating table).
//       Each run is paired with a run of the same script without its
//       compute kinship (kinship-without.vek, written beside it): the
//       difference is the command's own time.
//   bench_commit file <folder> [megabytes [runs]]
//       writes a file of that many megabytes (default 2,200) into <folder>
//       through a CsvReport in mating-table rows, and times the writing and
//       the commit (fileClose: sync, rename, folder sync) apart, `runs` times
//       (default 5); the file is removed after each run. Give it a folder
//       on the disk under test, not a memory-backed one.
#include "program_run.h"

#include "report/csv_report.h"
#include "udf/jx_console.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using bench_support::median;

double seconds(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

// One whole run of the program on the kinship script, output discarded;
// negative when it could not run or did not succeed.
double runProgram(const std::string& program, const std::string& home, const char* script)
{
    int status = -1;
    const double t = bench_support::runProgram(program, home, script, status);
    return status == 0 ? t : -1;
}

// The kinship script without its compute kinship, beside it.
bool writeScriptWithout(const fs::path& scripts)
{
    std::FILE* in = std::fopen((scripts / "kinship.vek").c_str(), "r");
    std::FILE* out = std::fopen((scripts / "kinship-without.vek").c_str(), "w");
    bool ok = in != nullptr && out != nullptr;
    char line[4096];
    while (ok && std::fgets(line, sizeof line, in) != nullptr)
        if (std::string(line) != "compute kinship\n")
            ok = std::fputs(line, out) >= 0;
    if (in != nullptr)
        std::fclose(in);
    if (out != nullptr && std::fclose(out) != 0)
        ok = false;
    return ok;
}

int timeKinship(const std::string& home, int runs, const std::string& program)
{
    const fs::path scripts = fs::path(home) / "vek/scripts";
    if (!fs::exists(scripts / "kinship.vek")) {
        std::fprintf(stderr, "%s holds no kinship.vek: make it with bench_jobs first\n", home.c_str());
        return 1;
    }
    if (!writeScriptWithout(scripts)) {
        std::fprintf(stderr, "cannot write %s\n", (scripts / "kinship-without.vek").c_str());
        return 1;
    }
    std::vector<double> times, withouts, owns;
    for (int run = 0; run < runs; ++run) {
        const double t = runProgram(program, home, "kinship.vek");
        const double without = runProgram(program, home, "kinship-without.vek");
        if (t < 0 || without < 0) {
            std::fprintf(stderr, "%s -s %s failed\n", program.c_str(), t < 0 ? "kinship.vek" : "kinship-without.vek");
            return 1;
        }
        std::printf("run %d: compute kinship, whole program   %7.3f s, without the command %7.3f s, own %7.3f s\n",
                    run + 1, t, without, t - without);
        times.push_back(t);
        withouts.push_back(without);
        owns.push_back(t - without);
    }
    const auto table = fs::path(home) / "export/mating_table.csv";
    std::error_code ec;
    std::printf("mating table                             %7.1f MB\n",
                static_cast<double>(fs::file_size(table, ec)) / 1e6);
    std::printf("median of %d                             %7.3f s, without the command %7.3f s, own %7.3f s\n",
                runs, median(times), median(withouts), median(owns));
    return 0;
}

int timeCommit(const std::string& folder, double megabytes, int runs)
{
    // A mating-table row of 5,300 males: a text cell, then 4-decimal numbers.
    std::string row = "\"F00001\"";
    for (int m = 0; m < 5300; ++m)
        row += m % 7 == 0 ? "\t0.0625" : "\t0.0123";
    row += '\n';
    const auto bytes = static_cast<std::uintmax_t>(megabytes * 1e6);
    std::vector<double> writes, commits;
    for (int run = 0; run < runs; ++run) {
        jx_lib::CsvReport file;
        file.setFileName((fs::path(folder) / "bench_commit.csv").string());
        const auto t0 = Clock::now();
        if (!file.fileOpen()) {
            std::fprintf(stderr, "cannot write into %s\n", folder.c_str());
            return 1;
        }
        for (std::uintmax_t written = 0; written < bytes; written += row.size())
            file.writeRow(row);
        const auto t1 = Clock::now();
        const bool committed = file.fileClose();
        const auto t2 = Clock::now();
        std::error_code ec;
        const auto size = fs::file_size(file.getFileName(), ec);
        fs::remove(file.getFileName(), ec);
        if (!committed)
            return 1;
        std::printf("run %d: %.0f MB written in %7.3f s, committed in %7.3f s\n", run + 1,
                    static_cast<double>(size) / 1e6, seconds(t0, t1), seconds(t1, t2));
        writes.push_back(seconds(t0, t1));
        commits.push_back(seconds(t1, t2));
    }
    std::printf("median of %d: written in %7.3f s, committed in %7.3f s, together %7.3f s\n", runs,
                median(writes), median(commits), median(writes) + median(commits));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string usage = "usage: bench_commit kinship <home> [runs [program]]\n"
                              "       bench_commit file <folder> [megabytes [runs]]\n";
    if (argc < 3) {
        std::fputs(usage.c_str(), stderr);
        return 2;
    }
    jx_lib::setVerbose(false);
    const std::string what = argv[1];
    if (what == "kinship") {
        const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 5;
        const std::string program =
            argc > 4 ? argv[4] : (fs::canonical("/proc/self/exe").parent_path() / "vekengine").string();
        return timeKinship(fs::absolute(argv[2]).string(), runs, program);
    }
    if (what == "file") {
        const double megabytes = argc > 3 ? std::atof(argv[3]) : 2200;
        const int runs = argc > 4 ? std::max(1, std::atoi(argv[4])) : 5;
        return timeCommit(argv[2], megabytes, runs);
    }
    std::fputs(usage.c_str(), stderr);
    return 2;
}
