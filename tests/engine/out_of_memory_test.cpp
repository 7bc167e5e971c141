// Commands that run out of memory, in vekengine built without the
// sanitizers under a limit of its address space, as a user's ulimit -v
// sets it (runPlainScript): the command fails as any failing command does,
// in one line naming it and the system's words, counted in the script's
// status; the commands after it run, no part file is left, a file the
// command was writing keeps its earlier bytes, and a load that runs out,
// as a command or at the start-up question, leaves nothing loaded. The limits stand well apart from what the runs
// need: the least space of a start and of a load are found by halving on
// this machine, and the studbook is large enough that computing kinship
// needs megabytes more than its load. The program aborted in both.
#include "engine/engine_support.h"

#include "sparks_generator.h"
#include "support/test_home.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using vek_test::runPlainScript;
using vek_test::TempDir;

constexpr std::uint64_t kMegabyte = 1 << 20;

// The least address space, to a quarter of a megabyte, in which the script
// runs with status 0, found by halving; 0 when it fails with no limit.
std::uint64_t leastSpace(const std::string& home, const std::string& script)
{
    std::uint64_t fits = 1024 * kMegabyte;
    std::uint64_t short_ = 0;
    if (runPlainScript(home, script, fits).status != 0)
        return 0;
    while (fits - short_ > kMegabyte / 4) {
        const std::uint64_t middle = short_ + (fits - short_) / 2;
        (runPlainScript(home, script, middle).status == 0 ? fits : short_) = middle;
    }
    return fits;
}

// Every file below the folder, by its path, with its bytes.
std::map<std::string, std::string> filesBelow(const std::string& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            files[entry.path().string()] = vek_test::readFile(entry.path().string());
    return files;
}

// The part files below the folder.
std::vector<std::string> partsBelow(const std::string& folder)
{
    std::vector<std::string> parts;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.path().string().ends_with(".part"))
            parts.push_back(entry.path().string());
    return parts;
}

TEST(OutOfMemory, ACommandShortOfMemoryFailsAsAnyFailingCommand)
{
    // The studbook of the report that found the aborts: some 16,000 animals.
    TempDir home;
    const std::string homePath = home.path().string();
    sparks_gen::generator_settings settings;
    settings.seed = 7;
    settings.firstYear = 1900;
    settings.lastYear = 2025;
    settings.founders = 500;
    settings.sites = 24;
    settings.capacity = 20000;
    sparks_gen::generator_totals totals;
    std::string error;
    ASSERT_TRUE(sparks_gen::generateSparks(settings, home.file("ISISdosbox/SPARKS"), totals, error)) << error;
    ASSERT_EQ(vek_test::runProgram(homePath, {"-h"}).status, 0);
    const std::string project = home.file("vek/projects/leopard");
    const std::string exports = project + "/export";
    fs::create_directories(exports);
    fs::create_directories(project + "/reports");
    const vek_test::ProgramRun setUp = runPlainScript(
        homePath,
        "import sparks 'LEOPARD'\ncreate project 'leopard'\nset studbook database 'leopard.studbook'\n"
        "load project 'leopard'\nset project \"EXPORT_PATH\" \"" + exports + "\"\n"
        "set project \"REPORT_PATH\" \"" + project + "/reports\"\n",
        0);
    ASSERT_EQ(setUp.status, 0) << setUp.err;

    // The kinship files whole, then each with earlier bytes of its own.
    const vek_test::ProgramRun whole = runPlainScript(homePath, "load studbook\ncompute kinship\n", 0);
    ASSERT_EQ(whole.status, 0) << whole.err;
    const std::map<std::string, std::string> wholeFiles = filesBelow(exports);
    const std::string table = exports + "/mating_table.csv";
    ASSERT_EQ(wholeFiles.count(table), 1U);
    for (const auto& [path, bytes] : wholeFiles)
        vek_test::writeFile(path, "earlier " + path + "\n");
    const std::map<std::string, std::string> earlierFiles = filesBelow(exports);

    const std::string after = runPlainScript(homePath, "get date format\n", 0).out;
    const std::uint64_t start = leastSpace(homePath, "get date format\n");
    const std::uint64_t load = leastSpace(homePath, "load studbook\n");
    ASSERT_GT(start, 0U);
    ASSERT_GT(load, start + 8 * kMegabyte) << "the load needs too little to fail on its own";

    const std::string why = std::strerror(ENOMEM);
    const std::string loadShort = "ERROR: cannot run \"load studbook\": " + why + "\nERROR: No animals in list\n";
    struct memory_case {
        const char* name;
        bool console;          // typed at the console after the start-up question, not a script
        std::string commands;
        std::uint64_t space;
        int status;            // a failed command fails a script run; an interactive run ends with 0
        std::string err;
    };
    const std::uint64_t halfway = start + (load - start) / 2;
    const memory_case cases[] = {
        // Half-way between a start and a load: the load fails part-way and
        // leaves no animal; the listing after it says so.
        {"load", false, "load studbook\nlist living\nget date format\n", halfway, 1, loadShort},
        // The same load, asked for by the start-up question.
        {"load at the start", true, "yes\nlist living\n", halfway, 0, loadShort},
        // A megabyte beyond the load: kinship, with megabytes more to
        // hold, fails while it writes the mating table.
        {"kinship", false, "load studbook\ncompute kinship\nget date format\n", load + kMegabyte, 1,
         "ERROR: cannot run \"compute kinship\": " + why + "\n"},
    };
    for (const memory_case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " within " + std::to_string(c.space / 1024) + " KB");
        vek_test::ProgramRun run;
        if (c.console) {
            vek_test::writeFile(home.file("typed"), c.commands);
            run = vek_test::runPlainProgram(homePath, {}, home.file("typed"), c.space);
        } else {
            run = runPlainScript(homePath, c.commands, c.space);
            // The command after it ran.
            EXPECT_TRUE(run.out.ends_with(after)) << run.out;
        }
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(partsBelow(homePath), std::vector<std::string>{});
        // Each file the command writes is its earlier one or a whole new
        // one; the table it was writing is its earlier one.
        const std::map<std::string, std::string> now = filesBelow(exports);
        ASSERT_EQ(now.size(), wholeFiles.size());
        for (const auto& [path, bytes] : now)
            EXPECT_TRUE(bytes == earlierFiles.at(path) || bytes == wholeFiles.at(path)) << path;
        EXPECT_EQ(now.at(table), earlierFiles.at(table));
    }
}

} // namespace
