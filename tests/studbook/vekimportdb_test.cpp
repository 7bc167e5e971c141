// The SPARKS import of the generated studbook kept in tests/data: the tables
// the reader needs, checked against the dBase files and the generator's
// truth file; refusals; failures (damaged MASTER.DBF headers among them) that
// must leave no new studbook behind, nor its temporary file; a cut run's
// leftover; a studbook without user fields; a SPARKS folder that is only
// read, also with table files in lower case; an entry of a table's name
// that is no file; and the lock on a studbook's name.
#include "studbook/vekimportdb.h"

#include "base/vekanimals.h"
#include "base/veknames.h"
#include "base/vekuserdata.h"
#include "db/xbase.h"
#include "studbook/veksparks.h"
#include "studbook/vekspatial.h"
#include "studbook_test_support.h"
#include "support/folder_state.h"
#include "support/open_watch.h"
#include "support/verbose_guard.h"
#include "udf/jx_files.h"
#include "udf/jx_strings.h"
#include "udf/leftovers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace studbook_test;
using vek_test::capture;
using vek_test::Captured;
using vek_test::TempDir;

class ImportTest : public ::testing::Test {
public:
    void SetUp() override
    {
        copyStudbook(dir.path());
        target = studbookDir() / file;
        fs::remove(target);
    }
    void TearDown() override { fs::remove(target); }

    // A fresh importer as the engine sets it up, run with verbose output on.
    bool runImport(Captured& got, bool overwrite = false)
    {
        vek::ImportSPARKS import;
        setUp(import, dir.path(), file);
        import.overwrite = overwrite;
        if (scripts)
            import.scriptPath = scripts->path().string();
        bool ok = false;
        vek_test::VerboseGuard verbose(true);
        got = capture([&] { ok = import.convertSPARKS(); });
        return ok;
    }

    void open(jx_lib::SQLite3& db)
    {
        db.Host.clear();
        ASSERT_TRUE(db.openDatabase(target.string(), false, "")) << db.ErrorText;
    }

    // The setup scripts copied, so a test can break one of them.
    std::string copyScripts()
    {
        scripts = std::make_unique<TempDir>();
        for (const auto& entry : fs::directory_iterator(appDir() + "Resources/sql/sparks"))
            fs::copy(entry.path(), scripts->path() / entry.path().filename());
        return scripts->path().string();
    }

    // Rewrites the bytes of the copied MASTER.DBF.
    void damageMaster(const std::function<void(std::string&)>& damage)
    {
        const std::string path = (dir.path() / kStudbook / "MASTER.DBF").string();
        std::string bytes = vek_test::readFile(path);
        damage(bytes);
        vek_test::writeFile(path, bytes);
    }

    // What ~/tmp holds, one name a line; "" when it holds nothing.
    static std::string temporaryFolders()
    {
        std::string names;
        const fs::path tmp = vek_test::homeDir() / "tmp";
        if (fs::is_directory(tmp))
            for (const auto& entry : fs::directory_iterator(tmp))
                names += entry.path().filename().string() + "\n";
        return names;
    }

    // The names in the studbook folder, sorted, joined by blanks.
    static std::string studbookFiles() { return vek_test::folderNames(studbookDir()); }

    TempDir dir;
    const std::string file = "leopard.studbook";
    fs::path target;
    std::unique_ptr<TempDir> scripts;
    const std::string truth = (dataDir() / "LEOPARD.truth.tsv").string();
};

TEST_F(ImportTest, ImportsEveryTableAndSaysDone)
{
    const std::string before = vek_test::folderState(dir.path() / kStudbook);
    Captured got;
    ASSERT_TRUE(runImport(got)) << got.err;
    EXPECT_EQ(got.err, "");
    for (const char* table : {"MASTER", "MOVES", "SPECIALS", "UDF", "MASTMULT", "METAFILE"}) {
        EXPECT_NE(got.out.find("Table: " + (dir.path() / kStudbook / table).string() + ".DBF\n"), std::string::npos);
        EXPECT_NE(got.out.find(std::string("Converting xBase table ") + table + "\n"), std::string::npos);
    }
    EXPECT_NE(got.out.find("Clean and index database\n"), std::string::npos);
    EXPECT_EQ(got.out.substr(got.out.size() - 6), "done\n\n");
    EXPECT_TRUE(fs::is_regular_file(target));
    // The SPARKS folder is only read; the table scripts lived in a folder of
    // the run's own, gone with it, and the studbook stands alone.
    EXPECT_EQ(vek_test::folderState(dir.path() / kStudbook), before);
    EXPECT_TRUE(temporaryFolders().empty()) << temporaryFolders();
    EXPECT_EQ(studbookFiles(), file);
}

