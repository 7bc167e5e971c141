// Parentage tracing: the exact report on the tools fixture, then small
// studbooks for each rule of the candidate search (limit day, reproductive
// ages, life, place, pseudo ids, gestation not a number, unknown birth
// dates), the index order it leaves and the refusal of an empty list.
#include "base/vektraceparents.h"

#include "tools_test_support.h"

#include <functional>
#include <regex>
#include <sstream>

using namespace vek;
using namespace tools_test;
using vek_test::expectRefusal;
using vek_test::TempDir;

namespace {

// Each test traces into its own temporary directory, dir_, where the tracer writes its report.
class Trace : public ToolsTest {
protected:
    // Runs the trace quietly and returns the report with its time masked.
    std::string trace()
    {
        // initialize must succeed before trace runs, and && skips trace when it fails. Console
        // output is captured and discarded. The report file is named "parents-" plus the name of
        // View.sex, and its time used is replaced by T because it changes from run to run.
        TraceParents tracer;
        tracer.reportPath = dir_.path().string();
        vek_test::VerboseGuard quiet(false);
        bool ok = false;
        (void)vek_test::capture([&] { ok = tracer.initialize() && tracer.trace(); });
        EXPECT_TRUE(ok);
        const std::string report = vek_test::readFile(dir_.file("parents-" + getEnumName(View.sex) + ".xml"));
        return std::regex_replace(report, std::regex("<TIMEUSED describe=\"Time used\">[0-9.]+<"),
                                  "<TIMEUSED describe=\"Time used\">T<");
    }

    // "animal: KIND id, ...; " for every ANIMAL block of a report.
    static std::string candidates(const std::string& report)
    {
        std::istringstream lines(report);
        std::string out;
        std::string kind;
        bool inAnimal = false;
        bool named = false;
        const std::regex id("<ID>(.*)</ID>");
        for (std::string line; std::getline(lines, line);) {
            std::smatch m;
            // named is reset for each block, so the next block's first ID is again read as the
            // traced animal.
            if (line.find("<ANIMAL>") != std::string::npos) {
                inAnimal = true;
                named = false;
            } else if (line.find("</ANIMAL>") != std::string::npos) {
                out += "; ";
                inAnimal = false;
            } else if (line.find("<SIRE>") != std::string::npos || line.find("<DAM>") != std::string::npos) {
                kind = line.find("<SIRE>") != std::string::npos ? "SIRE" : "DAM";
            } else if (inAnimal && std::regex_search(line, m, id)) {
                if (!named) {
                    out += m[1].str() + ":";
                    named = true;
                } else {
                    out += " " + kind + " " + m[1].str();
                }
            }
        }
        return out;
    }

    TempDir dir_;
};

// Sets the birth location to a deme id. The search rules below use it to decide where candidates
// are looked for first.
void place(const std::string& id, long long site)
{
    animal(id).birth.location = site;
}

} // namespace

