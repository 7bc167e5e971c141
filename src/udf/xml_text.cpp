// The UTF-8 decoder of XML text and the two escaping policies over one
// table of markup characters. The policies differ only in what they do with
// a byte the decoder does not accept and in how a line end in content is
// written (see the header's table).
#include "udf/xml_text.h"

namespace jx_lib {
namespace {

// The entity or reference of a markup character at its place; nullptr when
// the character is written as it is.
const char* markup(char c, XML_PLACE place, bool lineEndReference)
{
    const bool attribute = place == XML_ATTRIBUTE;
    switch (c) {
    case '&': return "&amp;";
    case '<': return "&lt;";
    case '>': return "&gt;";
    case '\r': return "&#13;";
    case '\n': return attribute || lineEndReference ? "&#10;" : nullptr;
    case '"': return attribute ? "&quot;" : nullptr;
    case '\'': return attribute ? "&#39;" : nullptr;
    case '\t': return attribute ? "&#9;" : nullptr;
    default: return nullptr;
    }
}

void appendCharacter(std::string& out, const std::string& text, std::size_t i, std::size_t length, XML_PLACE place,
                     bool lineEndReference)
{
    const char* entity = length == 1 ? markup(text[i], place, lineEndReference) : nullptr;
    if (entity != nullptr)
        out += entity;
    else
        out.append(text, i, length);
}

} // namespace

std::size_t xmlCharacterLength(const std::string& text, std::size_t i)
{
    const auto byte = [&text](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    if (lead < 0x80)
        return lead >= 0x20 || lead == '\t' || lead == '\n' || lead == '\r' ? 1 : 0;
    std::size_t length = 0;
    char32_t code = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1FU;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0FU;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07U;
    } else {
        return 0;
    }
    if (text.size() - i < length)
        return 0;
    for (std::size_t k = 1; k < length; ++k) {
        const unsigned char next = byte(i + k);
        if ((next & 0xC0U) != 0x80U)
            return 0;
        code = (code << 6) | (next & 0x3FU);
    }
    const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
    const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
    const bool nonCharacter = code == 0xFFFE || code == 0xFFFF;
    if (overlong || surrogate || nonCharacter || code > 0x10FFFF)
        return 0;
    return length;
}

bool isXmlText(const std::string& text)
{
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = xmlCharacterLength(text, i);
        if (length == 0)
            return false;
        i += length;
    }
    return true;
}

bool xmlExactText(const std::string& text, XML_PLACE place, std::string& escaped)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = xmlCharacterLength(text, i);
        if (length == 0)
            return false;
        appendCharacter(out, text, i, length, place, true);
        i += length;
    }
    escaped = std::move(out);
    return true;
}

std::string xmlRepairedText(const std::string& text, XML_PLACE place)
{
    const std::size_t nul = text.find('\0');
    // Decoding a text cut at the NUL: a sequence must not run across it.
    const std::string kept = nul == std::string::npos ? text : text.substr(0, nul);
    std::string out;
    out.reserve(kept.size() + kept.size() / 8);
    for (std::size_t i = 0; i < kept.size();) {
        const std::size_t length = xmlCharacterLength(kept, i);
        if (length > 0) {
            appendCharacter(out, kept, i, length, place, false);
            i += length;
            continue;
        }
        const auto u = static_cast<unsigned char>(kept[i]);
        if (u < 0x80) {
            out += '?';
        } else {
            // Taken as Latin-1: two-byte UTF-8 of the same code point.
            out += static_cast<char>(0xC0 | (u >> 6));
            out += static_cast<char>(0x80 | (u & 0x3F));
        }
        ++i;
    }
    return out;
}

} // namespace jx_lib
