# The sites of the studbook: every place an event of table moves names.
# Management events name a breeding programme in the same column, so they
# are left out. An event without a place is at the pseudo site UNKNOWN.
# The list is joined with the reference database by sparks_gis.sql.

DROP TABLE IF EXISTS moves_site;
CREATE TABLE moves_site (mnemonic TEXT PRIMARY KEY);
INSERT OR IGNORE INTO moves_site (mnemonic)
  SELECT DISTINCT coalesce(nullif(trim(location), ''), 'UNKNOWN') FROM moves
  WHERE tran_code IS NULL OR tran_code NOT IN ('2I', '2O', '2S')
  ORDER BY 1;
