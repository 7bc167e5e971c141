// The two escaping policies of XML text side by side, over one table: the
// exact policy of settings files (escape, or refuse what XML cannot carry)
// and the repair policy of reports (always well-formed), in element content
// and in attribute values; and the decoder's verdict on each kind of byte.
#include "udf/xml_text.h"

#include <gtest/gtest.h>

#include <string>

using namespace jx_lib;

namespace {

// A marker that no escaped output in the table equals, so one column of expected strings can hold
// either a refusal or a result.
const char* const kRefused = "(refused)";

// Seeding the output with "untouched" lets the check see that a refused text leaves the
// out-parameter unwritten.
std::string exact(const std::string& text, XML_PLACE place)
{
    std::string escaped = "untouched";
    if (!xmlExactText(text, place, escaped)) {
        EXPECT_EQ(escaped, "untouched") << "a refusal leaves the output alone";
        return kRefused;
    }
    return escaped;
}

} // namespace

// Quotes are escaped only in attributes, and tab only there as &#9;. Exact escapes line feed
// everywhere, repair only in attributes, and both escape carriage return. Repair turns a control
// character into '?' and drops everything from a NUL on. It reads each byte of a malformed
// sequence as Latin-1 and writes it as two UTF-8 bytes: "\xC3" becomes "\xC3\x83".
TEST(XmlText, ExactAndRepairedPoliciesSideBySide)
{
    using namespace std::string_literals;
    struct {
        const char* label;
        std::string text;
        std::string exactContent, exactAttribute;
        std::string repairedContent, repairedAttribute;
    } cases[] = {
        {"plain", "abc", "abc", "abc", "abc", "abc"},
        {"markup", "a<b>&c", "a&lt;b&gt;&amp;c", "a&lt;b&gt;&amp;c", "a&lt;b&gt;&amp;c", "a&lt;b&gt;&amp;c"},
        {"quotes", "say \"hi\" it's", "say \"hi\" it's", "say &quot;hi&quot; it&#39;s", "say \"hi\" it's",
         "say &quot;hi&quot; it&#39;s"},
        {"tab", "a\tb", "a\tb", "a&#9;b", "a\tb", "a&#9;b"},
        {"line feed", "a\nb", "a&#10;b", "a&#10;b", "a\nb", "a&#10;b"},
        {"carriage return", "a\rb", "a&#13;b", "a&#13;b", "a&#13;b", "a&#13;b"},
        {"control character", "a\x01z", kRefused, kRefused, "a?z", "a?z"},
        {"NUL", "ab\0cd"s, kRefused, kRefused, "ab", "ab"},
        {"UTF-8 kept", "K\xC3\xB6ln \xE2\x82\xAC \xF0\x9F\x90\x98", "K\xC3\xB6ln \xE2\x82\xAC \xF0\x9F\x90\x98",
         "K\xC3\xB6ln \xE2\x82\xAC \xF0\x9F\x90\x98", "K\xC3\xB6ln \xE2\x82\xAC \xF0\x9F\x90\x98",
         "K\xC3\xB6ln \xE2\x82\xAC \xF0\x9F\x90\x98"},
        {"Latin-1 byte", "K\xF6ln", kRefused, kRefused, "K\xC3\xB6ln", "K\xC3\xB6ln"},
        {"cut sequence", "a\xC3", kRefused, kRefused, "a\xC3\x83", "a\xC3\x83"},
        {"overlong", "\xE0\x80\xAF", kRefused, kRefused, "\xC3\xA0\xC2\x80\xC2\xAF", "\xC3\xA0\xC2\x80\xC2\xAF"},
        {"surrogate", "\xED\xA0\x80", kRefused, kRefused, "\xC3\xAD\xC2\xA0\xC2\x80", "\xC3\xAD\xC2\xA0\xC2\x80"},
        {"U+FFFE", "\xEF\xBF\xBE", kRefused, kRefused, "\xC3\xAF\xC2\xBF\xC2\xBE", "\xC3\xAF\xC2\xBF\xC2\xBE"},
        {"sequence cut by a NUL", "\xC3\0\xB6"s, kRefused, kRefused, "\xC3\x83", "\xC3\x83"},
        {"empty", "", "", "", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(exact(c.text, XML_CONTENT), c.exactContent);
        EXPECT_EQ(exact(c.text, XML_ATTRIBUTE), c.exactAttribute);
        EXPECT_EQ(xmlRepairedText(c.text, XML_CONTENT), c.repairedContent);
        EXPECT_EQ(xmlRepairedText(c.text, XML_ATTRIBUTE), c.repairedAttribute);
        // isXmlText accepts exactly the texts the exact policy does not refuse in content.
        EXPECT_EQ(isXmlText(c.text), c.exactContent != kRefused);
        // Whatever went in, a repaired text is text XML can carry.
        EXPECT_TRUE(isXmlText(xmlRepairedText(c.text, XML_CONTENT)));
    }
}

// xmlCharacterLength gives the byte length of the one character at the offset, or 0 when that
// character is one XML cannot carry. Zero cases here: a C0 control other than tab, lead bytes C0
// and C1, a code point above U+10FFFF, a stray continuation byte, or a lead byte followed by a
// non-continuation byte. DEL counts as a one-byte character.
TEST(XmlText, DecoderLengths)
{
    struct {
        const char* label;
        std::string text;
        std::size_t length;
    } cases[] = {
        {"ASCII", "a", 1},        {"tab", "\t", 1},           {"DEL", "\x7F", 1},
        {"C0 control", "\x1F", 0}, {"two bytes", "\xC3\xB6", 2}, {"lowest two-byte lead", "\xC2\x80", 2},
        {"overlong lead", "\xC1\xBF", 0}, {"three bytes", "\xE2\x82\xAC", 3}, {"four bytes", "\xF0\x9F\x90\x98", 4},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", 0}, {"stray continuation", "\x80", 0},
        {"bad continuation", "\xC3\x41", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(xmlCharacterLength(c.text, 0), c.length) << c.label;
}
