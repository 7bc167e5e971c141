# The tables of an empty studbook, as an imported SPARKS studbook holds
# them: the converted tables (master, moves, specials, udf, mastmult,
# metafile) and the tables the setup scripts derive from them for the reader
# (studbook_site, transfer, management) and for the genetic results
# (genetic). Dates are year-first texts (YYYY-MM-DD). CREATE TABLE without
# IF NOT EXISTS: run into a studbook that has them, the script stops and
# changes nothing.
# Run statement by statement: '#' starts a comment and every ';' outside
# apostrophes ends a statement.

CREATE TABLE master (
  pk_id INTEGER PRIMARY KEY AUTOINCREMENT,
  stud_id TEXT,
  sex INTEGER,
  sire_id TEXT,
  dam_id TEXT,
  bdate TEXT,
  birth_est TEXT,
  birth_type TEXT,
  rearing TEXT
);
CREATE INDEX master_stud_id ON master (stud_id);

CREATE TABLE moves (
  pk_id INTEGER PRIMARY KEY AUTOINCREMENT,
  stud_id TEXT,
  tran_code TEXT,
  tran_date TEXT,
  tdate_est TEXT,
  location TEXT,
  rdate_est TEXT
);
CREATE INDEX moves_stud_id ON moves (stud_id, tran_date);
CREATE INDEX moves_location ON moves (location);

CREATE TABLE specials (
  pk_id INTEGER PRIMARY KEY AUTOINCREMENT,
  stud_id TEXT,
  spec_date TEXT,
  spec_code TEXT,
  spec_text TEXT
);

# The reader takes every column after stud_id as a user field but taxon.
CREATE TABLE udf (
  stud_id TEXT,
  taxon TEXT
);
CREATE INDEX udf_stud_id ON udf (stud_id);

CREATE TABLE mastmult (
  pk_id INTEGER PRIMARY KEY AUTOINCREMENT,
  stud_id TEXT,
  parent_id TEXT,
  parent_sex TEXT,
  chance INTEGER
);

CREATE TABLE metafile (
  pk_id INTEGER PRIMARY KEY AUTOINCREMENT,
  studbook TEXT,
  species TEXT,
  common_nam TEXT,
  compiler TEXT,
  current_d TEXT
);

CREATE TABLE studbook_site (
  instcode TEXT,
  mnemonic TEXT PRIMARY KEY,
  longitude REAL,
  latitude REAL
);

CREATE TABLE transfer (
  tran_code TEXT,
  stud_id TEXT,
  tran_date TEXT,
  tdate_est TEXT,
  location TEXT,
  rdate_est TEXT
);
CREATE INDEX transfer_stud_id ON transfer (stud_id);

CREATE TABLE management (
  tran_code TEXT,
  stud_id TEXT,
  tran_date TEXT,
  tdate_est TEXT,
  location TEXT
);
CREATE INDEX management_stud_id ON management (stud_id);

CREATE TABLE genetic (
  stud_id TEXT PRIMARY KEY,
  sire_id TEXT,
  dam_id TEXT,
  g_cites REAL,
  g_genetic REAL,
  g_maternal REAL,
  g_avg REAL,
  f REAL
);
