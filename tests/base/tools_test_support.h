// The studbook of the tools' tests: the shared fixture studbook dressed with
// sites, events, ends, date accuracies, genetics and user fields, judged at
// a fixed reference day; and standard input fed from a file so the listings'
// pauses return at once and can be counted.
//
// Beyond the pedigree of base_test_support.h:
//   sites        the view tests' demes (Zoo Alpha 1.1, Zoo Beta 1.2 and more);
//                every real animal born at Zoo Alpha but 22 and 31 (Zoo Beta)
//   ends         10 died 2010-05-05; 11 lost to follow-up 2008-01-01 (to the
//                year); 12 "died" 1991-01-01, before its birth (to the month);
//                35 died 2001-02-03 (to the day); 36 stillborn 1997-02-02
//   events       20 arrived at Zoo Beta on 1999-01-01
//   accuracies   21 born to the month, 22 within a range of 400 days, 30 to
//                the day, 32 of unknown birth date
//   genetics     10, 11, 12 generation 0 and F 0; 20 generation 1, F 0;
//                30 generation 2, F 0.25; the others not computed
//   user fields  colour and tag; 20 read from two udf rows (four values),
//                21 one row
//   reference    2004-12-31 (the view's update and monitor day); 40 is born
//                after it
//   order        breeders flagged, animals numbered, the index in birth order
#pragma once

#include "base/vekbiology.h"
#include "base/veknames.h"

#include "frame_test_support.h"
#include "view_test_support.h"

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace tools_test {

using base_test::day;

inline vek::master_data& animal(const std::string& id)
{
    vek::master_data* record = vek::Animals.findMaster(id);
    EXPECT_NE(record, nullptr) << id;
    return *record;
}

inline long long alpha() { return vek::MetaPop.getMemberID("SITE", "Zoo Alpha"); }
inline long long beta() { return vek::MetaPop.getMemberID("SITE", "Zoo Beta"); }

inline void setEnd(const std::string& id, const std::string& iso, vek::MOVE_TYPE type, vek::DATE_ACCURACY accuracy)
{
    vek::move_data& end = animal(id).death;
    end.date = day(iso);
    end.type = type;
    end.accuracy = accuracy;
    end.location = alpha();
}

inline void setGenetics(const std::string& id, float generation, double inbreeding)
{
    vek::master_data& record = animal(id);
    record.generation.fill(generation);
    record.inbreeding = inbreeding;
}

inline void loadToolsFixture()
{
    base_test::loadAnimals(base_test::kFixture);
    view_test::buildDemes();
    for (vek::master_data& record : vek::Animals.records)
        if (!vek::isPseudoIndividual(record.id))
            record.birth.location = alpha();
    animal("22").birth.location = beta();
    animal("31").birth.location = beta();

    setEnd("10", "2010-05-05", vek::MOVE_DEATH, vek::ACCURACY_ACCURATE);
    setEnd("11", "2008-01-01", vek::MOVE_LOST, vek::ACCURACY_YEAR);
    setEnd("12", "1991-01-01", vek::MOVE_DEATH, vek::ACCURACY_MONTH);
    setEnd("35", "2001-02-03", vek::MOVE_DEATH, vek::ACCURACY_DAY);
    setEnd("36", "1997-02-02", vek::MOVE_DEATH, vek::ACCURACY_ACCURATE);

    vek::move_data arrival{};
    arrival.date = day("1999-01-01");
    arrival.type = vek::MOVE_ARRIVAL;
    arrival.location = beta();
    animal("20").moves.push_back(arrival);

    animal("21").birth.accuracy = vek::ACCURACY_MONTH;
    animal("22").birth.accuracy = vek::ACCURACY_RANGE;
    animal("22").birth.range = 400;
    animal("30").birth.accuracy = vek::ACCURACY_DAY;
    animal("32").birth.accuracy = vek::ACCURACY_UNKNOWN;

    for (const char* founder : {"10", "11", "12"})
        setGenetics(founder, 0, 0);
    setGenetics("20", 1, 0);
    setGenetics("30", 2, 0.25);

    vek::user_field_list = {{"colour", jx_lib::FIELD_VARCHAR}, {"tag", jx_lib::FIELD_VARCHAR}};
    animal("20").user_data = {"red", "A1", "blue", "A2"};
    animal("21").user_data = {"grey", "B7"};

    (void)vek::Animals.flagBreeders();
    (void)vek::Animals.assignIdKeys();
    vek::View.updateDate = day("2004-12-31");
    vek::View.monitorDate = day("2004-12-31");
}

// Standard input read for the scope from a file of empty lines, so every
// pause returns at once; each pause takes one line, so the lines read count
// the pauses.
class PauseInput {
public:
    PauseInput() : saved_(dup(STDIN_FILENO))
    {
        const std::string file = dir_.file("answers");
        vek_test::writeFile(file, std::string(100000, '\n'));
        const int answers = open(file.c_str(), O_RDONLY);
        dup2(answers, STDIN_FILENO);
        close(answers);
    }
    ~PauseInput()
    {
        dup2(saved_, STDIN_FILENO);
        close(saved_);
        clearerr(stdin);
    }
    PauseInput(const PauseInput&) = delete;
    PauseInput& operator=(const PauseInput&) = delete;

    // Pauses made since the scope began.
    long pauses() const { return static_cast<long>(lseek(STDIN_FILENO, 0, SEEK_CUR)); }

private:
    vek_test::TempDir dir_;  // holds the answers file
    int saved_;              // the real standard input
};

// Model, view and biology back to their defaults around each test, with
// pauses answered, "now" pinned to 2019-03-05 and dates written
// year-month-day with "-".
class ToolsTest : public view_test::ViewTest {
protected:
    void SetUp() override
    {
        ViewTest::SetUp();
        vek::LifeHistory.initialize();
        jx_lib::setDateTimeFormat(jx_lib::YEAR_MONTH_DAY, jx_lib::MONTH_NUMBER, '-', ' ', ':', false);
    }
    void TearDown() override
    {
        vek::LifeHistory.initialize();
        ViewTest::TearDown();
    }
    // View and biology as SetUp leaves them, for tables of cases.
    static void reset()
    {
        resetView();
        vek::LifeHistory.initialize();
    }
    frame_test::PinnedToday today_;
    PauseInput input_;
};

} // namespace tools_test