TEST_F(Trace, ReportsTheCandidatesOfTheFixture)
{
    // Both sexes may breed from 365 to 7300 days of age, and gestation is 100 days. The report
    // lists animals by birth date, with 32, which has no date, first. Id 34 gets two blocks, just
    // as it appears twice in the index.
    loadToolsFixture();
    LifeHistory.setGestation(100);
    LifeHistory.setReproductiveAge(SEX_MALE, {365, 7300});
    LifeHistory.setReproductiveAge(SEX_FEMALE, {365, 7300});
    animal("22").sire = "UNKM";    // born at Zoo Beta where no male was: searched everywhere
    animal("36").sire = "UNKM";    // males at its birth site: no wider search
    animal("31").sire = "GROUP1";  // group sire: its birth site only
    animal("32").sire = "UNKM";    // unknown birth date: no candidates
    animal("32").dam = "UNKF";
    const auto block = [](const char* kind, const char* id, const char* age, const char* site) {
        return std::string("    <") + kind + ">\n      <ID>" + id + "</ID>\n      <AGE>" + age +
               "</AGE>\n      <LOCATION>" + site + "</LOCATION>\n      <BREEDER>true</BREEDER>\n    </" + kind +
               ">\n";
    };
    const std::string dams34 = block("DAM", "11", "4279", "Zoo Alpha") + block("DAM", "21", "2924", "Zoo Alpha") +
                               block("DAM", "23", "2220", "Zoo Alpha");
    // AGE is in days and moves with the traced birth. Sire 10 is 2289 for 22 (born 1996-07-07) and
    // 2499 for 36 (born 1997-02-02); the difference, 210 days, is exactly the gap between the
    // births. 31, with a group sire, is counted under MULTI_SIRE rather than SIRE_ONLY.
    EXPECT_EQ(trace(),
              "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n"
              "<ANALYSIS>\n"
              "  <TITLE describe=\"Report title\">Possible parents</TITLE>\n"
              "  <PROJECT>\n"
              "    <DATE describe=\"Date of analysis\">2019-03-05</DATE>\n"
              "    <STUDBOOK describe=\"Studbook\"/>\n"
              "    <FORMAT describe=\"Studbook format\"/>\n"
              "    <DB_SYSTEM describe=\"Name of database system\"/>\n"
              "    <INIT_DATE describe=\"First date of data recorded\"/>\n"
              "    <LAST_DATE describe=\"Date of update\"/>\n"
              "  </PROJECT>\n"
              "  <ANIMAL>\n    <ID>32</ID>\n    <BIRTHDATE/>\n    <BIRTHSITE>Zoo Alpha</BIRTHSITE>\n  </ANIMAL>\n"
              "  <ANIMAL>\n    <ID>22</ID>\n    <BIRTHDATE>1996-07-07</BIRTHDATE>\n"
              "    <BIRTHSITE>Zoo Beta</BIRTHSITE>\n" +
                  block("SIRE", "10", "2289", "Zoo Alpha") + block("SIRE", "20", "494", "Zoo Alpha") +
                  "  </ANIMAL>\n"
                  "  <ANIMAL>\n    <ID>36</ID>\n    <BIRTHDATE>1997-02-02</BIRTHDATE>\n"
                  "    <BIRTHSITE>Zoo Alpha</BIRTHSITE>\n" +
                  block("SIRE", "10", "2499", "Zoo Alpha") + block("SIRE", "20", "704", "Zoo Alpha") +
                  "  </ANIMAL>\n"
                  "  <ANIMAL>\n    <ID>31</ID>\n    <BIRTHDATE>2001-05-05</BIRTHDATE>\n"
                  "    <BIRTHSITE>Zoo Beta</BIRTHSITE>\n" +
                  block("SIRE", "20", "2257", "Zoo Beta") + block("SIRE", "22", "1763", "Zoo Beta") +
                  "  </ANIMAL>\n"
                  "  <ANIMAL>\n    <ID>34</ID>\n    <BIRTHDATE>2003-03-03</BIRTHDATE>\n"
                  "    <BIRTHSITE>Zoo Alpha</BIRTHSITE>\n" +
                  dams34 +
                  "  </ANIMAL>\n"
                  "  <ANIMAL>\n    <ID>34</ID>\n    <BIRTHDATE>2003-03-03</BIRTHDATE>\n"
                  "    <BIRTHSITE>Zoo Alpha</BIRTHSITE>\n" +
                  dams34 +
                  "  </ANIMAL>\n"
                  "  <SUMMARY>\n"
                  "    <POPULATION_SIZE>23</POPULATION_SIZE>\n"
                  "    <SIRE_ONLY describe=\"Number of animals with only sire unknown\">2</SIRE_ONLY>\n"
                  "    <DAM_ONLY describe=\"Number of animals with only dam unknown\">2</DAM_ONLY>\n"
                  "    <BOTH_PARENTS describe=\"Number of animals with both parents unknown\">1</BOTH_PARENTS>\n"
                  "    <MULTI_SIRE describe=\"Number of animals with sire in group\">1</MULTI_SIRE>\n"
                  "    <MULTI_DAM describe=\"Number of animals with dam in group\">0</MULTI_DAM>\n"
                  "  </SUMMARY>\n"
                  "  <FOOTER>\n"
                  "    <TIMEUSED describe=\"Time used\">T</TIMEUSED>\n"
                  "    <COPYRIGHT describe=\"Report generator\">Report generated by VEK v1.0</COPYRIGHT>\n"
                  "  </FOOTER>\n"
                  "</ANALYSIS>\n");
    // The trace leaves the index in id order, with both 34s kept.
    EXPECT_EQ(base_test::idsOf(Animals.index),
              "10 11 12 20 21 22 23 30 31 32 33 34 34 35 36 40 MULT P12 UNK UNKF UNKM WILD");
}

