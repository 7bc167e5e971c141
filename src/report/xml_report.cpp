// The streaming XML writer. Reports carry texts from studbooks and users
// (institution names, comments, paths), so every text and attribute value
// is made safe here rather than trusting each caller, through the repair
// policy of udf/xml_text: markup characters become entities, characters XML
// 1.0 cannot hold become '?', and stray non-UTF-8 bytes (old studbooks are
// often Latin-1) are re-encoded as the Latin-1 characters they most likely
// were. The stylesheet's path is written as a percent-encoded URI
// reference, not escaped as text: libxslt resolves no references in the
// instruction, so only an address without them means one file to it and to
// a browser alike.
#include "report/xml_report.h"

#include "udf/jx_strings.h"
#include "udf/uri_text.h"
#include "udf/xml_text.h"

#include <ostream>

namespace jx_lib {
namespace {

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
    return xmlRepairedText(text, XML_CONTENT);
}

std::string xmlAttribute(const std::string& text)
{
    return xmlRepairedText(text, XML_ATTRIBUTE);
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

void XmlReport::styleSheet(const std::string& file)
{
    fileStream << "<?xml-stylesheet type=\"text/xsl\" href=\"" << xmlAttribute(pathReference(file)) << "\"?>\n";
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
