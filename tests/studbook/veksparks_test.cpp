// Loading small SPARKS studbook databases made from SQL text: what each
// table puts into the data model, the view after a load, a second load in
// the same run, and failed loads that must leave an empty studbook.
#include "studbook/veksparks.h"

#include "base/vekanimals.h"
#include "base/vekfilter.h"
#include "base/vekip.h"
#include "base/vekpopulation.h"
#include "base/vektaxon.h"
#include "base/vekuserdata.h"
#include "sparks_fixture.h"
#include "support/console_checks.h"
#include "udf/jx_datetime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace sparks_test;
using vek::Animals;
using vek::Book;
using vek::MetaPop;
using vek::View;

// Turns an ISO date into the whole day number the studbook stores: the milliseconds from
// dateToJulian divided by the milliseconds in a day, with any part of a day dropped.
std::uint32_t day(const std::string& iso)
{
    return static_cast<std::uint32_t>(jx_lib::dateToJulian(iso) / jx_lib::MS_PER_DAY);
}

// Parses a dotted deme code such as "3.0.10.1.0.2" into its binary id. A code that does not parse
// is recorded as a test failure with the code shown, and the id is still returned so that the test
// goes on.
std::int64_t deme(const std::string& dotted)
{
    vek::DemeID id;
    EXPECT_TRUE(id.set(dotted)) << dotted;
    return id.binary();
}

// Searches the loaded records in order for the id. On a miss it adds a failure and returns a
// default record that lives for the whole run, so the caller can go on reading fields without a
// dangling reference.
const vek::master_data& animal(const std::string& id)
{
    static const vek::master_data none;
    for (const vek::master_data& record : Animals.records)
        if (record.id == id)
            return record;
    ADD_FAILURE() << "no animal " << id;
    return none;
}

// Returns the metapopulation's name for a location id, so that a move's or a death's location can
// be compared with a site mnemonic.
std::string site(std::int64_t location)
{
    return MetaPop.getMemberName(location);
}

class SparksLoadTest : public ::testing::Test {
public:
    // Every test starts from an empty studbook and no programmes, because the loader fills global
    // state that would otherwise carry over from one test to the next. The database is then
    // rebuilt from the kZoo SQL in a fresh folder.
    void SetUp() override
    {
        Animals.clearStudbook();
        vek::Management.programs.clear();
        ASSERT_TRUE(makeStudbook(dir.path().string(), file, kZoo));
    }

    vek_test::TempDir dir;
    const std::string file = "zoo.studbook";
};

TEST_F(SparksLoadTest, SitesAndRegions)
{
    vek_test::Captured got;
    // The fourth argument is false, so no programmes are read. The captured output lets the test
    // check the progress lines, and the error text is printed if the load fails.
    ASSERT_TRUE(load(dir.path().string(), file, true, false, &got)) << got.err;

    // The load gives two levels: the seven regions, and one level that holds both the sub-regions
    // and the sites.
    ASSERT_EQ(MetaPop.levels.size(), 2U);
    EXPECT_EQ(MetaPop.levels[0].name, "REGION");
    EXPECT_EQ(MetaPop.levels[1].name, "SUBREGION");
    EXPECT_EQ(MetaPop.getMemberName(deme("4")), "ASIA");
    EXPECT_EQ(MetaPop.getMemberName(deme("3.3")), "S.AMERICA");
    EXPECT_EQ(MetaPop.getNumberOfMembers("REGION"), 7U);

    // Sites by institution code; WILD and an empty mnemonic take fixed
    // codes, a code of eight characters or fewer is no site.
    EXPECT_EQ(MetaPop.getMemberID("SUBREGION", "LONDON"), deme("1.0.1.1.0.1"));
    EXPECT_EQ(MetaPop.getMemberID("SUBREGION", "BRONX"), deme("3.0.10.1.0.2"));
    EXPECT_EQ(MetaPop.getMemberID("SUBREGION", "WILD"), deme("9.9.99.99.9.98"));
    EXPECT_EQ(MetaPop.getMemberID("SUBREGION", "UNKNOWN"), deme("9.9.99.99.9.99"));
    EXPECT_EQ(MetaPop.getMemberID("SUBREGION", "SHORT"), -1);
    EXPECT_EQ(MetaPop.getNumberOfMembers("SUBREGION"), 8U + 4U);  // 8 sub-regions, 4 sites

    const vek::gis_point london = MetaPop.getMemberGIS(deme("1.0.1.1.0.1"));
    EXPECT_EQ(london.longitude, -0.1275);
    EXPECT_EQ(london.latitude, 51.507222);
    // The fixed UNKNOWN site has no stored coordinates, so its latitude is NaN rather than 0.
    EXPECT_TRUE(std::isnan(MetaPop.getMemberGIS(deme("9.9.99.99.9.99")).latitude));

    // The header must be the very first output, at offset 0. The programme section is absent
    // because the fourth argument was false.
    EXPECT_EQ(got.out.find("[Importing SPARKS studbook in SQL format]"), 0U) << got.out;
    EXPECT_NE(got.out.find("- Location data\n"), std::string::npos);
    EXPECT_EQ(got.out.find("- Managed breeding programmes"), std::string::npos);
    EXPECT_NE(got.out.find("- Validate data\n"), std::string::npos);
}

