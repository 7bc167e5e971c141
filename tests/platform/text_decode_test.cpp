// vekopen's decoders of UTF-16, the single-byte encodings and
// x-user-defined on a page long enough to fill their output many times over:
// each part of the page reads as it does alone (its letters those of the
// encodings' tables, as the page tests check them against the browser).
#include "platform/render/text_decode_internal.h"

#include "support/decoded_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <random>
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

// A page of letters is given room close to its copy's size, not three
// times the page: a single-byte page's to the byte with a few kilobytes
// over, UTF-16's and a multi-byte page's by at most a third more (a pair
// with a trail of ASCII counted as four bytes). The copy is reserved once
// and written into that room, never past it. The units are some 1 MB
// pages of text; the sizes alone are looked at here.
TEST(TextDecode, APageIsGivenRoomCloseToItsCopysSize)
{
    const struct {
        const char* encoding;
        std::string unit;
        double most;  // the room's most over the copy's size, as a share of it
    } pages[] = {
        {"windows-1251", "\xd1\xec\xee\xf2\xf0\xe8 \xed\xe0 \xe2\xf1\xe5 \xe7\xe2\xe5\xf0\xe8. ", 0.01},
        {"windows-1252", "<p>Z\xfcrich, \x80 5 \x96 caf\xe9</p>\n", 0.01},
        {"x-user-defined", "a\x80\xff b", 0.01},
        {"utf-16le", "A\0 \0\x21\x04\x3c\x04\x3d\xd8\x00\xde\xe5\x65"s, 0.34},
        {"shift_jis", "\x93\xfa\x96\x7b\x8c\xea\x82\xcc\x83\x65\x83\x4c\x83\x58\x83\x67 <br>\n", 0.34},
        {"euc-jp", "\xc6\xfc\xcb\xdc\xb8\xec\x8e\xb1 <br>\n", 0.34},
        {"gbk", "\xd6\xd0\xce\xc4\x80 <br>\n", 0.34},
        {"big5", "\xa4\xa4\xa4\xe5\x88\x62 <br>\n", 0.34},
        {"euc-kr", "\xc7\xd1\xb1\xb9\xbe\xee <br>\n", 0.34},
    };
    for (const auto& page : pages) {
        SCOPED_TRACE(page.encoding);
        std::string bytes;
        while (bytes.size() < 1000000)
            bytes += page.unit;
        const jx_lib::text_encoding encoding = jx_lib::encodingNamed(page.encoding);
        std::string out;
        jx_lib::decodeText(encoding, bytes, out);
        EXPECT_GE(out.capacity(), out.size());
        EXPECT_LE(static_cast<double>(out.capacity()), static_cast<double>(out.size()) * (1 + page.most) + 16384)
            << out.capacity() << " bytes reserved for " << out.size();
    }
}

// Whatever the bytes, the room is never short of the copy: random bytes
// (a fixed seed) and bytes of every lead with every kind of trail, read
// in every encoding the room is reckoned for, fit in it, so the copy is
// reserved once and never moved while it grows.
TEST(TextDecode, TheRoomIsNeverShortOfTheCopy)
{
    std::mt19937 random(20240611);
    std::string soup;
    while (soup.size() < 200000)
        soup += static_cast<char>(random() & 0xFF);
    std::string pairs;
    for (int lead = 0x80; lead <= 0xFF; ++lead)
        for (const int trail : {0x30, 0x41, 0x62, 0x7F, 0x80, 0x8E, 0x8F, 0xA1, 0xA3, 0xDF, 0xFE, 0xFF}) {
            pairs += static_cast<char>(lead);
            pairs += static_cast<char>(trail);
            pairs += static_cast<char>(lead);
        }
    for (const char* name : {"gbk", "gb18030", "big5", "euc-jp", "iso-2022-jp", "shift_jis", "euc-kr", "utf-16le",
                             "utf-16be", "windows-1251", "x-user-defined"}) {
        for (const std::string& bytes : {soup, pairs, soup.substr(0, 4097), std::string("\x8f\xa1")}) {
            SCOPED_TRACE(std::string(name) + ", " + std::to_string(bytes.size()) + " bytes");
            const jx_lib::text_encoding encoding = jx_lib::encodingNamed(name);
            std::string out;
            jx_lib::decodeText(encoding, bytes, out);
            const std::size_t room = jx_lib::decodeRoom(encoding, bytes);
            EXPECT_LE(out.size(), room);
            // A string holds a few bytes within itself, without any room.
            EXPECT_EQ(out.capacity(), std::max(room, std::string().capacity())) << "reserved once, never moved";
        }
    }
}

} // namespace
