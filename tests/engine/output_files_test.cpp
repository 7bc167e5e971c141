// Reports and exports on a disk too small for them, shown by a file-size
// limit the program inherits (SIGXFSZ ignored, so a write answers EFBIG as a
// full disk answers ENOSPC): every file appears whole under its name or not
// at all, an earlier complete file of the name stays, each lost file says
// one line, and the report index lists none of the lost reports; a
// bootstrap whose samples do not fit gives no result, and one whose sample
// file cannot be made gives its report without limits and fails; a report
// or export that cannot be made at all is named with the system's reason,
// and one behind a link that does not fit leaves the file the link leads
// to as it was, and one behind a link the system refuses to follow is
// refused.
// A report written or a project saved removes the dead writers' parts
// beside it, and nothing else named like one. A report or export written
// again keeps the owner and group of the file it replaces. Every writer
// writes its part through the descriptor the part was made with, so root
// that may not pass by file modes writes a user's files, and a umask that
// takes the owner's write bit still lets the program write its new files.
#include "engine/engine_support.h"

#include "support/file_size_limit.h"
#include "support/link_rules.h"
#include "support/ordinary_user.h"
#include "support/test_home.h"
#include "support/xml_elements.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using vek_test::readFile;
using vek_test::writeFile;

// Every name in the folder, hidden ones included, sorted.
std::vector<std::string> allNames(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Large enough for the settings, the indexes, the small exports and the
// verbose console output; too small for any of the reports and the pedigree
// export of LEOPARD (11 to 26 kB).
constexpr rlim_t kDiskBytes = 8192;

TEST(OutputFiles, ADiskTooSmallLeavesNoCutFileAndKeepsTheEarlierOne)
{
    vek_test::LeopardHome home;
    ASSERT_TRUE(home.ready()) << home.why();
    const std::string reports = home.file("vek/projects/leopard/reports");
    const std::string exports = home.file("vek/projects/leopard/export");
    const std::string folders = home.outputFolders();

    // Earlier complete files of two of the names, marked so that a
    // rewrite would show.
    const auto earlier = home.run(folders + "compute deaths\nexport pedigree\n");
    ASSERT_EQ(earlier.err, "");
    const std::string deaths = reports + "/death-all.xml";
    const std::string pedigree = exports + "/pedigree.csv";
    writeFile(deaths, readFile(deaths) + "<!-- earlier -->\n");
    writeFile(pedigree, readFile(pedigree) + "# earlier\n");
    const std::string earlierDeaths = readFile(deaths);
    const std::string earlierPedigree = readFile(pedigree);
    fs::remove(exports + "/death-all.csv");

    vek_test::ProgramRun cut;
    {
        vek_test::FileSizeLimit limit(kDiskBytes);
        cut = home.run(folders + "set verbose on\ncompute deaths\ncompute lineage\ncompute census\nexport pedigree\n");
    }
    // One line for each file lost, and no other.
    std::string lines;
    for (const std::string& lost : {deaths, reports + "/lineages.xml", reports + "/census-all.xml", pedigree})
        lines += "ERROR: cannot write \"" + lost + "\": File too large\n";
    EXPECT_EQ(cut.err, lines);

    // The reports that did not fit are not there, not even hidden; the
    // earlier one is as it was.
    EXPECT_EQ(allNames(reports), std::vector<std::string>{"death-all.xml"});
    EXPECT_EQ(readFile(deaths), earlierDeaths);
    EXPECT_EQ(allNames(exports), (std::vector<std::string>{"census-all.csv", "death-all.csv", "pedigree.csv"}));
    EXPECT_EQ(readFile(pedigree), earlierPedigree);
    for (const char* small : {"census-all.csv", "death-all.csv"})
        EXPECT_EQ(readFile(exports + "/" + small).back(), '\n') << small;

    // The index, written at the end of the run, lists the one whole report.
    const auto index = vek_test::parseXml(readFile(home.file("vek/projects/leopard/reports.xml")));
    std::vector<std::string> listed;
    for (const auto& element : index)
        if (element.name == "REPORT")
            listed.push_back(element.text);
    EXPECT_EQ(listed, std::vector<std::string>{"death-all.xml"});
}

// A report and an export whose names are links to files kept elsewhere,
// one absolute and one relative, on a disk too small for them: each says
// its line naming the file as the project has it, the command fails, the
// links stay and the files they lead to keep their earlier bytes, with no
// part left beside them.
TEST(OutputFiles, AFileBehindALinkThatDoesNotFitKeepsTheFileItLeadsTo)
{
    vek_test::LeopardHome home;
    ASSERT_TRUE(home.ready()) << home.why();
    const std::string folders = home.outputFolders();
    const std::string commands = folders + "compute census\nexport pedigree\n";
    ASSERT_EQ(home.run(commands).err, "");
    const std::string kept = home.file("elsewhere");
    fs::create_directories(kept);
    const struct {
        std::string file;  // as the project has it
        std::string link;  // what its link holds
        std::string end;   // where the link leads
    } files[] = {
        {home.file("vek/projects/leopard/reports/census-all.xml"), kept + "/census-all.xml",
         kept + "/census-all.xml"},
        {home.file("vek/projects/leopard/export/pedigree.csv"), "../../../../elsewhere/pedigree.csv",
         kept + "/pedigree.csv"},
    };
    std::vector<std::string> earlier;
    for (const auto& f : files) {
        fs::rename(f.file, f.end);
        fs::create_symlink(f.link, f.file);
        earlier.push_back(readFile(f.file));
        ASSERT_GT(earlier.back().size(), kDiskBytes) << f.file;
    }
    vek_test::ProgramRun cut;
    {
        vek_test::FileSizeLimit limit(kDiskBytes);
        cut = home.run(commands);
    }
    EXPECT_EQ(cut.status, 1);
    std::string lines;
    for (const auto& f : files)
        lines += "ERROR: cannot write \"" + f.file + "\": File too large\n";
    EXPECT_EQ(cut.err, lines);
    for (std::size_t i = 0; i < std::size(files); ++i) {
        SCOPED_TRACE(files[i].file);
        EXPECT_EQ(fs::read_symlink(files[i].file).string(), files[i].link);
        EXPECT_EQ(readFile(files[i].end), earlier[i]);
    }
    EXPECT_EQ(allNames(kept), (std::vector<std::string>{"census-all.xml", "pedigree.csv"}));
}

// An export behind a link the system refuses to follow (here its folder is
// on a file system mounted to follow no link) is refused in one line naming
// it as the project names it, counted in the run's status, and the file the
// link names stays as it was.
TEST(OutputFiles, AnExportBehindALinkTheSystemRefusesToFollowIsRefused)
{
    vek_test::LeopardHome home;
    ASSERT_TRUE(home.ready()) << home.why();
    const std::string mounted = home.file("mounted");
    const std::string notes = home.file("notes.txt");
    fs::create_directories(mounted);
    writeFile(notes, "the user's notes\n");
    writeFile(home.file("vek/scripts/test.vek"),
              "load studbook\nset project \"EXPORT_PATH\" \"" + mounted + "/exp\"\nexport pedigree\n");
    const std::string link = mounted + "/exp/pedigree.csv";
    const auto run = vek_test::runProgramPrepared(home.path(), {"-s", "test.vek"}, [&] {
        return vek_test::mountFollowingNoLinks(mounted).empty() && ::mkdir((mounted + "/exp").c_str(), 0755) == 0 &&
               ::symlink(notes.c_str(), link.c_str()) == 0;
    });
    if (!run)
        GTEST_SKIP() << "no file system that follows no link can be mounted here";
    EXPECT_EQ(run->status, 1);
    EXPECT_EQ(run->err, "ERROR: cannot write \"" + link + "\": Too many levels of symbolic links\n");
    EXPECT_TRUE(readFile(notes) == "the user's notes\n") << "the notes the link names were written over";
}

// A report and an export written again keep the owner and group of the
// files they replace, and their bits: here a user's (4800) of a group
// (4802) others may not read, written by root.
TEST(OutputFiles, AReportOrExportWrittenAgainKeepsItsOwnerAndGroup)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "the files must be another user's";
    vek_test::LeopardHome home;
    ASSERT_TRUE(home.ready()) << home.why();
    const std::string folders = home.outputFolders();
    const std::string files[] = {home.file("vek/projects/leopard/reports/census-all.xml"),
                                 home.file("vek/projects/leopard/export/census-all.csv")};
    ASSERT_EQ(home.run(folders + "compute census\n").err, "");
    for (const std::string& file : files) {
        ASSERT_EQ(::chown(file.c_str(), 4800, 4802), 0) << file;
        ASSERT_EQ(::chmod(file.c_str(), 0640), 0) << file;
        writeFile(file, "earlier");
    }
    const auto again = home.run(folders + "compute census\n");
    EXPECT_EQ(again.err, "");
    for (const std::string& file : files) {
        EXPECT_NE(readFile(file), "earlier") << file;
        struct stat info {};
        ASSERT_EQ(::stat(file.c_str(), &info), 0) << file;
        EXPECT_EQ(info.st_uid, 4800u) << file;
        EXPECT_EQ(info.st_gid, 4802u) << file;
        EXPECT_EQ(info.st_mode & 07777, 0640u) << file;
    }
}

