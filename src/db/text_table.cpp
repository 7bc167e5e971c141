// Fixed-width and delimited text tables.
//
// Splitting keeps every character of a value: quotes are taken off only
// where they enclose a token, never out of its middle (O'Neil stays
// O'Neil), and in the quoted modes a separator inside quotes belongs to the
// value. A line with fewer tokens than fields empties the rest, so no value
// of an earlier line is left behind.
#include "db/text_table.h"

namespace jx_lib {
namespace {

bool isQuote(char c) { return c == '"' || c == '\'' || c == '`'; }

} // namespace

// ---------------------------------------------------------------- AsciiTable

AsciiTable::AsciiTable() = default;

AsciiTable::AsciiTable(const std::string& tableName) : FileTable(tableName) { name = tableName; }

AsciiTable::~AsciiTable()
{
    FileTable::close();
    Fields.clearList();
}

bool AsciiTable::isCommentLine(const std::string& line) const { return line.find(CommentChar) != std::string::npos; }

bool AsciiTable::extractContent(const std::string& line) { return FileTable::extractContent(line); }

// ---------------------------------------------------------------- DelimitedTable

DelimitedTable::DelimitedTable()
{
    extension = "csv";
    HasHeader = true;
}

DelimitedTable::~DelimitedTable()
{
    FileTable::close();
    Fields.clearList();
}

void DelimitedTable::setCsvMode()
{
    Separator = ',';
    QuoteChar = '"';
    RecordDelimiter = 10;
}

void DelimitedTable::setExcelMode() { setCsvMode(); }

void DelimitedTable::setRMode()
{
    Separator = '\t';
    QuoteChar = '"';
    RecordDelimiter = 10;
}

bool DelimitedTable::readHeader()
{
    if (!HasHeader)
        return false;
    std::string line;
    if (!readRecord(line) || isCommentLine(line))
        return false;
    // A header line without a newline leaves the stream at the end, where
    // the position can only be told once that state is cleared.
    TableFile.clear();
    FirstRecord = static_cast<std::uint64_t>(TableFile.tellg());
    return extractFieldNames(line);
}

bool DelimitedTable::skipHeader()
{
    if (is_open() && HasHeader && beginFile()) {
        std::string line;
        std::getline(TableFile, line);
        TableFile.clear();
        FirstRecord = static_cast<std::uint64_t>(TableFile.tellg());
    }
    return true;
}

bool DelimitedTable::extractFieldNames(const std::string& line)
{
    for (const std::string& token : splitLine(line))
        Fields.add(token);
    return true;
}

bool DelimitedTable::extractContent(const std::string& line)
{
    const std::vector<std::string> tokens = splitLine(line);
    for (std::size_t i = 0; i < Fields.size(); ++i)
        Fields[i]->setValue(i < tokens.size() ? tokens[i] : std::string());
    return true;
}

std::vector<std::string> DelimitedTable::splitLine(const std::string& line) const
{
    const char separator = static_cast<char>(Separator);
    const char quote = static_cast<char>(QuoteChar);
    std::vector<std::string> tokens;
    std::string token;
    std::size_t i = 0;
    for (;;) {
        token.clear();
        if (QuoteChar != 0 && i < line.size() && line[i] == quote) {
            for (++i; i < line.size(); ++i) {
                if (line[i] != quote) {
                    token += line[i];
                } else if (i + 1 < line.size() && line[i + 1] == quote) {
                    token += quote;
                    ++i;
                } else {
                    ++i;
                    break;
                }
            }
        }
        while (i < line.size() && line[i] != separator)
            token += line[i++];
        if (QuoteChar == 0 && token.size() >= 2 && isQuote(token.front()) && token.back() == token.front())
            token = token.substr(1, token.size() - 2);
        tokens.push_back(token);
        if (i >= line.size())
            break;
        ++i;  // the separator
    }
    return tokens;
}

} // namespace jx_lib
