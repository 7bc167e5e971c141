// Measures what rendering a large report costs the renderer against
// xsltproc on the same report and stylesheet: the peak resident memory of
// each run (wait4's ru_maxrss), its wall time and its CPU time. The report
// is a census report of the given size: the generator writes a small
// SPARKS studbook, ImportSPARKS makes <home>/vek/studbooks/bench.studbook,
// a project "bench" names it, and the built vekengine runs a daily
// `compute census` on it. A census stops at 1,460 points, so its rows are
// then continued day after day, in the form the census writes them, until
// the report <home>/census.xml has the size asked for; its frame (project,
// view, footer and stylesheet instruction) stays the program's own. Each
// program renders that report three times, in rounds; a stand-in desktop
// opener, first in PATH, keeps vekopen from starting a browser. Every
// vekopen given (the built one first, then others, such as an earlier
// build) must write the same page, byte for byte.
//
// Then every vekopen is handed a text file of 200 MB (<home>/notes.txt),
// which is neither a report nor a page: it goes to the opener as it is, and
// what telling so costs is measured the same way, the built vekopen's
// figures also as a ratio to every other vekopen's. So is an HTML page of
// 100 MB (<home>/page.html), long paragraphs of UTF-8 with accented
// letters and no declared encoding, which is read, decoded and tokenized
// whole, and opens as it is since it links no report. Two more pages of
// 100 MB, <home>/page-shift_jis.html and <home>/page-windows-1251.html,
// declare their encoding in a meta element and are measured alike: their
// figures are chiefly the legacy decoders'. Last, a page of 20 MB dense
// with tags (<home>/page-tags.html, tag_dense_page.h), whose cost is
// chiefly the link tokenizer's and its model of the tree builder; a link
// in each of its sections leads to the census report the engine wrote, so
// its copy is written, and every vekopen's copy must be the same, byte for
// byte.
//
// Usage: bench_render <home> [megabytes [vekopen...]]. Without a size, or
// with 0, the report made before in that home is measured again.
#include "bench_home.h"
#include "sparks_generator.h"
#include "tag_dense_page.h"
#include "studbook/vekimportdb.h"
#include "udf/jx_console.h"

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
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

// The size of the text file every vekopen is handed.
constexpr std::uintmax_t kTextBytes = 200000000;

// The size of the HTML page every vekopen is handed.
constexpr std::uintmax_t kPageBytes = 100000000;

// The size of the tag-dense page.
constexpr std::size_t kTagPageBytes = 20000000;

