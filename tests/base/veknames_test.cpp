// Display names of every enumeration, read as whole tables, with values
// outside a table giving the fixed text; and the four pseudo-id tests.
#include "base/veknames.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vek;

namespace {

using Names = std::vector<std::string>;

// getEnumName of 0 .. n-1 and of the first value past the table.
template <typename E>
Names namesOf(std::size_t n)
{
    Names names;
    // Running to n inclusive gives n+1 names, the last one for the first value past the table.
    for (std::size_t i = 0; i <= n; ++i)
        names.push_back(getEnumName(static_cast<E>(i)));
    return names;
}

// Adds the fixed text expected for that extra value past the table.
Names withUndefined(Names names)
{
    names.push_back("undefined");
    return names;
}

} // namespace

TEST(EnumNames, EveryTableInOrderAndNothingPastItsEnd)
{
    // Each case holds the names read back with the names expected, so one loop checks every table.
    struct {
        const char* label;
        Names got;
        Names expected;
    } cases[] = {
        {"SEX", namesOf<SEX>(6), {"female", "male", "hermaphrodite", "abnormal", "unknown", "all"}},
        {"BIRTH_CONTROL", namesOf<BIRTH_CONTROL>(6),
         {"intact", "neutered", "vasectomy", "contracepted", "reversed", "no selection"}},
        {"MOVE_TYPE", namesOf<MOVE_TYPE>(15),
         {"birth", "from wild", "arrival", "population in", "social in", "management in", "released",
          "population out", "social out", "management out", "lost-to-follow-up", "death", "surplus", "no event",
          "all"}},
        {"DATE_ACCURACY", namesOf<DATE_ACCURACY>(8),
         {"accurate", "by day", "by week", "by month", "by year", "date range", "unknown", "all dates"}},
        {"BIRTH_TYPE", namesOf<BIRTH_TYPE>(4), {"wild-born", "captive-born", "unknown", "all"}},
        {"REARING", namesOf<REARING>(9),
         {"parent", "hand", "foster", "colony", "supplemental", "peer", "none", "unknown", "all"}},
        {"SORT_FIELD", namesOf<SORT_FIELD>(9),
         {"no order", "birth", "death", "studbook ID", "key", "sire", "dam", "events", "management"}},
        {"SORT_ORDER", namesOf<SORT_ORDER>(2), {"ascending", "descending"}},
        {"REPRODUCTIVE_SYSTEM", namesOf<REPRODUCTIVE_SYSTEM>(4),
         {"oviparous", "ovoviviparous", "viviparous", "unknown"}},
        {"REPRODUCTIVE_SEASON", namesOf<REPRODUCTIVE_SEASON>(2), {"birth-flow", "birth-pulse"}},
        {"HANDLE_UNKNOWN", namesOf<HANDLE_UNKNOWN>(3), {"ignore", "equal", "observed ratio"}},
        {"OFFSPRING_VIABILITY", namesOf<OFFSPRING_VIABILITY>(5),
         {"all", "stillbirths", "non-viable", "neonatal", "viable"}},
        {"TIME_INTERVAL", namesOf<jx_lib::TIME_INTERVAL>(8),
         {"day", "week", "month", "quarter", "biannual", "annual", "biennial", "five-year"}},
    };
    // Whole vectors are compared, so a missing, extra or reordered name fails, and the label tells
    // which enumeration broke.
    for (const auto& c : cases)
        EXPECT_EQ(c.got, withUndefined(c.expected)) << c.label;

    // Far outside and negative values never index the tables.
    EXPECT_EQ(getEnumName(static_cast<SEX>(4000000000u)), "undefined");
    // The side below the first entry is checked as well as the side above the last.
    EXPECT_EQ(getEnumName(static_cast<DATE_ACCURACY>(-1)), "undefined");
}

TEST(PseudoIds, FourWholeIdTestsIgnoringCase)
{
    // The four expected answers, in the order of the four calls checked below.
    struct {
        std::string id;
        bool pseudo;
        bool multi;
        bool sameLitter;
        // A P prefix also matches ids such as "Panda", since anything may follow it; a trailing
        // blank or a line end after the digits rules out the same-litter and founder answers.
        bool founder;
    } cases[] = {
        {"WILD", true, false, false, false},
        {"wild12", true, false, true, true},
        {"WILD 12", true, false, true, true},
        {"WILD12a", true, false, false, false},
        {"UNKM", true, false, false, false},
        {"UNKNOWN", true, false, false, false},
        {"MULT", true, false, false, false},
        {"MULTI", true, true, false, false},
        {"MULT 3", true, true, true, false},
        {"mult7", true, true, true, false},
        {"COLONY", true, false, false, false},
        {"herd2", true, true, true, false},
        {"P", true, false, false, false},
        {"Panda", true, false, false, false},
        {"p7", true, false, true, true},
        {"P12", true, false, true, true},
        {"PX12", true, false, false, false},
        {"12345", false, false, false, false},
        {"XWILD", false, false, false, false},
        {"", false, false, false, false},
        {"P1\n", false, false, false, false},
        {"p\r", false, false, false, false},
        {"UNK\n", false, false, false, false},
        {"UNKN 5", true, false, true, false},
        {"unkf5", true, false, true, false},
        {"MULTI5", true, true, true, false},
        {"MULTI", true, true, false, false},
        {"P\t\v5", true, false, true, true},
        {"P ", true, false, false, false},
        {"GROUP 1 2", true, true, false, false},
        {"Wild\x01", true, false, false, false},
        {"\xC9WILD", false, false, false, false},
        {" P5", false, false, false, false},
        {"WILD5 ", true, false, false, false},
        // Ids far longer than any studbook field are judged, not a crash.
        {"P" + std::string(100000, '1'), true, false, true, true},
        {"MULT" + std::string(100000, 'x'), true, true, false, false},
        {"P" + std::string(100000, '1') + "a", true, false, false, false},
        {"P" + std::string(100000, '1') + "\n", false, false, false, false},
        {std::string(100000, '1'), false, false, false, false},
        // Of a long id only the first 1024 bytes may hold the blanks before
        // its digits, as the patterns read such ids.
        {"P" + std::string(1022, ' ') + "5" + std::string(10, '5'), true, false, true, true},
        {"P" + std::string(1023, ' ') + "5" + std::string(10, '5'), true, false, false, false},
    };
    for (const auto& c : cases) {
        // The id is cut to 12 bytes and its size added, so ids of 100000 bytes stay readable in a
        // failure message.
        const std::string label = c.id.substr(0, 12) + " (" + std::to_string(c.id.size()) + " bytes)";
        EXPECT_EQ(isPseudoIndividual(c.id), c.pseudo) << label;
        EXPECT_EQ(isMultiParent(c.id), c.multi) << label;
        EXPECT_EQ(isSameLitterParent(c.id), c.sameLitter) << label;
        EXPECT_EQ(isPseudoFounder(c.id), c.founder) << label;
    }
}
