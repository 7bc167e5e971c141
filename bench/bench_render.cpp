// Measures what rendering a large report costs the renderer against
// xsltproc on the same report and stylesheet: the peak resident memory of
// each run (wait4's ru_maxrss) and its wall time. The report is a real
// one: the generator writes a SPARKS studbook (24 sites, 100 founders, the
// given capacity per site), ImportSPARKS makes <home>/vek/studbooks/
// bench.studbook, a project "bench" names it, and the built vekengine runs
// `compute census` on it into <home>/vek/projects/bench/reports/census.xml.
// Each program then renders that report three times; a stand-in desktop
// opener, first in PATH, keeps vekopen from starting a browser. Every
// vekopen given (the built one first, then others, such as an earlier
// build) must write the same page, byte for byte.
//
// Usage: bench_render <home> [capacity [vekopen...]]. A capacity of 220
// gives a census report of about 30 MB. Without a capacity, or with 0, a
// home made before is measured again as it is.
#include "sparks_generator.h"
#include "studbook/vekimportdb.h"
#include "udf/jx_console.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr int kRuns = 3;

void writeText(const fs::path& file, const std::string& text)
{
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text;
}

std::string readText(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// One finished run: its exit status (-1 when it did not exit of itself),
// wall seconds and peak resident memory in MB.
struct measured_run {
    int status = -1;    // exit status; -1 when it could not run or was killed
    double seconds = 0;  // wall time from fork to its end
    double peakMb = 0;   // ru_maxrss, in MB (10^6 bytes)
};

// Runs the program with its arguments, HOME at home and PATH led by the
// opener stand-in's folder, its output and error output on /dev/null.
measured_run measure(const std::vector<std::string>& command, const fs::path& home)
{
    measured_run run;
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = ::fork();
    if (child < 0)
        return run;
    if (child == 0) {
        const int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, 0);
        ::dup2(null, 1);
        ::dup2(null, 2);
        const char* path = std::getenv("PATH");
        const std::string searched = (home / "bin").string() + ":" + (path ? path : "/usr/bin:/bin");
        ::setenv("HOME", home.c_str(), 1);
        ::setenv("PATH", searched.c_str(), 1);
        std::vector<char*> argv;
        for (const std::string& word : command)
            argv.push_back(const_cast<char*>(word.c_str()));
        argv.push_back(nullptr);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    int waited = 0;
    rusage usage{};
    if (::wait4(child, &waited, 0, &usage) != child || !WIFEXITED(waited))
        return run;
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.status = WEXITSTATUS(waited);
    run.peakMb = static_cast<double>(usage.ru_maxrss) * 1024 / 1e6;
    return run;
}

// The project "bench" on the imported studbook, the last project, the
// opener stand-in and the census script.
void writeHome(const fs::path& home)
{
    const std::string key = "data_type='TEXT' describe='x'";
    writeText(home / "vek/projects/bench/bench.project",
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<CONFIGURATION type='PROJECT'>\n"
              "<DB_SYSTEM " + key + ">SQLITE3</DB_SYSTEM>\n<STUDBOOK " + key + ">bench.studbook</STUDBOOK>\n"
              "<STUDBOOK_FORMAT " + key + ">SPARKS</STUDBOOK_FORMAT>\n"
              "<STUDBOOK_PATH " + key + ">" + (home / "vek/studbooks").string() + "</STUDBOOK_PATH>\n"
              "<LOAD_LOCATION data_type='BOOLEAN' describe='x'>TRUE</LOAD_LOCATION>\n"
              "<VIEW_PATH " + key + ">" + (home / "vek/projects/bench/views").string() + "</VIEW_PATH>\n"
              "<REPORT_PATH " + key + ">" + (home / "vek/projects/bench/reports").string() + "</REPORT_PATH>\n"
              "</CONFIGURATION>\n");
    fs::create_directories(home / "vek/projects/bench/views");
    fs::create_directories(home / "vek/projects/bench/reports");
    writeText(home / "Library/Application Support/vek/config.xml",
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<CONFIGURATION type='SYSTEM'>\n"
              "<PROJECT " + key + ">bench</PROJECT>\n</CONFIGURATION>\n");
    writeText(home / "vek/scripts/census.vek", "load studbook\ncompute census\n");
    writeText(home / "bin/xdg-open", "#!/bin/sh\nexit 0\n");
    fs::permissions(home / "bin/xdg-open", fs::perms::owner_all);
}

// Imports a generated studbook of the capacity and writes the census
// report with the built program; false after a line on standard error.
bool makeReport(const fs::path& home, int capacity)
{
    sparks_gen::generator_settings settings;
    settings.studbook = "BENCH";
    settings.sites = 24;
    settings.founders = 100;
    settings.capacity = capacity;
    sparks_gen::generator_totals totals;
    std::string error;
    if (!sparks_gen::generateSparks(settings, (home / "sparks").string(), totals, error)) {
        std::cerr << error << "\n";
        return false;
    }
    fs::create_directories(home / "vek/studbooks");
    fs::remove(home / "vek/studbooks/bench.studbook");
    vek::ImportSPARKS import;
    import.path = (home / "sparks").string();
    import.studbookName = settings.studbook;
    import.database.Host = (home / "vek/studbooks").string();
    import.database.DatabaseName = "bench.studbook";
    import.scriptPath = std::string(VEK_APP_DIR) + "Resources/sql/sparks";
    import.referenceDatabase = std::string(VEK_APP_DIR) + "Resources/db/sparks.sqlite";
    std::ostringstream quiet;
    std::streambuf* saved = std::cout.rdbuf(quiet.rdbuf());
    const bool imported = import.convertSPARKS();
    std::cout.rdbuf(saved);
    if (!imported)
        return false;
    writeHome(home);
    const std::string engine = std::string(VEK_APP_DIR) + "bin/vekengine";
    const measured_run run = measure({engine, "-s", (home / "vek/scripts/census.vek").string()}, home);
    if (run.status != 0) {
        std::cerr << engine << " ended with status " << run.status << "\n";
        return false;
    }
    std::printf("animals generated             %llu\n", static_cast<unsigned long long>(totals.animals));
    return true;
}

// The median wall time and the highest peak of the runs; false after a
// line when a run failed.
bool measureRuns(const std::string& name, const std::vector<std::string>& command, const fs::path& home,
                 double& seconds, double& peakMb)
{
    std::vector<double> times;
    peakMb = 0;
    for (int i = 0; i < kRuns; ++i) {
        const measured_run run = measure(command, home);
        if (run.status != 0) {
            std::cerr << name << " ended with status " << run.status << "\n";
            return false;
        }
        times.push_back(run.seconds);
        peakMb = std::max(peakMb, run.peakMb);
    }
    std::sort(times.begin(), times.end());
    seconds = times[times.size() / 2];
    std::printf("%-40s %8.1f MB %8.2f s\n", name.c_str(), peakMb, seconds);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::cerr << "usage: bench_render <home> [capacity [vekopen...]]\n";
        return 2;
    }
    const fs::path home = fs::absolute(argv[1]);
    jx_lib::setVerbose(false);
    const int capacity = argc > 2 ? std::atoi(argv[2]) : 0;
    if (capacity > 0 && !makeReport(home, capacity))
        return 1;
    const fs::path report = home / "vek/projects/bench/reports/census.xml";
    const fs::path page = home / "vek/projects/bench/reports/census.html";
    std::error_code missing;
    const auto size = fs::file_size(report, missing);
    if (missing) {
        std::cerr << "no census report at " << report << "\n";
        return 1;
    }
    std::printf("census report                 %.1f MB\n", static_cast<double>(size) / 1e6);

    // xsltproc takes the stylesheet the report's instruction names, as
    // vekopen does, with the same parameter.
    double xsltSeconds = 0, xsltPeak = 0;
    const fs::path xsltPage = home / "xsltproc.html";
    if (!measureRuns("xsltproc", {"xsltproc", "--param", "ext", "'html'", "-o", xsltPage.string(), report.string()},
                     home, xsltSeconds, xsltPeak))
        return 1;

    std::vector<std::string> openers = {std::string(VEK_APP_DIR) + "bin/vekopen"};
    for (int i = 3; i < argc; ++i)
        openers.push_back(fs::absolute(argv[i]).string());
    std::string firstPage;
    bool identical = true;
    for (const std::string& opener : openers) {
        double seconds = 0, peak = 0;
        fs::remove(page);
        if (!measureRuns(opener, {opener, "file://" + report.string()}, home, seconds, peak))
            return 1;
        std::printf("%-40s %8.2f x xsltproc's peak %6.2f x its time\n", "", peak / xsltPeak, seconds / xsltSeconds);
        const std::string written = readText(page);
        if (firstPage.empty())
            firstPage = written;
        else if (written != firstPage)
            identical = false;
    }
    if (openers.size() > 1)
        std::printf("pages byte-identical          %s\n", identical ? "yes" : "NO");
    return identical ? 0 : 1;
}
