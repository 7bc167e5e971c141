// Import names near the longest name the studbooks folder takes, through the
// program: a name whose studbook, lock file, or the journal SQLite keeps
// beside the studbook would not fit is refused at once, in one line quoting
// that file's name, with nothing made; a name whose files all fit imports, and its
// studbook can be written to afterwards.
#include "engine/engine_support.h"

#include "db/sqlite3.h"
#include "support/folder_state.h"
#include "support/project_files.h"
#include "support/test_home.h"
#include "udf/jx_strings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using vek_test::ProgramRun;
using vek_test::TempDir;

// The longest name the folders of the test's file system take; the cases
// below count their bytes against it.
constexpr long kNameLimit = 255;

// An import name of `bytes` bytes, its SPARKS folder a link to LEOPARD's.
std::string importName(const fs::path& sparks, std::size_t bytes)
{
    const std::string name = "LEOPARD" + std::string(bytes - 7, 'X');
    fs::create_directory_symlink("LEOPARD", sparks / name);
    return name;
}

// The studbook's file name the import makes of an import name.
std::string studbookOf(const std::string& name) { return jx_lib::stringToLower(name) + ".studbook"; }

class ImportLongName : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directories(sparks_);
        fs::copy(fs::path(VEK_SOURCE_DIR) / "tests/data/sparks/LEOPARD", sparks_ / "LEOPARD",
                 fs::copy_options::recursive);
        ASSERT_EQ(vek_test::runProgram(home_.path().string(), {"-h"}).status, 0);
        if (::pathconf(studbooks_.c_str(), _PC_NAME_MAX) != kNameLimit)
            GTEST_SKIP() << "the studbooks folder does not take names of exactly " << kNameLimit << " bytes";
    }

    TempDir home_;
    const fs::path sparks_ = home_.path() / "ISISdosbox/SPARKS";
    const fs::path studbooks_ = home_.path() / "vek/studbooks";
};

// With `.studbook` the name takes 9 bytes more, its lock file
// `.<studbook>.lock` 15 and the journal `<studbook>-journal` 17.
TEST_F(ImportLongName, ANameTooLongForItsFilesIsRefusedAtOnceLeavingNothing)
{
    const struct {
        std::size_t bytes;
        const char* before;  // the file that would not fit: the studbook's name between these two
        const char* after;
    } cases[] = {
        {239, "", "-journal"},  // 256 bytes
        {241, ".", ".lock"},    // 256 bytes
        {250, "", ""},          // the studbook itself, 259 bytes
    };
    for (const auto& c : cases) {
        const std::string name = importName(sparks_, c.bytes);
        const std::string studbook = studbookOf(name);
        const std::string tooLong = c.before + studbook + c.after;
        const fs::path tmp = home_.path() / "tmp";
        const std::string studbooksBefore = vek_test::folderNames(studbooks_);
        const ProgramRun run = vek_test::runScript(home_.path().string(), "import sparks '" + name + "'\n");
        EXPECT_EQ(run.status, 1) << c.bytes;
        // The name is quoted, as it is the name's bytes that are counted.
        EXPECT_EQ(run.err, "ERROR: cannot import SPARKS studbook \"" + name + "\": the name is too long: \"" +
                               tooLong + "\" would have " + std::to_string(tooLong.size()) +
                               " bytes, the folder takes at most " + std::to_string(kNameLimit) + "\n")
            << c.bytes;
        EXPECT_EQ(run.out.find("done"), std::string::npos) << c.bytes << ": " << run.out;
        EXPECT_EQ(vek_test::folderNames(studbooks_), studbooksBefore) << c.bytes;
        EXPECT_TRUE(!fs::exists(tmp) || fs::is_empty(tmp)) << c.bytes << ": " << vek_test::folderNames(tmp);
    }
}

// The longest names whose files all fit: the studbook is made, and a
// command that changes it in place through SQLite (its journal beside it)
// writes to it.
TEST_F(ImportLongName, ANameWhoseFilesFitImportsAndItsStudbookIsWritten)
{
    for (const std::size_t bytes : {230U, 238U}) {
        const std::string name = importName(sparks_, bytes);
        const std::string studbook = studbookOf(name);
        const ProgramRun imported = vek_test::runScript(home_.path().string(), "import sparks '" + name + "'\n");
        ASSERT_EQ(imported.status, 0) << bytes << ": " << imported.err;
        ASSERT_EQ(imported.err, "") << bytes;

        const std::string project = "long" + std::to_string(bytes);
        vek_test::writeProject(
            home_.path().string(), project,
            "<DB_SYSTEM data_type='TEXT' describe='Database system'>SQLITE3</DB_SYSTEM>\n"
            "<STUDBOOK data_type='TEXT' describe='Studbook name'>" + studbook + "</STUDBOOK>\n"
            "<STUDBOOK_FORMAT data_type='TEXT' describe='Studbook format'>SPARKS</STUDBOOK_FORMAT>\n"
            "<STUDBOOK_PATH data_type='TEXT' describe='Studbook path'>" + studbooks_.string() + "</STUDBOOK_PATH>\n");
        vek_test::writeLastProject(home_.path().string(), project);
        const ProgramRun written =
            vek_test::runScript(home_.path().string(), "set gis location 'PRIVCOLL' 4.5 50.25\n");
        EXPECT_EQ(written.status, 0) << bytes;
        EXPECT_EQ(written.err, "") << bytes;

        jx_lib::SQLite3 db;
        db.Host = studbooks_.string();
        ASSERT_TRUE(db.useDatabase(studbook)) << db.ErrorText;
        ASSERT_TRUE(db.query("SELECT longitude, latitude FROM studbook_site WHERE mnemonic = 'PRIVCOLL';"));
        ASSERT_TRUE(db.fetchRow());
        EXPECT_EQ(db.QueryFields.getData(0UL) + " " + db.QueryFields.getData(1UL), "4.5 50.25") << bytes;
        (void)db.finalize();
    }
}

} // namespace