TEST_F(Trace, CandidatesFollowTheRulesOfTheSearch)
{
    // Each studbook line gives id, sire, dam, sex and birth date, with "-" marking an unknown
    // date. dress then sets the case's gestation, breeding ages, deaths and places.
    struct Case {
        const char* label;
        const char* studbook;  // C is the animal traced, born 2000-01-10
        std::function<void()> dress;
        const char* expected;
    };
    // Returns a setter that gives both sexes the same breeding ages in days; each dress calls it.
    const auto ages = [](double lower, double upper) {
        return [=] {
            LifeHistory.setReproductiveAge(SEX_MALE, {lower, upper});
            LifeHistory.setReproductiveAge(SEX_FEMALE, {lower, upper});
        };
    };
    // With gestation 16, the limit day for C, born 2000-01-10, is 1999-12-25, the birth day of M2.
    // With gestation 0 and ages 365 to 730, M3 (born 1998-01-09) is 731 days old at C's birth and
    // is out, while M2 at 730 days and M1 at 365 days pass.
    const Case cases[] = {
        {"limit day: born on it examined, born after it ends the search",
         "M1 WILD WILD M 1999-12-24 -\nM2 WILD WILD M 1999-12-25 -\nC UNKM D M 2000-01-10 -\nD WILD WILD F 1990-01-01 -",
         [&] { LifeHistory.setGestation(16); ages(0, 730)(); }, "C: SIRE M1; "},
        {"ages on the bounds pass",
         "M3 WILD WILD M 1998-01-09 -\nM2 WILD WILD M 1998-01-10 -\nM1 WILD WILD M 1999-01-10 -\n"
         "C UNKM D M 2000-01-10 -\nD WILD WILD F 1990-01-01 -",
         [&] { LifeHistory.setGestation(0); ages(365, 730)(); }, "C: SIRE M2 SIRE M1; "},
        {"alive at conception: dead before it out, lost after it in",
         "M1 WILD WILD M 1990-01-01 -\nM2 WILD WILD M 1990-01-01 -\nC UNKM D M 2000-01-10 -\nD WILD WILD F 1990-01-01 -",
         [&] {
             // 100 days before 2000-01-10 is 1999-10-02. M1, dead on 1999-09-01, is out; M2, lost
             // only on 1999-12-01, stays a candidate.
             LifeHistory.setGestation(100);
             ages(0, 7300)();
             setEnd("M1", "1999-09-01", MOVE_DEATH, ACCURACY_ACCURATE);
             setEnd("M2", "1999-12-01", MOVE_LOST, ACCURACY_ACCURATE);
         },
         "C: SIRE M2; "},
        {"dams alive on the birth day, of female sex",
         "F1 WILD WILD F 1990-01-01 -\nF2 WILD WILD F 1990-01-01 -\nM1 WILD WILD M 1990-01-01 -\nC S UNKF M 2000-01-10 -\n"
         "S WILD WILD M 1990-01-01 -",
         [&] { ages(0, 7300)(); setEnd("F1", "2000-01-10", MOVE_DEATH, ACCURACY_ACCURATE); }, "C: DAM F2; "},
        {"birth site first, everywhere only when it has none",
         "M1 WILD WILD M 1990-01-01 -\nM2 WILD WILD M 1990-01-01 -\nC UNKM D M 2000-01-10 -\nD WILD WILD F 1990-01-01 -\n"
         "E UNKM D M 2000-01-10 -",
         [&] {
             // Only M1 shares C's birth site, Zoo Alpha, so C gets M1 alone. No candidate has E's
             // location, the Europe region, so E gets both males.
             ages(365, 7300)();
             place("M1", alpha());
             place("M2", beta());
             place("C", alpha());
             place("E", MetaPop.getMemberID("REGION", "Europe"));
         },
         "C: SIRE M1; E: SIRE M1 SIRE M2; "},
        {"never its own parent, even with a lower age of 0",
         "C UNKM D M 2000-01-10 -\nD WILD WILD F 1990-01-01 -",
         [&] { ages(0, 7300)(); LifeHistory.setGestation(0); }, "C:; "},
        {"a group sire only at the birth site",
         "M1 WILD WILD M 1990-01-01 -\nC GROUP1 D M 2000-01-10 -\nD WILD WILD F 1990-01-01 -",
         [&] { ages(0, 7300)(); place("M1", beta()); place("C", alpha()); }, "C:; "},
        {"pseudo ids are neither candidates nor traced",
         "P77 WILD WILD M 1990-01-01 -\nP78 UNKM UNKF M 1995-01-01 -\nC UNKM D M 2000-01-10 -\nD WILD WILD F 1990-01-01 -",
         [&] { ages(0, 7300)(); }, "C:; "},
        {"a gestation that is no number counts as 0",
         "M1 WILD WILD M 1990-01-01 -\nC UNKM D M 2000-01-10 -\nD WILD WILD F 1990-01-01 -",
         [&] {
             // The gestation text n/a counts as 0, so conception falls on C's birth day,
             // 2000-01-10, which is after M1 died on 2000-01-01; C gets none.
             ages(0, 7300)();
             LifeHistory.set("GESTATION", "REAL", "n/a", "Gestation length");
             setEnd("M1", "2000-01-01", MOVE_DEATH, ACCURACY_ACCURATE);
         },
         "C:; "},
        {"the same male within one gestation of 100 days",
         "M1 WILD WILD M 1990-01-01 -\nC UNKM D M 2000-01-10 -\nD WILD WILD F 1990-01-01 -",
         [&] {
             // 100 days back from 2000-01-10 reaches 1999-10-02, when M1 was alive, so M1 is
             // listed although it died before the birth.
             ages(0, 7300)();
             LifeHistory.setGestation(100);
             setEnd("M1", "2000-01-01", MOVE_DEATH, ACCURACY_ACCURATE);
         },
         "C: SIRE M1; "},
        {"no candidates for an unknown birth date, none of unknown age",
         "M1 WILD WILD M - -\nM2 WILD WILD M 1990-01-01 -\nC UNKM UNKF M - -\nE UNKM D M 2000-01-10 -\n"
         "D WILD WILD F 1990-01-01 -",
         [&] { ages(0, 7300)(); LifeHistory.setGestation(100); }, "C:; E: SIRE M2; "},
    };
    // Each case starts from a reset model and tools fixture and rebuilds the demes that alpha(),
    // beta() and Europe name. dress runs after loading because place and setEnd change animals
    // that must already be loaded.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        base_test::resetModel();
        ToolsTest::reset();
        view_test::buildDemes();
        base_test::loadAnimals(c.studbook);
        c.dress();
        EXPECT_EQ(candidates(trace()), c.expected);
    }
}

