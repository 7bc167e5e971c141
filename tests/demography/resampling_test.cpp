// The bootstrap template on sample files written record by record: the
// summary of one class, the export and its compression, the sample file's
// folder, name and lock, a sample file that cannot be made, and one that cannot
// be written or read back whole. The gzip
// stand-in is checked here too, since the export is its only user.
#include "demography/resampling.h"

#include "platform/compress/gzip.h"
#include "support/console_checks.h"
#include "support/file_size_limit.h"
#include "support/folder_state.h"
#include "support/held_locks.h"
#include "support/ordinary_user.h"
#include "support/test_home.h"

#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// The text that `file` + ".gz" decompresses to (the twin is kept).
std::string gunzip(const std::string& file)
{
    fs::copy_file(file + ".gz", file + ".copy.gz", fs::copy_options::overwrite_existing);
    jx_lib::Gzip gzip;
    gzip.setFileName(file + ".copy");
    EXPECT_TRUE(gzip.decompressFile());
    const std::string text = vek_test::readFile(file + ".copy");
    fs::remove(file + ".copy");
    return text;
}

// Values i / 1000 for i = 0 .. 998 in class 0, written in the order
// 7i mod 999 so the summary must sort, with a class-1 record after every
// hundredth value, then 5 stray bytes.
void writeSample(jx_lib::Resampling<int>& sampler)
{
    ASSERT_TRUE(sampler.fileOpen());
    for (int i = 0; i < 999; ++i) {
        ASSERT_TRUE(sampler.writeRecord(0, ((7 * i) % 999) / 1000.0));
        if (i % 100 == 0) {
            ASSERT_TRUE(sampler.writeRecord(1, 5.0));
        }
    }
    sampler.sampleStream.write("12345", 5);
    ASSERT_TRUE(sampler.fileClose());
}

TEST(Resampling, SummaryOfOneClass)
{
    jx_lib::Resampling<int> sampler;
    writeSample(sampler);
    EXPECT_EQ(fs::file_size(sampler.getFileName()), (999 + 10) * 16 + 5);
    sampler.setSignificance(0.05);
    sampler.reset();
    sampler.classId = 0;
    ASSERT_TRUE(sampler.readResamplingFile());
    EXPECT_EQ(sampler.getSampleSize(), 999u);
    ASSERT_TRUE(sampler.analyse());
    EXPECT_NEAR(sampler.results.mean, 0.499, 1e-12);
    EXPECT_NEAR(sampler.results.median, 0.499, 1e-12);
    EXPECT_NEAR(sampler.results.lower, 0.024, 1e-12);
    EXPECT_NEAR(sampler.results.upper, 0.974, 1e-12);
    // The variance of 0, 1/1000, ..., 998/1000 is (n(n+1)/12) / 1000^2 for n = 999.
    EXPECT_NEAR(sampler.results.variance, 999.0 * 1000.0 / 12.0 / 1e6, 1e-12);
    EXPECT_NEAR(sampler.results.standardError, std::sqrt(sampler.results.variance / 999), 1e-12);
    EXPECT_NEAR(sampler.results.cv, std::sqrt(sampler.results.variance) / 0.499, 1e-12);
}

// Classes too small to summarise give zeros.
TEST(Resampling, AbsentOrSingleClassGivesZeros)
{
    jx_lib::Resampling<int> sampler;
    writeSample(sampler);
    for (std::uint16_t id : {std::uint16_t{2}, std::uint16_t{65535}}) {
        sampler.reset();
        sampler.classId = id;
        ASSERT_TRUE(sampler.readResamplingFile());
        EXPECT_EQ(sampler.getSampleSize(), 0u);
        ASSERT_TRUE(sampler.analyse());
        const jx_lib::resampling_result& r = sampler.results;
        EXPECT_EQ(r.mean, 0);
        EXPECT_EQ(r.median, 0);
        EXPECT_EQ(r.standardError, 0);
        EXPECT_EQ(r.variance, 0);
        EXPECT_EQ(r.cv, 0);
        EXPECT_EQ(r.lower, 0);
        EXPECT_EQ(r.upper, 0);
    }
    jx_lib::Resampling<int> single;
    ASSERT_TRUE(single.fileOpen());
    ASSERT_TRUE(single.writeRecord(3, 0.5));
    ASSERT_TRUE(single.fileClose());
    single.classId = 3;
    ASSERT_TRUE(single.readResamplingFile());
    ASSERT_TRUE(single.analyse());
    EXPECT_EQ(single.results.mean, 0);
    EXPECT_EQ(single.results.upper, 0);
}

