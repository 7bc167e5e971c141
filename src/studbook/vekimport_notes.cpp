// The import's note of impossible dates: written once after the tables are
// converted, read by every load that validates the studbook.
#include "studbook/vekimport_notes_internal.h"

#include "base/vekerror.h"
#include "db/sqlite3.h"
#include "udf/jx_console.h"

#include <algorithm>

namespace vek::import_notes {
namespace {

const std::string kTable = "impossible_date";

// Whether the studbook holds the table. Only a studbook with impossible dates
// has it, so its absence is no failure, and counting its rows would leave
// SQLite's "no such table" in the verbose output of every other load. False
// after one error line when the schema cannot be read.
bool hasNoteTable(jx_lib::SQLite3& database)
{
    if (!database.query("SELECT name FROM sqlite_master WHERE type = 'table' AND name = '" + kTable + "';")) {
        jx_lib::errorMessage(database.ErrorText);
        (void)database.finalize();
        return false;
    }
    const bool found = database.fetchRow();
    if (!found && !database.ErrorText.empty())
        jx_lib::errorMessage(database.ErrorText);
    (void)database.finalize();
    return found;
}

} // namespace

bool saveImpossibleDates(jx_lib::SQLite3& database, const std::vector<jx_lib::impossible_date>& dates)
{
    const auto named = [](const jx_lib::impossible_date& date) { return !date.key.empty(); };
    // An overwrite starts from the older studbook, whose note is not this one's.
    bool saved = database.execute("DROP TABLE IF EXISTS " + kTable + ";");
    (void)database.finalize();
    if (saved && std::any_of(dates.begin(), dates.end(), named)) {
        // One transaction: a row at a time would wait for the disk per row.
        database.beginTransaction();
        saved = database.execute("CREATE TABLE " + kTable +
                                 " (stud_id TEXT, dbf_table TEXT, field TEXT, value TEXT);") &&
                database.prepare("INSERT INTO " + kTable + " VALUES (?1, ?2, ?3, ?4);");
        for (auto date = dates.begin(); saved && date != dates.end(); ++date)
            saved = !named(*date) || (database.bind(1, date->key) && database.bind(2, date->table) &&
                                      database.bind(3, date->field) && database.bind(4, date->value) &&
                                      database.execute() && database.resetResults());
        saved = database.finalize() && saved;
        if (saved) {
            database.endTransaction();
            saved = database.ErrorText.empty();  // a failed commit leaves its reason here
        } else {
            const std::string error = database.ErrorText;
            database.rollback();
            database.ErrorText = error;
        }
    }
    if (!saved)
        (void)vekError("cannot note the impossible dates in the studbook: " + database.ErrorText);
    return saved;
}

std::vector<std::string> impossibleDateLines(jx_lib::SQLite3& database)
{
    std::vector<std::string> lines;
    if (!hasNoteTable(database) || database.getRecords(kTable) <= 0)
        return lines;
    if (!database.query("SELECT stud_id, dbf_table, field, value FROM " + kTable + " ORDER BY rowid;")) {
        jx_lib::errorMessage(database.ErrorText);
        (void)database.finalize();
        return lines;
    }
    while (database.fetchRow()) {
        const jx_lib::TableFields& row = database.QueryFields;
        lines.push_back(row.getData(0UL) + " has the impossible " + row.getData(2UL) + " \"" + row.getData(3UL) +
                        "\" in table " + row.getData(1UL) + ", imported as unknown");
    }
    if (!database.ErrorText.empty())
        jx_lib::errorMessage(database.ErrorText);
    (void)database.finalize();
    return lines;
}

} // namespace vek::import_notes
