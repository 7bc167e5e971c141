# The events as the reader takes them. Table transfer holds the events at
# sites, in the order of animal and date, so an animal's later end event is
# read after (and replaces) an earlier one. Table management holds the
# breeding-programme events, whose location is the programme's name.
# Dates stay the year-first text of the conversion (YYYY-MM-DD).

DROP TABLE IF EXISTS transfer;
CREATE TABLE transfer (
  tran_code TEXT,
  stud_id TEXT,
  tran_date TEXT,
  tdate_est TEXT,
  location TEXT,
  rdate_est TEXT
);
INSERT INTO transfer (tran_code, stud_id, tran_date, tdate_est, location, rdate_est)
  SELECT tran_code, stud_id, tran_date, tdate_est, coalesce(nullif(trim(location), ''), 'UNKNOWN'), rdate_est
  FROM moves
  WHERE tran_code IS NULL OR tran_code NOT IN ('2I', '2O', '2S')
  ORDER BY trim(stud_id), tran_date, pk_id;
CREATE INDEX transfer_stud_id ON transfer (stud_id);

DROP TABLE IF EXISTS management;
CREATE TABLE management (
  tran_code TEXT,
  stud_id TEXT,
  tran_date TEXT,
  tdate_est TEXT,
  location TEXT
);
INSERT INTO management (tran_code, stud_id, tran_date, tdate_est, location)
  SELECT tran_code, stud_id, tran_date, tdate_est, trim(location)
  FROM moves
  WHERE tran_code IN ('2I', '2O', '2S')
  ORDER BY trim(stud_id), tran_date, pk_id;
CREATE INDEX management_stud_id ON management (stud_id);