TEST_F(SparksLoadTest, AnimalsParentsAndPseudoFounders)
{
    // The load keeps the file name, the database system and the format in the global Book.
    ASSERT_TRUE(load(dir.path().string(), file));
    EXPECT_EQ(Book.name, file);
    EXPECT_EQ(Book.dbSystem, "SQLITE3");
    EXPECT_EQ(Book.format, "SPARKS");

    const struct {
        std::string id, sire, dam;
        vek::SEX sex;
        vek::BIRTH_TYPE origin;
        vek::REARING rearing;
        std::string birth;
        vek::DATE_ACCURACY accuracy;
        std::uint64_t range;
    } cases[] = {
        {"1", "WILD", "WILD", vek::SEX_MALE, vek::ORIGIN_WILD, vek::REARING_PARENT, "1980-05-01",
         vek::ACCURACY_ACCURATE, 0},
        {"2", "WILD", "WILD", vek::SEX_FEMALE, vek::ORIGIN_WILD, vek::REARING_HAND, "1981-06-15",
         vek::ACCURACY_YEAR, 0},
        {"3", "1", "2", vek::SEX_MALE, vek::ORIGIN_CAPTIVE, vek::REARING_PARENT, "1990-03-10",
         vek::ACCURACY_RANGE, 120},
        // One wild parent becomes the pseudo founder P + the other's id.
        {"4", "P2", "2", vek::SEX_UNKNOWN, vek::ORIGIN_CAPTIVE, vek::REARING_UNKNOWN, "1991-01-01",
         vek::ACCURACY_MONTH, 0},
        {"5", "UNKM", "UNKF", vek::SEX_UNKNOWN, vek::ORIGIN_CAPTIVE, vek::REARING_UNKNOWN, "",
         vek::ACCURACY_ACCURATE, 0},
        {"6", "UNK7", "2", vek::SEX_FEMALE, vek::ORIGIN_UNKNOWN, vek::REARING_PEER, "1992-02-02",
         vek::ACCURACY_UNKNOWN, 365},
        {"7", "1", "2", vek::SEX_FEMALE, vek::ORIGIN_CAPTIVE, vek::REARING_SUPPLEMENTAL, "1993-03-03",
         vek::ACCURACY_UNKNOWN, 0},
    };
    for (const auto& c : cases) {
        const vek::master_data& record = animal(c.id);
        EXPECT_EQ(record.sire, c.sire) << c.id;
        EXPECT_EQ(record.dam, c.dam) << c.id;
        EXPECT_EQ(record.sex, c.sex) << c.id;
        EXPECT_EQ(record.origin, c.origin) << c.id;
        EXPECT_EQ(record.rearing, c.rearing) << c.id;
        // An empty birth string stands for no birth date, which is stored as day 0.
        EXPECT_EQ(record.birth.date, c.birth.empty() ? 0U : day(c.birth)) << c.id;
        EXPECT_EQ(record.birth.accuracy, c.accuracy) << c.id;
        EXPECT_EQ(record.birth.range, c.range) << c.id;
    }

    const vek::master_data& p2 = animal("P2");
    EXPECT_EQ(p2.sex, vek::SEX_MALE);
    EXPECT_EQ(p2.origin, vek::ORIGIN_WILD);
    EXPECT_EQ(animal("UNK7").sex, vek::SEX_MALE);
    // Each fixed pseudo founder exists as a record whose id equals its name.
    for (const char* pseudo : {"WILD", "UNK", "UNKM", "UNKF", "MULT"})
        EXPECT_EQ(animal(pseudo).id, pseudo);
    // There are 5 fixed pseudo founders (WILD, UNK, UNKM, UNKF, MULT), the 7 animals in the table,
    // and the 2 founders made from parents, P2 and UNK7: 14 in all.
    EXPECT_EQ(Animals.records.size(), 5U + 7U + 2U);
    // The index holds one entry per record, and after a load the records are sorted by id with no
    // breeder flags pending.
    EXPECT_EQ(Animals.index.size(), Animals.records.size());
    EXPECT_EQ(Animals.sortOrder, vek::SORT_ID);
    EXPECT_FALSE(Animals.flagBreedersPending);
}

