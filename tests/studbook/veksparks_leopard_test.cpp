// The generated studbook kept in tests/data, imported with ImportSPARKS and
// loaded with readSPARKS, against the generator's truth file: every animal
// with its sex, parents, birth, birth site, end event and taxon, every
// animal's events and memberships, and the studbook's data days. The road
// through the import proves that the setup scripts and the reader agree on
// the tables between them.
#include "studbook/veksparks.h"

#include "base/vekanimals.h"
#include "base/veknames.h"
#include "base/vekpopulation.h"
#include "base/vektaxon.h"
#include "base/vekuserdata.h"
#include "studbook_test_support.h"
#include "support/leopard_studbook.h"
#include "support/verbose_guard.h"
#include "udf/jx_datetime.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace studbook_test;

std::uint32_t day(const std::string& iso)
{
    return static_cast<std::uint32_t>(jx_lib::dateToJulian(iso) / jx_lib::MS_PER_DAY);
}

class LeopardTest : public ::testing::Test {
public:
    static void SetUpTestSuite()
    {
        std::filesystem::remove(studbookDir() / file);
        std::string why;
        ASSERT_TRUE(vek_test::importLeopard(vek_test::homeDir().string(), why)) << why;
    }
    static void TearDownTestSuite() { std::filesystem::remove(studbookDir() / file); }

    void SetUp() override
    {
        vek::Animals.clearStudbook();
        vek_test::VerboseGuard quiet(false);
        ASSERT_TRUE(vek::readSPARKS(file, studbookDir().string(), true, false));
    }

    static inline const std::string file = "leopard.studbook";
    const std::string truth = (dataDir() / "LEOPARD.truth.tsv").string();
};

const vek::master_data* find(const std::string& id)
{
    for (const vek::master_data& record : vek::Animals.records)
        if (record.id == id)
            return &record;
    return nullptr;
}

TEST_F(LeopardTest, AnimalsMatchTheTruthFile)
{
    const auto animals = truthLines(truth, "animal");
    ASSERT_EQ(animals.size(), 347U);
    std::size_t real = 0;
    for (const vek::master_data& record : vek::Animals.records)
        real += vek::isPseudoIndividual(record.id) ? 0 : 1;
    EXPECT_EQ(real, animals.size());

    for (const auto& a : animals) {
        // stud_id sex sire dam birth_date birth_est birth_type birth_site end end_date end_site taxon
        ASSERT_EQ(a.size(), 12U);
        const std::string& id = a[0];
        const vek::master_data* record = find(id);
        ASSERT_NE(record, nullptr) << id;
        const vek::SEX sex = a[1] == "M" ? vek::SEX_MALE : a[1] == "F" ? vek::SEX_FEMALE : vek::SEX_UNKNOWN;
        EXPECT_EQ(record->sex, sex) << id;
        // Validation turns an unknown parent of either sex into UNKM / UNKF.
        const std::string sire = a[2].empty() || a[2] == "UNK" ? "UNKM" : a[2];
        const std::string dam = a[3].empty() || a[3] == "UNK" ? "UNKF" : a[3];
        EXPECT_EQ(record->sire, sire) << id;
        EXPECT_EQ(record->dam, dam) << id;
        EXPECT_EQ(record->birth.date, day(a[4])) << id;
        EXPECT_EQ(record->birth.accuracy, vek::SPARKS::convertAccuracy(a[5])) << id;
        EXPECT_EQ(record->birth.range, vek::SPARKS::convertDateRange(a[5])) << id;
        EXPECT_EQ(record->origin, vek::SPARKS::convertOrigin(a[6])) << id;
        EXPECT_EQ(vek::MetaPop.getMemberName(record->birth.location), a[7]) << id;
        if (a[8] == "alive") {
            EXPECT_EQ(record->death.date, 0U) << id;
        } else {
            EXPECT_EQ(record->death.type, a[8] == "death" ? vek::MOVE_DEATH : vek::MOVE_LOST) << id;
            EXPECT_EQ(record->death.date, day(a[9])) << id;
            EXPECT_EQ(vek::MetaPop.getMemberName(record->death.location), a[10]) << id;
        }
        // The generator writes no user data for ids ending in 7; their taxon
        // is what validation infers from the parents, which the truth file
        // does not model.
        if (id.back() == '7') {
            EXPECT_TRUE(record->user_data.empty()) << id;
            continue;
        }
        EXPECT_EQ(vek::Subspecies.getName(record->taxon), a[11].empty() ? "generic" : a[11]) << id;
        EXPECT_EQ(record->user_data.size(), 3U) << id;
    }
}

TEST_F(LeopardTest, EventsAndMembershipsMatchTheTruthFile)
{
    // Per animal: the stored events (every row but births, deaths, the ends
    // of follow-up and the programme rows) and the memberships, by date.
    std::map<std::string, std::vector<std::pair<std::uint32_t, std::string>>> moves;
    std::map<std::string, std::vector<std::uint32_t>> memberships;
    std::uint32_t first = 4294967295U, last = 0;
    for (const auto& a : truthLines(truth, "animal")) {
        first = std::min(first, day(a[4]));
        last = std::max(last, day(a[4]));
    }
    for (const auto& e : truthLines(truth, "event")) {
        // stud_id tran_code tran_date tdate_est location rdate_est
        const std::string& code = e[1];
        if (code == "2I" || code == "2O") {
            memberships[e[0]].push_back(day(e[2]));
            continue;
        }
        if (code == "2S")
            continue;
        first = std::min(first, day(e[2]));
        last = std::max(last, day(e[2]));
        if (code == "AA" || code == "BA" || (!e[5].empty() && e[5][0] == 'U'))
            continue;
        moves[e[0]].emplace_back(day(e[2]), e[4]);
    }
    for (auto& [id, list] : moves)
        std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& [id, list] : memberships)
        std::sort(list.begin(), list.end());

    for (const auto& a : truthLines(truth, "animal")) {
        const vek::master_data* record = find(a[0]);
        ASSERT_NE(record, nullptr);
        std::vector<std::pair<std::uint32_t, std::string>> got;
        for (const vek::move_data& move : record->moves)
            got.emplace_back(move.date, vek::MetaPop.getMemberName(move.location));
        EXPECT_EQ(got, moves[a[0]]) << a[0];
        std::vector<std::uint32_t> dates;
        for (const vek::managed_data& entry : record->managed)
            dates.push_back(entry.date);
        EXPECT_EQ(dates, memberships[a[0]]) << a[0];
    }
    EXPECT_EQ(vek::Book.initDate, first);
    EXPECT_EQ(vek::Book.lastDate, last);

    // The udf columns past stud_id and taxon are the user fields.
    ASSERT_EQ(vek::user_field_list.size(), 3U);
    EXPECT_EQ(vek::user_field_list[0].name, "house_name");
    EXPECT_EQ(vek::user_field_list[2].name, "weight");
}

} // namespace