TEST_F(Trace, CountsEachAnimalOnceByWhatItLacks)
{
    // Each traced animal lacks one thing: A a sire (UNKM), B a group sire (HERD1), C a dam (UNKF),
    // E both parents (UNK), and G a group dam (MULT3). So each of the five counts below is 1.
    base_test::loadAnimals(R"(
        A UNKM  D     M 2000-01-10 -
        B HERD1 D     M 2000-01-11 -
        C S     UNKF  M 2000-01-12 -
        E UNK   UNK   M 2000-01-13 -
        G S     MULT3 M 2000-01-14 -
        D WILD  WILD  F 1990-01-01 -
        S WILD  WILD  M 1990-01-01 -
    )");
    const std::string report = trace();
    EXPECT_EQ(candidates(report), "A:; B:; C:; E:; G:; ");
    for (const char* count : {"<SIRE_ONLY describe=\"Number of animals with only sire unknown\">1<",
                              "<DAM_ONLY describe=\"Number of animals with only dam unknown\">1<",
                              "<BOTH_PARENTS describe=\"Number of animals with both parents unknown\">1<",
                              "<MULTI_SIRE describe=\"Number of animals with sire in group\">1<",
                              "<MULTI_DAM describe=\"Number of animals with dam in group\">1<",
                              "<POPULATION_SIZE>12<"})
        EXPECT_NE(report.find(count), std::string::npos) << count;
}

TEST_F(Trace, RefusesAnEmptyList)
{
    // The report name matches the "parents-" prefix that trace() reads. With no animals in the
    // list, initialize refuses on its own.
    TraceParents tracer;
    EXPECT_EQ(tracer.title, "Possible parents");
    EXPECT_EQ(tracer.reportName, "parents");
    expectRefusal([&] { return tracer.initialize(); }, "ERROR: No animals in list\n");
}