TEST_F(SparksLoadTest, BirthSitesEventsAndEndEvents)
{
    ASSERT_TRUE(load(dir.path().string(), file));

    // From the wild: the birth site and a stored event; a birth: the birth
    // site only.
    const vek::master_data& one = animal("1");
    EXPECT_EQ(site(one.birth.location), "LONDON");
    // Animal 1 came from the wild, so its from-wild row is kept as a move next to its arrivals;
    // each move also carries the animal's own id.
    ASSERT_EQ(one.moves.size(), 3U);
    const struct {
        vek::MOVE_TYPE type;
        std::string date, place;
        vek::DATE_ACCURACY accuracy;
    } moves[] = {
        {vek::MOVE_FROM_WILD, "1982-01-01", "LONDON", vek::ACCURACY_ACCURATE},
        {vek::MOVE_ARRIVAL, "1983-01-01", "LONDON", vek::ACCURACY_ACCURATE},
        {vek::MOVE_ARRIVAL, "1985-01-01", "BRONX", vek::ACCURACY_MONTH},
    };
    // The moves are checked in stored order, and each is compared field by field with the table
    // above.
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(one.moves[i].type, moves[i].type) << i;
        EXPECT_EQ(one.moves[i].date, day(moves[i].date)) << i;
        EXPECT_EQ(site(one.moves[i].location), moves[i].place) << i;
        EXPECT_EQ(one.moves[i].accuracy, moves[i].accuracy) << i;
        EXPECT_EQ(one.moves[i].id, "1") << i;
    }
    // A death keeps no estimate of its date.
    EXPECT_EQ(one.death.type, vek::MOVE_DEATH);
    EXPECT_EQ(one.death.date, day("1995-06-01"));
    EXPECT_EQ(one.death.accuracy, vek::ACCURACY_ACCURATE);
    EXPECT_EQ(one.death.range, 0U);
    EXPECT_EQ(site(one.death.location), "BRONX");

    const vek::master_data& three = animal("3");
    EXPECT_EQ(site(three.birth.location), "LONDON");
    EXPECT_TRUE(three.moves.empty());  // the birth and the unknown code XX are not events
    // A lost code ends the record much as a death does, so it fills the death slot with its own
    // type.
    EXPECT_EQ(three.death.type, vek::MOVE_LOST);
    EXPECT_EQ(three.death.date, day("2000-01-01"));

    // A site no table knows gives the location -1; a death without a date
    // leaves the animal alive.
    const vek::master_data& four = animal("4");
    ASSERT_EQ(four.moves.size(), 1U);
    EXPECT_EQ(four.moves[0].location, -1);
    EXPECT_EQ(four.death.date, 0U);
    // Animal 5 has no end event with a date either, so its death date is 0 as well.
    EXPECT_EQ(animal("5").death.date, 0U);

    // The row of an unknown id goes to UNK.
    ASSERT_EQ(animal("UNK").moves.size(), 1U);
    EXPECT_EQ(animal("UNK").moves[0].id, "99");

    // The data days run from the first to the last date of any record; the
    // empty dates and the rows of no event count for nothing.
    EXPECT_EQ(Book.initDate, day("1980-05-01"));
    EXPECT_EQ(Book.lastDate, day("2001-01-01"));
}

