// sql_script: runs an SQL script into a new SQLite database through the
// system's own script runner, so the data files the build makes are read by
// the same rules as the scripts the program runs. An older database of that
// name is replaced; a failed run leaves none.
//
// Usage: sql_script DATABASE SCRIPT
#include "db/sqlite3.h"

#include <filesystem>
#include <iostream>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: sql_script DATABASE SCRIPT" << std::endl;
        return 2;
    }
    const std::string target = argv[1];
    std::error_code ec;
    std::filesystem::remove(target, ec);
    bool ran = false;
    {
        jx_lib::SQLite3 database;
        database.Host.clear();
        const bool opened = database.openDatabase(target, true, "UTF-8");
        ran = opened && database.importSqlFile(argv[2]);
        // A script the runner could not read it has named itself, with why.
        if (!ran && (!opened || !database.ErrorText.empty()))
            std::cerr << "cannot build database \"" << target << "\": "
                      << (database.ErrorText.empty() ? "the script cannot be run" : database.ErrorText) << std::endl;
    }
    if (!ran) {
        std::filesystem::remove(target, ec);
        return 1;
    }
    return 0;
}
