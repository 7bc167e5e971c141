// Delimited data files, cell by cell. A quote character inside a text cell is
// doubled, the convention R's read.delim and every CSV reader understand, so
// a cell always reads back as the text it was written from.
#include "report/csv_report.h"

#include <algorithm>
#include <cmath>
#include <limits>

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

// Every text cell is quoted whole and each quote character inside is doubled, so with quote_ as
// '"' the text a"b becomes "a""b". The separator goes after the cell only when asked, so a row's
// last cell passes false.
void CsvReport::appendCell(std::string& row, const std::string& text, bool separator) const
{
    // A text ends at an embedded NUL, as every text the writers take does.
    const std::size_t length = std::min(text.find('\0'), text.size());
    row += quote_;
    for (std::size_t i = 0; i < length; ++i) {
        row += text[i];
        if (text[i] == quote_)
            row += text[i];
    }
    row += quote_;
    if (separator)
        row += separator_;
}

// NaN is written as the word NaN rather than through appendFixed; appendCellOrMissing writes NA
// instead.
void CsvReport::appendCell(std::string& row, double value, int decimals, bool separator) const
{
    if (std::isnan(value))
        row += "NaN";
    else
        appendFixed(row, value, decimals);
    if (separator)
        row += separator_;
}

char* CsvReport::writeNumberCell(char* out, double value, int decimals, bool separator) const
{
    // When writeShortFixed gives back null, no separator is written and the null goes back to the
    // caller.
    char* end = writeShortFixed(out, value, decimals);
    if (end != nullptr && separator)
        *end++ = separator_;
    return end;
}

void CsvReport::writeRow(std::string_view row)
{
    fileStream.write(row.data(), static_cast<std::streamsize>(row.size()));
}

void CsvReport::cell(const std::string& text, bool separator)
{
    std::string row;
    appendCell(row, text, separator);
    writeRow(row);
}

// Integers are written straight to the stream, unquoted, with no row string built first.
void CsvReport::cell(int value, bool separator)
{
    fileStream << std::to_string(value);
    if (separator)
        fileStream << separator_;
}

void CsvReport::cell(double value, int decimals, bool separator)
{
    std::string row;
    appendCell(row, value, decimals, separator);
    writeRow(row);
}

void CsvReport::appendCellOrMissing(std::string& row, double value, int decimals, bool separator) const
{
    if (!std::isnan(value)) {
        appendCell(row, value, decimals, separator);
        return;
    }
    row += "NA";
    if (separator)
        row += separator_;
}

// The quiet NaN sends appendCellOrMissing to its NA branch, so the decimals of 0 are never used.
void CsvReport::missingCell(bool separator)
{
    std::string row;
    appendCellOrMissing(row, std::numeric_limits<double>::quiet_NaN(), 0, separator);
    writeRow(row);
}

void CsvReport::cellOrMissing(double value, int decimals, bool separator)
{
    std::string row;
    appendCellOrMissing(row, value, decimals, separator);
    writeRow(row);
}

void CsvReport::writeComment(const std::string& text)
{
    // The text goes out as it is: no quoting and no newline added.
    if (!text.empty())
        fileStream << text;
}

void CsvReport::writeHeader(const std::string& list)
{
    // columns() is read only after createColumns has filled it from the list. With three headings,
    // separators follow the first two, then the newline ends the row.
    createColumns(list, false);
    const auto& headings = columns();
    for (std::size_t i = 0; i < headings.size(); ++i)
        cell(headings[i].heading, i + 1 < headings.size());
    fileStream << '\n';
}

} // namespace jx_lib