TEST_F(SparksLoadTest, WithoutLocationsNoEventIsKept)
{
    // The third argument is false. Birth sites and end events are still set, but no move is kept,
    // not even the UNK row. The data days stay the same as in a full load.
    ASSERT_TRUE(load(dir.path().string(), file, false));
    const vek::master_data& one = animal("1");
    EXPECT_TRUE(one.moves.empty());
    EXPECT_EQ(site(one.birth.location), "LONDON");
    EXPECT_EQ(one.death.type, vek::MOVE_DEATH);
    EXPECT_EQ(animal("3").death.type, vek::MOVE_LOST);
    EXPECT_TRUE(animal("UNK").moves.empty());
    EXPECT_EQ(Book.initDate, day("1980-05-01"));
    EXPECT_EQ(Book.lastDate, day("2001-01-01"));
}

TEST_F(SparksLoadTest, MembershipsWithAndWithoutProgrammes)
{
    vek_test::Captured got;
    ASSERT_TRUE(load(dir.path().string(), file, true, false, &got));
    // Without the programme flag, no programme list is built, and each membership keeps programme
    // index 0.
    EXPECT_TRUE(vek::Management.programs.empty());
    const vek::master_data& three = animal("3");
    ASSERT_EQ(three.managed.size(), 2U);  // 2S is no membership
    // Memberships keep their own dates and estimates, stored in the order that gives OUT before IN
    // for animal 3.
    EXPECT_EQ(three.managed[0].type, vek::MOVE_MANAGEMENT_OUT);
    EXPECT_EQ(three.managed[0].date, day("1994-01-01"));
    EXPECT_EQ(three.managed[0].accuracy, vek::ACCURACY_YEAR);
    EXPECT_EQ(three.managed[1].type, vek::MOVE_MANAGEMENT_IN);
    EXPECT_EQ(three.managed[0].program, 0);
    EXPECT_EQ(animal("2").managed.size(), 1U);

    // The same file is loaded again, this time with programmes. The list comes out sorted by name,
    // and each membership points into it by index: animal 3's first is 1 (EEP) and animal 2's is 4
    // (XYZ).
    ASSERT_TRUE(load(dir.path().string(), file, true, true, &got));
    EXPECT_NE(got.out.find("- Managed breeding programmes\n"), std::string::npos);
    EXPECT_EQ(vek::Management.programs, (std::vector<std::string>{"ASMP", "EEP", "SSCJ", "SSP", "XYZ"}));
    EXPECT_EQ(animal("3").managed[0].program, 1);
    EXPECT_EQ(animal("2").managed[0].program, 4);
}

TEST_F(SparksLoadTest, UserFieldsAndTaxa)
{
    // A taxon chosen before the load must not survive it, since the new studbook may not have that
    // taxon.
    View.taxa = {"leftover"};
    ASSERT_TRUE(load(dir.path().string(), file));
    EXPECT_TRUE(View.taxa.empty());

    // "generic" sits beside the taxa named in the udf table; animals 4 and 5 have no udf values
    // and are given it.
    EXPECT_EQ(vek::Subspecies.taxa, (std::set<std::string>{"altaica", "generic", "tigris"}));
    // The user fields are the udf columns other than stud_id and taxon, in table order. A null or
    // empty value is kept as "".
    ASSERT_EQ(vek::user_field_list.size(), 2U);
    EXPECT_EQ(vek::user_field_list[0].name, "house_name");
    EXPECT_EQ(vek::user_field_list[1].name, "weight");

    const struct {
        std::string id, taxon;
        std::vector<std::string> values;
    } cases[] = {
        {"1", "tigris", {"Rex", "12.5"}},
        {"3", "generic", {"Bob", ""}},
        {"2", "altaica", {"", ""}},
        {"5", "generic", {}},  // a row without values is ignored
        {"4", "generic", {}},
    };
    for (const auto& c : cases) {
        const vek::master_data& record = animal(c.id);
        EXPECT_EQ(vek::Subspecies.getName(record.taxon), c.taxon) << c.id;
        EXPECT_EQ(record.user_data, c.values) << c.id;
    }
}

