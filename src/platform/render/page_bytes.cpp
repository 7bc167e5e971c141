// A file's bytes read as a browser reads them. A file of no page's name is
// a page only when its first bytes open an HTML tag, so a large file of any
// other kind is told by its head alone. A page's encoding is found as the
// WHATWG encoding standard finds it (byte order mark, then the prescan of
// its meta elements, here over the whole page, since libxml2 honoured a
// declaration anywhere), and UTF-8 and windows-1252 are decoded here: left
// to itself, libxml2 goes on in Latin-1 after the first stray byte of a
// UTF-8 page, and reads Latin-1 as ISO-8859-1, whose 0x80 to 0x9F are
// control characters, where browsers read windows-1252.
#include "platform/render/page_bytes_internal.h"

#include "udf/jx_strings.h"

#include <libxml/encoding.h>

#include <array>
#include <cstdint>
#include <initializer_list>
#include <utility>

namespace jx_lib {
namespace {

// The blanks of HTML: tab, line feed, form feed, carriage return, space.
bool isBlank(char c) { return c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' '; }

bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string lowerAscii(std::string_view text)
{
    std::string lower;
    lower.reserve(text.size());
    for (char c : text)
        lower += lowerAscii(c);
    return lower;
}

// Whether text holds word, in any case of ASCII letters, at `at`.
bool startsWithAnyCase(std::string_view text, std::size_t at, std::string_view word)
{
    if (at > text.size() || text.size() - at < word.size())
        return false;
    for (std::size_t i = 0; i < word.size(); ++i)
        if (lowerAscii(text[at + i]) != word[i])
            return false;
    return true;
}

bool endsWithAnyCase(std::string_view text, std::string_view end)
{
    return text.size() >= end.size() && startsWithAnyCase(text, text.size() - end.size(), end);
}

// The label trimmed of blanks, in lower case.
std::string labelKey(std::string_view label)
{
    std::size_t start = 0;
    std::size_t end = label.size();
    while (start < end && isBlank(label[start]))
        ++start;
    while (end > start && isBlank(label[end - 1]))
        --end;
    return lowerAscii(label.substr(start, end - start));
}

bool isOneOf(const std::string& key, std::initializer_list<std::string_view> labels)
{
    for (std::string_view label : labels)
        if (key == label)
            return true;
    return false;
}

// The encoding a meta element's label names, as the prescan takes it:
// "UTF-8", "windows-1252" or the label of another encoding libxml2
// converts from; "" for a label that names none.
std::string metaEncoding(std::string_view label)
{
    const std::string key = labelKey(label);
    // A page whose meta elements can be read as ASCII is not in UTF-16,
    // whatever it says.
    if (namesUtf8(key) || isOneOf(key, {"csunicode", "iso-10646-ucs-2", "ucs-2", "unicode", "unicodefeff",
                                        "utf-16", "utf-16le", "unicodefffe", "utf-16be"}))
        return "UTF-8";
    if (isOneOf(key, {"ansi_x3.4-1968", "ascii", "cp1252", "cp819", "csisolatin1", "ibm819", "iso-8859-1",
                      "iso-ir-100", "iso8859-1", "iso88591", "iso_8859-1", "iso_8859-1:1987", "l1", "latin1",
                      "us-ascii", "windows-1252", "x-cp1252", "x-user-defined"}))
        return "windows-1252";
    if (key.empty())
        return "";
    xmlCharEncodingHandlerPtr handler = xmlFindCharEncodingHandler(key.c_str());
    if (!handler)
        return "";
    (void)xmlCharEncCloseFunc(handler);
    return key;
}

// One attribute of a tag as the prescan reads it.
struct tag_attribute {
    std::string name;   // in lower case
    std::string value;  // its ASCII letters in lower case
};

// The encoding standard's "get an attribute" from `at` in the bytes: false
// at the tag's ">" or the end of the bytes; `at` is left after what was
// read.
bool nextAttribute(std::string_view bytes, std::size_t& at, tag_attribute& attribute)
{
    while (at < bytes.size() && (isBlank(bytes[at]) || bytes[at] == '/'))
        ++at;
    if (at >= bytes.size() || bytes[at] == '>')
        return false;
    attribute.name.clear();
    attribute.value.clear();
    bool hasValue = false;
    for (; at < bytes.size(); ++at) {
        const char c = bytes[at];
        if (c == '=' && !attribute.name.empty()) {
            ++at;
            hasValue = true;
            break;
        }
        if (isBlank(c))
            break;
        if (c == '/' || c == '>')
            return true;
        attribute.name += lowerAscii(c);
    }
    if (!hasValue) {
        while (at < bytes.size() && isBlank(bytes[at]))
            ++at;
        if (at >= bytes.size())
            return false;
        if (bytes[at] != '=')
            return true;
        ++at;
    }
    while (at < bytes.size() && isBlank(bytes[at]))
        ++at;
    if (at >= bytes.size())
        return false;
    if (bytes[at] == '"' || bytes[at] == '\'') {
        const char quote = bytes[at];
        for (++at; at < bytes.size(); ++at) {
            if (bytes[at] == quote) {
                ++at;
                return true;
            }
            attribute.value += lowerAscii(bytes[at]);
        }
        return false;
    }
    for (; at < bytes.size() && !isBlank(bytes[at]) && bytes[at] != '>'; ++at)
        attribute.value += lowerAscii(bytes[at]);
    return at < bytes.size();
}

// The encoding of the first meta element that declares one, as the
// encoding standard's prescan finds it (metaEncoding); "" for none.
std::string declaredEncoding(std::string_view bytes)
{
    for (std::size_t at = 0; at < bytes.size(); ++at) {
        if (bytes.compare(at, 4, "<!--") == 0) {
            const std::size_t end = bytes.find("-->", at + 2);
            if (end == std::string_view::npos)
                return "";
            at = end + 2;
        } else if (startsWithAnyCase(bytes, at, "<meta") && at + 5 < bytes.size() &&
                   (isBlank(bytes[at + 5]) || bytes[at + 5] == '/')) {
            at += 5;
            std::string seen = " ";  // the names read, each followed by a blank
            bool pragma = false;     // http-equiv="content-type" is there
            int needPragma = -1;     // -1 undecided, 1 the charset came from content, 0 from charset
            std::string charset;
            tag_attribute attribute;
            while (nextAttribute(bytes, at, attribute)) {
                if (seen.find(" " + attribute.name + " ") != std::string::npos)
                    continue;
                seen += attribute.name + " ";
                if (attribute.name == "http-equiv") {
                    pragma = pragma || attribute.value == "content-type";
                } else if (attribute.name == "content" && charset.empty()) {
                    charset = metaEncoding(contentCharset(attribute.value));
                    if (!charset.empty())
                        needPragma = 1;
                } else if (attribute.name == "charset" && charset.empty()) {
                    charset = metaEncoding(attribute.value);
                    needPragma = 0;
                }
            }
            if (needPragma != -1 && (needPragma == 0 || pragma) && !charset.empty())
                return charset;
        } else if (bytes[at] == '<' && at + 1 < bytes.size() &&
                   (isLetter(bytes[at + 1]) ||
                    (bytes[at + 1] == '/' && at + 2 < bytes.size() && isLetter(bytes[at + 2])))) {
            while (at < bytes.size() && !isBlank(bytes[at]) && bytes[at] != '>')
                ++at;
            tag_attribute ignored;
            while (nextAttribute(bytes, at, ignored)) {
            }
        } else if (bytes[at] == '<' && at + 1 < bytes.size() &&
                   (bytes[at + 1] == '!' || bytes[at + 1] == '/' || bytes[at + 1] == '?')) {
            at = bytes.find('>', at + 1);
            if (at == std::string_view::npos)
                return "";
        }
    }
    return "";
}

constexpr std::uint32_t kReplacement = 0xFFFD;

// The bytes decoded as the encoding standard decodes UTF-8: every letter
// as it is, each stray byte or cut letter (the longest start of a letter
// that goes no further) as one U+FFFD. letters := the letters of two bytes
// or more, stray := the U+FFFD put in.
std::string decodeUtf8(std::string_view bytes, std::size_t& letters, std::size_t& stray)
{
    std::string out;
    out.reserve(bytes.size());
    letters = 0;
    stray = 0;
    for (std::size_t at = 0; at < bytes.size();) {
        const auto lead = static_cast<unsigned char>(bytes[at]);
        if (lead < 0x80) {
            out += bytes[at++];
            continue;
        }
        std::size_t more = 0;
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            more = 1;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            more = 2;
            low = lead == 0xE0 ? 0xA0 : low;
            high = lead == 0xED ? 0x9F : high;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            more = 3;
            low = lead == 0xF0 ? 0x90 : low;
            high = lead == 0xF4 ? 0x8F : high;
        }
        std::size_t end = at + 1;
        std::size_t seen = 0;
        while (seen < more && end < bytes.size()) {
            const auto next = static_cast<unsigned char>(bytes[end]);
            if (next < low || next > high)
                break;
            low = 0x80;
            high = 0xBF;
            ++end;
            ++seen;
        }
        if (more > 0 && seen == more) {
            out.append(bytes.substr(at, end - at));
            ++letters;
        } else {
            jx_lib::appendUtf8(out, kReplacement);
            ++stray;
        }
        at = end;
    }
    return out;
}

// windows-1252's letters for the bytes 0x80 to 0x9F; every other byte is
// the letter of its own number.
constexpr std::array<std::uint16_t, 32> kWindows1252 = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

std::string decodeWindows1252(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 8);
    for (char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        jx_lib::appendUtf8(out, byte >= 0x80 && byte <= 0x9F ? kWindows1252[byte - 0x80] : byte);
    }
    return out;
}

} // namespace

