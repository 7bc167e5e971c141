// View files: every key written and read back, the value texts of the file,
// what a load leaves alone (taxa, unstored fields, an empty deme text, keys
// the file lacks), the backup, and the refusals that leave the view as it
// was: a file that cannot be read and values that cannot stand.
#include "base/vekfilter.h"

#include "view_test_support.h"

#include <filesystem>

using namespace vek;
using namespace base_test;
using namespace view_test;
using vek_test::capture;
using vek_test::readFile;
using vek_test::TempDir;
using vek_test::writeFile;

namespace {

// The temporary folder becomes the view folder, so save(name) and load(name) use "<name>.view"
// inside it. The demes are built first, so deme ids can be looked up.
class ViewFileTest : public ViewTest {
protected:
    void SetUp() override
    {
        ViewTest::SetUp();
        buildDemes();
        View.viewPath = folder.path().string();
    }

    // The file's line of a key.
    std::string keyLine(const std::string& view, const std::string& key)
    {
        // Finds the first "<KEY " in the file. The trailing space stops a key from matching a
        // longer name that begins with it. The line is returned without its newline, or "" if the
        // key is absent.
        const std::string text = readFile(folder.file(view + ".view"));
        const auto at = text.find("<" + key + " ");
        if (at == std::string::npos)
            return "";
        return text.substr(at, text.find('\n', at) - at);
    }

    // A view file holding only the given key lines.
    void writeView(const std::string& view, const std::string& keys)
    {
        // Wraps the given key lines in the XML declaration and the VIEW configuration element.
        // Each key line must end with its own newline.
        writeFile(folder.file(view + ".view"),
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<CONFIGURATION type='VIEW'>\n" + keys +
                      "</CONFIGURATION>\n");
    }

    TempDir folder;
};

// Every stored field away from its default.
void narrowView()
{
    // Each of these values has a known written form in the test below, for example 0.5 as "0.5000"
    // and 30 as "30.0".
    View.filterId = 42;
    View.startDate = day("1990-07-01");
    View.endDate = day("2010-06-30");
    View.monitorDate = day("2005-01-15");
    View.useEmerge = true;
    View.censusInterval = jx_lib::INTERVAL_QUARTER;
    View.censusDay = 15;
    View.censusMonth = 7;
    View.leftTruncated = false;
    View.rightCensored = false;
    View.prorating = true;
    View.sameSex = false;
    View.birthAccuracy = ACCURACY_MONTH;
    View.deathAccuracy = ACCURACY_DAY;
    View.eventAccuracy = ACCURACY_ACCURATE;
    View.origin = ORIGIN_ALL;
    View.useNeonates = false;
    View.useStillbirths = false;
    View.lowGeneration = 1;
    View.highGeneration = 2;
    View.lowInbreeding = 0.0625;
    View.highInbreeding = 0.5;
    View.lowAge = 30;
    View.highAge = 3650.5;
    View.genericParents = true;
    View.sex = SEX_MALE;
    View.handleUnknownSex = HANDLE_IGNORE;
    View.handleUnknownParent = HANDLE_EQUAL;
    View.contraception = CONTROL_VASECTOMY;
    // The file lists deme 200 before 1.2, whatever order they were added in.
    ASSERT_TRUE(View.addDeme(deme("1.2")));
    ASSERT_TRUE(View.addDeme(deme("200")));
}

} // namespace

