// The SPARKS code tables, one row per code: every rule of the tables and
// the texts that must not be taken for codes (lower case, blanks, empty).
#include "studbook/veksparks.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using vek::SPARKS;

// Each row gives a code with both its expected accuracy and its expected range, checked
// separately. A code can carry a range while its accuracy is unknown, as "1" with 365 shows. Empty
// and blank codes both count as accurate with range 0.
TEST(SparksCodes, DateEstimates)
{
    const struct {
        std::string code;
        vek::DATE_ACCURACY accuracy;
        std::uint64_t range;
    } cases[] = {
        {"", vek::ACCURACY_ACCURATE, 0},   {" ", vek::ACCURACY_ACCURATE, 0}, {"D", vek::ACCURACY_RANGE, 120},
        {"A", vek::ACCURACY_RANGE, 30},    {"J", vek::ACCURACY_RANGE, 300},  {"2", vek::ACCURACY_RANGE, 730},
        {"9", vek::ACCURACY_RANGE, 3285},  {"1", vek::ACCURACY_UNKNOWN, 365}, {"0", vek::ACCURACY_UNKNOWN, 0},
        {"M", vek::ACCURACY_MONTH, 0},     {"Y", vek::ACCURACY_YEAR, 0},     {"K", vek::ACCURACY_UNKNOWN, 0},
        {"m", vek::ACCURACY_UNKNOWN, 0},   {"Dx", vek::ACCURACY_RANGE, 120}, {"Z", vek::ACCURACY_UNKNOWN, 0},
    };
    for (const auto& c : cases) {
        // Streaming the code in quotes names the failing row, so an empty or blank code still
        // shows up in the failure message.
        EXPECT_EQ(SPARKS::convertAccuracy(c.code), c.accuracy) << '"' << c.code << '"';
        EXPECT_EQ(SPARKS::convertDateRange(c.code), c.range) << '"' << c.code << '"';
    }
}

TEST(SparksCodes, SexNumbersAndTexts)
{
    // The table is indexed by the numeric sex code, so table[n] is the expected result for n and
    // the row order is the code order, 0 through 7.
    const vek::SEX table[] = {vek::SEX_FEMALE,   vek::SEX_MALE,    vek::SEX_MALE, vek::SEX_FEMALE,
                              vek::SEX_ABNORMAL, vek::SEX_UNKNOWN, vek::SEX_MALE, vek::SEX_FEMALE};
    for (int n = 0; n < 8; ++n)
        EXPECT_EQ(SPARKS::convertSex(n), table[n]) << n;
    // Codes just past either end of the table, 8 and -1, must give unknown.
    EXPECT_EQ(SPARKS::convertSex(8), vek::SEX_UNKNOWN);
    EXPECT_EQ(SPARKS::convertSex(-1), vek::SEX_UNKNOWN);

    // A missing or non-numeric SEX is an unknown sex, never an exception.
    const struct {
        std::string text;
        vek::SEX sex;
    } texts[] = {
        {"1", vek::SEX_MALE}, {" 2", vek::SEX_MALE},       {"3x", vek::SEX_FEMALE},      {"1.0", vek::SEX_MALE},
        {"", vek::SEX_UNKNOWN}, {"abc", vek::SEX_UNKNOWN}, {"-1", vek::SEX_UNKNOWN},
        {"99999999999999999999", vek::SEX_UNKNOWN},        {"4294967296", vek::SEX_UNKNOWN},
    };
    // Leading blanks and text after the number are accepted, so "3x" reads as 3 and "1.0" as 1.
    // Negative and overflowing numbers give unknown, including 4294967296, one past the 32-bit
    // unsigned maximum.
    for (const auto& c : texts)
        EXPECT_EQ(SPARKS::convertSexText(c.text), c.sex) << '"' << c.text << '"';
}

