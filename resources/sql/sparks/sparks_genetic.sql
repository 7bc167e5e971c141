# The table the genetic analyses write their results into, one row per
# animal, replaced as a whole when an animal is analysed again. A new import
# brings a new pedigree, so results of an earlier import are dropped.

DROP TABLE IF EXISTS genetic;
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
