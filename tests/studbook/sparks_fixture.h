// Small SPARKS studbook databases for the reader tests, written as SQL text
// and run into a real SQLite file through the system's own script runner,
// and the load of such a file as the engine asks for it.
#pragma once

#include "db/sqlite3.h"
#include "support/test_home.h"
#include "support/verbose_guard.h"
#include "studbook/veksparks.h"

#include <gtest/gtest.h>

#include <string>

namespace sparks_test {

// The tables of an imported studbook, as the setup scripts leave them.
inline const std::string kTables = R"(
CREATE TABLE studbook_site (instcode TEXT, mnemonic TEXT, longitude REAL, latitude REAL);
CREATE TABLE master (pk_id INTEGER PRIMARY KEY, stud_id TEXT, sex NUMERIC, sire_id TEXT, dam_id TEXT,
                     bdate DATE, birth_est TEXT, birth_type TEXT, rearing TEXT);
CREATE TABLE moves (pk_id INTEGER PRIMARY KEY, stud_id TEXT, tran_code TEXT, tran_date DATE, tdate_est TEXT,
                    location TEXT, rdate_est TEXT);
CREATE TABLE transfer (tran_code TEXT, stud_id TEXT, tran_date TEXT, tdate_est TEXT, location TEXT, rdate_est TEXT);
CREATE TABLE management (tran_code TEXT, stud_id TEXT, tran_date TEXT, tdate_est TEXT, location TEXT);
CREATE TABLE udf (stud_id TEXT, taxon TEXT, house_name TEXT, weight NUMERIC);
)";

// A studbook of two sites (and two pseudo sites) and seven animals:
//
//   1 (M, wild) x 2 (F, wild) -> 3 (M, captive)
//   WILD x 2 -> 4 (sex "abc", gets the pseudo founder P2 as sire)
//   5 (no parents, no dates, sex NULL)
//   UNK7 x 2 -> 6 (UNK7 becomes a pseudo founder)
//
// Animal 1 came from the wild to LONDON, moved to LONDON again and to
// BRONX (rows out of date order) and died there; 3 was born at LONDON and
// lost to follow-up at BRONX; 4 moved to a site no table knows and has a
// death without a date; the id 99 names no animal.
inline const std::string kZoo = kTables + R"(
INSERT INTO studbook_site VALUES ('100101001', 'LONDON', -0.1275, 51.507222);
INSERT INTO studbook_site VALUES ('301001002', 'BRONX', -73.876, 40.85);
INSERT INTO studbook_site VALUES ('000000000', 'WILD', NULL, NULL);
INSERT INTO studbook_site VALUES ('123', '', 'x', 'y');
INSERT INTO studbook_site VALUES ('4711', 'SHORT', 1, 2);
INSERT INTO master (stud_id, sex, sire_id, dam_id, bdate, birth_est, birth_type, rearing) VALUES
  ('1', 1, 'WILD', 'WILD', '1980-05-01', NULL, '2', 'P'),
  ('2', 0, 'WILD', 'WILD', '1981-06-15', 'Y', '2', 'H'),
  ('3', 2, '1', '2', '1990-03-10', 'D', '1', 'P'),
  ('4', 'abc', 'WILD', '2', '1991-01-01', 'M', '1', NULL),
  ('5', NULL, NULL, NULL, NULL, NULL, '1', 'x'),
  ('6', 3, 'UNK7', '2', '1992-02-02', '1', '3', 'G'),
  (' 7 ', 7, ' 1 ', ' 2 ', '1993-03-03', 'K', '1', 'S');
INSERT INTO transfer VALUES
  ('AB', '1', '1982-01-01', NULL, 'LONDON', NULL),
  ('AS', '1', '1985-01-01', 'M', 'BRONX', NULL),
  ('AS', '1', '1983-01-01', NULL, 'LONDON', NULL),
  ('BA', '1', '1995-06-01', 'M', 'BRONX', NULL),
  ('AB', '2', '1982-02-02', NULL, 'LONDON', NULL),
  ('AA', '3', '1990-03-10', NULL, 'LONDON', NULL),
  ('DI', '3', '2000-01-01', NULL, 'BRONX', 'U'),
  ('XX', '3', '2003-01-01', NULL, 'BRONX', NULL),
  ('AS', '99', '1999-01-01', NULL, 'BRONX', NULL),
  ('AS', '4', '2001-01-01', NULL, 'NOWHERE', NULL),
  ('BA', '4', NULL, NULL, 'BRONX', NULL);
INSERT INTO moves (stud_id, tran_code, location) VALUES ('3', '2I', 'EEP'), ('3', '2I', 'XYZ'), ('3', 'AS', 'ABC');
INSERT INTO management VALUES
  ('2I', '3', '1995-01-01', NULL, 'EEP'),
  ('2O', '3', '1994-01-01', 'Y', 'EEP'),
  ('2S', '3', '1996-01-01', NULL, 'EEP'),
  ('2I', '2', '1997-01-01', NULL, 'XYZ');
INSERT INTO udf VALUES
  ('1', 'tigris', 'Rex', 12.5),
  ('3', '', ' Bob ', NULL),
  ('2', ' altaica ', NULL, NULL),
  ('5', NULL, NULL, NULL);
)";

// Writes the SQL text into a new studbook database `file` in `folder`
// through the script runner; false when a statement fails.
inline bool makeStudbook(const std::string& folder, const std::string& file, const std::string& sql)
{
    const std::string script = folder + "/" + file + ".sql";
    vek_test::writeFile(script, sql);
    jx_lib::SQLite3 db;
    db.Host = folder;
    if (!db.openDatabase(file, true, "UTF-8"))
        return false;
    const bool ok = db.importSqlFile(script);
    EXPECT_TRUE(ok) << db.ErrorText;
    return ok;
}

// The engine's load (locations as asked, no programmes), output captured.
inline bool load(const std::string& folder, const std::string& file, bool location = true, bool programs = false,
                 vek_test::Captured* output = nullptr)
{
    vek_test::VerboseGuard verbose(true);
    bool ok = false;
    const vek_test::Captured got =
        vek_test::capture([&] { ok = vek::readSPARKS(file, folder, location, programs); });
    if (output)
        *output = got;
    return ok;
}

} // namespace sparks_test