TEST(Resampling, ExportDecompressesToTheRecordsInFileOrder)
{
    vek_test::TempDir dir;
    jx_lib::Resampling<int> sampler;
    ASSERT_TRUE(sampler.fileOpen());
    ASSERT_TRUE(sampler.writeRecord(0, 0.25));
    ASSERT_TRUE(sampler.writeRecord(1, std::nan("")));
    ASSERT_TRUE(sampler.writeRecord(0, 1.0 / 3.0));
    sampler.sampleStream.write("abc", 3);
    ASSERT_TRUE(sampler.fileClose());
    const std::string file = dir.file("bootstrap-Qx-all.csv");
    ASSERT_TRUE(sampler.exportToR(file, "###\n# Studbook: lions\n###\n"));
    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(gunzip(file), "###\n# Studbook: lions\n###\n"
                            "\"ID\"\t\"VALUE\"\n"
                            "0\t0.2500\n"
                            "1\tNaN\n"
                            "0\t0.3333\n");

    jx_lib::Resampling<int> empty;
    ASSERT_TRUE(empty.fileOpen());
    ASSERT_TRUE(empty.fileClose());
    ASSERT_TRUE(empty.exportToR(dir.file("empty.csv"), "# c\n"));
    EXPECT_EQ(gunzip(dir.file("empty.csv")), "# c\n\"ID\"\t\"VALUE\"\n");
}

// The text is compressed as it is made, never written under its own name,
// where another run of the same bootstrap could compress and remove it
// meanwhile: a file of that name (here the user's decompressed copy of an
// earlier export) is neither read nor replaced nor removed.
TEST(Resampling, TheExportWritesOnlyItsCompressedFile)
{
    vek_test::TempDir dir;
    const std::string file = dir.file("bootstrap-Qx-all.csv");
    vek_test::writeFile(file, "the user's copy\n");
    jx_lib::Resampling<int> sampler;
    ASSERT_TRUE(sampler.fileOpen());
    ASSERT_TRUE(sampler.writeRecord(0, 0.5));
    ASSERT_TRUE(sampler.fileClose());
    ASSERT_TRUE(sampler.exportToR(file, "# c\n"));
    EXPECT_EQ(vek_test::readFile(file), "the user's copy\n");
    EXPECT_EQ(gunzip(file), "# c\n\"ID\"\t\"VALUE\"\n0\t0.5000\n");
}

