// File paths as URI references: an ordinary path stays as it is, and what
// would change its meaning as a URI, or as an XML attribute, is encoded.
#include "udf/uri_text.h"

#include <gtest/gtest.h>

#include <string>

using namespace jx_lib;

// Characters a path segment may hold (unreserved ones, the sub-delimiters, ':' and '@') stay as
// they are, and every other byte becomes %XX in upper-case hex. A colon in the first segment of a
// relative path is encoded so it cannot be read as a scheme. A run of leading slashes becomes one,
// so "//vek" is not read as an authority.
TEST(UriText, PathReferenceEncodesOnlyWhatAUriCannotHold)
{
    using namespace std::string_literals;
    // The path is a std::string so that the NUL case, built with the s literal, keeps its embedded
    // byte; a char pointer would end the path there.
    const struct {
        const char* label;
        std::string path;
        std::string reference;
    } cases[] = {
        {"plain", "/home/ann/vek/report/xsl/census.xsl", "/home/ann/vek/report/xsl/census.xsl"},
        {"relative", "xsl/census.xsl", "xsl/census.xsl"},
        {"unexpanded home", "~/vek/report/xsl/census.xsl", "~/vek/report/xsl/census.xsl"},
        {"path characters kept", "/a+b,c;d=e@f:g!$()*-_.~/s.xsl", "/a+b,c;d=e@f:g!$()*-_.~/s.xsl"},
        {"blank, anchor, query, percent", "/ann lee#1%?/s.xsl", "/ann%20lee%231%25%3F/s.xsl"},
        {"XML markup", "/r&d/o'neil\"<x>/s.xsl", "/r%26d/o%27neil%22%3Cx%3E/s.xsl"},
        {"other ASCII", "/a\\b[c]{d}|e^f`g/s.xsl", "/a%5Cb%5Bc%5D%7Bd%7D%7Ce%5Ef%60g/s.xsl"},
        {"control characters", "/a\tb\x01/s.xsl", "/a%09b%01/s.xsl"},
        {"non-ASCII as UTF-8 bytes", "/Z\xc3\xbcrich/\xc3\xa9.xsl", "/Z%C3%BCrich/%C3%A9.xsl"},
        {"NUL", "/a\0b/s.xsl"s, "/a%00b/s.xsl"},
        {"colon of a relative first segment", "c:/s.xsl", "c%3A/s.xsl"},
        {"colon of a lone relative segment", "a:b.xsl", "a%3Ab.xsl"},
        {"colon after the first segment", "a/b:c.xsl", "a/b:c.xsl"},
        {"home at the root", "//vek/report/xsl/s.xsl", "/vek/report/xsl/s.xsl"},
        {"root", "///", "/"},
        {"empty", "", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pathReference(c.path), c.reference) << c.label;
}

TEST(UriText, PercentEncodeKeepsUnreservedAndTheGivenCharacters)
{
    EXPECT_EQ(percentEncode("a-b_c.d~e/f g"), "a-b_c.d~e%2Ff%20g");
    // Without the second argument even '/' is encoded. The argument lists extra characters to
    // keep, while letters, digits, '-', '_', '.' and '~' stay either way.
    EXPECT_EQ(percentEncode("a-b_c.d~e/f g", "/"), "a-b_c.d~e/f%20g");
}