TEST_F(ImportTest, TablesHoldTheColumnsTheReaderUses)
{
    Captured got;
    ASSERT_TRUE(runImport(got)) << got.err;
    jx_lib::SQLite3 db;
    open(db);
    const struct {
        const char* table;
        const char* columns;
    } cases[] = {
        {"master", "pk_id,stud_id,sex,sire_id,dam_id,bdate,birth_est,birth_type,rearing"},
        {"moves", "pk_id,stud_id,tran_code,tran_date,tdate_est,location,rdate_est"},
        {"specials", "pk_id,stud_id,spec_date,spec_code,spec_text"},
        {"mastmult", "pk_id,stud_id,parent_id,parent_sex,chance"},
        {"metafile", "pk_id,studbook,species,common_nam,compiler,current_d"},
        {"studbook_site", "instcode,mnemonic,longitude,latitude"},
        {"transfer", "tran_code,stud_id,tran_date,tdate_est,location,rdate_est"},
        {"management", "tran_code,stud_id,tran_date,tdate_est,location"},
        {"udf", "stud_id,taxon,house_name,transpond,weight"},
        {"genetic", "stud_id,sire_id,dam_id,g_cites,g_genetic,g_maternal,g_avg,f"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(columnsOf(db, c.table), c.columns) << c.table;
    // nothing of the work tables or the reference stays in the studbook
    EXPECT_EQ(rowsOf(db, "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT IN ('master', 'moves', "
                         "'specials', 'udf', 'mastmult', 'metafile', 'studbook_site', 'transfer', 'management', "
                         "'genetic', 'sqlite_sequence') ORDER BY name;"),
              std::vector<std::string>{});
}

TEST_F(ImportTest, RowCountsFollowTheTruthFile)
{
    Captured got;
    ASSERT_TRUE(runImport(got)) << got.err;
    jx_lib::SQLite3 db;
    open(db);
    const auto events = truthLines(truth, "event");
    std::size_t management = 0;
    for (const auto& e : events)
        management += e[1][0] == '2';
    const auto count = [&](const std::string& table) { return std::stoul(valueOf(db, "SELECT COUNT(*) FROM " + table + ";")); };
    EXPECT_EQ(count("master"), truthLines(truth, "animal").size());
    EXPECT_EQ(count("moves"), events.size());
    EXPECT_EQ(count("transfer"), events.size() - management);
    EXPECT_EQ(count("management"), management);
    EXPECT_EQ(count("studbook_site"), truthLines(truth, "site").size());
    EXPECT_EQ(count("metafile"), 1U);
    EXPECT_EQ(count("genetic"), 0U);
    std::size_t ltf = 0;
    for (const auto& a : truthLines(truth, "animal"))
        ltf += a[8] == "ltf";
    EXPECT_EQ(count("transfer WHERE rdate_est = 'U'"), ltf);
}

// Dates stay year-first text, and each animal's events are read in the order
// of their dates, so its last end event is the one the reader keeps.
TEST_F(ImportTest, TransferRunsByAnimalAndDate)
{
    Captured got;
    ASSERT_TRUE(runImport(got)) << got.err;
    jx_lib::SQLite3 db;
    open(db);
    std::map<std::string, std::string> births;
    for (const auto& a : truthLines(truth, "animal"))
        births[a[0]] = a[4];
    for (const std::string& row : rowsOf(db, "SELECT stud_id || '=' || bdate FROM master;")) {
        const std::string id = row.substr(0, row.find('='));
        EXPECT_EQ(row.substr(row.find('=') + 1), births[id]) << id;
    }

    std::map<std::string, bool> seen;
    std::string lastId, lastDate;
    for (const std::string& row : rowsOf(db, "SELECT stud_id, tran_date FROM transfer;")) {
        const std::string id = row.substr(0, row.find('|'));
        const std::string date = row.substr(row.find('|') + 1);
        ASSERT_EQ(date.size(), 10U) << row;
        if (id != lastId) {
            EXPECT_FALSE(seen[id]) << "events of animal " << id << " are split";
            seen[id] = true;
        } else {
            EXPECT_LE(lastDate, date) << "animal " << id;
        }
        lastId = id;
        lastDate = date;
    }
}

// Sites carry the reference's codes and exact coordinates; a site the
// reference does not know keeps a nine-digit code of its own.
TEST_F(ImportTest, SitesTakeCodesAndCoordinatesFromTheReference)
{
    Captured got;
    ASSERT_TRUE(runImport(got)) << got.err;
    jx_lib::SQLite3 db;
    open(db);
    ASSERT_TRUE(db.attach(appDir() + "Resources/db/sparks.sqlite", "ref")) << db.ErrorText;
    EXPECT_EQ(rowsOf(db, "SELECT s.mnemonic FROM studbook_site s LEFT JOIN ref.institution i ON i.mnemonic = "
                         "s.mnemonic WHERE i.instcode IS NOT s.instcode OR i.longitude IS NOT s.longitude OR "
                         "i.latitude IS NOT s.latitude;"),
              std::vector<std::string>{"PRIVCOLL"});
    EXPECT_EQ(valueOf(db, "SELECT instcode || '|' || typeof(longitude) FROM studbook_site WHERE mnemonic = "
                          "'PRIVCOLL';"),
              "990000008|null");
    EXPECT_EQ(valueOf(db, "SELECT longitude || '|' || latitude FROM studbook_site WHERE mnemonic = 'LONDON';"),
              "-0.1534|51.5353");
    EXPECT_EQ(valueOf(db, "SELECT COUNT(*) FROM studbook_site WHERE length(instcode) < 9 OR instcode GLOB '*[^0-9]*';"),
              "0");
}

// The reader names the user fields by the columns and takes the values by
// position after the first: both must follow the dBase file's fields.
TEST_F(ImportTest, UserFieldNamesAndValuesLineUp)
{
    Captured got;
    ASSERT_TRUE(runImport(got)) << got.err;
    jx_lib::SQLite3 db;
    open(db);
    ASSERT_TRUE(db.query("SELECT * FROM udf;"));
    jx_lib::xBaseTable dbf;
    dbf.DatabaseName = (dataDir() / kStudbook).string();
    dbf.extension = "DBF";
    capture([&] { ASSERT_TRUE(dbf.open("UDF")); });
    ASSERT_TRUE(dbf.readHeader());
    ASSERT_EQ(db.QueryFields.size(), dbf.Fields.size());
    std::size_t rows = 0;
    bool apostrophe = false;
    while (dbf.fetchRecord()) {
        ASSERT_TRUE(db.fetchRow()) << "row " << rows;
        for (std::size_t i = 0; i < dbf.Fields.size(); ++i) {
            ASSERT_EQ(db.QueryFields[i]->getName(), dbf.Fields[i]->getName());
            const std::string expected = jx_lib::allTrim(dbf.Fields[i]->getValue());
            const std::string value = db.QueryFields[i]->getValue();
            if (dbf.Fields[i]->getType() != jx_lib::FIELD_CHAR && !expected.empty())  // a number
                EXPECT_DOUBLE_EQ(std::strtod(value.c_str(), nullptr), std::strtod(expected.c_str(), nullptr));
            else
                EXPECT_EQ(value, expected) << "row " << rows << " column " << dbf.Fields[i]->getName();
            apostrophe = apostrophe || value.find('\'') != std::string::npos;
        }
        ++rows;
    }
    EXPECT_FALSE(db.fetchRow());
    EXPECT_TRUE(db.finalize());
    EXPECT_GT(rows, 300U);
    EXPECT_TRUE(apostrophe) << "the studbook should hold a name with an apostrophe";
}

// A date no calendar has arrives as an unknown date: said once for the
// table on the error stream, noted in the studbook, and said per animal in
// the validation log of each load. A blank date stays unknown without a
// word, a valid one stays as it was; the next import without such dates
// leaves no note behind.
TEST_F(ImportTest, ImpossibleDatesImportAsUnknownAndAreSaid)
{
    const std::string impossible[] = {"20191301", "99999999", "00000000", "2019022x", "19000229", "20000230"};
    std::vector<std::string> ids;  // the first eight animals: six impossible dates, a blank one, a valid one
    std::string valid;
    // MASTER.DBF: header 289 bytes, records of 31 with STUD_ID at 1 and BDATE at 20.
    damageMaster([&](std::string& b) {
        for (std::size_t r = 0; r < 8; ++r) {
            const std::size_t at = 289 + r * 31;
            ids.push_back(jx_lib::allTrim(b.substr(at + 1, 6)));
            if (r < std::size(impossible))
                b.replace(at + 20, 8, impossible[r]);
            else if (r == std::size(impossible))
                b.replace(at + 20, 8, 8, ' ');
            else
                valid = b.substr(at + 20, 4) + "-" + b.substr(at + 24, 2) + "-" + b.substr(at + 26, 2);
        }
    });
    Captured got;
    ASSERT_TRUE(runImport(got)) << got.err;
    std::string line = "Warning: table \"MASTER\", field \"BDATE\": 6 impossible dates read as unknown: ";
    for (std::size_t r = 0; r < 5; ++r)
        line += ids[r] + " \"" + impossible[r] + "\", ";
    EXPECT_EQ(got.err, line + "...\n");
    EXPECT_EQ(got.out.substr(got.out.size() - 6), "done\n\n");
    {
        jx_lib::SQLite3 db;
        open(db);
        const auto birth = [&](const std::string& id) {
            return valueOf(db, "SELECT coalesce(bdate, 'NULL') FROM master WHERE trim(stud_id) = '" + id + "';");
        };
        for (std::size_t r = 0; r < 7; ++r)
            EXPECT_EQ(birth(ids[r]), "NULL") << ids[r];
        EXPECT_EQ(birth(ids[7]), valid);
    }

    const std::string log = (vek_test::homeDir() / "vek/projects/studbook-errors.txt").string();
    const auto loadedLog = [&] {
        vek_test::VerboseGuard quiet(false);
        bool loaded = false;
        fs::remove(log);
        const Captured output = capture([&] { loaded = vek::readSPARKS(file, studbookDir().string(), true, false); });
        EXPECT_TRUE(loaded) << output.err;
        EXPECT_EQ(output.err, "");
        return vek_test::readFile(log);
    };
    const std::string text = loadedLog();
    for (std::size_t r = 0; r < std::size(impossible); ++r) {
        EXPECT_NE(text.find(ids[r] + " has the impossible BDATE \"" + impossible[r] +
                            "\" in table MASTER, imported as unknown\n"),
                  std::string::npos)
            << text;
        EXPECT_EQ(vek::Animals.findMaster(ids[r])->birth.date, 0u) << ids[r];
    }
    EXPECT_EQ(text.find(ids[6] + " has"), std::string::npos) << "a blank date is no finding";
    vek::resetStudbook("");

    fs::copy_file(dataDir() / kStudbook / "MASTER.DBF", dir.path() / kStudbook / "MASTER.DBF",
                  fs::copy_options::overwrite_existing);
    ASSERT_TRUE(runImport(got, true)) << got.err;
    EXPECT_EQ(got.err, "");
    {
        jx_lib::SQLite3 db;
        open(db);
        EXPECT_EQ(valueOf(db, "SELECT COUNT(*) FROM sqlite_master WHERE name = 'impossible_date';"), "0");
    }
    EXPECT_EQ(loadedLog().find("impossible"), std::string::npos);
    vek::resetStudbook("");
}

// A field name in UDF.DBF is written in the table's code page; its column,
// and the user field a load makes of it, carry that name in UTF-8.
TEST_F(ImportTest, UserFieldNamesAreReadInTheCodePageOfTheTable)
{
    const std::string path = (dir.path() / kStudbook / "UDF.DBF").string();
    std::string bytes = vek_test::readFile(path);
    bytes[29] = '\x03';  // Windows 1252, where 0xE4 is a with diaeresis
    const std::size_t at = bytes.find("HOUSE_NAME");
    ASSERT_NE(at, std::string::npos);
    bytes[at + 1] = '\xE4';
    vek_test::writeFile(path, bytes);
    Captured got;
    ASSERT_TRUE(runImport(got)) << got.err;
    EXPECT_EQ(got.err, "");
    {
        jx_lib::SQLite3 db;
        open(db);
        EXPECT_EQ(columnsOf(db, "udf"), "stud_id,taxon,h\u00E4use_name,transpond,weight");
    }
    vek_test::VerboseGuard quiet(false);
    bool loaded = false;
    capture([&] { loaded = vek::readSPARKS(file, studbookDir().string(), true, false); });
    ASSERT_TRUE(loaded);
    ASSERT_EQ(vek::user_field_list.size(), 3u);
    EXPECT_EQ(vek::user_field_list[0].name, "h\u00E4use_name");
    vek::resetStudbook("");
}

TEST_F(ImportTest, SecondImportWithoutOverwriteIsRefused)
{
    Captured got;
    ASSERT_TRUE(runImport(got)) << got.err;
    const std::string before = vek_test::readFile(target.string());
    ASSERT_FALSE(runImport(got));
    EXPECT_EQ(got.err, "ERROR: Database " + target.string() + " already exists.\n");
    EXPECT_EQ(got.out, "");
    EXPECT_EQ(vek_test::readFile(target.string()), before);
}

// Whatever has the studbook's name is no place for a new one, a link that
// leads nowhere included: the import is refused before it converts
// anything, and the name is left as it was.
TEST_F(ImportTest, ALinkLeadingNowhereAtTheNameIsRefusedBeforeAnyConversion)
{
    fs::create_symlink("nowhere.studbook", target);
    Captured got;
    EXPECT_FALSE(runImport(got));
    EXPECT_EQ(got.err, "ERROR: Database " + target.string() + " already exists.\n");
    EXPECT_EQ(got.out, "");
    EXPECT_TRUE(fs::is_symlink(target));
    EXPECT_EQ(fs::read_symlink(target), "nowhere.studbook");
    EXPECT_EQ(studbookFiles(), file);
    EXPECT_TRUE(temporaryFolders().empty()) << temporaryFolders();
}

// With overwrite each converted table is made anew, and a table no script
// touches stays.
TEST_F(ImportTest, OverwriteReplacesTheImportedTablesOnly)
{
    Captured got;
    ASSERT_TRUE(runImport(got)) << got.err;
    {
        jx_lib::SQLite3 db;
        open(db);
        ASSERT_TRUE(db.execute("CREATE TABLE notes (text TEXT);"));
        ASSERT_TRUE(db.execute("INSERT INTO notes VALUES ('kept');"));
        ASSERT_TRUE(db.execute("INSERT INTO genetic (stud_id, f) VALUES ('1', 0.25);"));
    }
    ASSERT_TRUE(runImport(got, true)) << got.err;
    jx_lib::SQLite3 db;
    open(db);
    EXPECT_EQ(valueOf(db, "SELECT text FROM notes;"), "kept");
    EXPECT_EQ(valueOf(db, "SELECT COUNT(*) FROM master;"), std::to_string(truthLines(truth, "animal").size()));
    EXPECT_EQ(valueOf(db, "SELECT COUNT(*) FROM genetic;"), "0");
}

// The name ABC reads the sub-folder ABC of ~/ISISdosbox/SPARKS and writes
// the database named after the studbook into ~/vek/studbooks.
TEST_F(ImportTest, DefaultsReadTheDosboxFolder)
{
    const fs::path dosbox = vek_test::homeDir() / "ISISdosbox/SPARKS";
    fs::create_directories(dosbox);
    fs::remove_all(dosbox / kStudbook);
    copyStudbook(dosbox);
    const std::string before = vek_test::folderState(dosbox / kStudbook);
    vek::ImportSPARKS import;
    import.studbookName = kStudbook;
    import.scriptPath = appDir() + "Resources/sql/sparks";
    import.referenceDatabase = appDir() + "Resources/db/sparks.sqlite";
    const fs::path made = studbookDir() / "LEOPARD.studbook";
    fs::remove(made);
    bool ok = false;
    const Captured got = capture([&] { ok = import.convertSPARKS(); });
    EXPECT_TRUE(ok) << got.err;
    EXPECT_TRUE(fs::is_regular_file(made));
    EXPECT_EQ(vek_test::folderState(dosbox / kStudbook), before) << "the import wrote into the SPARKS folder";
    EXPECT_TRUE(import.database.disconnect());
    fs::remove(made);
    fs::remove_all(dosbox / kStudbook);
}

// Every failure is said on the error stream, never ends in "done", and
// leaves no new studbook file behind.
TEST_F(ImportTest, FailedImportsLeaveNoNewFile)
{
    const struct {
        const char* label;
        std::function<void(ImportTest&)> damage;
        std::string error;  // a line the error stream must hold; {scripts} stands for the script folder
    } cases[] = {
        {"no METAFILE.DBF", [](ImportTest& t) { fs::remove(t.dir.path() / kStudbook / "METAFILE.DBF"); },
         "ERROR: Could not open table METAFILE.DBF\n"},
        {"no MASTER.DBF", [](ImportTest& t) { fs::remove(t.dir.path() / kStudbook / "MASTER.DBF"); },
         "ERROR: cannot import SPARKS studbook \"LEOPARD\": no table MASTER.DBF in \"{tables}\"\n"},
        {"broken setup script",
         [](ImportTest& t) { vek_test::writeFile(t.copyScripts() + "/sparks_site.sql", "CREATE TABLE x (;\n"); },
         "ERROR: cannot run script \"{scripts}/sparks_site.sql\": "},
        {"missing setup script", [](ImportTest& t) { fs::remove(t.copyScripts() + "/sparks_view.sql"); },
         "ERROR: cannot read SQL file \"{scripts}/sparks_view.sql\": No such file or directory\n"},
        {"damaged dBase table",
         [](ImportTest& t) {
             const std::string path = (t.dir.path() / kStudbook / "MOVES.DBF").string();
             std::string bytes = vek_test::readFile(path);
             bytes.resize(bytes.size() - 40);  // the last records cut short
             vek_test::writeFile(path, bytes);
         },
         "ERROR: cannot read table \"MOVES\": "},
        // MASTER.DBF: header 289 bytes, records of 31 (flag, STUD_ID C6, SEX N1, ...).
        {"STUD_ID of length 0, record length kept",
         [](ImportTest& t) { t.damageMaster([](std::string& b) { b[32 + 16] = 0; }); },
         "ERROR: cannot read the header of table \"MASTER\": the fields need 25 bytes but a record has 31\n"},
        {"a field length one short",
         [](ImportTest& t) { t.damageMaster([](std::string& b) { b[32 + 16] = 5; }); },
         "ERROR: cannot read the header of table \"MASTER\": the fields need 30 bytes but a record has 31\n"},
        {"header length one too long",
         [](ImportTest& t) { t.damageMaster([](std::string& b) { b[8] = static_cast<char>(b[8] + 1); }); },
         "ERROR: cannot read the header of table \"MASTER\": the first record at byte 290 starts with '1', "
         "not a deletion flag (blank or *)\n"},
        {"no animal with a studbook id",
         [](ImportTest& t) {
             t.damageMaster([](std::string& b) {
                 for (std::size_t record = 289; record + 31 <= b.size(); record += 31)
                     b.replace(record + 1, 6, 6, ' ');
             });
         },
         "ERROR: cannot import SPARKS studbook \"LEOPARD\": MASTER.DBF holds no animal\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        TearDown();
        scripts.reset();
        fs::remove_all(dir.path() / kStudbook);
        copyStudbook(dir.path());
        c.damage(*this);
        std::string error = c.error;
        const std::string folder = scripts ? scripts->path().string() : appDir() + "Resources/sql/sparks";
        if (const auto at = error.find("{scripts}"); at != std::string::npos)
            error.replace(at, 9, folder);
        if (const auto at = error.find("{tables}"); at != std::string::npos)
            error.replace(at, 8, (dir.path() / kStudbook).string());
        Captured got;
        EXPECT_FALSE(runImport(got));
        EXPECT_NE(got.err.find(error), std::string::npos) << got.err;
        // One failure, one line: the table that cannot be read is not blamed
        // on the script as well.
        EXPECT_EQ(got.err.find("Could not create script"), std::string::npos) << got.err;
        EXPECT_EQ(got.out.find("done"), std::string::npos);
        EXPECT_FALSE(fs::exists(target));
        EXPECT_TRUE(fs::is_empty(studbookDir())) << "the temporary studbook stayed";
    }
}

// A run cut short leaves its temporary studbook, maybe with a journal of an
// open transaction; the next import of that name starts afresh. The parts
// of another studbook are none of its business.
TEST_F(ImportTest, ALeftoverOfACutImportIsReplaced)
{
    const fs::path part = studbookDir() / ".leopard.studbook.part";
    vek_test::writeFile(part.string(), "half a studbook");
    vek_test::writeFile(part.string() + "-journal", "half a journal");
    // Their makers gone: nobody holds them.
    std::string cut;
    std::string other;
    {
        jx_lib::HeldEntry cutHeld;
        jx_lib::HeldEntry otherHeld;
        cut = jx_lib::createPartName(target.string(), cutHeld);
        other = jx_lib::createPartName((studbookDir() / "other.studbook").string(), otherHeld);
    }
    ASSERT_NE(cut, "");
    vek_test::writeFile(cut + "-journal", "half a journal");
    ASSERT_NE(other, "");
    Captured got;
    ASSERT_TRUE(runImport(got)) << got.err;
    EXPECT_FALSE(fs::exists(part));
    EXPECT_FALSE(fs::exists(part.string() + "-journal"));
    EXPECT_FALSE(fs::exists(cut));
    EXPECT_FALSE(fs::exists(cut + "-journal"));
    EXPECT_TRUE(fs::exists(other));
    fs::remove(other);
    jx_lib::SQLite3 db;
    open(db);
    EXPECT_EQ(valueOf(db, "SELECT COUNT(*) FROM master;"), std::to_string(truthLines(truth, "animal").size()));
}

// A part name counts only in the exact form a writer writes, as in every
// other sweep: no writer writes its id with a leading zero, as 0, or past
// the range of process ids, so such names beside the studbook are a user's
// files, unheld as they are, and stay through the import.
TEST_F(ImportTest, TheSweepKeepsNamesNoWriterWrites)
{
    const char* const names[] = {
        ".leopard.studbook.0123.1.part",        // an id with a leading zero
        ".leopard.studbook.0.1.part",           // no process has id 0
        ".leopard.studbook.99999999999.1.part", // past every process id
        ".leopard.studbook.00.7.part-journal",  // the journal of such a name
    };
    for (const char* name : names)
        vek_test::writeFile((studbookDir() / name).string(), "a user's file");
    Captured got;
    EXPECT_TRUE(runImport(got)) << got.err;
    for (const char* name : names) {
        EXPECT_EQ(vek_test::readFile((studbookDir() / name).string()), "a user's file") << name;
        fs::remove(studbookDir() / name);
    }
}

// Only a regular file of the exact form a writer writes is a part or its
// journal: a counter with a leading zero is none, and a folder, link or
// pipe of a part's or a journal's name is a user's, kept with all it holds,
// also beside a dead import's part, which goes. A sweep meets a journal's
// name before its part or after it, as the folder lists them, so there are
// a dozen such pairs, made in both orders.
TEST_F(ImportTest, TheSweepTakesOnlyRegularFilesOfAPartsForm)
{
    const fs::path folder = studbookDir();
    const auto partName = [](const std::string& counter) {
        return ".leopard.studbook.99999." + counter + ".part";
    };
    const std::string elsewhere = dir.file("elsewhere");
    vek_test::writeFile(elsewhere, "what a link leads to");
    enum Kind { file, notesFolder, link, pipe };
    struct Entry {
        std::string name;
        Kind kind;
    };
    std::vector<Entry> users = {
        {partName("01"), file},
        {partName("007"), file},
        {partName("00") + "-journal", file},
        {partName("20"), link},
        {partName("21") + "-journal", link},
        {partName("22"), pipe},
        {partName("23") + "-journal", pipe},
        {partName("24"), notesFolder},
    };
    const auto make = [&](const Entry& e) {
        const fs::path path = folder / e.name;
        switch (e.kind) {
        case file:
            vek_test::writeFile(path.string(), "a user's file");
            break;
        case notesFolder:
            fs::create_directory(path);
            vek_test::writeFile((path / "notes.txt").string(), "a user's notes");
            break;
        case link:
            fs::create_symlink(elsewhere, path);
            break;
        case pipe:
            ASSERT_EQ(mkfifo(path.c_str(), 0600), 0) << e.name;
            break;
        }
    };
    for (const Entry& e : users)
        make(e);
    std::vector<std::string> deadParts;
    for (int n = 1; n <= 12; ++n) {
        deadParts.push_back(partName(std::to_string(n)));
        const Entry journal{deadParts.back() + "-journal", notesFolder};
        if (n % 2 == 0)
            make(journal);
        vek_test::writeFile((folder / deadParts.back()).string(), "half a studbook");
        if (n % 2 != 0)
            make(journal);
        users.push_back(journal);
    }

    Captured got;
    EXPECT_TRUE(runImport(got)) << got.err;
    for (const std::string& dead : deadParts)
        EXPECT_FALSE(fs::exists(folder / dead)) << dead;
    for (const Entry& e : users) {
        const fs::path path = folder / e.name;
        EXPECT_TRUE(fs::exists(fs::symlink_status(path))) << e.name;
        if (e.kind == file) {
            EXPECT_EQ(vek_test::readFile(path.string()), "a user's file") << e.name;
        }
        if (e.kind == notesFolder) {
            EXPECT_EQ(vek_test::readFile((path / "notes.txt").string()), "a user's notes") << e.name;
        }
        fs::remove_all(path);
    }
    EXPECT_EQ(vek_test::readFile(elsewhere), "what a link leads to");
}

// A studbook without user fields has no UDF.DBF: it imports with an empty
// table udf and loads every animal with no user field.
TEST_F(ImportTest, StudbookWithoutUserFieldsImportsAndLoads)
{
    fs::remove(dir.path() / kStudbook / "UDF.DBF");
    Captured got;
    ASSERT_TRUE(runImport(got)) << got.err;
    EXPECT_EQ(got.err, "") << "no user fields is no error";
    EXPECT_EQ(got.out.substr(got.out.size() - 6), "done\n\n");
    {
        jx_lib::SQLite3 db;
        open(db);
        EXPECT_EQ(columnsOf(db, "udf"), "stud_id");
        EXPECT_EQ(valueOf(db, "SELECT COUNT(*) FROM udf;"), "0");
    }
    vek_test::VerboseGuard quiet(false);
    bool loaded = false;
    capture([&] { loaded = vek::readSPARKS(file, studbookDir().string(), true, false); });
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(vek::user_field_list.empty());
    std::size_t animals = 0;
    for (const vek::master_data& record : vek::Animals.records)
        animals += vek::isPseudoIndividual(record.id) ? 0 : 1;
    EXPECT_EQ(animals, truthLines(truth, "animal").size());
    vek::resetStudbook("");
}

TEST_F(ImportTest, MissingSpecialsTableIsSkipped)
{
    fs::remove(dir.path() / kStudbook / "SPECIALS.DBF");
    Captured got;
    EXPECT_TRUE(runImport(got)) << got.err;
    // A table the studbook may lack is no error: the import says nothing on
    // the error stream.
    EXPECT_EQ(got.err, "");
    EXPECT_EQ(got.out.substr(got.out.size() - 6), "done\n\n");
}

TEST_F(ImportTest, MissingMetafileStopsBeforeTheSetup)
{
    fs::remove(dir.path() / kStudbook / "METAFILE.DBF");
    Captured got;
    EXPECT_FALSE(runImport(got));
    EXPECT_EQ(got.out.find("Clean and index database"), std::string::npos);
}

// A failing import over an existing studbook never deletes it.
TEST_F(ImportTest, FailedOverwriteKeepsTheOldFile)
{
    Captured got;
    ASSERT_TRUE(runImport(got)) << got.err;
    vek_test::writeFile(copyScripts() + "/sparks_gis.sql", "DROP TABLE nothing_here;\n");
    EXPECT_FALSE(runImport(got, true));
    jx_lib::SQLite3 db;
    open(db);
    // the broken script was taken back as a whole
    EXPECT_EQ(valueOf(db, "SELECT COUNT(*) FROM studbook_site;"), std::to_string(truthLines(truth, "site").size()));
}

TEST_F(ImportTest, MissingReferenceDatabaseIsNotCreated)
{
    vek::ImportSPARKS import;
    setUp(import, dir.path(), file);
    import.referenceDatabase = dir.file("nowhere.sqlite");
    bool ok = true;
    const Captured got = capture([&] { ok = import.convertSPARKS(); });
    EXPECT_FALSE(ok);
    EXPECT_NE(got.err.find("ERROR: cannot attach reference database \"" + dir.file("nowhere.sqlite") + "\": no such file\n"),
              std::string::npos);
    EXPECT_FALSE(fs::exists(dir.file("nowhere.sqlite")));
    EXPECT_FALSE(fs::exists(target));
}

TEST_F(ImportTest, RefusesAStudbookWithoutName)
{
    vek::ImportSPARKS import;
    setUp(import, dir.path(), file);
    import.studbookName.clear();
    bool ok = true;
    const Captured got = capture([&] { ok = import.convertSPARKS(); });
    EXPECT_FALSE(ok);
    EXPECT_EQ(got.err, "ERROR: cannot import SPARKS studbook \"\": no studbook name\n");
    EXPECT_EQ(got.out, "");
    EXPECT_FALSE(fs::exists(target));
}

TEST_F(ImportTest, UnopenableDatabaseIsSaid)
{
    vek::ImportSPARKS import;
    setUp(import, dir.path(), "no-such-folder/leopard.studbook");
    bool ok = true;
    const Captured got = capture([&] { ok = import.convertSPARKS(); });
    EXPECT_FALSE(ok);
    EXPECT_EQ(got.err, "ERROR: cannot import SPARKS studbook \"" + kStudbook + "\": cannot write \"" +
                           (studbookDir() / "no-such-folder/.leopard.studbook.lock").string() +
                           "\": No such file or directory\n");
}

// The tables no studbook can be made without are named before anything is
// converted: nothing is said but the one line, and nothing is left.
TEST_F(ImportTest, AMissingRequiredTableIsNamedBeforeAnyConversion)
{
    for (const char* table : {"MASTER.DBF", "MOVES.DBF"}) {
        SCOPED_TRACE(table);
        fs::remove_all(dir.path() / kStudbook);
        copyStudbook(dir.path());
        fs::remove(dir.path() / kStudbook / table);
        Captured got;
        EXPECT_FALSE(runImport(got));
        EXPECT_EQ(got.err, "ERROR: cannot import SPARKS studbook \"LEOPARD\": no table " + std::string(table) +
                               " in \"" + (dir.path() / kStudbook).string() + "\"\n");
        EXPECT_EQ(got.out, "");
        EXPECT_EQ(studbookFiles(), "");
        EXPECT_TRUE(temporaryFolders().empty()) << temporaryFolders();
    }
}

// Copies of DOS folders often come with the file names in lower case: such
// a folder imports exactly as the one it was copied from, only the lines
// naming the files say their names.
TEST_F(ImportTest, TableFilesInLowerCaseImportAsTheirUpperCaseOriginals)
{
    const char* const tables[] = {"MASTER", "MOVES", "SPECIALS", "UDF", "MASTMULT", "METAFILE"};
    TempDir lower;
    fs::create_directory(lower.path() / kStudbook);
    for (const char* table : tables)
        fs::copy_file(dir.path() / kStudbook / (std::string(table) + ".DBF"),
                      lower.path() / kStudbook / jx_lib::stringToLower(std::string(table) + ".DBF"));
    Captured upper;
    ASSERT_TRUE(runImport(upper)) << upper.err;

    vek::ImportSPARKS import;
    setUp(import, lower.path(), "lower.studbook");
    bool ok = false;
    Captured got;
    {
        vek_test::VerboseGuard verbose(true);
        got = capture([&] { ok = import.convertSPARKS(); });
    }
    const fs::path made = studbookDir() / "lower.studbook";
    ASSERT_TRUE(ok) << got.err;
    EXPECT_EQ(got.err, "");
    std::string expected = upper.out;
    for (const char* table : tables) {
        const std::string from = (dir.path() / kStudbook / table).string() + ".DBF";
        const std::string to = (lower.path() / kStudbook).string() + "/" + jx_lib::stringToLower(std::string(table)) +
                               ".dbf";
        ASSERT_NE(expected.find(from), std::string::npos) << from;
        expected.replace(expected.find(from), from.size(), to);
    }
    // The scripts' private folder differs from run to run.
    const std::regex privateFolder("/tmp/vekengine-import-[0-9]+-[A-Za-z0-9]{6}/");
    EXPECT_EQ(std::regex_replace(got.out, privateFolder, "/tmp/import-X/"),
              std::regex_replace(expected, privateFolder, "/tmp/import-X/"));

    // Every table of the two studbooks, row by row.
    jx_lib::SQLite3 a;
    jx_lib::SQLite3 b;
    open(a);
    b.Host.clear();
    ASSERT_TRUE(b.openDatabase(made.string(), false, "")) << b.ErrorText;
    const std::string listTables = "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name;";
    const std::vector<std::string> names = rowsOf(a, listTables);
    EXPECT_EQ(rowsOf(b, listTables), names);
    for (const std::string& name : names) {
        const std::string everyRow = "SELECT * FROM \"" + name + "\" ORDER BY rowid;";
        EXPECT_EQ(rowsOf(b, everyRow), rowsOf(a, everyRow)) << name;
    }
    EXPECT_GT(std::stoul(valueOf(b, "SELECT COUNT(*) FROM master;")), 300U);
    EXPECT_TRUE(b.disconnect());
    fs::remove(made);
}

// A SPARKS folder the user may not write to imports, and is left exactly as
// it was. As root no permission bit stops a write, so there only the
// folder's state before and after shows what the import wrote.
TEST_F(ImportTest, AReadOnlySparksFolderImportsAndIsLeftAsItWas)
{
    const fs::path tables = dir.path() / kStudbook;
    for (const auto& entry : fs::directory_iterator(tables))
        fs::permissions(entry.path(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const fs::perms readable = fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                               fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec;
    fs::permissions(tables, readable);
    if (::geteuid() != 0) {
        std::ofstream probe(tables / "probe");
        EXPECT_FALSE(probe.is_open()) << "the folder should refuse a new file";
    }
    const std::string before = vek_test::folderState(tables);
    Captured got;
    const bool ok = runImport(got);
    const std::string after = vek_test::folderState(tables);
    fs::permissions(tables, fs::perms::owner_all, fs::perm_options::add);
    EXPECT_TRUE(ok) << got.err;
    EXPECT_EQ(got.err, "");
    EXPECT_EQ(after, before);
    EXPECT_TRUE(fs::is_regular_file(target));
}

// While an import of a name runs (here the test holds its lock, and its part
// file), a second import of that name is refused in one line and touches
// nothing of it; the part stays as long as its holder holds it, and only
// then is it a leftover.
TEST_F(ImportTest, ASecondImportOfANameBeingImportedIsRefused)
{
    const std::string lockFile = (studbookDir() / ".leopard.studbook.lock").string();
    const int lock = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    ASSERT_GE(lock, 0);
    ASSERT_EQ(::flock(lock, LOCK_EX | LOCK_NB), 0);
    std::string part;
    {
        jx_lib::HeldEntry maker;
        part = jx_lib::createPartName(target.string(), maker);
    }
    ASSERT_NE(part, "");
    const int held = ::open(part.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);

    Captured got;
    EXPECT_FALSE(runImport(got));
    EXPECT_EQ(got.err, "ERROR: an import of 'LEOPARD' is running\n");
    EXPECT_EQ(got.out, "");
    EXPECT_TRUE(fs::exists(part));
    EXPECT_TRUE(fs::exists(lockFile));
    EXPECT_FALSE(fs::exists(target));
    EXPECT_TRUE(temporaryFolders().empty()) << temporaryFolders();

    // The lock given up, the import runs; the part is still held.
    ::close(lock);
    ASSERT_TRUE(runImport(got)) << got.err;
    EXPECT_TRUE(fs::exists(part));
    EXPECT_EQ(studbookFiles(), fs::path(part).filename().string() + " " + file);

    // Its holder gone, the part is a leftover.
    ::close(held);
    ASSERT_TRUE(runImport(got, true)) << got.err;
    EXPECT_EQ(studbookFiles(), file);
}

// A link in the place of the name's lock file is not followed: the import
// fails in one line, and the file it leads to is neither made (a dangling
// link) nor touched, nor anything else made.
TEST_F(ImportTest, ALinkInThePlaceOfTheLockFileIsRefused)
{
    TempDir elsewhere;
    const std::string lockFile = (studbookDir() / ".leopard.studbook.lock").string();
    vek_test::writeFile(elsewhere.file("notes.txt"), "a user's notes");
    for (const char* leadsTo : {"made-by-the-import", "notes.txt"}) {
        SCOPED_TRACE(leadsTo);
        fs::create_symlink(elsewhere.path() / leadsTo, lockFile);
        const std::string before = vek_test::folderState(elsewhere.path());
        Captured got;
        EXPECT_FALSE(runImport(got));
        EXPECT_EQ(got.err, "ERROR: cannot import SPARKS studbook \"LEOPARD\": \"" + lockFile +
                               "\" is a symbolic link\n");
        EXPECT_EQ(got.out, "");
        EXPECT_EQ(vek_test::folderState(elsewhere.path()), before);
        EXPECT_EQ(studbookFiles(), ".leopard.studbook.lock");
        EXPECT_TRUE(temporaryFolders().empty()) << temporaryFolders();
        fs::remove(lockFile);
    }
}

// Only a regular file at the lock file's name is ever opened: a pipe, a
// device or a folder there refuses the import in one line naming it, is
// never opened (a device can act on an open) and stays as it was.
TEST_F(ImportTest, AnythingButAFileAtTheLockFilesNameIsRefusedUnopenedAndKept)
{
    const std::string lockFile = (studbookDir() / ".leopard.studbook.lock").string();
    enum Kind { pipe, device, folder };
    const struct {
        const char* label;
        Kind kind;
        const char* why;
    } cases[] = {
        {"a pipe", pipe, "is not a regular file"},
        {"a device", device, "is not a regular file"},
        {"a folder", folder, "is a folder"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        if (c.kind == pipe)
            ASSERT_EQ(::mkfifo(lockFile.c_str(), 0600), 0) << std::strerror(errno);
        else if (c.kind == folder)
            ASSERT_TRUE(fs::create_directory(lockFile));
        else if (::mknod(lockFile.c_str(), S_IFCHR | 0600, makedev(1, 3)) != 0)
            continue;  // no device can be made here (an ordinary user)
        const fs::file_type kind = fs::symlink_status(lockFile).type();
        vek_test::OpenWatch opens;
        ASSERT_EQ(opens.why(), "");
        ASSERT_EQ(opens.watch(lockFile, c.label), "");
        Captured got;
        EXPECT_FALSE(runImport(got));
        EXPECT_EQ(got.err, "ERROR: cannot import SPARKS studbook \"LEOPARD\": \"" + lockFile + "\" " + c.why + "\n");
        EXPECT_EQ(got.out, "");
        EXPECT_TRUE(opens.opened().empty()) << "the lock file's name was opened";
        EXPECT_EQ(fs::symlink_status(lockFile).type(), kind);
        EXPECT_EQ(studbookFiles(), ".leopard.studbook.lock");
        EXPECT_TRUE(temporaryFolders().empty()) << temporaryFolders();
        fs::remove(lockFile);
    }
}

// Whatever has a table's name is that table: a link leading nowhere (the
// table kept on a disk that is not mounted), a folder or a pipe is no table
// the studbook lacks, and fails the import as an unreadable table does, the
// open's line naming the entry, leaving no studbook.
TEST_F(ImportTest, AnEntryOfATablesNameThatIsNoFileFailsTheImportNamingIt)
{
    enum Kind { danglingLink, folder, pipe };
    const struct {
        const char* label;
        const char* table;
        Kind kind;
        const char* why;
    } cases[] = {
        {"UDF.DBF a link leading nowhere", "UDF.DBF", danglingLink, "is a symbolic link leading nowhere"},
        {"UDF.DBF a folder", "UDF.DBF", folder, "is a folder"},
        {"UDF.DBF a pipe", "UDF.DBF", pipe, "is not a regular file"},
        {"SPECIALS.DBF a link leading nowhere", "SPECIALS.DBF", danglingLink, "is a symbolic link leading nowhere"},
        {"METAFILE.DBF a pipe", "METAFILE.DBF", pipe, "is not a regular file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        fs::remove_all(dir.path() / kStudbook);
        copyStudbook(dir.path());
        const fs::path table = dir.path() / kStudbook / c.table;
        fs::remove(table);
        if (c.kind == danglingLink)
            fs::create_symlink("/no-such-disk/" + std::string(c.table), table);
        else if (c.kind == folder)
            fs::create_directory(table);
        else
            ASSERT_EQ(::mkfifo(table.c_str(), 0600), 0) << std::strerror(errno);
        Captured got;
        EXPECT_FALSE(runImport(got));
        EXPECT_NE(got.err.find("ERROR: File \"" + table.string() + "\" " + c.why + "\nERROR: Could not open table " +
                               c.table + "\n"),
                  std::string::npos)
            << got.err;
        EXPECT_EQ(got.out.find("done"), std::string::npos);
        EXPECT_EQ(studbookFiles(), "");
        EXPECT_TRUE(temporaryFolders().empty()) << temporaryFolders();
    }
}

// An import that goes no further than the studbook already there still
// removes what cut imports left: their parts beside the studbook and their
// private folders under ~/tmp (here of this process's id, unheld, as after a
// run of that id was killed).
TEST_F(ImportTest, AnImportRefusedForAnExistingStudbookRemovesTheLeftoversOfCutOnes)
{
    Captured got;
    ASSERT_TRUE(runImport(got)) << got.err;
    const std::string before = vek_test::readFile(target.string());
    std::string part;
    std::string folder;
    {
        jx_lib::HeldEntry partHeld;
        jx_lib::HeldEntry folderHeld;
        part = jx_lib::createPartName(target.string(), partHeld);
        const fs::path tmp = vek_test::homeDir() / "tmp";
        fs::create_directories(tmp);
        folder = jx_lib::makeRunFolder(tmp.string(), "vekengine-import", folderHeld);
    }
    ASSERT_NE(part, "");
    ASSERT_NE(folder, "");
    vek_test::writeFile(folder + "/MASTER.sql", "half a script");

    EXPECT_FALSE(runImport(got));
    EXPECT_EQ(got.err, "ERROR: Database " + target.string() + " already exists.\n");
    EXPECT_EQ(got.out, "");
    EXPECT_EQ(studbookFiles(), file);
    EXPECT_TRUE(temporaryFolders().empty()) << temporaryFolders();
    EXPECT_EQ(vek_test::readFile(target.string()), before);
}

// No private folder for the scripts, since ~/tmp is a file: the line says
// where and why, and nothing is left.
TEST_F(ImportTest, NoFolderForTheScriptsIsSaidWithPathAndReason)
{
    const fs::path tmp = vek_test::homeDir() / "tmp";
    fs::remove_all(tmp);
    vek_test::writeFile(tmp.string(), "a file where the folder should be");
    Captured got;
    const bool ok = runImport(got);
    fs::remove(tmp);
    EXPECT_FALSE(ok);
    EXPECT_EQ(got.err, "ERROR: Could not create temporary folder \"" + tmp.string() + "/vekengine-import-" +
                           std::to_string(getpid()) + "-XXXXXX\": Not a directory\n");
    EXPECT_EQ(got.out, "");
    EXPECT_EQ(studbookFiles(), "");
}

} // namespace
