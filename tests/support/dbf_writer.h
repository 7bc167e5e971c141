// Writes dBase table files byte by byte from a description of columns and
// rows, with switches for the header damage the reader must survive. Values
// are padded with blanks to their column width (text to the left, everything
// else to the right) and cut when longer. Shared by the tests and the studbook
// generator of tools/, so it depends on nothing but the standard library.
#pragma once

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace dbf_test {

struct Column {
    std::string name;   // up to 11 bytes; shorter names end in NUL
    char type;          // type letter
    unsigned length;    // width in bytes
    unsigned decimals = 0;
    bool indexed = false;
};

struct Row {
    std::vector<std::string> values;  // one per column, raw bytes
    bool deleted = false;
};

struct Table {
    std::vector<Column> columns;
    std::vector<Row> rows;
    unsigned char version = 3;
    unsigned char year = 101, month = 1, day = 5;  // last update, year counted from 1900
    unsigned char languageDriver = 0;              // byte 29, naming the code page of text; 0 = none
    std::optional<unsigned> headerLength;          // default: 32 + 32 per column + 1
    std::optional<unsigned> recordLength;          // default: 1 + the column widths
    std::optional<std::uint32_t> recordCount;      // default: the number of rows
    bool endMarker = true;                         // 0x1A after the last record
    std::string extraHeader;                       // bytes between the terminator and the records

    std::string bytes() const
    {
        unsigned width = 1;
        for (const Column& c : columns)
            width += c.length;
        const unsigned header = headerLength.value_or(32 + 32 * columns.size() + 1 + extraHeader.size());
        const unsigned record = recordLength.value_or(width);
        const std::uint32_t count = recordCount.value_or(static_cast<std::uint32_t>(rows.size()));

        std::string out(32, '\0');
        out[0] = static_cast<char>(version);
        out[1] = static_cast<char>(year);
        out[2] = static_cast<char>(month);
        out[3] = static_cast<char>(day);
        for (int i = 0; i < 4; ++i)
            out[4 + i] = static_cast<char>((count >> (8 * i)) & 0xFF);
        out[8] = static_cast<char>(header & 0xFF);
        out[9] = static_cast<char>((header >> 8) & 0xFF);
        out[10] = static_cast<char>(record & 0xFF);
        out[11] = static_cast<char>((record >> 8) & 0xFF);
        out[29] = static_cast<char>(languageDriver);
        for (const Column& c : columns) {
            std::string d(32, '\0');
            d.replace(0, std::min<std::size_t>(c.name.size(), 11), c.name.substr(0, 11));
            d[11] = c.type;
            d[16] = static_cast<char>(c.length);
            d[17] = static_cast<char>(c.decimals);
            d[31] = c.indexed ? 1 : 0;
            out += d;
        }
        out += '\x0D';
        out += extraHeader;
        for (const Row& r : rows) {
            std::string rec(1, r.deleted ? '*' : ' ');
            for (std::size_t i = 0; i < columns.size(); ++i) {
                std::string v = i < r.values.size() ? r.values[i] : "";
                v = v.substr(0, columns[i].length);
                const std::string pad(columns[i].length - v.size(), ' ');
                rec += columns[i].type == 'C' ? v + pad : pad + v;
            }
            out += rec;
        }
        if (endMarker)
            out += '\x1A';
        return out;
    }

    // Replaces the file; false when it cannot be written completely.
    bool write(const std::string& path) const
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << bytes();
        out.close();
        return !out.fail();
    }
};

} // namespace dbf_test
