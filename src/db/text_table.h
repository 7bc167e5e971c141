// Plain text files read as tables, one record per line: AsciiTable cuts each
// line at fixed character positions, DelimitedTable splits it at a separator
// (pipe lists, comma-separated files, tab-separated files for R) and may
// take the field names from its first line.
#pragma once

#include "db/file_table.h"

#include <cstdint>
#include <string>
#include <vector>

namespace jx_lib {

class AsciiTable : public FileTable {
public:
    // Extension "txt", text mode, lines of at most 254 characters.
    AsciiTable();
    // Also stores the name as the file name part and as TableName.
    explicit AsciiTable(const std::string& name);
    ~AsciiTable() override;

    // True when the line contains CommentChar anywhere; fetchRecord does not
    // skip comment lines by itself.
    bool isCommentLine(const std::string& line) const;
    // The fixed-width cut of FileTable.
    bool extractContent(const std::string& line) override;

    char CommentChar = '#';  // a line holding it is a comment line
    bool HasHeader = false;  // the first line names the fields
};

class DelimitedTable : public AsciiTable {
public:
    // Extension "csv", a header line, '|' as separator, no quote character.
    DelimitedTable();
    ~DelimitedTable() override;

    // Comma separator, double quote, line records.
    void setCsvMode();
    void setExcelMode();
    // Tab separator, double quote, line records.
    void setRMode();

    // Reads one line from the current position and appends one field per
    // name in it, leaving FirstRecord at the line after it. False, reading
    // nothing, when HasHeader is off; false, adding no field, for a line
    // holding CommentChar or when no line can be read.
    [[nodiscard]] bool readHeader() override;
    // When open and HasHeader is set, moves to the line after the header
    // (which also becomes FirstRecord). True.
    [[nodiscard]] bool skipHeader() override;
    // Appends one field (type unknown, length 0) per name of the line. True.
    virtual bool extractFieldNames(const std::string& line);
    // Value i is token i of the line; tokens past the last field are
    // ignored, fields past the last token become empty. True.
    bool extractContent(const std::string& line) override;

    // The tokens of a line: every separator ends a token, also a final one.
    // With a quote character a token that starts with it is quoted: its
    // separators do not split, a doubled quote stands for one, and the
    // enclosing quotes go. Without one, a token enclosed in a matching pair
    // of double, single or back quotes loses that pair. Nothing else of a
    // token is changed.
    std::vector<std::string> splitLine(const std::string& line) const;

    std::int32_t Separator = '|';  // field separator
    std::int32_t QuoteChar = 0;    // quote character of quoted tokens; 0 = none
};

} // namespace jx_lib