bool isHtmlPage(std::string_view name, std::string_view head)
{
    if (endsWithAnyCase(name, ".html") || endsWithAnyCase(name, ".htm"))
        return true;
    std::size_t at = head.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    while (at < head.size() && isBlank(head[at]))
        ++at;
    for (std::string_view tag : {"<!doctype html", "<html", "<head", "<script", "<iframe", "<h1", "<div", "<font",
                                 "<table", "<a", "<style", "<title", "<b", "<body", "<br", "<p", "<!--"}) {
        const std::size_t end = at + tag.size();
        if (startsWithAnyCase(head, at, tag) && end < head.size() && (head[end] == ' ' || head[end] == '>'))
            return true;
    }
    return false;
}

page_text pageText(std::string bytes)
{
    if (bytes.compare(0, 2, "\xFF\xFE") == 0 || bytes.compare(0, 2, "\xFE\xFF") == 0) {
        const char* encoding = bytes[0] == '\xFF' ? "UTF-16LE" : "UTF-16BE";
        bytes.erase(0, 2);
        return {std::move(bytes), encoding};
    }
    const bool marked = bytes.compare(0, 3, "\xEF\xBB\xBF") == 0;
    const std::string_view text = std::string_view(bytes).substr(marked ? 3 : 0);
    const std::string declared = marked ? "UTF-8" : declaredEncoding(text);
    if (declared != "" && declared != "UTF-8" && declared != "windows-1252")
        return {std::move(bytes), declared};
    if (declared == "windows-1252")
        return {decodeWindows1252(text), "UTF-8"};
    std::size_t letters = 0;
    std::size_t stray = 0;
    std::string utf8 = decodeUtf8(text, letters, stray);
    if (declared.empty() && stray > letters)
        return {decodeWindows1252(text), "UTF-8"};
    return {std::move(utf8), "UTF-8"};
}

