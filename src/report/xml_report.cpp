// The streaming XML writer and the escaping that keeps its output
// well-formed. Reports carry texts from studbooks and users (institution
// names, comments, paths), so every text and attribute value is made safe
// here rather than trusting each caller: markup characters become entities,
// characters XML 1.0 cannot hold become '?', and stray non-UTF-8 bytes (old
// studbooks are often Latin-1) are re-encoded as the Latin-1 characters they
// most likely were.
#include "report/xml_report.h"

#include "udf/jx_strings.h"

#include <cstring>
#include <ostream>

namespace jx_lib {
namespace {

// Length of the valid UTF-8 sequence starting at text[i] that XML may hold,
// or 0 when the bytes there are no such sequence.
std::size_t validSequence(const std::string& text, std::size_t i)
{
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    std::size_t length = 0;
    char32_t code = 0;
    if (lead < 0x80)
        return 1;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07;
    } else {
        return 0;
    }
    if (i + length > text.size())
        return 0;
    for (std::size_t k = 1; k < length; ++k) {
        const unsigned char next = byte(i + k);
        if ((next & 0xC0) != 0x80)
            return 0;
        code = (code << 6) | (next & 0x3F);
    }
    const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
    const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
    const bool nonCharacter = code == 0xFFFE || code == 0xFFFF;
    if (overlong || surrogate || nonCharacter || code > 0x10FFFF)
        return 0;
    return length;
}

std::string escape(const std::string& text, bool attribute)
{
    const std::size_t end = std::min(text.size(), std::strlen(text.c_str()));
    std::string out;
    out.reserve(end + end / 8);
    for (std::size_t i = 0; i < end;) {
        const char c = text[i];
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0x80) {
            const std::size_t length = validSequence(text, i);
            if (length > 0 && i + length <= end) {
                out.append(text, i, length);
                i += length;
            } else {
                // Taken as Latin-1: two-byte UTF-8 of the same code point.
                out += static_cast<char>(0xC0 | (u >> 6));
                out += static_cast<char>(0x80 | (u & 0x3F));
                ++i;
            }
            continue;
        }
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '\r': out += "&#13;"; break;
        case '"': out += attribute ? "&quot;" : "\""; break;
        case '\'': out += attribute ? "&#39;" : "'"; break;
        case '\t': out += attribute ? "&#9;" : "\t"; break;
        case '\n': out += attribute ? "&#10;" : "\n"; break;
        default: out += (u < 0x20) ? '?' : c; break;
        }
        ++i;
    }
    return out;
}

// " attribute="value", the value escaped.
void writeAttribute(std::ostream& out, const std::string& attribute, const std::string& value)
{
    out << ' ' << attribute << "=\"" << xmlAttribute(value) << '"';
}

// The rest of a one-line element after its name and attribute: its text and
// end tag, or the empty-element close when there is no text.
void finishElement(std::ostream& out, const std::string& name, const std::string& value)
{
    const std::string text = xmlText(value);
    if (!text.empty())
        out << '>' << text << "</" << name << ">\n";
    else
        out << "/>\n";
}

} // namespace

std::string xmlText(const std::string& text)
{
    return escape(text, false);
}

std::string xmlAttribute(const std::string& text)
{
    return escape(text, true);
}

XmlReport::XmlReport()
{
    setPageUnit(PIXELS);
    setPageHeight(600);
    setPageWidth(800);
    extension = "xml";
}

void XmlReport::indent()
{
    for (unsigned i = 0; i < 2u * level; ++i)
        fileStream.put(indentChar);
}

void XmlReport::declaration(const std::string& encoding, const std::string& standalone)
{
    fileStream << "<?xml version=\"1.0\" encoding=\"" << xmlAttribute(encoding) << "\" standalone=\""
               << xmlAttribute(standalone) << "\" ?>\n";
}

void XmlReport::styleSheet(const std::string& href)
{
    fileStream << "<?xml-stylesheet type=\"text/xsl\" href=\"" << xmlAttribute(href) << "\"?>\n";
}

void XmlReport::openTag(const std::string& name)
{
    indent();
    fileStream << '<' << name << ">\n";
    ++level;
}

void XmlReport::openTag(const std::string& name, const std::string& attribute, const std::string& value)
{
    indent();
    fileStream << '<' << name;
    writeAttribute(fileStream, attribute, value);
    fileStream << ">\n";
    ++level;
}

void XmlReport::closeTag(const std::string& name)
{
    if (level > 0)
        --level;
    indent();
    fileStream << "</" << name << ">\n";
}

void XmlReport::createTag(const std::string& name, const std::string& value)
{
    indent();
    fileStream << '<' << name;
    finishElement(fileStream, name, value);
}

void XmlReport::createTag(const std::string& name, const std::string& attribute, const std::string& attributeValue,
                          const std::string& value)
{
    indent();
    fileStream << '<' << name;
    writeAttribute(fileStream, attribute, attributeValue);
    finishElement(fileStream, name, value);
}

} // namespace jx_lib
