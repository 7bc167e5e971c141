// Test helpers of the studbook suite: the generated studbook kept in
// tests/data copied into a temporary SPARKS folder, an importer set up as the
// engine sets it (the bundle of the build tree), the rows of a query, and the
// generator's truth file read back.
#pragma once

#include "db/sqlite3.h"
#include "studbook/vekimportdb.h"
#include "support/test_home.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace studbook_test {

// The checked-in studbook: tests/data/sparks/LEOPARD and its truth file.
inline const std::string kStudbook = "LEOPARD";
inline std::filesystem::path dataDir() { return std::filesystem::path(VEK_SOURCE_DIR) / "tests/data/sparks"; }
inline std::string appDir() { return VEK_APP_DIR; }

// The folder every import writes its studbook into, made as the engine
// makes it at start-up.
inline std::filesystem::path studbookDir()
{
    const std::filesystem::path dir = vek_test::homeDir() / "vek/studbooks";
    std::filesystem::create_directories(dir);
    return dir;
}

// Copies the generated studbook's tables into dir/LEOPARD.
inline void copyStudbook(const std::filesystem::path& dir)
{
    std::filesystem::copy(dataDir() / kStudbook, dir / kStudbook, std::filesystem::copy_options::recursive);
}

// An importer reading dir/LEOPARD into ~/vek/studbooks/<file>, with the
// scripts and reference database of the build tree's bundle.
inline void setUp(vek::ImportSPARKS& import, const std::filesystem::path& dir, const std::string& file)
{
    import.path = dir.string();
    import.studbookName = kStudbook;
    import.database.DatabaseName = file;
    import.scriptPath = appDir() + "Resources/sql/sparks";
    import.referenceDatabase = appDir() + "Resources/db/sparks.sqlite";
}

// Every row of a query, its values joined by '|'; the statement is released.
inline std::vector<std::string> rowsOf(jx_lib::SQLite3& db, const std::string& sql)
{
    std::vector<std::string> rows;
    EXPECT_TRUE(db.query(sql)) << sql << ": " << db.ErrorText;
    while (db.fetchRow()) {
        std::string row;
        for (std::size_t i = 0; i < db.QueryFields.size(); ++i)
            row += (i ? "|" : "") + db.QueryFields[i]->getValue();
        rows.push_back(row);
    }
    EXPECT_EQ(db.ErrorText, "") << sql;
    db.finalize();
    return rows;
}

// The one value of a query giving one row of one column.
inline std::string valueOf(jx_lib::SQLite3& db, const std::string& sql)
{
    const std::vector<std::string> rows = rowsOf(db, sql);
    EXPECT_EQ(rows.size(), 1U) << sql;
    return rows.empty() ? "" : rows[0];
}

// The columns of a table, joined by ','.
inline std::string columnsOf(jx_lib::SQLite3& db, const std::string& table)
{
    std::string columns;
    EXPECT_TRUE(db.query("PRAGMA table_info(" + table + ");")) << db.ErrorText;
    while (db.fetchRow())
        columns += (columns.empty() ? "" : ",") + db.QueryFields.getData(1UL);
    db.finalize();
    return columns;
}

// The lines of the truth file of one kind, split at tabs, without the kind.
inline std::vector<std::vector<std::string>> truthLines(const std::string& path, const std::string& kind)
{
    std::vector<std::vector<std::string>> lines;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        std::vector<std::string> fields;
        std::size_t start = 0;
        for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
            fields.push_back(line.substr(start, tab - start));
        fields.push_back(line.substr(start));
        if (fields[0] != kind)
            continue;
        fields.erase(fields.begin());
        lines.push_back(fields);
    }
    return lines;
}

} // namespace studbook_test