// Every compression that fails says why in one line, names the file and
// leaves no compressed file, whole or cut.
TEST(Gzip, EveryFailureSaysWhyInOneLine)
{
    vek_test::TempDir dir;
    const std::string missingFolder = dir.file("no-such-folder");
    fs::create_directory(dir.file("a-folder"));
    const struct {
        const char* label;
        std::function<bool()> compress;
        std::string line;
        std::string twin;  // the compressed file that must not be there
    } cases[] = {
        {"a text that is not there",
         [&] {
             jx_lib::Gzip gzip;
             gzip.setFileName(dir.file("missing.txt"));
             return gzip.compressFile();
         },
         "cannot read \"" + dir.file("missing.txt") + "\": No such file or directory", dir.file("missing.txt.gz")},
        {"a folder in the place of the text",
         [&] {
             jx_lib::Gzip gzip;
             gzip.setFileName(dir.file("a-folder"));
             return gzip.compressFile();
         },
         "cannot read \"" + dir.file("a-folder") + "\": Is a directory", dir.file("a-folder.gz")},
        {"a writer into a folder that is not there",
         [&] {
             jx_lib::GzipWriter writer(missingFolder + "/x.gz", "wb6");
             EXPECT_FALSE(writer.write("text"));
             return writer.commit();
         },
         "cannot write \"" + missingFolder + "/x.gz\": No such file or directory", missingFolder + "/x.gz"},
        {"a bootstrap export into a folder that is not there",
         [&] {
             jx_lib::Resampling<int> sampler;
             EXPECT_TRUE(sampler.fileOpen());
             EXPECT_TRUE(sampler.writeRecord(0, 0.5));
             EXPECT_TRUE(sampler.fileClose());
             return sampler.exportToR(missingFolder + "/bootstrap-Qx-all.csv", "# c\n");
         },
         "cannot write \"" + missingFolder + "/bootstrap-Qx-all.csv.gz\": No such file or directory",
         missingFolder + "/bootstrap-Qx-all.csv.gz"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        vek_test::expectRefusal(c.compress, "ERROR: " + c.line + "\n");
        EXPECT_FALSE(fs::exists(c.twin));
        EXPECT_EQ(vek_test::folderNames(dir.path()), "a-folder") << "no part file left";
    }
}

// Each object makes its own file below ~/tmp, made when missing, and
// removes it when it goes; one that never made a file removes nothing.
TEST(Resampling, SampleFilesAreUniqueAndRemoved)
{
    const fs::path tmp = vek_test::homeDir() / "tmp";
    fs::remove_all(tmp);
    std::string first, second;
    {
        jx_lib::Resampling<int> a, b, idle;
        ASSERT_TRUE(a.fileOpen());
        ASSERT_TRUE(b.fileOpen());
        first = a.getFileName();
        second = b.getFileName();
        EXPECT_NE(first, second);
        EXPECT_EQ(fs::path(first).parent_path(), tmp);
        EXPECT_EQ(fs::path(first).extension(), ".resample");
        EXPECT_TRUE(fs::path(first).filename().string().starts_with("vekengine-results-" + std::to_string(getpid()) +
                                                                     "-"))
            << first;
        // Held as a live run's, on a descriptor NFS would lock too.
        EXPECT_EQ(vek_test::exclusiveLocksOn(first), "writable");
        EXPECT_TRUE(fs::exists(first));
        EXPECT_TRUE(fs::exists(second));
    }
    EXPECT_FALSE(fs::exists(first));
    EXPECT_FALSE(fs::exists(second));
    EXPECT_TRUE(fs::is_empty(tmp));
}

// ~/tmp is a file: the line on the error stream whatever the verbose flag,
// nothing to read and no export.
TEST(Resampling, SampleFileThatCannotBeMade)
{
    const fs::path tmp = vek_test::homeDir() / "tmp";
    fs::remove_all(tmp);
    vek_test::writeFile(tmp.string(), "not a folder");
    vek_test::TempDir dir;
    for (bool verbose : {true, false}) {
        vek_test::VerboseGuard guard(verbose);
        jx_lib::Resampling<int> sampler;
        bool opened = true;
        const vek_test::Captured got = vek_test::capture([&] { opened = sampler.fileOpen(); });
        EXPECT_FALSE(opened);
        const std::string wanted = "vekengine-results-" + std::to_string(getpid()) + "-XXXXXX.resample";
        EXPECT_EQ(got.err,
                  "ERROR: Could not create temporary file \"" + (tmp / wanted).string() + "\": Not a directory\n");
        EXPECT_EQ(got.out, "");
        EXPECT_FALSE(sampler.writeRecord(0, 1.0));
        sampler.classId = 0;
        EXPECT_FALSE(sampler.readResamplingFile());
        EXPECT_FALSE(sampler.exportToR(dir.file("x.csv"), ""));
        EXPECT_FALSE(fs::exists(dir.file("x.csv")));
        EXPECT_FALSE(fs::exists(dir.file("x.csv.gz")));
    }
    fs::remove(tmp);
}

// A disk too small for the samples: the write that fails stops the writer,
// fileClose says so once, and what did fit is not passed off as the sample.
TEST(Resampling, SamplesThatCannotAllBeWrittenAreSaid)
{
    jx_lib::Resampling<int> sampler;
    ASSERT_TRUE(sampler.fileOpen());
    int written = 0;
    bool closed = true;
    vek_test::Captured got;
    {
        const vek_test::FileSizeLimit limit(4096);  // 256 records
        got = vek_test::capture([&] {
            while (written < 10000 && sampler.writeRecord(0, 0.5))
                ++written;
            closed = sampler.fileClose();
        });
    }
    EXPECT_LT(written, 10000);
    EXPECT_FALSE(sampler.writeRecord(0, 0.5));
    EXPECT_FALSE(closed);
    EXPECT_EQ(got.err, "ERROR: cannot write \"" + sampler.getFileName() +
                           "\": not every bootstrap sample could be written; the disk may be full\n");
    EXPECT_EQ(got.out, "");
}

// A sample file that gives back other than every record written is said,
// collects nothing usable and exports nothing; a trailing piece shorter than
// a record is no record.
TEST(Resampling, ReadingBackNeedsEveryRecordWritten)
{
    const struct {
        const char* label;
        std::uintmax_t size;  // bytes the file of 20 records is cut to, or grown to with zeros
        const char* err;      // the line after the file name; "" for none
    } cases[] = {
        {"whole", 20 * 16, ""},
        {"a piece more", 20 * 16 + 5, ""},
        {"cut between records", 5 * 16, "5 of 20 records"},
        {"cut inside a record", 5 * 16 + 9, "5 of 20 records"},
        {"empty", 0, "0 of 20 records"},
        {"a record more", 21 * 16, "21 of 20 records"},
    };
    vek_test::TempDir dir;
    const std::string file = dir.file("bootstrap-Qx-all.csv");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        jx_lib::Resampling<int> sampler;
        ASSERT_TRUE(sampler.fileOpen());
        for (int i = 0; i < 20; ++i)
            ASSERT_TRUE(sampler.writeRecord(0, i / 20.0));
        ASSERT_TRUE(sampler.fileClose());
        fs::resize_file(sampler.getFileName(), c.size);
        const std::string line = *c.err == '\0' ? std::string()
                                                : "ERROR: cannot read the bootstrap's samples back from \"" +
                                                      sampler.getFileName() + "\": " + c.err + "\n";
        sampler.classId = 0;
        bool read = false;
        vek_test::Captured got = vek_test::capture([&] { read = sampler.readResamplingFile(); });
        EXPECT_EQ(read, line.empty());
        EXPECT_EQ(got.err, line);
        bool exported = false;
        got = vek_test::capture([&] { exported = sampler.exportToR(file, "# c\n"); });
        EXPECT_EQ(exported, line.empty());
        EXPECT_EQ(got.err, line);
        EXPECT_FALSE(fs::exists(file));
        EXPECT_EQ(fs::exists(file + ".gz"), line.empty());
        fs::remove(file + ".gz");
    }
}

