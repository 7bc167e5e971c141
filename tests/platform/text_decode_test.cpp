// vekopen's decoders of UTF-16, the single-byte encodings and
// x-user-defined on a page long enough to fill their output many times over:
// each part of the page reads as it does alone (its letters those of the
// encodings' tables, as the page tests check them against the browser).
#include "platform/render/text_decode_internal.h"

#include "support/decoded_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace std::string_literals;

// A page of some 300 KB made of one unit again and again, decoded after
// what the string already held. Odd units put letters across every
// boundary of the output; the windows-1252 unit opens with a run of ASCII
// long enough to be copied a word at a time.
TEST(TextDecode, ALongPageReadsAsItsUnitsDo)
{
    const struct {
        const char* encoding;
        std::string bytes;
        std::u32string letters;
    } units[] = {
        {"windows-1251", "\xd1\xec\xee\xf2 \x88\xb9\x98\xff", U"\u0421\u043C\u043E\u0442 \u20AC\u2116\u0098\u044F"},
        {"windows-1252", "<p class=\"note\">Z\xfcrich \x80 5</p>\n", U"<p class=\"note\">Z\u00FCrich \u20AC 5</p>\n"},
        {"iso-8859-3", "\xa5" "a", U"\uFFFDa"},
        {"x-user-defined", "a\x80\xff", U"a\uF780\uF7FF"},
        {"utf-16le", "A\0\x3d\xd8\x00\xde\x00\xdc"s, U"A\U0001F600\uFFFD"},
        {"utf-16be", "\0A\xd8\x3d\xde\x00\xdc\x00"s, U"A\U0001F600\uFFFD"},
    };
    for (const auto& unit : units) {
        std::string page;
        std::string expected = "held before";
        while (page.size() < 300000) {
            page += unit.bytes;
            expected += vek_test::utf8(unit.letters);
        }
        std::string out = "held before";
        jx_lib::decodeText(jx_lib::encodingNamed(unit.encoding), page, out);
        EXPECT_EQ(vek_test::firstDifference(out, expected), std::string::npos)
            << unit.encoding << ": " << out.size() << " bytes decoded, " << expected.size() << " expected";
    }
}

} // namespace