// The fecundity and mortality tables resample 600 times here: some 125 kB
// of samples per table, where the disk holds 64 kB.
TEST(OutputFiles, ABootstrapWhoseSamplesDoNotFitGivesNoResult)
{
    vek_test::LeopardHome home;
    ASSERT_TRUE(home.ready()) << home.why();
    const std::string reports = home.file("vek/projects/leopard/reports");
    const std::string exports = home.file("vek/projects/leopard/export");
    const std::string tmp = home.file("tmp");
    const std::string script = "set project \"REPORT_PATH\" \"" + reports + "\"\nset project \"EXPORT_PATH\" \"" +
                               exports + "\"\nset sex female\nset resamples 600\ncompute fecundity\ncompute mortality\n";
    const struct {
        const char* pool;
        std::optional<std::string> bootBirth;  // MX_BOOT_BIRTH
        const char* fecundityExport;
    } cases[] = {
        {"animals at risk", std::nullopt, "bootstrap-Mx-risk-female.csv.gz"},
        {"births", std::string(""), "bootstrap-Mx-birth-female.csv.gz"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pool);
        for (const std::string& folder : {reports, exports}) {
            fs::remove_all(folder);
            fs::create_directories(folder);
        }
        const vek_test::EnvChanges env = {{"MX_BOOT_BIRTH", c.bootBirth}};
        vek_test::ProgramRun cut;
        {
            vek_test::FileSizeLimit limit(65536);
            cut = home.run(script, "/dev/null", env);
        }
        // One line per table, naming its sample file; neither table leaves
        // a report, an export or a sample file.
        EXPECT_EQ(cut.status, 1);
        std::size_t lines = 0;
        for (std::size_t at = 0; at < cut.err.size(); ++lines) {
            const std::size_t end = cut.err.find('\n', at);
            const std::string line = cut.err.substr(at, end - at);
            at = end == std::string::npos ? cut.err.size() : end + 1;
            const std::string head = "ERROR: cannot write \"" + tmp + "/vekengine-results-";
            const std::string tail = ".resample\": not every bootstrap sample could be written; the disk may be full";
            EXPECT_EQ(line.rfind(head, 0), 0U) << line;
            EXPECT_TRUE(line.size() > tail.size() && line.compare(line.size() - tail.size(), tail.size(), tail) == 0)
                << line;
        }
        EXPECT_EQ(lines, 2U) << cut.err;
        EXPECT_EQ(allNames(reports), std::vector<std::string>{});
        EXPECT_EQ(allNames(exports), std::vector<std::string>{});
        EXPECT_EQ(allNames(tmp), std::vector<std::string>{});

        // With room the same run gives both tables and both bootstrap exports.
        const vek_test::ProgramRun whole = home.run(script, "/dev/null", env);
        EXPECT_EQ(whole.status, 0);
        EXPECT_EQ(whole.err, "");
        EXPECT_EQ(allNames(reports), (std::vector<std::string>{"fecundity-female.xml", "mortality-female.xml"}));
        EXPECT_EQ(allNames(exports), (std::vector<std::string>{c.fecundityExport, "bootstrap-Qx-female.csv.gz",
                                                              "fecundity-female.csv", "mortality-female.csv"}));
    }
}