// The twin is the name plus ".gz", with the header time 0, the text file
// goes, and the same text compresses to the same bytes; a missing text
// file is refused and leaves no twin.
TEST(Gzip, CompressesReproduciblyAndRemovesTheText)
{
    vek_test::TempDir dir;
    std::string twins[2];
    for (int run = 0; run < 2; ++run) {
        const std::string file = dir.file("run" + std::to_string(run) + ".txt");
        vek_test::writeFile(file, std::string(5000, 'a') + "tail\n");
        jx_lib::Gzip gzip;
        std::string name = file;
        gzip.setFileName(name);
        gzip.mode = "wb6";
        ASSERT_TRUE(gzip.compressFile());
        EXPECT_FALSE(fs::exists(file));
        twins[run] = vek_test::readFile(file + ".gz");
        ASSERT_GE(twins[run].size(), 10u);
        EXPECT_EQ(twins[run].substr(0, 2), "\x1f\x8b");
        EXPECT_EQ(twins[run].substr(4, 4), std::string(4, '\0'));
        ASSERT_TRUE(gzip.decompressFile());
        EXPECT_EQ(vek_test::readFile(file), std::string(5000, 'a') + "tail\n");
        EXPECT_FALSE(fs::exists(file + ".gz"));
    }
    EXPECT_EQ(twins[0], twins[1]);

    jx_lib::Gzip missing;
    missing.setFileName(dir.file("missing.txt"));
    bool compressed = true;
    const auto said = vek_test::capture([&] { compressed = missing.compressFile(); });
    EXPECT_FALSE(compressed);
    EXPECT_NE(said.err, "");
    EXPECT_FALSE(fs::exists(dir.file("missing.txt.gz")));
    EXPECT_FALSE(missing.decompressFile());
}