// The taxon contains '&', '<' and '>', to show that the file escapes them. Enums are written as
// integers: a quarter interval becomes 3, a monthly birth accuracy 3, a day-level death accuracy
// 1, every origin 3, and a vasectomy 2. Every list value is followed by ';'.
TEST_F(ViewFileTest, EveryKeyIsWrittenAndReadBack)
{
    Subspecies.taxa.insert("lion & <tiger>");
    ASSERT_TRUE(View.addTaxon("lion & <tiger>"));
    narrowView();
    // Fields a view file does not hold.
    const auto setApart = [] {
        View.rearing = REARING_HAND;
        View.classWidth = 30;
        View.classCount = 12;
        ASSERT_TRUE(View.addUserView(0, "x"));
    };
    setApart();
    // The full text of the view, taken before the save, is what the load must reproduce.
    const std::string saved = viewText(View);
    ASSERT_TRUE(View.save("adults"));

    struct Line {
        const char* key;
        std::string line;
    };
    const std::string america = std::to_string(deme("200")), beta = std::to_string(deme("1.2"));
    const Line lines[] = {
        {"FILTER_ID", "<FILTER_ID data_type='INTEGER' describe='Filter ID'>42</FILTER_ID>"},
        {"START_DATE", "<START_DATE data_type='DATE' describe='Start date'>1990-07-01</START_DATE>"},
        {"END_DATE", "<END_DATE data_type='DATE' describe='End date'>2010-06-30</END_DATE>"},
        {"MONITOR_DATE", "<MONITOR_DATE data_type='DATE' describe='Monitor date'>2005-01-15</MONITOR_DATE>"},
        {"USE_EMERGE", "<USE_EMERGE data_type='BOOLEAN' describe='Use day when animals emerge from the den'>true</USE_EMERGE>"},
        {"CENSUS_INTERVAL", "<CENSUS_INTERVAL data_type='INTEGER' describe='Census interval'>3</CENSUS_INTERVAL>"},
        {"CENSUS_DAY", "<CENSUS_DAY data_type='INTEGER' describe='Census day'>15</CENSUS_DAY>"},
        {"CENSUS_MONTH", "<CENSUS_MONTH data_type='INTEGER' describe='Census month [1-12]'>7</CENSUS_MONTH>"},
        {"LEFT_TRUNCATED", "<LEFT_TRUNCATED data_type='BOOLEAN' describe='Left truncated'>false</LEFT_TRUNCATED>"},
        {"RIGHT_CENSORED", "<RIGHT_CENSORED data_type='BOOLEAN' describe='Right censored'>false</RIGHT_CENSORED>"},
        {"PRORATING", "<PRORATING data_type='BOOLEAN' describe='Prorating'>true</PRORATING>"},
        {"SAME_SEX", "<SAME_SEX data_type='BOOLEAN' describe='Same sex offspring'>false</SAME_SEX>"},
        {"BIRTH_DATE_ACCURACY", "<BIRTH_DATE_ACCURACY data_type='INTEGER' describe='Accuracy in birth'>3</BIRTH_DATE_ACCURACY>"},
        {"DEATH_DATE_ACCURACY", "<DEATH_DATE_ACCURACY data_type='INTEGER' describe='Accuracy in death'>1</DEATH_DATE_ACCURACY>"},
        {"EVENT_DATE_ACCURACY", "<EVENT_DATE_ACCURACY data_type='INTEGER' describe='Accuracy in events'>0</EVENT_DATE_ACCURACY>"},
        {"ORIGIN", "<ORIGIN data_type='INTEGER' describe='Origin of idividuals'>3</ORIGIN>"},
        {"USE_NEONATE", "<USE_NEONATE data_type='BOOLEAN' describe='Include neonates'>false</USE_NEONATE>"},
        {"USE_STILLBIRTH", "<USE_STILLBIRTH data_type='BOOLEAN' describe='Include stillbirths'>false</USE_STILLBIRTH>"},
        {"LOW_GENERATION", "<LOW_GENERATION data_type='REAL' describe='Lower range of generation number'>1.0</LOW_GENERATION>"},
        {"HIGH_GENERATION", "<HIGH_GENERATION data_type='REAL' describe='Upper range of generation number'>2.0</HIGH_GENERATION>"},
        {"LOW_INBREEDING", "<LOW_INBREEDING data_type='REAL' describe='Lower range of inbreeding'>0.0625</LOW_INBREEDING>"},
        {"HIGH_INBREEDING", "<HIGH_INBREEDING data_type='REAL' describe='Upper range of inbreeding'>0.5000</HIGH_INBREEDING>"},
        {"LOW_AGE", "<LOW_AGE data_type='REAL' describe='Lower age'>30.0</LOW_AGE>"},
        {"HIGH_AGE", "<HIGH_AGE data_type='REAL' describe='Upper age'>3650.5</HIGH_AGE>"},
        {"GENERIC_PARENTS", "<GENERIC_PARENTS data_type='BOOLEAN' describe='Assume generic unknown parents'>true</GENERIC_PARENTS>"},
        {"SEX", "<SEX data_type='INTEGER' describe='Selected Sex group'>1</SEX>"},
        {"HANDLE_UNKNOWN", "<HANDLE_UNKNOWN data_type='TEXT' describe='Method of handling unknown sex'>0</HANDLE_UNKNOWN>"},
        {"HANDLE_PARENT", "<HANDLE_PARENT data_type='TEXT' describe='Method of handling unknown parents'>1</HANDLE_PARENT>"},
        {"CONTRACEPTION", "<CONTRACEPTION data_type='INTEGER' describe='Contraception method'>2</CONTRACEPTION>"},
        {"TAXON", "<TAXON data_type='TEXT' describe='Selected taxon (e.g. sub-species)'>lion &amp; &lt;tiger&gt;;</TAXON>"},
        {"METAPOPULATION", "<METAPOPULATION data_type='TEXT' describe='Location(s) included in metapopulation'>" +
                               america + ";" + beta + ";</METAPOPULATION>"},
    };
    for (const Line& l : lines)
        EXPECT_EQ(keyLine("adults", l.key), l.line);
    EXPECT_NE(readFile(folder.file("adults.view")).find("<CONFIGURATION type='VIEW'>"), std::string::npos);
    // UPDATE must exist, but its value is not compared.
    EXPECT_NE(keyLine("adults", "UPDATE"), "");

    // Back to the defaults, but for the fields a file does not hold.
    View.clearView();
    // After the reset this is false, so only the load can bring back the saved true.
    View.genericParents = false;
    setApart();
    ASSERT_TRUE(View.load("adults"));
    std::string want = saved;
    // TAXON is written only; rearing, classes and user conditions stay.
    want.replace(want.find("taxa=lion & <tiger>;"), 20, "taxa=all");
    EXPECT_EQ(viewText(View), want);
}