TEST(SparksCodes, ContraceptionOriginRearing)
{
    // Like the sex table, this one is indexed by the contraception code, 0 through 8.
    const vek::BIRTH_CONTROL controls[] = {vek::CONTROL_INTACT,       vek::CONTROL_INTACT,      vek::CONTROL_NEUTERED,
                                           vek::CONTROL_NEUTERED,     vek::CONTROL_INTACT,      vek::CONTROL_INTACT,
                                           vek::CONTROL_CONTRACEPTED, vek::CONTROL_CONTRACEPTED, vek::CONTROL_INTACT};
    for (int n = 0; n < 9; ++n)
        EXPECT_EQ(SPARKS::convertContraception(n), controls[n]) << n;

    EXPECT_EQ(SPARKS::convertOrigin("1"), vek::ORIGIN_CAPTIVE);
    // Text after an origin code is accepted here, whereas event codes must match whole.
    EXPECT_EQ(SPARKS::convertOrigin("2x"), vek::ORIGIN_WILD);
    EXPECT_EQ(SPARKS::convertOrigin(""), vek::ORIGIN_UNKNOWN);
    EXPECT_EQ(SPARKS::convertOrigin("3"), vek::ORIGIN_UNKNOWN);

    const struct {
        std::string code;
        vek::REARING rearing;
    } rearings[] = {
        {"C", vek::REARING_COLONY}, {"F", vek::REARING_FOSTER}, {"G", vek::REARING_PEER},
        {"H", vek::REARING_HAND},   {"N", vek::REARING_NONE},   {"P", vek::REARING_PARENT},
        {"S", vek::REARING_SUPPLEMENTAL}, {"D", vek::REARING_UNKNOWN}, {"p", vek::REARING_UNKNOWN},
        {"", vek::REARING_UNKNOWN}, {"Z", vek::REARING_UNKNOWN},
    };
    // Rearing codes are case sensitive, so "p" is unknown though "P" means parent. "D" is not a
    // rearing code either.
    for (const auto& c : rearings)
        EXPECT_EQ(SPARKS::convertRearing(c.code), c.rearing) << '"' << c.code << '"';
}

TEST(SparksCodes, EventsMatchWhole)
{
    const struct {
        std::string code;
        vek::MOVE_TYPE type;
    } cases[] = {
        {"AA", vek::MOVE_BIRTH},          {"AB", vek::MOVE_FROM_WILD},      {"AS", vek::MOVE_ARRIVAL},
        {"BA", vek::MOVE_DEATH},          {"BI", vek::MOVE_RELEASED},       {"DI", vek::MOVE_SOCIAL_IN},
        {"DO", vek::MOVE_SOCIAL_OUT},     {"2I", vek::MOVE_MANAGEMENT_IN},  {"2O", vek::MOVE_MANAGEMENT_OUT},
        {"2S", vek::MOVE_SURPLUS},        {"aa", vek::MOVE_NONE},           {"", vek::MOVE_NONE},
        {" AA", vek::MOVE_NONE},          {"AA ", vek::MOVE_NONE},          {"A", vek::MOVE_NONE},
    };
    // An event code must match exactly: a case change, a blank on either side or a truncated code
    // all give no move type.
    for (const auto& c : cases)
        EXPECT_EQ(SPARKS::convertEvent(c.code), c.type) << '"' << c.code << '"';
}

TEST(SparksCodes, InstitutionCodes)
{
    // Nine digits are split into groups of 1, 1, 2, 2, 1 and 2 joined by dots.
    EXPECT_EQ(vek::convertInstCode("123456789"), "1.2.34.56.7.89");
    // Digits past the ninth are dropped, so thirteen digits give the same result as nine.
    EXPECT_EQ(vek::convertInstCode("1234567890123"), "1.2.34.56.7.89");
    // Fewer than nine digits, or none at all, give "0".
    EXPECT_EQ(vek::convertInstCode("12345678"), "0");
    EXPECT_EQ(vek::convertInstCode(""), "0");
}

} // namespace