// A twin the disk has no room for is not made: one line, the earlier twin
// and the text file stay, no part file is left, and the export fails.
TEST(Gzip, ATwinTooLargeForTheDiskKeepsTheEarlierOne)
{
    vek_test::VerboseGuard guard(true);
    vek_test::TempDir dir;
    const std::string file = dir.file("bootstrap-Qx-all.csv");
    // Bytes of a linear congruential sequence: gzip cannot shrink them.
    std::string noise;
    std::uint32_t x = 1;
    for (int i = 0; i < 20000; ++i) {
        x = x * 1664525u + 1013904223u;
        noise.push_back(static_cast<char>(x >> 24));
    }
    vek_test::writeFile(file, noise);
    vek_test::writeFile(file + ".gz", "earlier twin");
    jx_lib::Gzip gzip;
    gzip.setFileName(file);
    gzip.mode = "wb6";
    bool compressed = true;
    vek_test::Captured got;
    {
        vek_test::FileSizeLimit limit(4096);
        got = vek_test::capture([&] { compressed = gzip.compressFile(); });
    }
    EXPECT_FALSE(compressed);
    EXPECT_EQ(got.err, "ERROR: cannot write \"" + file + ".gz\": File too large\n");
    EXPECT_EQ(vek_test::readFile(file + ".gz"), "earlier twin");
    EXPECT_EQ(vek_test::readFile(file), noise);
    EXPECT_EQ(vek_test::folderNames(dir.path()), "bootstrap-Qx-all.csv bootstrap-Qx-all.csv.gz");
}