// A fresh view writes an empty START_DATE, a LOW_AGE of "nan" and an empty METAPOPULATION. Loading
// such a file restores the start day, but a deme choice made beforehand stays in force.
TEST_F(ViewFileTest, AFreshViewReadsBackWithNoStartNoBoundsAndTheDemesInForce)
{
    ASSERT_TRUE(View.save("fresh"));
    EXPECT_EQ(keyLine("fresh", "START_DATE"), "<START_DATE data_type='DATE' describe='Start date'></START_DATE>");
    EXPECT_EQ(keyLine("fresh", "LOW_AGE"), "<LOW_AGE data_type='REAL' describe='Lower age'>nan</LOW_AGE>");
    EXPECT_EQ(keyLine("fresh", "METAPOPULATION"),
              "<METAPOPULATION data_type='TEXT' describe='Location(s) included in metapopulation'></METAPOPULATION>");
    const std::string fresh = viewText(View);

    // A deme choice made before loading a view that names none stays.
    ASSERT_TRUE(View.addDeme(deme("1.1")));
    // Moving the start away from the fresh value shows that the empty date text brings it back.
    View.startDate = 99;
    ASSERT_TRUE(View.load("fresh"));
    std::string want = fresh;
    // "demes=\n" is 7 characters. The line "selected=" runs to the end of the text, so everything
    // from it onward is replaced by the one kept deme, Zoo Alpha.
    want.replace(want.find("demes=\n"), 7, "demes=" + std::to_string(deme("1.1")) + ";\n");
    want.replace(want.find("selected="), std::string::npos, "selected=Zoo Alpha\n");
    EXPECT_EQ(viewText(View), want);
}