TEST_F(SparksLoadTest, ViewPeriodFollowsTheDataDays)
{
    // A period of days 1 to 2 is far from the data, so the check below shows that the load
    // replaced it.
    View.startDate = 1;
    View.endDate = 2;
    ASSERT_TRUE(load(dir.path().string(), file));

    // What the view makes of the data days on its census calendar.
    vek::DataFilter expected = View;
    expected.startDate = day("1980-05-01");
    expected.endDate = day("2001-01-01");
    ASSERT_TRUE(expected.autoMonitorDate());
    EXPECT_EQ(View.startDate, expected.startDate);
    EXPECT_EQ(View.endDate, expected.endDate);
    EXPECT_EQ(View.monitorDate, expected.monitorDate);
    // The move onto the calendar shifts each end by at most a year, inward: the start stays on or
    // after the first data day and the end on or before the last.
    EXPECT_LE(View.startDate - day("1980-05-01"), 366U);
    EXPECT_LE(day("2001-01-01") - View.endDate, 366U);

    // Every region is the view's deme selection, the sites inside them too.
    std::set<std::int64_t> regions;
    for (const char* code : {"1", "2", "3", "4", "5", "6", "7"})
        regions.insert(deme(code));
    // After the load, the seven region codes are exactly the view's demes, and a site such as
    // BRONX counts as selected because it lies inside one of them.
    EXPECT_EQ(View.demes, regions);
    EXPECT_TRUE(MetaPop.isMemberSelected(MetaPop.getMemberID("SUBREGION", "BRONX")));
}