// A twin whose name is a link, or a chain of links, that the disk has no
// room for is not made where they lead either: one line naming the twin
// as its writer was given it, the links stay, the file they lead to keeps
// its earlier bytes, the text stays and no part is left in any folder.
TEST(Gzip, ATwinBehindLinksTooLargeForTheDiskKeepsWhatTheyLeadTo)
{
    vek_test::VerboseGuard guard(true);
    std::string noise;
    std::uint32_t x = 1;
    for (int i = 0; i < 20000; ++i) {
        x = x * 1664525u + 1013904223u;
        noise.push_back(static_cast<char>(x >> 24));
    }
    const struct {
        const char* label;
        std::vector<std::pair<std::string, std::string>> links;  // name and what it holds, in the test's folder
        const char* end;                                          // the file they lead to
    } cases[] = {
        {"a relative link", {{"export/bootstrap-Qx-all.csv.gz", "../kept/Qx.csv.gz"}}, "kept/Qx.csv.gz"},
        {"a chain of links",
         {{"export/bootstrap-Qx-all.csv.gz", "../kept/link.gz"}, {"kept/link.gz", "deep/Qx.csv.gz"}},
         "kept/deep/Qx.csv.gz"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        vek_test::TempDir dir;
        fs::create_directories(dir.file("export"));
        fs::create_directories(dir.file("kept/deep"));
        for (const auto& [name, to] : c.links)
            fs::create_symlink(to, dir.file(name));
        vek_test::writeFile(dir.file(c.end), "earlier twin");
        const std::string file = dir.file("export/bootstrap-Qx-all.csv");
        vek_test::writeFile(file, noise);
        jx_lib::Gzip gzip;
        gzip.setFileName(file);
        gzip.mode = "wb6";
        bool compressed = true;
        vek_test::Captured got;
        {
            vek_test::FileSizeLimit limit(4096);
            got = vek_test::capture([&] { compressed = gzip.compressFile(); });
        }
        EXPECT_FALSE(compressed);
        EXPECT_EQ(got.err, "ERROR: cannot write \"" + file + ".gz\": File too large\n");
        EXPECT_EQ(vek_test::readFile(dir.file(c.end)), "earlier twin");
        EXPECT_EQ(vek_test::readFile(file), noise);
        for (const auto& [name, to] : c.links)
            EXPECT_EQ(fs::read_symlink(dir.file(name)).string(), to) << name;
        for (const auto& entry : fs::recursive_directory_iterator(dir.path()))
            EXPECT_NE(entry.path().extension(), ".part") << entry.path();
    }
}

// Each writer of a compressed file, the bootstrap's export and the twin of
// a text, as the sample file before them, writes through the descriptor its
// file was made with and never opens a part by its name again: a umask that
// takes the owner's write bit lets no one write a new file by name, and root
// that may not pass by file modes may not write by name a twin's part given
// another user's owner and bits (user 4800's, of group 4801). Each is
// written whole all the same, keeping the owner and bits of the twin it
// replaces, and no part stays.
TEST(Resampling, EveryFileIsWrittenThroughTheDescriptorItWasMadeWith)
{
    const std::string text = "# c\n\"ID\"\t\"VALUE\"\n0\t0.5000\n";
    const struct {
        const char* label;
        std::function<bool(const vek_test::TempDir& dir, const std::string& file)> write;
    } writers[] = {
        {"the bootstrap's samples and export",
         [](const vek_test::TempDir& dir, const std::string& file) {
             jx_lib::Resampling<int> sampler;
             sampler.setFileName(dir.file("tmp"), "results", "resample");
             sampler.classId = 0;
             return sampler.fileOpen() && sampler.writeRecord(0, 0.5) && sampler.fileClose() &&
                    sampler.readResamplingFile() && sampler.exportToR(file, "# c\n");
         }},
        {"a text compressed to its twin",
         [&text](const vek_test::TempDir&, const std::string& file) {
             vek_test::writeFile(file, text);
             jx_lib::Gzip gzip;
             gzip.setFileName(file);
             gzip.mode = "wb6";
             return gzip.compressFile();
         }},
    };
    const struct {
        const char* label;
        int mode;       // of user 4800's twin there before; -1 for none
        mode_t written; // the twin's mode after
        std::function<vek_test::UserCheck(const std::function<std::string()>&)> as;
    } denials[] = {
        {"a user under umask 0277, a new twin", -1, 0400, vek_test::asOrdinaryUserUnder(0277)},
        {"root that may not pass by modes, over a user's private twin", 0600, 0600, vek_test::asRootWithoutOverride},
    };
    for (const auto& denial : denials) {
        for (const auto& writer : writers) {
            SCOPED_TRACE(std::string(writer.label) + ", " + denial.label);
            if (denial.mode >= 0 && ::geteuid() != 0)
                continue;  // the twin must be another user's
            vek_test::TempDir dir;
            const vek_test::OpenToOthers reach(dir.path());
            ASSERT_EQ(::chmod(dir.path().c_str(), 0777), 0);
            fs::create_directory(dir.file("tmp"));
            ASSERT_EQ(::chmod(dir.file("tmp").c_str(), 0777), 0);
            const std::string file = dir.file("bootstrap-Qx-all.csv");
            if (denial.mode >= 0) {
                vek_test::writeFile(file + ".gz", "earlier twin");
                ASSERT_EQ(::chown((file + ".gz").c_str(), 4800, 4801), 0);
                ASSERT_EQ(::chmod((file + ".gz").c_str(), static_cast<mode_t>(denial.mode)), 0);
            }
            const vek_test::UserCheck checked = denial.as([&] {
                bool written = false;
                const auto out = vek_test::capture([&] { written = writer.write(dir, file); });
                return std::string(written ? "written" : "not written") + "\n" + out.err;
            });
            if (!checked.ran)
                GTEST_SKIP() << checked.why;
            EXPECT_EQ(checked.answer, "written\n");
            EXPECT_EQ(gunzip(file), text);
            struct stat info {};
            ASSERT_EQ(::stat((file + ".gz").c_str(), &info), 0);
            EXPECT_EQ(info.st_mode & 07777, denial.written) << std::oct << (info.st_mode & 07777);
            if (denial.mode >= 0) {
                EXPECT_EQ(info.st_uid, 4800u);
                EXPECT_EQ(info.st_gid, 4801u);
            }
            EXPECT_EQ(vek_test::folderNames(dir.path()), "bootstrap-Qx-all.csv.gz tmp") << "no part stays";
            EXPECT_EQ(vek_test::folderNames(dir.file("tmp")), "") << "the sample file goes";
        }
    }
}

// A twin whose name is a link to a file elsewhere is written through the
// link, as every other export is: the link stays and the file it leads to
// holds the new bytes, whether the bootstrap's export writes it or a text
// is compressed to it.
TEST(Gzip, ATwinBehindALinkIsWrittenThroughIt)
{
    const std::string text = "# c\n\"ID\"\t\"VALUE\"\n0\t0.5000\n";
    const struct {
        const char* label;
        std::function<bool(const std::string& file)> write;
    } writers[] = {
        {"the bootstrap's export",
         [](const std::string& file) {
             jx_lib::Resampling<int> sampler;
             return sampler.fileOpen() && sampler.writeRecord(0, 0.5) && sampler.fileClose() &&
                    sampler.exportToR(file, "# c\n");
         }},
        {"a text compressed to its twin",
         [&text](const std::string& file) {
             vek_test::writeFile(file, text);
             jx_lib::Gzip gzip;
             gzip.setFileName(file);
             return gzip.compressFile();
         }},
    };
    for (const auto& writer : writers) {
        SCOPED_TRACE(writer.label);
        vek_test::TempDir dir;
        fs::create_directories(dir.file("export"));
        fs::create_directories(dir.file("kept"));
        const std::string kept = dir.file("kept/Qx.csv.gz");
        vek_test::writeFile(kept, "earlier twin");
        const std::string file = dir.file("export/bootstrap-Qx-all.csv");
        fs::create_symlink(kept, file + ".gz");
        bool written = false;
        const auto out = vek_test::capture([&] { written = writer.write(file); });
        EXPECT_TRUE(written);
        EXPECT_EQ(out.err, "");
        EXPECT_TRUE(fs::is_symlink(file + ".gz"));
        EXPECT_EQ(fs::read_symlink(file + ".gz").string(), kept);
        EXPECT_EQ(gunzip(file), text);
        EXPECT_EQ(vek_test::folderNames(dir.file("export")), "bootstrap-Qx-all.csv.gz") << "no part stays";
        EXPECT_EQ(vek_test::folderNames(dir.file("kept")), "Qx.csv.gz") << "no part stays";
    }
}

} // namespace
