// vekopen's legacy multi-byte decoders: the letters the WHATWG encoding
// standard gives for chosen sequences (its special cases, errors with the
// byte handed back, sequences cut at the end), a long page read as its
// parts are, and every lead/trail pair of every index decoded as headless
// Chromium's TextDecoder decodes it.
#include "platform/render/cjk_decode_internal.h"

#include "support/decoded_text.h"
#include "support/headless_browser.h"
#include "support/test_home.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

using jx_lib::cjk_encoding;
using vek_test::firstDifference;
using vek_test::utf8;

// The bytes written as hex pairs, "81 40".
std::string hex(const char* pairs)
{
    std::string bytes;
    std::istringstream in(pairs);
    unsigned byte;
    while (in >> std::hex >> byte)
        bytes += static_cast<char>(byte);
    return bytes;
}

std::string decoded(cjk_encoding encoding, const std::string& bytes)
{
    std::string out;
    jx_lib::decodeCjk(encoding, bytes, out);
    return out;
}

struct decode_case {
    const char* label;
    cjk_encoding encoding;
    std::string bytes;
    std::u32string letters;
};

TEST(CjkDecode, GivesTheStandardsLetters)
{
    const decode_case cases[] = {
        // shift_jis: ASCII stays ASCII, so a link keeps its ~ and backslash.
        {"sjis link", cjk_encoding::shift_jis, "http://example.org/~user/a\\b", U"http://example.org/~user/a\\b"},
        {"sjis wave dash", cjk_encoding::shift_jis, hex("81 60"), U"\uFF5E"},
        {"sjis NEC row 13", cjk_encoding::shift_jis, hex("87 40"), U"\u2460"},
        {"sjis hiragana", cjk_encoding::shift_jis, hex("82 A0"), U"\u3042"},
        {"sjis IBM extension", cjk_encoding::shift_jis, hex("FA 40"), U"\u2170"},
        {"sjis half-width katakana", cjk_encoding::shift_jis, hex("A1 DF"), U"\uFF61\uFF9F"},
        {"sjis 0x80", cjk_encoding::shift_jis, hex("80"), U"\u0080"},
        {"sjis first private use", cjk_encoding::shift_jis, hex("F0 40"), U"\uE000"},
        {"sjis last private use", cjk_encoding::shift_jis, hex("F9 FC"), U"\uE757"},
        {"sjis ASCII trail read again", cjk_encoding::shift_jis, hex("81 20 41"), U"\uFFFD A"},
        {"sjis DEL trail read again", cjk_encoding::shift_jis, hex("81 7F"), U"\uFFFD\u007F"},
        {"sjis bad trail taken", cjk_encoding::shift_jis, hex("81 FD 41"), U"\uFFFDA"},
        {"sjis pointer without letter", cjk_encoding::shift_jis, hex("85 40"), U"\uFFFD@"},
        {"sjis bad leads", cjk_encoding::shift_jis, hex("A0 FD FE FF"), U"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"sjis cut at end", cjk_encoding::shift_jis, hex("41 82"), U"A\uFFFD"},

        // euc-kr: the whole extended set, not only KS X 1001.
        {"euc-kr KS X 1001", cjk_encoding::euc_kr, hex("B0 A1 A1 A1"), U"\uAC00\u3000"},
        {"euc-kr extended first", cjk_encoding::euc_kr, hex("81 41"), U"\uAC02"},
        {"euc-kr extended last", cjk_encoding::euc_kr, hex("C6 52"), U"\uD7A3"},
        {"euc-kr ASCII trail read again", cjk_encoding::euc_kr, hex("B0 20"), U"\uFFFD "},
        {"euc-kr row without letters", cjk_encoding::euc_kr, hex("C9 A1 41"), U"\uFFFDA"},
        {"euc-kr bad bytes", cjk_encoding::euc_kr, hex("80 FF"), U"\uFFFD\uFFFD"},
        {"euc-kr cut at end", cjk_encoding::euc_kr, hex("B0"), U"\uFFFD"},

        // gbk and gb18030 share one decoder.
        {"gbk only letter", cjk_encoding::gbk, hex("81 40"), U"\u4E02"},
        {"gbk GB 2312 letters", cjk_encoding::gbk, hex("C4 E3 BA C3"), U"\u4F60\u597D"},
        {"gbk four bytes", cjk_encoding::gbk, hex("81 30 81 30"), U"\u0080"},
        {"gb18030 euro", cjk_encoding::gb18030, hex("80"), U"\u20AC"},
        {"gb18030 current edition", cjk_encoding::gb18030, hex("A6 D9 FE 59"), U"\uFE10\u9FB4"},
        {"gb18030 A8BC", cjk_encoding::gb18030, hex("A8 BC"), U"\u1E3F"},
        {"gb18030 pointer 7457", cjk_encoding::gb18030, hex("81 35 F4 37"), U"\uE7C7"},
        {"gb18030 last BMP", cjk_encoding::gb18030, hex("84 31 A4 39"), U"\uFFFF"},
        {"gb18030 past the BMP ranges", cjk_encoding::gb18030, hex("84 31 A5 30"), U"\uFFFD"},
        {"gb18030 first astral", cjk_encoding::gb18030, hex("90 30 81 30"), U"\U00010000"},
        {"gb18030 last astral", cjk_encoding::gb18030, hex("E3 32 9A 35"), U"\U0010FFFF"},
        {"gb18030 past the last", cjk_encoding::gb18030, hex("E3 32 9A 36"), U"\uFFFD"},
        {"gb18030 fourth byte bad", cjk_encoding::gb18030, hex("81 30 81 20"), U"\uFFFD0\uFFFD "},
        {"gb18030 third byte bad", cjk_encoding::gb18030, hex("81 30 20"), U"\uFFFD0 "},
        {"gb18030 ASCII trail read again", cjk_encoding::gb18030, hex("81 7F"), U"\uFFFD\u007F"},
        {"gb18030 bad trail taken", cjk_encoding::gb18030, hex("81 FF 41"), U"\uFFFDA"},
        {"gb18030 cut after three", cjk_encoding::gb18030, hex("81 30 81"), U"\uFFFD"},
        {"gb18030 cut after two", cjk_encoding::gb18030, hex("41 81 30"), U"A\uFFFD"},
        {"gb18030 0xFF", cjk_encoding::gb18030, hex("FF"), U"\uFFFD"},

        // big5: four pointers give a letter and a combining mark.
        {"big5 pairs", cjk_encoding::big5, hex("88 62 88 64 88 A3 88 A5"),
         U"\u00CA\u0304\u00CA\u030C\u00EA\u0304\u00EA\u030C"},
        {"big5 letter", cjk_encoding::big5, hex("A4 40"), U"\u4E00"},
        {"big5 below A1 lead", cjk_encoding::big5, hex("87 40"), U"\u43F0"},
        {"big5 astral", cjk_encoding::big5, hex("87 45"), U"\U00027267"},
        {"big5 ASCII trail read again", cjk_encoding::big5, hex("A4 20"), U"\uFFFD "},
        {"big5 bad trail taken", cjk_encoding::big5, hex("A1 80 41"), U"\uFFFDA"},
        {"big5 bad bytes", cjk_encoding::big5, hex("80 FF"), U"\uFFFD\uFFFD"},
        {"big5 cut at end", cjk_encoding::big5, hex("A4"), U"\uFFFD"},

        // euc-jp: jis0208, 0x8E katakana, 0x8F jis0212.
        {"euc-jp jis0208", cjk_encoding::euc_jp, hex("A4 A2 A1 C1"), U"\u3042\uFF5E"},
        {"euc-jp ASCII", cjk_encoding::euc_jp, hex("5C 7E"), U"\\~"},
        {"euc-jp katakana", cjk_encoding::euc_jp, hex("8E A1 8E DF"), U"\uFF61\uFF9F"},
        {"euc-jp katakana range end", cjk_encoding::euc_jp, hex("8E E0 41"), U"\uFFFDA"},
        {"euc-jp jis0212", cjk_encoding::euc_jp, hex("8F B0 A1"), U"\u4E02"},
        {"euc-jp jis0212 without letter", cjk_encoding::euc_jp, hex("8F A1 A1 41"), U"\uFFFDA"},
        {"euc-jp jis0212 ends with a letter", cjk_encoding::euc_jp, hex("8F B0 A1 B0 A1"), U"\u4E02\u4E9C"},
        {"euc-jp 0x8F ASCII read again", cjk_encoding::euc_jp, hex("8F 20"), U"\uFFFD "},
        {"euc-jp jis0212 ASCII read again", cjk_encoding::euc_jp, hex("8F B0 20"), U"\uFFFD "},
        {"euc-jp bad bytes", cjk_encoding::euc_jp, hex("80 A0 FF"), U"\uFFFD\uFFFD\uFFFD"},
        {"euc-jp cut at end", cjk_encoding::euc_jp, hex("8F B0"), U"\uFFFD"},

        // iso-2022-jp: escapes switch the state; two in a row are an error.
        {"iso jis0208", cjk_encoding::iso_2022_jp, hex("1B 24 42 24 22 1B 28 42 41"), U"\u3042A"},
        {"iso jis0208 by ESC $ @", cjk_encoding::iso_2022_jp, hex("1B 24 40 24 22"), U"\u3042"},
        {"iso Roman", cjk_encoding::iso_2022_jp, hex("1B 28 4A 5C 7E 41"), U"\u00A5\u203EA"},
        {"iso katakana", cjk_encoding::iso_2022_jp, hex("1B 28 49 21 5F 60"), U"\uFF61\uFF9F\uFFFD"},
        {"iso leading escape", cjk_encoding::iso_2022_jp, hex("1B 28 42 41"), U"A"},
        {"iso two escapes", cjk_encoding::iso_2022_jp, hex("1B 28 4A 1B 28 42 41"), U"\uFFFDA"},
        {"iso shift bytes", cjk_encoding::iso_2022_jp, hex("0E 0F 80 41"), U"\uFFFD\uFFFD\uFFFDA"},
        {"iso escape in trail", cjk_encoding::iso_2022_jp, hex("1B 24 42 24 1B 28 42 41"), U"\uFFFDA"},
        {"iso bad trail taken", cjk_encoding::iso_2022_jp, hex("1B 24 42 24 0A 24 22"), U"\uFFFD\u3042"},
        {"iso lead state newline", cjk_encoding::iso_2022_jp, hex("1B 24 42 0A"), U"\uFFFD"},
        {"iso pointer without letter", cjk_encoding::iso_2022_jp, hex("1B 24 42 22 2F"), U"\uFFFD"},
        {"iso unknown escape", cjk_encoding::iso_2022_jp, hex("1B 41"), U"\uFFFDA"},
        {"iso unknown escape two", cjk_encoding::iso_2022_jp, hex("1B 28 41"), U"\uFFFD(A"},
        {"iso escape cut", cjk_encoding::iso_2022_jp, hex("41 1B"), U"A\uFFFD"},
        {"iso escape cut after (", cjk_encoding::iso_2022_jp, hex("1B 28"), U"\uFFFD("},
        {"iso unknown escape, byte read again", cjk_encoding::iso_2022_jp, hex("1B 28 80"), U"\uFFFD(\uFFFD"},
        {"iso unknown escape in lead state", cjk_encoding::iso_2022_jp, hex("1B 24 42 1B 24 00"), U"\uFFFD\uFFFD"},
        {"iso escape cut in katakana", cjk_encoding::iso_2022_jp, hex("1B 28 49 1B 24"), U"\uFFFD\uFF64"},
        {"iso trail cut", cjk_encoding::iso_2022_jp, hex("1B 24 42 24"), U"\uFFFD"},
    };
    for (const decode_case& row : cases)
        EXPECT_EQ(decoded(row.encoding, row.bytes), utf8(row.letters)) << row.label;
}

// A page of some 300 KB, many times what a decoder's output grows by at
// once, made of one unit again and again: each unit reads as it does
// alone, and the letters go after what the string already held. The units'
// odd lengths put letters across every boundary of the output.
TEST(CjkDecode, ALongPageReadsAsItsUnitsDo)
{
    const decode_case units[] = {
        {"shift_jis", cjk_encoding::shift_jis, "a" + hex("82 A0 B1 87 40 F0 40 81 20 A0 80"),
         U"a\u3042\uFF71\u2460\uE000\uFFFD \uFFFD\u0080"},
        {"euc-kr", cjk_encoding::euc_kr, hex("B0 A1 41 B0 20"), U"\uAC00A\uFFFD "},
        {"gb18030", cjk_encoding::gb18030, hex("80 C4 E3 90 30 81 30 41 FF"), U"\u20AC\u4F60\U00010000A\uFFFD"},
        {"big5", cjk_encoding::big5, hex("88 62 87 45 A4 40 20"), U"\u00CA\u0304\U00027267\u4E00 "},
        {"euc-jp", cjk_encoding::euc_jp, hex("A4 A2 8E A1 8F B0 A1 41 FF"), U"\u3042\uFF61\u4E02A\uFFFD"},
        {"iso-2022-jp", cjk_encoding::iso_2022_jp, hex("1B 24 42 24 22 1B 28 49 21 1B 28 42 41"),
         U"\u3042\uFF61A"},
    };
    for (const decode_case& unit : units) {
        std::string page;
        std::string expected = "held before";
        while (page.size() < 300000) {
            page += unit.bytes;
            expected += utf8(unit.letters);
        }
        std::string out = "held before";
        jx_lib::decodeCjk(unit.encoding, page, out);
        EXPECT_EQ(firstDifference(out, expected), std::string::npos)
            << unit.label << ": " << out.size() << " bytes decoded, " << expected.size() << " expected";
    }
}

// The byte sequences one encoding's check decodes, each on its own.
struct browser_check {
    const char* label; // TextDecoder's name of the encoding
    cjk_encoding encoding;
    std::vector<std::string> sequences;
};

// Every single byte, and every pair whose lead is not ASCII.
std::vector<std::string> everyPair(const std::string& prefix = "")
{
    std::vector<std::string> pairs;
    for (int byte = 0; byte < 0x100; ++byte)
        pairs.push_back(prefix + static_cast<char>(byte));
    for (int lead = 0x80; lead < 0x100; ++lead)
        for (int trail = 0; trail < 0x100; ++trail)
            pairs.push_back(prefix + static_cast<char>(lead) + static_cast<char>(trail));
    return pairs;
}

// Every pair, every four-byte pointer of the BMP and every 997th of the
// astral planes, a little past each end, and four-byte sequences cut short.
std::vector<std::string> gb18030Sequences()
{
    std::vector<std::string> sequences = everyPair();
    auto four = [&](unsigned pointer) {
        const unsigned b4 = pointer % 10, b3 = pointer / 10 % 126, b2 = pointer / 1260 % 10, b1 = pointer / 12600;
        sequences.push_back(std::string{static_cast<char>(b1 + 0x81), static_cast<char>(b2 + 0x30),
                                        static_cast<char>(b3 + 0x81), static_cast<char>(b4 + 0x30)});
    };
    for (unsigned pointer = 0; pointer < 39420 + 50; ++pointer)
        four(pointer);
    for (unsigned pointer = 189000 - 50; pointer < 1237576 + 50; pointer += pointer < 189050 ? 1 : 997)
        four(pointer);
    four(1237575);
    for (int byte = 0; byte < 0x100; ++byte) {
        sequences.push_back(hex("81 30") + static_cast<char>(byte));
        sequences.push_back(hex("81 30 81") + static_cast<char>(byte));
    }
    return sequences;
}

// After each escape a single byte and each escape start; every pair of the
// jis0208 state.
std::vector<std::string> iso2022JpSequences()
{
    std::vector<std::string> sequences;
    for (const char* escape : {"", "1B 28 42", "1B 28 4A", "1B 28 49", "1B 24 40", "1B 24 42"}) {
        for (int byte = 0; byte < 0x100; ++byte) {
            sequences.push_back(hex(escape) + static_cast<char>(byte));
            sequences.push_back(hex(escape) + '\x1B' + static_cast<char>(byte));
            sequences.push_back(hex(escape) + "\x1B$" + static_cast<char>(byte));
            sequences.push_back(hex(escape) + "\x1B(" + static_cast<char>(byte));
        }
    }
    for (int lead = 0x20; lead < 0x80; ++lead)
        for (int trail = 0; trail < 0x100; ++trail)
            sequences.push_back(hex("1B 24 42") + static_cast<char>(lead) + static_cast<char>(trail));
    return sequences;
}

std::string hexOf(const std::string& bytes)
{
    std::string text;
    char pair[3];
    for (unsigned char byte : bytes) {
        std::snprintf(pair, sizeof pair, "%02x", byte);
        text += pair;
    }
    return text;
}

// A page that decodes every sequence on its own and writes, one line each,
// the UTF-8 of what TextDecoder gave, in hex. Each takes a new decoder: one
// used again keeps some state (iso-2022-jp's, euc-jp's jis0212 flag) from
// the call before, though a call that does not stream should start afresh.
std::string checkPage(const std::vector<browser_check>& checks)
{
    std::string page = "<!DOCTYPE html><html><body><pre id=\"out\"></pre><script>\nconst checks = [\n";
    for (const browser_check& check : checks) {
        page += "['" + std::string(check.label) + "','";
        for (const std::string& sequence : check.sequences)
            page += hexOf(sequence) + ' ';
        page += "'],\n";
    }
    page += R"(];
const lines = [];
const utf8 = new TextEncoder();
for (const [label, sequences] of checks) {
  for (const sequence of sequences.trim().split(' ')) {
    const decoder = new TextDecoder(label);
    const bytes = new Uint8Array(sequence.length / 2);
    for (let i = 0; i < bytes.length; ++i) bytes[i] = parseInt(sequence.substr(2 * i, 2), 16);
    lines.push(Array.from(utf8.encode(decoder.decode(bytes)), b => b.toString(16).padStart(2, '0')).join(''));
  }
}
document.getElementById('out').textContent = lines.join('\n');
</script></body></html>
)";
    return page;
}