// The demes in the file replace the choice of 1.1. A deme the rebuilt metapopulation does not hold
// is skipped, and the load still succeeds.
TEST_F(ViewFileTest, LoadedDemesReplaceTheChoiceAndUnknownOnesArePassedOver)
{
    ASSERT_TRUE(View.addDeme(deme("1.2")));
    ASSERT_TRUE(View.addDeme(deme("200.1")));
    ASSERT_TRUE(View.save("two"));
    View.clearView();
    ASSERT_TRUE(View.addDeme(deme("1.1")));

    // The studbook loaded now lacks Zoo Gamma.
    MetaPop.clear();
    MetaPop.addLevel("REGION");
    MetaPop.addLevel("SITE");
    MetaPop.addMember("1.1", "Zoo Alpha");
    MetaPop.addMember("1.2", "Zoo Beta");
    ASSERT_TRUE(View.load("two"));
    EXPECT_EQ(View.createDemeString(false, ';'), "Zoo Beta;");
    EXPECT_EQ(selectedDemes(), "Zoo Beta");
}

// The second save renames the first file to "v.view~", so both values can be read back.
TEST_F(ViewFileTest, SavingAgainKeepsTheEarlierFileAsBackup)
{
    View.filterId = 1;
    ASSERT_TRUE(View.save("v"));
    View.filterId = 2;
    ASSERT_TRUE(View.save("v"));
    EXPECT_NE(readFile(folder.file("v.view~")).find(">1</FILTER_ID>"), std::string::npos);
    EXPECT_NE(readFile(folder.file("v.view")).find(">2</FILTER_ID>"), std::string::npos);
}

// A failed save prints the error, leaves every view field as it was, and does not create the
// missing folder.
TEST_F(ViewFileTest, ASaveThatCannotWriteSaysSoAndChangesNothing)
{
    View.viewPath = folder.file("no/such/folder");
    const std::string before = viewText(View);
    VerboseGuard verbose(true);
    bool ok = true;
    const Captured got = capture([&] { ok = View.save("v"); });
    EXPECT_FALSE(ok);
    EXPECT_NE(got.err.find("ERROR: Could not save view settings\n"), std::string::npos) << got.err;
    EXPECT_EQ(viewText(View), before);
    EXPECT_FALSE(std::filesystem::exists(folder.file("no")));
}

// Only "sex" and "Low_Age" appear in the file, in mixed case, and both are applied. Every other
// field keeps its narrowView value.
TEST_F(ViewFileTest, KeysTheFileLacksKeepTheirValuesAndKeysMatchInAnyCase)
{
    narrowView();
    const std::string before = viewText(View);
    writeView("partial", "<sex data_type='INTEGER' describe='x'>0</sex>\n"
                         "<Low_Age data_type='REAL' describe='x'>7.5</Low_Age>\n");
    ASSERT_TRUE(View.load("partial"));
    std::string want = before;
    // viewText prints reals with six decimals: "lowAge=30.000000" is 16 characters, and
    // "\nsex=1\n" is 7.
    want.replace(want.find("lowAge=30.000000"), 16, "lowAge=7.500000");
    want.replace(want.find("\nsex=1\n"), 7, "\nsex=0\n");
    EXPECT_EQ(viewText(View), want);
}