// A report or export whose folder is no folder: the one line names the file
// that could not be made and the system's reason, and the command fails.
TEST(OutputFiles, AReportOrExportThatCannotBeMadeIsNamed)
{
    vek_test::LeopardHome home;
    ASSERT_TRUE(home.ready()) << home.why();
    const std::string plain = home.file("plain");
    writeFile(plain, "mine");
    const std::string reports = home.file("vek/projects/leopard/reports");
    const std::string exports = home.file("vek/projects/leopard/export");
    fs::create_directories(reports);
    fs::create_directories(exports);
    const struct {
        const char* label;
        const char* command;
        std::string reportPath;
        std::string exportPath;
        std::string err;
    } cases[] = {
        {"report", "compute census", plain + "/reports", exports,
         "ERROR: Cannot create report file \"" + plain + "/reports/census-all.xml\": Not a directory\n"},
        {"export", "compute census", reports, plain + "/export",
         "ERROR: cannot write \"" + plain + "/export/census-all.csv\": Not a directory\n"},
        {"field export", "export fields", reports, plain + "/export",
         "ERROR: cannot write \"" + plain + "/export/animal_data.csv\": Not a directory\n"},
        {"pedigree export", "export pedigree", reports, plain + "/export",
         "ERROR: cannot write \"" + plain + "/export/pedigree.csv\": Not a directory\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const vek_test::ProgramRun run = home.run("set project \"REPORT_PATH\" \"" + c.reportPath +
                                                  "\"\nset project \"EXPORT_PATH\" \"" + c.exportPath +
                                                  "\"\n" + c.command + "\n");
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(readFile(plain), "mine");
    }
}

