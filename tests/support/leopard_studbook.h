// The generated studbook kept in tests/data/sparks/LEOPARD, imported into a
// studbook database as the program's import would write it, and the project
// files that name it, for the tests that load a studbook through the
// engine. Only suites that link libvek_studbook include this.
#pragma once

#include "studbook/vekimportdb.h"
#include "support/project_files.h"
#include "support/test_home.h"
#include "support/verbose_guard.h"

#include <filesystem>
#include <string>

namespace vek_test {

// The view's period once the studbook is loaded: its first and last event
// days (1967 and 2019) aligned on the census day, 1 January.
inline constexpr const char* kLeopardPeriodStart = "1967-01-01";
inline constexpr const char* kLeopardPeriodEnd = "2019-01-01";
// Its animals, pseudo parents and founders left out (the truth file
// tests/data/sparks/LEOPARD.truth.tsv lists them).
inline constexpr std::size_t kLeopardAnimals = 347;

// Imports LEOPARD into <home>/vek/studbooks/leopard.studbook with the
// scripts and reference database of the build tree's bundle. The import's
// progress lines are swallowed; false, with its failure in `why`, when it
// did not run through.
inline bool importLeopard(const std::string& home, std::string& why)
{
    TempDir source;
    std::filesystem::copy(std::filesystem::path(VEK_SOURCE_DIR) / "tests/data/sparks/LEOPARD", source.file("LEOPARD"),
                          std::filesystem::copy_options::recursive);
    std::filesystem::create_directories(home + "/vek/studbooks");
    vek::ImportSPARKS import;
    import.path = source.path().string();
    import.studbookName = "LEOPARD";
    import.database.Host = home + "/vek/studbooks";
    import.database.DatabaseName = "leopard.studbook";
    import.scriptPath = std::string(VEK_APP_DIR) + "Resources/sql/sparks";
    import.referenceDatabase = std::string(VEK_APP_DIR) + "Resources/db/sparks.sqlite";
    VerboseGuard quiet(false);
    bool ok = false;
    const Captured output = capture([&] { ok = import.convertSPARKS(); });
    why = output.err;
    return ok;
}

// The keys of a project whose studbook is the imported LEOPARD.
inline std::string leopardKeys(const std::string& home, const std::string& dbSystem = "SQLITE3",
                               const std::string& format = "SPARKS")
{
    return "<DB_SYSTEM data_type='TEXT' describe='Database system'>" + dbSystem + "</DB_SYSTEM>\n"
           "<STUDBOOK data_type='TEXT' describe='Studbook name'>leopard.studbook</STUDBOOK>\n"
           "<STUDBOOK_FORMAT data_type='TEXT' describe='Studbook format'>" + format + "</STUDBOOK_FORMAT>\n"
           "<STUDBOOK_PATH data_type='TEXT' describe='Studbook path'>" + home + "/vek/studbooks</STUDBOOK_PATH>\n"
           "<LOAD_LOCATION data_type='BOOLEAN' describe='Load locations'>TRUE</LOAD_LOCATION>\n";
}

// A home whose last project, "leopard", names the imported LEOPARD, so the
// program opens it at start and `load studbook` reads it; its view folder is
// the project's folder "views", as creating a project sets it. False, with
// the import's failure in `why`, when the import did not run through.
inline bool makeLeopardProject(const std::string& home, std::string& why)
{
    if (!importLeopard(home, why))
        return false;
    writeProject(home, "leopard",
                 leopardKeys(home) + "<VIEW_PATH data_type='TEXT' describe='View path'>" + home +
                     "/vek/projects/leopard/views</VIEW_PATH>\n");
    writeLastProject(home, "leopard");
    return true;
}

} // namespace vek_test