// Each case is refused as a whole. In several cases a valid START_DATE comes before the bad value,
// and the view keeps its old start day, so nothing read before the error is kept. The accepted
// ranges are: sex and contraception 0..5, accuracies and census interval 0..7, origin 0..3, the
// two handle keys 0..2, and census day 0..4294967295. Empty text does not count as an integer.
TEST_F(ViewFileTest, AFileThatCannotBeReadOrAValueThatCannotStandLeavesTheViewAsItWas)
{
    narrowView();
    const std::string before = viewText(View);
    const std::string file = folder.file("bad.view");
    struct Case {
        const char* what;
        std::string content;  // "" = no file at all
        std::string error;    // the error line after "ERROR: "
    };
    const auto key = [](const std::string& name, const std::string& value) {
        return "<" + name + " data_type='INTEGER' describe='x'>" + value + "</" + name + ">\n";
    };
    const std::string start = "<START_DATE data_type='DATE' describe='x'>2001-01-01</START_DATE>\n";
    const Case cases[] = {
        {"no file", "", "cannot load view \"" + file + "\": No such file or directory"},
        {"sex 6", start + key("SEX", "6"), "cannot load view \"" + file + "\": SEX 6 is out of range 0..5"},
        {"accuracy -1", start + key("BIRTH_DATE_ACCURACY", "-1"),
         "cannot load view \"" + file + "\": BIRTH_DATE_ACCURACY -1 is out of range 0..7"},
        {"accuracy 8", key("EVENT_DATE_ACCURACY", "8"),
         "cannot load view \"" + file + "\": EVENT_DATE_ACCURACY 8 is out of range 0..7"},
        {"origin 4", key("ORIGIN", "4"), "cannot load view \"" + file + "\": ORIGIN 4 is out of range 0..3"},
        {"handle 3", key("HANDLE_PARENT", "3"),
         "cannot load view \"" + file + "\": HANDLE_PARENT 3 is out of range 0..2"},
        {"unknown sex 9", key("HANDLE_UNKNOWN", "9"),
         "cannot load view \"" + file + "\": HANDLE_UNKNOWN 9 is out of range 0..2"},
        {"contraception 6", key("CONTRACEPTION", "6"),
         "cannot load view \"" + file + "\": CONTRACEPTION 6 is out of range 0..5"},
        {"interval 8", key("CENSUS_INTERVAL", "8"),
         "cannot load view \"" + file + "\": CENSUS_INTERVAL 8 is out of range 0..7"},
        {"census day -1", key("CENSUS_DAY", "-1"),
         "cannot load view \"" + file + "\": CENSUS_DAY -1 is out of range 0..4294967295"},
        {"filter id text", key("FILTER_ID", "abc"),
         "cannot load view \"" + file + "\": FILTER_ID holds no integer: \"abc\""},
        {"empty sex", key("SEX", ""), "cannot load view \"" + file + "\": SEX holds no integer: \"\""},
        {"bad date", "<END_DATE data_type='DATE' describe='x'>2001-02-30</END_DATE>\n",
         "cannot load view \"" + file + "\": END_DATE holds no date: \"2001-02-30\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removing the file first gives the "no file" case a missing file and every later case
        // only the text it writes.
        std::filesystem::remove(file);
        if (!c.content.empty())
            writeView("bad", c.content);
        VerboseGuard verbose(true);
        bool ok = true;
        // Each case must print exactly one error line and change nothing, checked again after
        // every case.
        const Captured got = capture([&] { ok = View.load("bad"); });
        EXPECT_FALSE(ok);
        EXPECT_EQ(got.err, "ERROR: " + c.error + "\n");
        EXPECT_EQ(viewText(View), before);
    }

    // A broken document: the reader names the line, the view stays.
    writeFile(file, "<?xml version=\"1.0\"?>\n<CONFIGURATION type='VIEW'>\n" + key("SEX", "0") + "<OOPS>\n");
    VerboseGuard verbose(true);
    bool ok = true;
    const Captured got = capture([&] { ok = View.load("bad"); });
    EXPECT_FALSE(ok);
    EXPECT_NE(got.err, "");
    EXPECT_EQ(viewText(View), before);
}

// Dates are saved with a time part, using each of four separators, and are loaded with time use
// both on and off. Each load must give back the same days.
TEST_F(ViewFileTest, DatesWrittenWithTheirTimeReadBackAsTheSameDay)
{
    const jx_lib::date_time_set saved = jx_lib::getDateTimeFormat();
    View.startDate = day("1990-07-01");
    View.endDate = day("2010-06-30");
    for (char separator : {' ', 'T', '/', '\0'}) {
        SCOPED_TRACE(std::string("separator ") + separator);
        jx_lib::setUseTime(true);
        jx_lib::setDateTimeSeparator(separator);
        ASSERT_TRUE(View.save("timed"));
        // Setting both dates to 1 between the save and the loads makes each load restore them.
        View.startDate = View.endDate = 1;
        for (bool timeOnLoad : {true, false}) {
            jx_lib::setUseTime(timeOnLoad);
            ASSERT_TRUE(View.load("timed"));
            EXPECT_EQ(View.startDate, day("1990-07-01"));
            EXPECT_EQ(View.endDate, day("2010-06-30"));
        }
    }
    // The date and time format is global, so the format saved at the start is put back for later
    // tests.
    jx_lib::setDateTimeFormat(saved.dateFormat, saved.monthFormat, saved.dateSeparator, saved.dateTimeSeparator,
                              saved.timeSeparator, saved.useTime);
}