// Where this Chromium's TextDecoder leaves the standard; the case table
// holds the standard's letters for these. It gives the four big5 pointers
// that map to a letter and a combining mark two other code units, and after
// an iso-2022-jp escape it does not know it does not read the bytes handed
// back in the state the standard returns to.
bool browserStrays(cjk_encoding encoding, const std::string& sequence)
{
    if (encoding == cjk_encoding::big5)
        return sequence == hex("88 62") || sequence == hex("88 64") || sequence == hex("88 A3") ||
               sequence == hex("88 A5");
    if (encoding != cjk_encoding::iso_2022_jp)
        return false;
    for (std::size_t at = 0; at + 1 < sequence.size(); ++at) {
        if (sequence[at] != '\x1B' || (sequence[at + 1] != '$' && sequence[at + 1] != '('))
            continue;
        const int final = at + 2 < sequence.size() ? static_cast<unsigned char>(sequence[at + 2]) : -1;
        const bool known = sequence[at + 1] == '(' ? final == 0x42 || final == 0x4A || final == 0x49
                                                    : final == 0x40 || final == 0x42;
        if (!known)
            return true;
    }
    return false;
}

TEST(CjkDecode, EveryPairAsTheBrowserDecodesIt)
{
    if (!std::filesystem::exists(vek_test::kChromium))
        GTEST_SKIP() << vek_test::kChromium << " is missing: the decoders cannot be checked against its TextDecoder";
    const std::vector<browser_check> checks = {
        {"gbk", cjk_encoding::gbk, everyPair()},
        {"gb18030", cjk_encoding::gb18030, gb18030Sequences()},
        {"big5", cjk_encoding::big5, everyPair()},
        {"euc-jp", cjk_encoding::euc_jp, everyPair()},
        {"euc-jp", cjk_encoding::euc_jp, everyPair("\x8F")},
        {"iso-2022-jp", cjk_encoding::iso_2022_jp, iso2022JpSequences()},
        {"shift_jis", cjk_encoding::shift_jis, everyPair()},
        {"euc-kr", cjk_encoding::euc_kr, everyPair()},
    };
    vek_test::TempDir folder;
    const std::string page = folder.file("decode.html");
    vek_test::writeFile(page, checkPage(checks));
    const std::string dom = vek_test::dumpDom(page);
    const std::size_t start = dom.find("<pre id=\"out\">");
    const std::size_t end = dom.find("</pre>");
    ASSERT_TRUE(start != std::string::npos && end != std::string::npos) << dom.substr(0, 400);
    std::istringstream lines(dom.substr(start + 14, end - start - 14));

    std::size_t compared = 0, differing = 0;
    for (const browser_check& check : checks) {
        for (const std::string& sequence : check.sequences) {
            std::string browser;
            ASSERT_TRUE(std::getline(lines, browser)) << "the page gave fewer lines than sequences";
            if (browserStrays(check.encoding, sequence))
                continue;
            ++compared;
            const std::string ours = hexOf(decoded(check.encoding, sequence));
            if (ours != browser && ++differing <= 20)
                ADD_FAILURE() << check.label << " " << hexOf(sequence) << ": browser " << browser << ", decoded "
                              << ours;
        }
    }
    EXPECT_EQ(differing, 0u) << "of " << compared << " sequences";
    EXPECT_GT(compared, 250000u);
}

} // namespace
