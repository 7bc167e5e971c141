# The studbook's sites with their institution codes and coordinates from
# the reference database, attached under the schema name sparks. A site the
# reference does not know keeps its events: it gets a code of its own,
# 99 followed by seven digits, without coordinates, until it is added to
# the reference database and the studbook imported again (or its
# coordinates are set).

DROP TABLE IF EXISTS studbook_site;
CREATE TABLE studbook_site (
  instcode TEXT,
  mnemonic TEXT PRIMARY KEY,
  longitude REAL,
  latitude REAL
);
INSERT INTO studbook_site (instcode, mnemonic, longitude, latitude)
  SELECT i.instcode, s.mnemonic, i.longitude, i.latitude
  FROM moves_site AS s LEFT JOIN sparks.institution AS i ON i.mnemonic = s.mnemonic
  ORDER BY s.mnemonic;
UPDATE studbook_site SET instcode = printf('99%07d', rowid) WHERE instcode IS NULL;
DROP TABLE moves_site;