bool namesUtf8(std::string_view label)
{
    return isOneOf(labelKey(label),
                   {"unicode-1-1-utf-8", "unicode11utf8", "unicode20utf8", "utf-8", "utf8", "x-unicode20utf8"});
}

std::string contentCharset(std::string_view content)
{
    for (std::size_t at = 0;;) {
        std::size_t found = std::string_view::npos;
        for (std::size_t i = at; i < content.size() && found == std::string_view::npos; ++i)
            if (startsWithAnyCase(content, i, "charset"))
                found = i;
        if (found == std::string_view::npos)
            return "";
        at = found + 7;
        while (at < content.size() && isBlank(content[at]))
            ++at;
        if (at >= content.size() || content[at] != '=')
            continue;
        ++at;
        while (at < content.size() && isBlank(content[at]))
            ++at;
        if (at >= content.size())
            return "";
        if (content[at] == '"' || content[at] == '\'') {
            const std::size_t close = content.find(content[at], at + 1);
            if (close == std::string_view::npos)
                return "";
            return std::string(content.substr(at + 1, close - at - 1));
        }
        std::size_t end = at;
        while (end < content.size() && !isBlank(content[end]) && content[end] != ';')
            ++end;
        return std::string(content.substr(at, end - at));
    }
}

} // namespace jx_lib
