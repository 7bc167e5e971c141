// Fuzz target of dBase tables as the studbook import takes them: the bytes
// are read as a table file, converted into a table script (values untrimmed,
// reserved names quoted, every record, a key column) and run into a new
// SQLite database. What the reader read, the import holds: a table the
// conversion accepts arrives with every record it counted.
#include "fuzz/fuzz_support.h"

#include "db/sqlite3.h"
#include "db/sqlkeyword.h"
#include "db/xbase.h"
#include "db/xbase2sql.h"

#include <cstdint>

namespace {

// The records the reader gives, or -1 when it stops at damage (the
// conversion refuses such a table).
std::int64_t recordsRead(const std::string& folder)
{
    jx_lib::xBaseTable table;
    table.DatabaseName = folder;
    table.extension = "DBF";
    if (!table.open("ANIMALS") || !table.readHeader())
        return -1;
    std::int64_t records = 0;
    while (table.fetchRecord())
        ++records;
    return table.readFailed() ? -1 : records;
}

// The table script as the import writes it; "" when it is refused.
std::string convert(const std::string& folder)
{
    jx_lib::xBase2Sql converter;
    converter.DatabaseName = folder;
    converter.extension = "DBF";
    converter.TrimValues = false;
    converter.WriteRecords = true;
    converter.PrimaryKey = "pk_id";
    if (!converter.open("ANIMALS") || !converter.readHeader())
        return "";
    jx_lib::SqlKeyword().checkReserved(converter.Fields);
    return converter.convert();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz_support::QuietConsole quiet;
    fuzz_support::writeFile("ANIMALS.DBF", fuzz_support::text(data, size));
    const std::string folder = fuzz_support::workFolder().string();
    const std::int64_t records = recordsRead(folder);
    const std::string script = convert(folder);
    if (records < 0 || script.empty())
        return 0;

    fuzz_support::removeFile("book.db");
    jx_lib::SQLite3 db;
    db.Host = folder;
    if (!db.openDatabase("book.db", true, "UTF-8"))
        return 0;
    db.beginTransaction();
    const bool imported = db.importSqlFile(script);
    db.endTransaction();
    fuzz_support::check(imported, "a table the conversion accepts imports: " + db.ErrorText);
    fuzz_support::check(db.getRecords("ANIMALS") == records, "the import holds every record the reader read");
    return 0;
}
