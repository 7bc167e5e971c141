// A streaming XML writer: one element per line, indented two blanks per
// nesting level, with the declaration and stylesheet lines of a report.
// Element and attribute names are written as given; text content and
// attribute values are escaped, so whatever a caller passes the document
// stays well-formed and reads back to the same text.
#pragma once

#include "report/report.h"

#include <cstdint>
#include <string>

namespace jx_lib {

// Text as XML character data under the repair policy (xmlRepairedText):
// & < > become entities, control characters that XML cannot carry become
// '?', bytes that are not UTF-8 are taken as Latin-1. The text ends at its
// first NUL.
std::string xmlText(const std::string& text);
// The same for an attribute value in either kind of quotes: also both quote
// characters, tab, line feed and carriage return become references.
std::string xmlAttribute(const std::string& text);

class XmlReport : public Report {
public:
    // report.xml in the current working folder; page unit PIXELS, 600 x 800.
    XmlReport();

    std::string root; // name of the document's root element, for the caller's own use; "" none

    // <?xml version="1.0" encoding="E" standalone="S" ?> and a line end; never indented.
    void declaration(const std::string& encoding, const std::string& standalone);
    // <?xml-stylesheet type="text/xsl" href="H"?> and a line end, where H
    // is the stylesheet's file path as a URI reference (pathReference), so
    // a browser and libxslt find it whatever characters the path holds;
    // never indented.
    void styleSheet(const std::string& file);
    // The start tag on its own line, then one level deeper.
    void openTag(const std::string& name);
    void openTag(const std::string& name, const std::string& attribute, const std::string& value);
    // One level up (never below 0), then the end tag on its own line.
    void closeTag(const std::string& name);
    // One element with its text on one line, or the empty-element form when
    // the value is empty; the level is unchanged.
    void createTag(const std::string& name, const std::string& value);
    void createTag(const std::string& name, const std::string& attribute, const std::string& attributeValue,
                   const std::string& value);

    // Number of open elements.
    std::uint16_t nestingLevel() const { return level; }

protected:
    // The indentation of the current level.
    void indent();

    std::uint16_t level = 0;  // open elements; 0 at the root's level
    char indentChar = ' ';    // written twice per level
};

} // namespace jx_lib
