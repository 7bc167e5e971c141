// HTML pages as literal text: each operation writes one fixed construct.
// Attribute values stand between single quotes and are escaped like the XML
// writer's, as are the texts of headings, links and cells.
#include "report/html_report.h"

#include "udf/jx_strings.h"
#include "udf/tokenizer.h"

#include <locale>
#include <sstream>

namespace jx_lib {

// Only the extension changes here, so the file name set by the Report base becomes report.html in
// the working folder.
HtmlReport::HtmlReport()
{
    extension = "html";
}

void HtmlReport::script(const std::string& source)
{
    // An empty source is skipped so that no script element with an empty src is written.
    if (source.empty())
        return;
    fileStream << "<script src='" << xmlAttribute(source) << "'></script>\n";
}

void HtmlReport::metaTag(const std::string& name, const std::string& content)
{
    fileStream << "<meta name='" << xmlAttribute(name) << "' content='" << xmlAttribute(content) << "'/>\n";
}

void HtmlReport::textHeader(const std::string& text, short headerLevel)
{
    setDecimal(fileStream);
    fileStream << "<h" << headerLevel << '>' << xmlText(text) << "</h" << headerLevel << '>';
}

void HtmlReport::horzLine(int height, bool standard)
{
    setDecimal(fileStream);
    // A standard rule ignores the height argument.
    if (standard)
        fileStream << "<hr style='height:2px;border-width:0;color:gray;background-color:gray'/>\n";
    else
        fileStream << "<hr style='height:" << height << "px'/>\n";
}

void HtmlReport::createLink(const std::string& text, const std::string& reference, const std::string& target)
{
    fileStream << "<a href='" << xmlAttribute(reference);
    // The href value is left open until a target is known; the "'>" below then closes whichever
    // attribute was written last.
    if (!target.empty())
        fileStream << "' target='" << xmlAttribute(target);
    fileStream << "'>" << xmlText(text) << "</a>";
}

void HtmlReport::resetTable()
{
    border = 1;
    tableWidth = 80;
    widthUnit = '%';
}

void HtmlReport::beginTable()
{
    fileStream << "<table border ='" << border << '\'';
    // A width of 0 or below writes no style, leaving the table's width to the viewer.
    if (tableWidth > 0)
    {
        // Default notation whatever the page's own number format: 80, 62.5.
        TextStream width;
        width << tableWidth;
        fileStream << " style='width:" << width.str() << widthUnit << '\'';
    }
    fileStream << ">\n";
}

void HtmlReport::createTitle()
{
    // The span is the announced column count, which can exceed the number of columns actually
    // appended after setColumns.
    fileStream << "<th colspan = '" << columnCount() << "'>" << xmlText(tableTitle) << "</th>\n";
}

void HtmlReport::createHeaders()
{
    fileStream << "<tr>";
    // Headings come from the appended columns, not from columnCount(), so a row can have fewer
    // cells than the title spans.
    for (const auto& column : columns())
        fileStream << "<td><b>" << xmlText(column.heading) << "</b></td>";
    fileStream << "</tr>";
}

void HtmlReport::row(const std::string& list)
{
    fileStream << "<tr>";
    const Tokenizer pieces(list, "|");
    // Each piece gets span 0, which colSpan writes as a plain <td>.
    for (const auto& piece : pieces.tokens)
        cell(piece, 0);
    fileStream << "</tr>";
}

void HtmlReport::cell(const std::string& text, unsigned long span)
{
    colSpan(span);
    fileStream << xmlText(text) << "</td>";
}

void HtmlReport::colSpan(unsigned long span)
{
    fileStream << "<td";
    // Spans 0 and 1 both produce a one-column cell.
    if (span >= 2)
        fileStream << " colspan = '" << span << '\'';
    fileStream << '>';
}

} // namespace jx_lib
