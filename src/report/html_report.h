// HTML pages written as literal text: fixed constructs (script reference,
// meta tag, heading, rule, link) and tables made from '|'-separated lists.
// Texts are escaped like those of the XML writer; attribute values stand
// between single quotes.
#pragma once

#include "report/table.h"
#include "report/xml_report.h"

#include <string>

namespace jx_lib {

class HtmlReport : public XmlReport, public Table {
public:
    // report.html in the current working folder; page unit PIXELS, 600 x
    // 800; table settings as resetTable() leaves them, but width 0.
    HtmlReport();

    unsigned long border = 1; // table border in pixels
    char widthUnit = '%';     // unit of tableWidth ('%' or a CSS unit letter)

    // <script src='S'></script> and a line end; nothing for an empty source.
    void script(const std::string& source);
    // <meta name='N' content='C'/> and a line end.
    void metaTag(const std::string& name, const std::string& content);
    // <hN>text</hN>, no line end.
    void textHeader(const std::string& text, short headerLevel);
    // A gray 2-pixel rule when standard, else a rule of the given height; line end.
    void horzLine(int height, bool standard);
    // <a href='R' target='T'>text</a> (no target attribute for an empty
    // target), no line end.
    void createLink(const std::string& text, const std::string& reference, const std::string& target);
    // border 1, table width 80, width unit '%'.
    void resetTable();
    // The opening table tag with border and, for a width above 0, its style.
    void beginTable();
    // A title cell spanning every column, line end.
    void createTitle();
    // One row of bold headings, no line end.
    void createHeaders();
    // One row with a cell per piece of the '|'-separated list, no line end.
    void row(const std::string& list);
    // colSpan(span), the text, </td>.
    void cell(const std::string& text, unsigned long span);
    // <td>, with a colspan attribute for a span of 2 or more.
    void colSpan(unsigned long span);
};

} // namespace jx_lib