// ~/tmp a file: no sample file can be made. The report is written without
// its limits, no bootstrap export is made, and the command fails after the
// one line that says why, as any command that could not write a file.
TEST(OutputFiles, ABootstrapWithoutASampleFileWritesItsReportAndFails)
{
    vek_test::LeopardHome home;
    ASSERT_TRUE(home.ready()) << home.why();
    const std::string reports = home.file("vek/projects/leopard/reports");
    const std::string exports = home.file("vek/projects/leopard/export");
    const std::string tmp = home.file("tmp");
    fs::remove_all(tmp);
    writeFile(tmp, "mine");
    const struct {
        const char* command;
        std::optional<std::string> bootBirth;  // MX_BOOT_BIRTH
        const char* report;
    } cases[] = {
        {"compute fecundity", std::nullopt, "fecundity-female.xml"},
        {"compute fecundity", std::string(""), "fecundity-female.xml"},
        {"compute mortality", std::nullopt, "mortality-female.xml"},
    };
    for (const auto& c : cases) {
        const std::string label = std::string(c.command) + (c.bootBirth ? " (births)" : "");
        for (const std::string& folder : {reports, exports}) {
            fs::remove_all(folder);
            fs::create_directories(folder);
        }
        const vek_test::ProgramRun run =
            home.run(home.outputFolders() + "set sex female\nset resamples 20\n" + c.command + "\n", "/dev/null",
                     {{"MX_BOOT_BIRTH", c.bootBirth}});
        EXPECT_EQ(run.status, 1) << label;
        const std::string head = "ERROR: Could not create temporary file \"" + tmp + "/vekengine-results-";
        const std::string tail = "-XXXXXX.resample\": Not a directory\n";
        EXPECT_TRUE(run.err.rfind(head, 0) == 0 && run.err.ends_with(tail) && run.err.find('\n') == run.err.size() - 1)
            << label << ": " << run.err;
        EXPECT_EQ(allNames(reports), std::vector<std::string>{c.report}) << label;
        std::size_t limits = 0;
        for (const auto& element : vek_test::parseXml(readFile(reports + "/" + c.report)))
            if (element.name == "LOWER_PERCENTILE" || element.name == "UPPER_PERCENTILE") {
                ++limits;
                EXPECT_EQ(element.text.find_first_of("0123456789"), std::string::npos)
                    << label << ": a limit of nothing, " << element.text;
            }
        EXPECT_GT(limits, 0U) << label;
        for (const std::string& name : allNames(exports))
            EXPECT_NE(name.rfind("bootstrap-", 0), 0U) << label << ": " << name;
        EXPECT_EQ(readFile(tmp), "mine") << label;
    }
}

