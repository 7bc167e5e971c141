// The SPARKS code tables: the short codes of the studbook tables for sex,
// birth type, rearing, date estimates and event kinds, turned into the
// enumerations of the data model. Text codes are judged by their first
// character, except the event codes, which must match whole; lower-case
// letters are not codes.
#include "studbook/veksparks.h"

#include "udf/number_reader.h"

#include <array>
#include <utility>

namespace vek {

namespace {

char firstOf(const std::string& code)
{
    return code.empty() ? '\0' : code[0];
}

} // namespace

DATE_ACCURACY SPARKS::convertAccuracy(const std::string& code)
{
    const char c = firstOf(code);
    if (c == '\0' || c == ' ')
        return ACCURACY_ACCURATE;
    if ((c >= '2' && c <= '9') || (c >= 'A' && c <= 'J'))
        return ACCURACY_RANGE;
    if (c == 'M')
        return ACCURACY_MONTH;
    if (c == 'Y')
        return ACCURACY_YEAR;
    return ACCURACY_UNKNOWN;
}

std::uint64_t SPARKS::convertDateRange(const std::string& code)
{
    const char c = firstOf(code);
    if (c >= '1' && c <= '9')
        return static_cast<std::uint64_t>(c - '0') * 365;
    if (c >= 'A' && c <= 'J')
        return static_cast<std::uint64_t>(c - 'A' + 1) * 30;
    return 0;
}

SEX SPARKS::convertSex(std::int32_t number)
{
    static constexpr std::array<SEX, 8> sexes = {SEX_FEMALE, SEX_MALE, SEX_MALE,   SEX_FEMALE,
                                                 SEX_ABNORMAL, SEX_UNKNOWN, SEX_MALE, SEX_FEMALE};
    if (number < 0 || number >= static_cast<std::int32_t>(sexes.size()))
        return SEX_UNKNOWN;
    return sexes[static_cast<std::size_t>(number)];
}

SEX SPARKS::convertSexText(const std::string& text)
{
    // As std::stoi reads it (leading blanks, a sign, digits, anything after
    // ignored), but a text without a number, or one beyond 32 bits, is an
    // unknown sex, not an exception.
    std::int32_t number = 0;
    if (!jx_lib::leadingInteger(text, number))
        return SEX_UNKNOWN;
    return convertSex(number);
}

BIRTH_CONTROL SPARKS::convertContraception(std::int32_t number)
{
    switch (number) {
    case 2:
    case 3:
        return CONTROL_NEUTERED;
    case 6:
    case 7:
        return CONTROL_CONTRACEPTED;
    default:
        return CONTROL_INTACT;
    }
}

BIRTH_TYPE SPARKS::convertOrigin(const std::string& code)
{
    switch (firstOf(code)) {
    case '1':
        return ORIGIN_CAPTIVE;
    case '2':
        return ORIGIN_WILD;
    default:
        return ORIGIN_UNKNOWN;
    }
}

REARING SPARKS::convertRearing(const std::string& code)
{
    switch (firstOf(code)) {
    case 'C':
        return REARING_COLONY;
    case 'F':
        return REARING_FOSTER;
    case 'G':
        return REARING_PEER;
    case 'H':
        return REARING_HAND;
    case 'N':
        return REARING_NONE;
    case 'P':
        return REARING_PARENT;
    case 'S':
        return REARING_SUPPLEMENTAL;
    default:
        return REARING_UNKNOWN;
    }
}

MOVE_TYPE SPARKS::convertEvent(const std::string& code)
{
    static const std::array<std::pair<const std::string*, MOVE_TYPE>, 10> events = {{
        {&SPARKS_MANAGED_IN, MOVE_MANAGEMENT_IN},
        {&SPARKS_MANAGED_OUT, MOVE_MANAGEMENT_OUT},
        {&SPARKS_SURPLUS, MOVE_SURPLUS},
        {&SPARKS_BIRTH, MOVE_BIRTH},
        {&SPARKS_WILDIMPORT, MOVE_FROM_WILD},
        {&SPARKS_ARRIVAL, MOVE_ARRIVAL},
        {&SPARKS_DEATH, MOVE_DEATH},
        {&SPARKS_RELEASED, MOVE_RELEASED},
        {&SPARKS_SOCIAL_IN, MOVE_SOCIAL_IN},
        {&SPARKS_SOCIAL_OUT, MOVE_SOCIAL_OUT},
    }};
    for (const auto& [text, type] : events)
        if (code == *text)
            return type;
    return MOVE_NONE;
}

} // namespace vek