std::string readText(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// One finished run, as wait4 tells it.
struct measured_run {
    int status = -1;        // exit status; -1 when it could not run or was killed
    double seconds = 0;     // wall time from fork to its end
    double cpuSeconds = 0;  // user and system time, steadier than wall time on a busy machine
    double peakMb = 0;      // ru_maxrss, in MB (10^6 bytes)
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
    const auto secondsOf = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    run.cpuSeconds = secondsOf(usage.ru_utime) + secondsOf(usage.ru_stime);
    return run;
}

// The project "bench" on the imported studbook, the last project, the
// opener stand-in and the census script.
void writeHome(const fs::path& home)
{
    writeBenchProject(home, {{"EXPORT_PATH", (home / "export").string()},
                             {"REPORT_PATH", (home / "vek/projects/bench/reports").string()}});
    fs::create_directories(home / "vek/projects/bench/reports");
    fs::create_directories(home / "export");
    writeText(home / "vek/scripts/census.vek",
              "load studbook\nset census interval day\nset begin date 1600-01-01\ncompute census\n");
    writeText(home / "bin/xdg-open", "#!/bin/sh\nexit 0\n");
    fs::permissions(home / "bin/xdg-open", fs::perms::owner_all);
}

// The census rows from day `first` on, as the census report writes them,
// until they hold at least `bytes`.
std::string censusRows(std::chrono::sys_days first, std::size_t bytes)
{
    std::string rows;
    char row[256];
    for (unsigned day = 0; rows.size() < bytes; ++day) {
        const std::chrono::year_month_day date(first + std::chrono::days(day));
        std::snprintf(row, sizeof row,
                      "    <GROUP>\n      <ID describe=\"Group\"/>\n"
                      "      <CENSUS_DATE describe=\"Census Date\">%04d-%02u-%02u</CENSUS_DATE>\n"
                      "      <COUNT describe=\"Number of individuals\">%u</COUNT>\n    </GROUP>\n",
                      static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                      static_cast<unsigned>(date.day()), (day * 7919u) % 1000u);
        rows += row;
    }
    return rows;
}

// Imports a generated studbook, writes its daily census with the built
// program and continues its rows into <home>/census.xml of `megabytes`;
// false after a line on standard error.
bool makeReport(const fs::path& home, int megabytes)
{
    sparks_gen::generator_settings settings;
    settings.studbook = "BENCH";
    settings.sites = 24;
    settings.founders = 100;
    settings.capacity = 20;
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
    const measured_run run = measure({engine, "-s", "census.vek"}, home);
    if (run.status != 0) {
        std::cerr << engine << " ended with status " << run.status << "\n";
        return false;
    }
    const std::string census = readText(home / "vek/projects/bench/reports/census-all.xml");
    const std::size_t results = census.find("<RESULTS");
    const std::size_t end = census.find("  </RESULTS>");
    if (results == std::string::npos || end == std::string::npos) {
        std::cerr << "the census report holds no results\n";
        return false;
    }
    const std::string head = census.substr(0, census.find('\n', results) + 1);
    const std::string tail = census.substr(end);
    const std::size_t bytes = static_cast<std::size_t>(megabytes) * 1000000;
    writeText(home / "census.xml",
              head + censusRows(std::chrono::sys_days(std::chrono::year(1600) / 1 / 1),
                                bytes > head.size() + tail.size() ? bytes - head.size() - tail.size() : 0) +
                  tail);
    // The stylesheets the report's instruction names.
    fs::copy(std::string(VEK_APP_DIR) + "Resources/report", home / "vek/report",
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    return true;
}

// Writes the file: head, then block again and again, then tail, `bytes` in
// all, unless a file of that size is there from before; false after a line.
bool makeFile(const fs::path& file, std::uintmax_t bytes, const std::string& head, const std::string& block,
              const std::string& tail)
{
    std::error_code missing;
    if (fs::file_size(file, missing) == bytes && !missing)
        return true;
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << head;
    const std::uintmax_t body = bytes - head.size() - tail.size();
    for (std::uintmax_t written = 0; written < body && out;) {
        const std::size_t size = static_cast<std::size_t>(std::min<std::uintmax_t>(block.size(), body - written));
        // The last piece ends after a line, blanks making up the rest, so
        // no letter is cut, whatever the encoding.
        std::size_t whole = size;
        if (whole < block.size()) {
            const std::size_t line = block.rfind('\n', whole - 1);
            whole = line == std::string::npos ? 0 : line + 1;
        }
        out.write(block.data(), static_cast<std::streamsize>(whole));
        out << std::string(size - whole, ' ');
        written += size;
    }
    out << tail;
    out.close();
    if (!out) {
        std::cerr << "cannot write " << file << "\n";
        return false;
    }
    return true;
}

// Writes <home>/notes.txt: lines of plain text, kTextBytes of them.
bool makeText(const fs::path& file)
{
    std::string block;
    for (unsigned line = 0; block.size() < (1u << 20); ++line)
        block += "Day " + std::to_string(line) + ": the keepers counted the animals of every enclosure again.\n";
    return makeFile(file, kTextBytes, "", block, "");
}

// Writes <home>/page.html: paragraphs of some two thousand letters each,
// kPageBytes in all.
bool makePage(const fs::path& file)
{
    std::string paragraph = "<p>";
    while (paragraph.size() < 2000)
        paragraph += "Le soigneur a compt\xc3\xa9 les l\xc3\xa9opards de l'enclos \xc3\xa0 l'aube, d\xc3\xa9j\xc3\xa0 "
                     "nourris. ";
    paragraph += "</p>\n";
    std::string block;
    while (block.size() < (1u << 20))
        block += paragraph;
    return makeFile(file, kPageBytes, "<!DOCTYPE html>\n<html><head><title>Notes</title></head><body>\n", block,
                    "</body></html>\n");
}

// Writes a page of kPageBytes in a legacy encoding its meta element
// declares: paragraphs of some two thousand bytes, each the sentence
// (in that encoding) again and again.
bool makeLegacyPage(const fs::path& file, const std::string& charset, const std::string& sentence)
{
    std::string paragraph = "<p>";
    while (paragraph.size() < 2000)
        paragraph += sentence;
    paragraph += "</p>\n";
    std::string block;
    while (block.size() < (1u << 20))
        block += paragraph;
    return makeFile(file, kPageBytes,
                    "<!DOCTYPE html>\n<html><head><meta charset=\"" + charset +
                        "\"><title>Notes</title></head><body>\n",
                    block, "</body></html>\n");
}

// <home>/page-shift_jis.html: Japanese, two bytes a letter, a blank
// between sentences.
bool makeShiftJisPage(const fs::path& file)
{
    // "The keepers counted the leopards of the enclosure at dawn. They have
    // been fed already."
    return makeLegacyPage(file, "shift_jis",
                          "\x8e\x94\x88\xe7\x88\xf5\x82\xcd\x96\xe9\x96\xbe\x82\xaf\x82\xc9\x88\xcd\x82\xa2"
                          "\x82\xcc\x83\x71\x83\x87\x83\x45\x82\xf0\x90\x94\x82\xa6\x82\xbd\x81\x42\x82\xe0"
                          "\x82\xa4\x89\x61\x82\xcd\x8d\xcf\x82\xf1\x82\xc5\x82\xa2\x82\xe9\x81\x42 ");
}

// <home>/page-windows-1251.html: Russian, one byte a letter, between blanks
// and commas.
bool makeWindows1251Page(const fs::path& file)
{
    // "The keeper counted the leopards in the enclosure at dawn, already fed."
    return makeLegacyPage(file, "windows-1251",
                          "\xd1\xec\xee\xf2\xf0\xe8\xf2\xe5\xeb\xfc \xef\xe5\xf0\xe5\xf1\xf7\xe8\xf2\xe0\xeb "
                          "\xeb\xe5\xee\xef\xe0\xf0\xe4\xee\xe2 \xe2 \xe2\xee\xeb\xfc\xe5\xf0\xe5 \xed\xe0 "
                          "\xf0\xe0\xf1\xf1\xe2\xe5\xf2\xe5, \xf3\xe6\xe5 \xed\xe0\xea\xee\xf0\xec\xeb\xe5\xed\xed\xfb\xf5. ");
}

// <home>/page-tags.html: the tag-dense page, each section linking the
// census report the engine wrote.
bool makeTagPage(const fs::path& file)
{
    writeText(file, bench_pages::tagDensePage(kTagPageBytes, "vek/projects/bench/reports/census-all.xml"));
    if (!fs::exists(file.parent_path() / "vek/projects/bench/reports/census-all.xml")) {
        std::cerr << "no census report for " << file << " to link\n";
        return false;
    }
    return true;
}

// A program measured and what its runs showed.
struct measured_program {
    std::string name;                // as printed
    std::vector<std::string> command;
    std::vector<double> times;       // wall seconds of each run
    std::vector<double> cpuTimes;    // user and system seconds of each run
    double peakMb = 0;               // highest ru_maxrss, in MB
};

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Runs every program once a round, kRuns rounds, so a busy spell of the
// machine falls on all of them alike; false after a line when a run failed.
// A program writes `page` (when one is given); pages := each program's page
// after its last run.
bool measureRounds(std::vector<measured_program>& programs, const fs::path& home, const fs::path& page,
                   std::vector<std::string>& pages)
{
    pages.assign(programs.size(), "");
    for (int round = 0; round < kRuns; ++round) {
        for (std::size_t i = 0; i < programs.size(); ++i) {
            measured_program& program = programs[i];
            if (!page.empty())
                fs::remove(page);
            const measured_run run = measure(program.command, home);
            if (run.status != 0) {
                std::cerr << program.name << " ended with status " << run.status << "\n";
                return false;
            }
            program.times.push_back(run.seconds);
            program.cpuTimes.push_back(run.cpuSeconds);
            program.peakMb = std::max(program.peakMb, run.peakMb);
            if (!page.empty())
                pages[i] = readText(page);
        }
    }
    return true;
}

void printFigures(const measured_program& program)
{
    std::printf("%-40s %8.1f MB %8.2f s %8.2f s CPU\n", program.name.c_str(), program.peakMb, median(program.times),
                median(program.cpuTimes));
}

// Every vekopen handed the file (made by make), what: how it is
// printed; the built one's figures against each other's. Where the file's
// copy is named, every vekopen must write the same copy. False after a
// line when a run failed or the copies differ.
bool measureHanded(const std::vector<std::string>& openers, const fs::path& file, const char* what,
                   bool (*make)(const fs::path&), const fs::path& copy = {})
{
    const fs::path home = file.parent_path();
    if (!make(file))
        return false;
    std::printf("%-40s %8.1f MB\n", what, static_cast<double>(fs::file_size(file)) / 1e6);
    std::vector<measured_program> programs;
    for (const std::string& opener : openers) {
        programs.emplace_back();
        programs.back().name = opener;
        programs.back().command = {opener, "file://" + file.string()};
    }
    std::vector<std::string> copies;
    if (!measureRounds(programs, home, copy, copies))
        return false;
    const measured_program& built = programs.front();
    for (std::size_t i = 0; i < programs.size(); ++i) {
        printFigures(programs[i]);
        if (i == 0)
            continue;
        std::printf("%-40s %8.2f x this one's peak, %.2f x its time, %.2f x its CPU time\n", "built vekopen:",
                    built.peakMb / programs[i].peakMb, median(built.times) / median(programs[i].times),
                    median(built.cpuTimes) / median(programs[i].cpuTimes));
    }
    if (copy.empty())
        return true;
    const bool identical = copies.front().size() > 0 &&
                           std::all_of(copies.begin(), copies.end(),
                                       [&copies](const std::string& page) { return page == copies.front(); });
    std::printf("%-40s %s\n", openers.size() > 1 ? "copies byte-identical" : "copy written",
                identical ? "yes" : "NO");
    return identical;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::cerr << "usage: bench_render <home> [megabytes [vekopen...]]\n";
        return 2;
    }
    const fs::path home = fs::absolute(argv[1]);
    jx_lib::setVerbose(false);
    const int megabytes = argc > 2 ? std::atoi(argv[2]) : 0;
    if (megabytes > 0 && !makeReport(home, megabytes))
        return 1;
    const fs::path report = home / "census.xml";
    std::error_code missing;
    const auto size = fs::file_size(report, missing);
    if (missing) {
        std::cerr << "no census report at " << report << "\n";
        return 1;
    }
    std::printf("%-40s %8.1f MB\n", "census report", static_cast<double>(size) / 1e6);

    // xsltproc takes the stylesheet the report's instruction names, as
    // vekopen does, with the same parameter.
    std::vector<measured_program> programs;
    const auto add = [&programs](const std::string& name, const std::vector<std::string>& command) {
        programs.emplace_back();
        programs.back().name = name;
        programs.back().command = command;
    };
    add("xsltproc", {"xsltproc", "--param", "ext", "'html'", "-o", (home / "xsltproc.html").string(), report.string()});
    std::vector<std::string> openers = {std::string(VEK_APP_DIR) + "bin/vekopen"};
    for (int i = 3; i < argc; ++i)
        openers.push_back(fs::absolute(argv[i]).string());
    for (const std::string& opener : openers)
        add(opener, {opener, "file://" + report.string()});
    std::vector<std::string> pages;
    if (!measureRounds(programs, home, home / "census.html", pages))
        return 1;

    const measured_program& xslt = programs.front();
    bool identical = true;
    for (std::size_t i = 0; i < programs.size(); ++i) {
        const measured_program& program = programs[i];
        const double seconds = median(program.times);
        const double cpuSeconds = median(program.cpuTimes);
        printFigures(program);
        if (i == 0)
            continue;
        std::printf("%-40s %8.2f x xsltproc's peak, %.2f x its time, %.2f x its CPU time\n", "",
                    program.peakMb / xslt.peakMb, seconds / median(xslt.times),
                    cpuSeconds / median(xslt.cpuTimes));
        identical = identical && pages[i] == pages[1];
    }
    if (openers.size() > 1)
        std::printf("%-40s %s\n", "pages byte-identical", identical ? "yes" : "NO");
    if (!measureHanded(openers, home / "notes.txt", "text file", makeText) ||
        !measureHanded(openers, home / "page.html", "HTML page", makePage) ||
        !measureHanded(openers, home / "page-shift_jis.html", "shift_jis page", makeShiftJisPage) ||
        !measureHanded(openers, home / "page-windows-1251.html", "windows-1251 page", makeWindows1251Page) ||
        !measureHanded(openers, home / "page-tags.html", "tag-dense HTML page", makeTagPage,
                       home / "page-tags.rendered.html"))
        return 1;
    return identical ? 0 : 1;
}