TEST_F(SparksLoadTest, StudbookWithoutDatesKeepsTheViewPeriod)
{
    vek_test::TempDir other;
    // The transfer dates here are empty or NULL, and the master rows have no birth date, so the
    // studbook has no data days at all.
    ASSERT_TRUE(makeStudbook(other.path().string(), "nodates.studbook", kTables + R"(
INSERT INTO studbook_site VALUES ('100101001', 'LONDON', 0, 51);
INSERT INTO master (stud_id, sex, sire_id, dam_id) VALUES ('1', 1, 'WILD', 'WILD'), ('2', 0, '1', 'WILD');
INSERT INTO transfer VALUES ('AB', '1', '', NULL, 'LONDON', NULL), ('BA', '2', NULL, NULL, 'LONDON', NULL);
)"));
    View.startDate = day("2001-07-01");
    View.endDate = day("2011-07-01");
    ASSERT_TRUE(load(other.path().string(), "nodates.studbook"));
    // The data days keep their empty range, with the first day at the largest 32-bit value and the
    // last at 0. The view period set just before the load is left as it was.
    EXPECT_EQ(Book.initDate, 4294967295U);
    EXPECT_EQ(Book.lastDate, 0U);
    EXPECT_EQ(View.startDate, day("2001-07-01"));
    EXPECT_EQ(View.endDate, day("2011-07-01"));
    EXPECT_EQ(animal("2").death.date, 0U);
}

TEST_F(SparksLoadTest, SecondLoadReplacesTheFirst)
{
    ASSERT_TRUE(load(dir.path().string(), file));
    // A taxon set between the loads must be cleared by the second load.
    View.taxa = {"tigris"};

    vek_test::TempDir other;
    ASSERT_TRUE(makeStudbook(other.path().string(), "other.studbook", R"(
CREATE TABLE studbook_site (instcode TEXT, mnemonic TEXT, longitude REAL, latitude REAL);
CREATE TABLE master (stud_id TEXT, sex TEXT, sire_id TEXT, dam_id TEXT, bdate TEXT, birth_est TEXT,
                     birth_type TEXT, rearing TEXT);
CREATE TABLE transfer (tran_code TEXT, stud_id TEXT, tran_date TEXT, tdate_est TEXT, location TEXT, rdate_est TEXT);
CREATE TABLE udf (stud_id TEXT, taxon TEXT, colour TEXT);
INSERT INTO studbook_site VALUES ('201001001', 'PRETORIA', 28.2, -25.7);
INSERT INTO master VALUES ('A1', '1', 'WILD', 'WILD', '2005-01-01', '', '2', 'P');
INSERT INTO transfer VALUES ('AB', 'A1', '2006-01-01', '', 'PRETORIA', ''), ('AS', 'A1', '2007-01-01', '', 'LONDON', '');
INSERT INTO udf VALUES ('A1', 'pardus', 'spotted');
)"));
    vek_test::Captured got;
    // This studbook has no management table, which the load only notes in the verbose output.
    ASSERT_TRUE(load(other.path().string(), "other.studbook", true, false, &got));
    // No management rows: a note of the verbose output, not an error, and the load goes on.
    EXPECT_NE(got.out.find("\nNo SPARKS management data\n"), std::string::npos) << got.out;
    EXPECT_EQ(got.err.find("No SPARKS management data"), std::string::npos) << got.err;

    EXPECT_EQ(MetaPop.levels.size(), 2U);
    // Only the second file's site is added to the 8 sub-regions; LONDON and the other sites of the
    // first file are gone.
    EXPECT_EQ(MetaPop.getNumberOfMembers("SUBREGION"), 8U + 1U);
    EXPECT_EQ(MetaPop.getMemberID("SUBREGION", "LONDON"), -1);
    // The 5 fixed pseudo founders plus A1. None of the first file's animals remain.
    EXPECT_EQ(Animals.records.size(), 5U + 1U);
    EXPECT_EQ(animal("A1").moves.size(), 2U);
    EXPECT_EQ(site(animal("A1").moves[0].location), "PRETORIA");
    EXPECT_EQ(animal("A1").moves[1].location, -1);  // LONDON belonged to the first studbook
    // The taxa and user fields are replaced, not merged: "pardus" and "generic" remain, and
    // "colour" is the only field.
    EXPECT_EQ(vek::Subspecies.taxa, (std::set<std::string>{"generic", "pardus"}));
    ASSERT_EQ(vek::user_field_list.size(), 1U);
    EXPECT_EQ(vek::user_field_list[0].name, "colour");
    EXPECT_EQ(animal("A1").user_data, (std::vector<std::string>{"spotted"}));
    EXPECT_TRUE(View.taxa.empty());
    EXPECT_EQ(Book.name, "other.studbook");
    EXPECT_EQ(Book.initDate, day("2005-01-01"));
    EXPECT_EQ(Book.lastDate, day("2007-01-01"));
}

// Each failure says its line and leaves no studbook behind: not the one it
// began to read, not the one loaded before.
TEST_F(SparksLoadTest, FailedLoadsLeaveNothingBehind)
{
    const struct {
        std::string label, file, sql, error;
    } cases[] = {
        {"no sites", "nosite.studbook", "DROP TABLE studbook_site;", "Cannot load SPARKS location data"},
        {"empty sites", "nosite2.studbook", "DELETE FROM studbook_site;", "Cannot load SPARKS location data"},
        {"no master", "nomaster.studbook", "DROP TABLE master;", "Cannot load SPARKS master data"},
        {"no transfer", "notransfer.studbook", "DROP TABLE transfer;", "Cannot load SPARKS moves data"},
        {"empty transfer", "notransfer2.studbook", "DELETE FROM transfer;", "Cannot load SPARKS moves data"},
        // A row that cannot be computed fails in the middle of the rows.
        {"broken row", "broken.studbook",
         "ALTER TABLE transfer RENAME TO transfer_rows;"
         "CREATE VIEW transfer AS SELECT tran_code, stud_id, tran_date, tdate_est, location,"
         " CASE WHEN stud_id = '3' THEN abs(-9223372036854775807 - 1) ELSE rdate_est END AS rdate_est"
         " FROM transfer_rows;",
         "Cannot load SPARKS moves data"},
        {"broken udf row", "brokenudf.studbook",
         "ALTER TABLE udf RENAME TO udf_rows;"
         "CREATE VIEW udf AS SELECT stud_id, taxon, house_name,"
         " CASE WHEN stud_id = '3' THEN abs(-9223372036854775807 - 1) ELSE weight END AS weight FROM udf_rows;",
         "Cannot read SPARKS studbook \"brokenudf.studbook\": a row cannot be read"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Each case is the full kZoo database with one damaging statement appended, so only the
        // part named by the label is broken.
        ASSERT_TRUE(makeStudbook(dir.path().string(), c.file, kZoo + c.sql));
        // A good studbook is loaded first, and a taxon and a view period are set. This shows that
        // a failed load also discards a studbook that loaded fine before it.
        ASSERT_TRUE(load(dir.path().string(), file));
        View.taxa = {"tigris"};
        View.startDate = day("2001-07-01");
        View.endDate = day("2011-07-01");

        vek_test::Captured got;
        // abs() of the smallest 64-bit integer is an integer overflow error in SQLite. The view
        // therefore fails while the rows for animal 3 are being fetched, after earlier rows were
        // read.
        EXPECT_FALSE(load(dir.path().string(), c.file, true, false, &got));
        EXPECT_NE(got.err.find("ERROR: " + c.error + "\n"), std::string::npos) << got.err;
        EXPECT_TRUE(Animals.records.empty());
        EXPECT_TRUE(Animals.index.empty());
        EXPECT_TRUE(MetaPop.levels.empty());
        EXPECT_TRUE(vek::user_field_list.empty());
        // What is left is the reset state: no records, levels or fields, only the "generic" taxon,
        // no name, and the view period as it was set.
        EXPECT_EQ(vek::Subspecies.taxa, (std::set<std::string>{"generic"}));
        EXPECT_TRUE(View.taxa.empty());
        EXPECT_EQ(Book.name, "");
        EXPECT_EQ(View.startDate, day("2001-07-01"));
        EXPECT_EQ(View.endDate, day("2011-07-01"));
    }
}

// One line names the file and the folder it was looked for in, and the
// load reads nothing after it.
TEST_F(SparksLoadTest, MissingFileIsSaid)
{
    vek_test::Captured got;
    // The missing file gives one error line that names the file, the folder and the database
    // error, and nothing more.
    EXPECT_FALSE(load(dir.path().string(), "absent.studbook", true, false, &got));
    EXPECT_EQ(got.err, "ERROR: cannot open studbook \"absent.studbook\" in folder \"" + dir.path().string() +
                           "\": Cannot find database\n");
    EXPECT_TRUE(MetaPop.levels.empty());
    EXPECT_EQ(Book.name, "");
    // A failed open must not create an empty database under that name.
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "absent.studbook"));
}

TEST(SparksRegionalFilter, EveryRegion)
{
    // The metapopulation is built from the fixed SPARKS regions alone, with no database, and is
    // cleared before and after so that no loaded studbook affects it.
    MetaPop.clear();
    vek::SPARKS sparks;
    ASSERT_TRUE(sparks.createMetaPopulation());

    const struct {
        std::vector<std::string> regions;  // applied in order
        std::vector<std::string> demes;    // the view's demes after
    } cases[] = {
        {{"Africa"}, {"2"}},
        {{"Antarctica"}, {"6"}},
        {{"Asia"}, {"4.3", "4.4", "4.5"}},
        {{"Australasia"}, {"5"}},
        {{"Central America"}, {"3.2"}},
        {{"Europe"}, {"1", "4.1"}},
        {{"Middle East"}, {"4.2"}},
        {{"North America"}, {"3.1"}},
        {{"Oceania"}, {"7"}},
        {{"South America"}, {"3.3"}},
        {{"World"}, {"1", "2", "3", "4", "5", "6", "7"}},
        {{"europe"}, {}},
        {{"Mars"}, {}},
        {{"Europe", "Asia"}, {"1", "4.1", "4.3", "4.4", "4.5"}},
        {{"Europe", "World"}, {"1", "2", "3", "4", "4.1", "5", "6", "7"}},
    };
    for (const auto& c : cases) {
        // Each case starts with no demes chosen and every member passed to selectMembers(true), so
        // the cases do not depend on one another.
        View.demes.clear();
        MetaPop.selectMembers(true);
        for (const std::string& region : c.regions) {
            // An empty expected list marks a refused name. Names match case-sensitively, so
            // "europe" is refused just as "Mars" is, and the refusal lists every accepted region.
            if (c.demes.empty()) {
                vek_test::expectRefusal([&] { return vek::SPARKSRegionalFilter(region); },
                                        "ERROR: cannot set \"population\": \"" + region +
                                            "\" is no region (Africa, Antarctica, Asia, Australasia, Central "
                                            "America, Europe, Middle East, North America, Oceania, South America, "
                                            "World)\n");
            } else {
                // Filters add to each other. Europe then World gives World's seven regions plus
                // 4.1, which Europe added and World does not cover.
                EXPECT_TRUE(vek::SPARKSRegionalFilter(region)) << region;
            }
        }
        std::set<std::int64_t> expected;
        for (const std::string& code : c.demes)
            expected.insert(deme(code));
        EXPECT_EQ(View.demes, expected) << c.regions.back();
        if (c.demes.empty())
            continue;
        // The selection of the metapopulation is exactly the demes chosen
        // and what lies inside them.
        for (const vek::deme_level& level : MetaPop.levels)
            for (const vek::deme_member& member : level.members) {
                bool inside = false;
                for (std::int64_t id : expected)
                    inside = inside || vek::isSubMember(id, member.id);
                EXPECT_EQ(member.selected, inside) << c.regions.back() << " " << member.name;
            }
    }
    // Leaves the global metapopulation and view empty for the tests that follow.
    MetaPop.clear();
    View.demes.clear();
}

} // namespace