// Every writer sweeps the dead writers' parts in its folder, a census
// report's and a project save's alike, and takes only a regular file of the
// exact form a writer writes: a counter with a leading zero, which no
// writer writes, and a folder, link or pipe of a part's exact name stay.
TEST(OutputFiles, AWriteRemovesOnlyTheDeadWritersPartsBesideIt)
{
    vek_test::LeopardHome home;
    ASSERT_TRUE(home.ready()) << home.why();
    const std::string folders = home.outputFolders();
    const std::string reports = home.file("vek/projects/leopard/reports");
    const std::string project = home.file("vek/projects/leopard");
    writeFile(home.file("elsewhere"), "what a link leads to");
    enum Kind { file, folder, link, pipe };
    const struct {
        const char* label;
        std::string path;
        Kind kind;
        bool kept;
    } cases[] = {
        {"a dead writer's part of a report", reports + "/.census-all.xml.99999.0.part", file, false},
        {"a dead writer's part of the project", project + "/.leopard.project.99999.12.part", file, false},
        {"a report's counter with a leading zero", reports + "/.census-all.xml.123.01.part", file, true},
        {"the project's counter with leading zeros", project + "/.leopard.project.99999.007.part", file, true},
        {"a folder of a part's name", reports + "/.census-all.xml.99999.1.part", folder, true},
        {"a link of a part's name", project + "/.leopard.project.99999.2.part", link, true},
        {"a pipe of a part's name", reports + "/.census-all.xml.99999.3.part", pipe, true},
    };
    for (const auto& c : cases) {
        switch (c.kind) {
        case file:
            writeFile(c.path, c.label);
            break;
        case folder:
            fs::create_directory(c.path);
            writeFile(c.path + "/notes.txt", c.label);
            break;
        case link:
            fs::create_symlink(home.file("elsewhere"), c.path);
            break;
        case pipe:
            ASSERT_EQ(mkfifo(c.path.c_str(), 0600), 0) << c.label;
            break;
        }
    }

    const vek_test::ProgramRun run = home.run(folders + "compute census\nsave project\n");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_TRUE(fs::exists(reports + "/census-all.xml"));
    for (const auto& c : cases) {
        EXPECT_EQ(fs::exists(fs::symlink_status(c.path)), c.kept) << c.label;
        if (c.kept && c.kind == file) {
            EXPECT_EQ(readFile(c.path), c.label);
        }
        if (c.kind == folder) {
            EXPECT_EQ(readFile(c.path + "/notes.txt"), c.label);
        }
    }
    EXPECT_EQ(readFile(home.file("elsewhere")), "what a link leads to");
}

