// The pseudo-id tests against the regular expressions they replace, kept
// here as the reference: random ids built from the pieces that matter
// (prefixes in any case, blanks, line ends, digits, letters, other bytes)
// get the same four answers.
#include "base/veknames.h"

#include <gtest/gtest.h>

#include <random>
#include <regex>
#include <string>

namespace {

// Both flags apply to all four patterns: ECMAScript grammar, and icase so that "wild", "Wild" and
// "WILD" match alike, which the random lowering of capitals exercises.
constexpr auto kFlags = std::regex::ECMAScript | std::regex::icase;

// std::regex_match must cover the whole id, so the optional "(.+)?" tail accepts any rest except a
// line end, because ECMAScript "." never matches "\n" or "\r".
const std::regex pseudoAnimal("^(COLONY|GROUP|HERD|MULT(I)?|UNK(N|M|F)?|WILD|P)(.+)?", kFlags);
// The lazy tail still has to reach the end under regex_match, so at least one byte must follow the
// prefix: "MULT" alone fails, while "MULTI" matches as MULT plus "I".
const std::regex multiParent("^(COLONY|GROUP|HERD|MULT(I)?)(.+?)", kFlags);
// The id must end right after its digits, with optional "\s" blanks between prefix and digits.
const std::regex sameLitter("^(COLONY|GROUP|HERD|MULT(I)?|UNK(N|M|F)?|WILD|P)(\\s+)?(\\d+)", kFlags);
// Founders take only the P and WILD prefixes, so "MULT 3" is a same-litter parent but never a
// founder.
const std::regex pseudoFounder("^(P|WILD)(\\s+)?(\\d+)", kFlags);

std::string randomId(std::mt19937& random)
{
    // Besides the prefixes, the pieces hold the letters that extend them (I, N, M, F), digits,
    // every ASCII blank and line end, punctuation, and two bytes above 0x7F.
    static const char* const pieces[] = {"COLONY", "GROUP", "HERD", "MULT", "MULTI", "UNK", "UNKN", "UNKM",
                                         "UNKF",   "WILD",  "P",    "I",    "N",     "M",   "F",    "X",
                                         "0",      "7",     "42",   " ",    "\t",    "\v",  "\f",   "\n",
                                         "\r",     "-",     "_",    "\xC9", "\xFF",  ".",   "a",    "colony"};
    constexpr std::size_t count = sizeof pieces / sizeof pieces[0];
    std::string id;
    // From 0 to 4 pieces, so about one id in five is empty.
    const int length = static_cast<int>(random() % 5);
    for (int i = 0; i < length; ++i) {
        std::string piece = pieces[random() % count];
        for (char& c : piece)
            if (c >= 'A' && c <= 'Z' && random() % 2)
                c = static_cast<char>(c - 'A' + 'a');
        id += piece;
    }
    // About one id in sixteen gets an embedded NUL at any position, ends included; std::string
    // keeps the bytes after it.
    if (random() % 16 == 0)
        id.insert(random() % (id.size() + 1), 1, '\0');
    return id;
}

TEST(PseudoIdChecks, AgreeWithTheRegularExpressionsOnRandomIds)
{
    // A fixed seed gives the same ids on every run, so a failure can be reproduced.
    std::mt19937 random(34);
    for (int i = 0; i < 200000; ++i) {
        const std::string id = randomId(random);
        ASSERT_EQ(vek::isPseudoIndividual(id), std::regex_match(id, pseudoAnimal)) << '"' << id << '"';
        ASSERT_EQ(vek::isMultiParent(id), std::regex_match(id, multiParent)) << '"' << id << '"';
        ASSERT_EQ(vek::isSameLitterParent(id), std::regex_match(id, sameLitter)) << '"' << id << '"';
        ASSERT_EQ(vek::isPseudoFounder(id), std::regex_match(id, pseudoFounder)) << '"' << id << '"';
    }
}

} // namespace
