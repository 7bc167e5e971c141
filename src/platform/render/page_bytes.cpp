// A file's bytes read as a browser reads them. A file of no page's name is
// a page only when its first bytes open an HTML tag, so a large file of any
// other kind is told by its head alone. A page's encoding is found as the
// WHATWG encoding standard finds it (byte order mark, then the prescan of
// the meta elements in its first 1,024 bytes, each label looked up in the
// standard's table) and the page is decoded here into UTF-8, the encoding
// its copy is written in. A page of UTF-8 as it is, the common case, is
// handed on in its own bytes, not copied.
#include "platform/render/page_bytes_internal.h"

#include "platform/render/ascii_letters_internal.h"
#include "platform/render/text_decode_internal.h"

#include <optional>
#include <utility>

namespace jx_lib {
namespace {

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

// The encoding a meta element's label names, as the prescan takes it: a
// page whose meta elements can be read as ASCII is not in UTF-16, whatever
// it says, and x-user-defined is read as windows-1252; nothing for a label
// the standard does not know.
std::optional<text_encoding> metaEncoding(std::string_view label)
{
    std::optional<text_encoding> encoding = encodingOfLabel(label);
    if (encoding && (encoding->kind == encoding_kind::utf16le || encoding->kind == encoding_kind::utf16be))
        return encodingNamed("utf-8");
    if (encoding && encoding->kind == encoding_kind::x_user_defined)
        return encodingNamed("windows-1252");
    return encoding;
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
// encoding standard's prescan finds it (metaEncoding) in the bytes given;
// nothing for none.
std::optional<text_encoding> declaredEncoding(std::string_view bytes)
{
    for (std::size_t at = 0; at < bytes.size(); ++at) {
        if (bytes.compare(at, 4, "<!--") == 0) {
            const std::size_t end = bytes.find("-->", at + 2);
            if (end == std::string_view::npos)
                return std::nullopt;
            at = end + 2;
        } else if (startsWithAnyCase(bytes, at, "<meta") && at + 5 < bytes.size() &&
                   (isBlank(bytes[at + 5]) || bytes[at + 5] == '/')) {
            at += 5;
            std::string seen = " ";  // the names read, each followed by a blank
            bool pragma = false;     // http-equiv="content-type" is there
            int needPragma = -1;     // -1 undecided, 1 the charset came from content, 0 from charset
            std::optional<text_encoding> charset;
            tag_attribute attribute;
            while (nextAttribute(bytes, at, attribute)) {
                if (seen.find(" " + attribute.name + " ") != std::string::npos)
                    continue;
                seen += attribute.name + " ";
                if (attribute.name == "http-equiv") {
                    pragma = pragma || attribute.value == "content-type";
                } else if (attribute.name == "content" && needPragma != 0 && !charset) {
                    charset = metaEncoding(contentCharset(attribute.value));
                    if (charset)
                        needPragma = 1;
                } else if (attribute.name == "charset") {
                    // A charset attribute outranks a content attribute before it,
                    // and one naming no encoding leaves the element without any.
                    charset = metaEncoding(attribute.value);
                    needPragma = 0;
                }
            }
            if (needPragma != -1 && (needPragma == 0 || pragma) && charset)
                return charset;
        } else if (bytes[at] == '<' && at + 1 < bytes.size() &&
                   (isAsciiLetter(bytes[at + 1]) ||
                    (bytes[at + 1] == '/' && at + 2 < bytes.size() && isAsciiLetter(bytes[at + 2])))) {
            while (at < bytes.size() && !isBlank(bytes[at]) && bytes[at] != '>')
                ++at;
            tag_attribute ignored;
            while (nextAttribute(bytes, at, ignored)) {
            }
        } else if (bytes[at] == '<' && at + 1 < bytes.size() &&
                   (bytes[at + 1] == '!' || bytes[at + 1] == '/' || bytes[at + 1] == '?')) {
            at = bytes.find('>', at + 1);
            if (at == std::string_view::npos)
                return std::nullopt;
        }
    }
    return std::nullopt;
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
    // The bytes the encoding's decoder reads: the page less its byte order
    // mark. When they are already the page's UTF-8 they are handed on as
    // they are; a decoded copy is made only when a byte needs it, and the
    // bytes are freed with this call, before the page is read for links.
    std::size_t mark = 0;
    std::optional<text_encoding> encoding;
    if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) {
        mark = 3;
        encoding = encodingNamed("utf-8");
    } else if (bytes.compare(0, 2, "\xFF\xFE") == 0 || bytes.compare(0, 2, "\xFE\xFF") == 0) {
        mark = 2;
        encoding = encodingNamed(bytes[0] == '\xFF' ? "utf-16le" : "utf-16be");
    } else {
        encoding = declaredEncoding(std::string_view(bytes).substr(0, kPrescanBytes));
    }
    const std::string_view text = std::string_view(bytes).substr(mark);
    bool asItIs = false;
    page_text page;
    if (!encoding || encoding->kind == encoding_kind::utf8) {
        const utf8_count count = countUtf8(text);
        if (!encoding && count.stray > count.letters) {
            encoding = encodingNamed("windows-1252");
        } else {
            asItIs = count.stray == 0;
            // Each U+FFFD takes three bytes where its run took one or more.
            if (!asItIs)
                page.text.reserve(text.size() + 2 * count.stray);
        }
    } else if (encoding->kind == encoding_kind::single_byte) {
        asItIs = isAscii(text);
    }
    if (asItIs) {
        bytes.erase(0, mark);
        return {std::move(bytes)};
    }
    decodeText(encoding ? *encoding : encodingNamed("utf-8"), text, page.text);
    return page;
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
