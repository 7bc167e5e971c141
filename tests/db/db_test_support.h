// Test helpers shared by the database tests: the verbose flag set for one
// scope, opening a file table in a temporary folder, a record's values as one
// line, every row of a query, and the conversion of a dBase table as the
// studbook import runs it.
#pragma once

#include "db/file_table.h"
#include "db/sqlite3.h"
#include "db/sqlkeyword.h"
#include "db/xbase2sql.h"
#include "support/test_home.h"
#include "support/verbose_guard.h"
#include "udf/jx_console.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace db_test {

using vek_test::VerboseGuard;

// Opens the table file name (with the table's extension) in dir; the
// "Table: " line it always prints is swallowed.
inline void openIn(jx_lib::FileTable& table, const vek_test::TempDir& dir, const std::string& name)
{
    table.DatabaseName = dir.path().string();
    bool opened = false;
    vek_test::capture([&] { opened = table.open(name); });
    ASSERT_TRUE(opened) << name;
}

// The values of a record or result row, joined by '|'.
inline std::string joinValues(const jx_lib::TableFields& fields)
{
    std::string row;
    for (std::size_t i = 0; i < fields.size(); ++i)
        row += (i ? "|" : "") + fields[i]->getValue();
    return row;
}

// Every row of a query as joinValues gives it; the statement is released
// and no row may fail.
inline std::vector<std::string> rowsOf(jx_lib::SQLite3& db, const std::string& sql)
{
    std::vector<std::string> rows;
    EXPECT_TRUE(db.query(sql)) << sql << ": " << db.ErrorText;
    while (db.fetchRow())
        rows.push_back(joinValues(db.QueryFields));
    EXPECT_EQ(db.ErrorText, "") << sql;
    EXPECT_TRUE(db.finalize());
    return rows;
}

// Converts name.DBF in dir as the studbook import does (values untrimmed,
// reserved names quoted, every record written, key column pk_id) and
// returns the script path; the table is left closed.
inline std::string convertLikeTheImport(const vek_test::TempDir& dir, const std::string& name)
{
    jx_lib::xBase2Sql converter;
    converter.DatabaseName = dir.path().string();
    converter.extension = "DBF";
    converter.TrimValues = false;
    converter.WriteRecords = true;
    converter.PrimaryKey = "pk_id";
    std::string path;
    vek_test::capture([&] {
        EXPECT_TRUE(converter.open(name));
        EXPECT_TRUE(converter.readHeader());
        jx_lib::SqlKeyword().checkReserved(converter.Fields);
        path = converter.convert();
    });
    EXPECT_FALSE(converter.is_open());
    return path;
}

} // namespace db_test
