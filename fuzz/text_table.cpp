// Fuzz target of text tables: the bytes read as a fixed-width table and as
// a delimited table with a header line. Every line that fits the read
// buffer is one record, in order, until the first line that does not; a
// delimited record keeps the header's fields whatever its tokens.
#include "fuzz/fuzz_support.h"

#include "db/text_table.h"

namespace {

// The records a line reader must give: the lines up to the first one longer
// than limit characters (a CR before the newline not counted); a last line
// without a newline counts when it holds anything.
unsigned long linesThatFit(const std::string& bytes, std::size_t first, std::size_t limit)
{
    unsigned long lines = 0;
    std::size_t at = first;
    while (at < bytes.size()) {
        std::size_t end = bytes.find('\n', at);
        if (end == std::string::npos)
            end = bytes.size();
        std::size_t length = end - at;
        if (length > 0 && bytes[end - 1] == '\r')
            --length;
        if (length > limit)
            break;
        ++lines;
        at = end + 1;
    }
    return lines;
}

void fixedWidth(const std::string& bytes)
{
    jx_lib::AsciiTable table;
    table.DatabaseName = fuzz_support::workFolder().string();
    if (!table.open("table"))
        return;
    std::string layout = "3|8|20";
    fuzz_support::check(table.setFieldOffsets(layout), "a plain layout is taken");
    unsigned long records = 0;
    while (table.fetchRecord()) {
        ++records;
        fuzz_support::check(table.Fields.size() == 3, "a fixed-width record keeps its three fields");
    }
    fuzz_support::check(records == linesThatFit(bytes, 0, table.RecordLength - 1),
                        "every line that fits is one fixed-width record");
}

void delimited(const std::string& bytes, void (jx_lib::DelimitedTable::*mode)())
{
    jx_lib::DelimitedTable table;
    if (mode != nullptr)
        (table.*mode)();
    table.DatabaseName = fuzz_support::workFolder().string();
    table.extension = "txt";
    if (!table.open("table") || !table.readHeader())
        return;
    const std::size_t fields = table.Fields.size();
    unsigned long records = 0;
    while (table.fetchRecord()) {
        ++records;
        fuzz_support::check(table.Fields.size() == fields, "a delimited record keeps the header's fields");
    }
    fuzz_support::check(records == linesThatFit(bytes, table.FirstRecord, table.RecordLength - 1),
                        "every line after the header that fits is one delimited record");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz_support::QuietConsole quiet;
    const std::string bytes = fuzz_support::text(data, size);
    fuzz_support::writeFile("table.txt", bytes);
    fixedWidth(bytes);
    delimited(bytes, nullptr);
    delimited(bytes, &jx_lib::DelimitedTable::setCsvMode);
    delimited(bytes, &jx_lib::DelimitedTable::setRMode);
    return 0;
}