// Every kind of writer writes its part through the descriptor the part was
// made with, never opening it by its name again. Root that may not pass by
// file modes (as `setpriv --bounding-set -dac_override,-dac_read_search`
// leaves it) runs on a user's files, user 4800's of group 4801, 0644 as the
// user's own run left them: their parts have that owner and those bits, so
// their names refuse root. Then, under umask 0277 as well, it makes the
// reports, exports, indexes and the bootstrap's sample file anew, each
// part made 0400. Every file is written, keeping its owner and bits or
// getting 0400, and the run ends well without a word.
TEST(OutputFiles, EveryWriterWritesThroughTheDescriptorOfItsPart)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "the files must be another user's, and root must give up its rights";
    vek_test::LeopardHome home;
    ASSERT_TRUE(home.ready()) << home.why();
    const std::string project = "vek/projects/leopard/";
    const struct {
        const char* label;
        std::string file;
        bool made;  // made anew in the second run (removed before it)
    } writers[] = {
        {"settings", "Library/Application Support/vek/config.xml", false},
        {"project", project + "leopard.project", false},
        {"biology", project + "leopard.biology", false},
        {"view", project + "views/default.view", false},
        {"report", project + "reports/mortality-female.xml", true},
        {"export", project + "export/mortality-female.csv", true},
        {"gzip twin", project + "export/bootstrap-Qx-female.csv.gz", true},
        {"report index", project + "reports.xml", true},
        {"projects index", "vek/projects/projects.xml", false},
    };
    // Every writer once; the note makes the settings change each time.
    const auto commands = [&](const std::string& note) {
        return home.outputFolders() +
               "set sex female\nset resamples 10\ncompute mortality\nsave view \"default\"\nsave project\n"
               "save biology\nset configuration \"NOTE\" \"" + note + "\"\n";
    };
    const auto runWithout = [&](const std::string& note, mode_t umask) {
        vek_test::writeFile(home.file("vek/scripts/writers.vek"), "load studbook\n" + commands(note));
        return vek_test::runProgramPrepared(home.path(), {"-s", "writers.vek"}, [umask] {
            ::umask(umask);
            return vek_test::dropOverride().empty();
        });
    };
    ASSERT_EQ(home.run(commands("first")).err, "");

    // A user's files, rewritten.
    std::vector<ino_t> earlier;
    for (const auto& writer : writers) {
        const std::string file = home.file(writer.file);
        struct stat info {};
        ASSERT_EQ(::stat(file.c_str(), &info), 0) << writer.label;
        earlier.push_back(info.st_ino);
        ASSERT_EQ(::chown(file.c_str(), 4800, 4801), 0) << writer.label;
        ASSERT_EQ(::chmod(file.c_str(), 0644), 0) << writer.label;
    }
    const auto again = runWithout("again", 022);
    if (!again)
        GTEST_SKIP() << "root cannot give up its rights over file modes here";
    EXPECT_EQ(again->status, 0);
    EXPECT_EQ(again->err, "");
    for (std::size_t i = 0; i < std::size(writers); ++i) {
        SCOPED_TRACE(writers[i].label);
        struct stat info {};
        ASSERT_EQ(::stat(home.file(writers[i].file).c_str(), &info), 0);
        EXPECT_NE(info.st_ino, earlier[i]) << "written anew";
        EXPECT_EQ(info.st_uid, 4800u);
        EXPECT_EQ(info.st_gid, 4801u);
        EXPECT_EQ(info.st_mode & 07777, 0644u) << std::oct << (info.st_mode & 07777);
    }
    EXPECT_NE(readFile(home.file(writers[0].file)).find(">again</NOTE>"), std::string::npos);

    // New files under a umask that takes the owner's write bit.
    for (const auto& writer : writers)
        if (writer.made)
            fs::remove(home.file(writer.file));
    const auto made = runWithout("made", 0277);
    ASSERT_TRUE(made);
    EXPECT_EQ(made->status, 0);
    EXPECT_EQ(made->err, "");
    for (const auto& writer : writers) {
        SCOPED_TRACE(writer.label);
        struct stat info {};
        ASSERT_EQ(::stat(home.file(writer.file).c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, writer.made ? 0400u : 0644u) << std::oct << (info.st_mode & 07777);
    }
    for (const char* folder : {"reports", "export"})
        for (const auto& entry : fs::directory_iterator(home.file(project + folder)))
            EXPECT_NE(entry.path().extension(), ".part") << entry.path();
    EXPECT_EQ(allNames(home.file("tmp")), std::vector<std::string>{}) << "the sample file goes";
}

// Exports whose names are links to files elsewhere are written through the
// links, the compressed bootstrap values as the plain table: each link
// stays, and the file it leads to holds the new export.
TEST(OutputFiles, AnExportBehindALinkIsWrittenThroughIt)
{
    vek_test::LeopardHome home;
    ASSERT_TRUE(home.ready()) << home.why();
    const std::string commands = home.outputFolders() + "set sex female\nset resamples 10\ncompute mortality\n";
    ASSERT_EQ(home.run(commands).err, "");
    const std::string exports = home.file("vek/projects/leopard/export");
    const std::string kept = home.file("kept");
    fs::create_directories(kept);
    const char* const names[] = {"mortality-female.csv", "bootstrap-Qx-female.csv.gz"};
    for (const char* name : names) {
        const std::string file = exports + "/" + name;
        fs::remove(file);
        writeFile(kept + "/" + name, "earlier");
        fs::create_symlink(kept + "/" + name, file);
    }
    const auto again = home.run(commands);
    EXPECT_EQ(again.status, 0);
    EXPECT_EQ(again.err, "");
    for (const char* name : names) {
        SCOPED_TRACE(name);
        const std::string file = exports + "/" + name;
        EXPECT_TRUE(fs::is_symlink(file));
        EXPECT_NE(readFile(kept + "/" + name), "earlier");
    }
    EXPECT_EQ(readFile(kept + "/bootstrap-Qx-female.csv.gz").substr(0, 2), "\x1f\x8b") << "a gzip file";
    EXPECT_EQ(allNames(kept), (std::vector<std::string>{"bootstrap-Qx-female.csv.gz", "mortality-female.csv"}));
}

} // namespace
