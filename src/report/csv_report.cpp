// Delimited data files, cell by cell. A quote character inside a text cell is
// doubled, the convention R's read.delim and every CSV reader understand, so
// a cell always reads back as the text it was written from.
#include "report/csv_report.h"

#include "udf/jx_strings.h"

#include <cmath>

namespace jx_lib {

CsvReport::CsvReport()
{
    extension = "csv";
}

CsvReport::CsvReport(char quote, char separator, const std::string& fileExtension)
    : quote_(quote), separator_(separator)
{
    extension = fileExtension;
}

void CsvReport::cell(const std::string& text, bool separator)
{
    // A text ends at an embedded NUL, as every text the writers take does.
    const std::string content = text.substr(0, text.find('\0'));
    std::string quoted(1, quote_);
    for (const char c : content) {
        quoted += c;
        if (c == quote_)
            quoted += c;
    }
    quoted += quote_;
    fileStream << quoted;
    if (separator)
        fileStream << separator_;
}

void CsvReport::cell(int value, bool separator)
{
    fileStream << std::to_string(value);
    if (separator)
        fileStream << separator_;
}

void CsvReport::cell(double value, int decimals, bool separator)
{
    fileStream << (std::isnan(value) ? std::string("NaN") : realToString(value, decimals));
    if (separator)
        fileStream << separator_;
}

void CsvReport::writeComment(const std::string& text)
{
    if (!text.empty())
        fileStream << text;
}

void CsvReport::writeHeader(const std::string& list)
{
    createColumns(list, false);
    const auto& headings = columns();
    for (std::size_t i = 0; i < headings.size(); ++i)
        cell(headings[i].heading, i + 1 < headings.size());
    fileStream << '\n';
}

} // namespace jx_lib
