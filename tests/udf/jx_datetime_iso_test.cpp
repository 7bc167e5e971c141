// The ISO date reader against the regular expression it replaces, kept here
// as the reference with the group reading it drove: random texts built from
// digit runs and the separators the form knows (and some it does not) give
// the same answer and the same fields.
#include "udf/jx_datetime.h"

#include <gtest/gtest.h>

#include <random>
#include <regex>
#include <string>

namespace {

// Reference reader: resets the record, then needs the regular expression to match the whole text.
// Each matched group goes into its field through std::stoi; an unmatched group leaves the value
// from the reset. Returns false on no match, with the record left reset.
bool referenceParse(const std::string& text, jx_lib::date_time_record& record)
{
    // Only the four-digit year is required. Every separator is optional and taken at most once,
    // and std::regex_match must use up the whole text. So leftovers such as a trailing "Z", a
    // fractional second or a second space make the text fail, even though the pattern has no
    // closing anchor.
    static const std::regex expr(R"(^(\d{4})-?(\d{2})?-?(\d{2})?[\sT]?(\d{2})?:?(\d{2})?:?(\d{2})?)",
                                 std::regex::ECMAScript);
    jx_lib::resetDateTime(record);
    std::smatch groups;
    if (!std::regex_match(text, groups, expr))
        return false;
    // An unmatched group gives -1. Groups hold only digits, so a matched one is never negative,
    // and the sign tells the two cases apart.
    const auto group = [&groups](std::size_t i) { return groups[i].matched ? std::stoi(groups[i].str()) : -1; };
    if (group(1) >= 0)
        record.year = static_cast<unsigned short>(group(1));
    if (group(2) >= 0)
        record.month = static_cast<unsigned short>(group(2));
    if (group(3) >= 0)
        record.day = static_cast<unsigned short>(group(3));
    if (group(4) >= 0)
        record.hour = static_cast<unsigned short>(group(4));
    if (group(5) >= 0)
        record.minute = static_cast<unsigned short>(group(5));
    if (group(6) >= 0)
        record.second = group(6);
    // A missing day or month stays 0 after the reset and becomes 1 here. For example, "2019" reads
    // as 2019-01-01 at 12:00, and "2019-00-05" as 2019-01-05.
    if (record.day == 0)
        record.day = 1;
    if (record.month == 0)
        record.month = 1;
    return true;
}

// Seven texts in eight start with a valid year, so most reach the optional parts. Then up to eight
// pieces follow, drawn with equal chance. They include separators the form rejects ("/", ".", "Z",
// lower-case "t", newline) and digit runs of odd lengths, which make the optional groups split
// differently.
std::string randomText(std::mt19937& random)
{
    static const char* const pieces[] = {"2019", "1", "03", "12", "99", "00", "-", ":", "T", "t", " ",
                                         "\t",   "\n", "/", ".", "Z",  "5", "",  "--", "0305", "1430"};
    constexpr std::size_t count = sizeof pieces / sizeof pieces[0];
    std::string text = random() % 8 ? "2019" : "";
    const int length = static_cast<int>(random() % 9);
    for (int i = 0; i < length; ++i)
        text += pieces[random() % count];
    return text;
}

TEST(IsoDateReader, AgreesWithTheRegularExpressionOnRandomTexts)
{
    // With a fixed seed, a failing text comes back on every run and is printed in the assertion
    // message.
    std::mt19937 random(3);
    for (int i = 0; i < 200000; ++i) {
        const std::string text = randomText(random);
        jx_lib::date_time_record got, expected;
        // A reader that fails to reset its record would keep the 999 and differ from the
        // reference's year.
        got.year = 999;
        ASSERT_EQ(jx_lib::parseISOdate(text, got), referenceParse(text, expected)) << '"' << text << '"';
        ASSERT_EQ(got.year, expected.year) << '"' << text << '"';
        ASSERT_EQ(got.month, expected.month) << '"' << text << '"';
        ASSERT_EQ(got.day, expected.day) << '"' << text << '"';
        ASSERT_EQ(got.hour, expected.hour) << '"' << text << '"';
        ASSERT_EQ(got.minute, expected.minute) << '"' << text << '"';
        ASSERT_EQ(got.second, expected.second) << '"' << text << '"';
    }
}

} // namespace
