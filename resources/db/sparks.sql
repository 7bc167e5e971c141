# Reference database of the SPARKS import: the world regions and the
# institutions that studbooks name by mnemonic, with their institution codes
# and coordinates. The build runs this script into Resources/db/sparks.sqlite;
# the import attaches that file under the schema name sparks and takes each
# site's code and coordinates from table institution.
#
# An institution code has nine digits: the region, the sub-region (0 for
# none), then seven digits of the institution, never all zeros. Longitude
# and latitude are decimal degrees, east and north positive. The
# institutions below stand for places in each region; add those of your own
# studbooks as further INSERT lines (see the README) and rebuild.

CREATE TABLE region (
  code TEXT PRIMARY KEY,
  name TEXT NOT NULL
);

CREATE TABLE institution (
  instcode TEXT PRIMARY KEY,
  mnemonic TEXT NOT NULL UNIQUE,
  name TEXT,
  region TEXT REFERENCES region (code),
  longitude REAL,
  latitude REAL
);

BEGIN TRANSACTION;
INSERT INTO region (code, name) VALUES ('1', 'EUROPE');
INSERT INTO region (code, name) VALUES ('2', 'AFRICAN');
INSERT INTO region (code, name) VALUES ('3', 'AMERICAS');
INSERT INTO region (code, name) VALUES ('3.1', 'N.AMERICA');
INSERT INTO region (code, name) VALUES ('3.2', 'CENTRALAM');
INSERT INTO region (code, name) VALUES ('3.3', 'S.AMERICA');
INSERT INTO region (code, name) VALUES ('4', 'ASIA');
INSERT INTO region (code, name) VALUES ('4.1', 'N ASIA');
INSERT INTO region (code, name) VALUES ('4.2', 'SW ASIA');
INSERT INTO region (code, name) VALUES ('4.3', 'SCASIA');
INSERT INTO region (code, name) VALUES ('4.4', 'FAR E ASI');
INSERT INTO region (code, name) VALUES ('4.5', 'MALAY ARC');
INSERT INTO region (code, name) VALUES ('5', 'AUSTRALAS');
INSERT INTO region (code, name) VALUES ('6', 'ANTARCTIC');
INSERT INTO region (code, name) VALUES ('7', 'OCEANIC R');

# The two pseudo sites of every studbook: animals in the wild and places not known.
INSERT INTO institution (instcode, mnemonic, name, region, longitude, latitude) VALUES ('999999998', 'WILD', 'In the wild', NULL, NULL, NULL);
INSERT INTO institution (instcode, mnemonic, name, region, longitude, latitude) VALUES ('999999999', 'UNKNOWN', 'Unknown place', NULL, NULL, NULL);

INSERT INTO institution (instcode, mnemonic, name, region, longitude, latitude) VALUES ('100001007', 'AMSTERDAM', 'Amsterdam', '1', 4.9166, 52.3661);
INSERT INTO institution (instcode, mnemonic, name, region, longitude, latitude) VALUES ('100002014', 'ANTWERP', 'Antwerp', '1', 4.4237, 51.2171);
INSERT INTO institution (instcode, mnemonic, name, region, longitude, latitude) VALUES ('100003021', 'BARCELONA', 'Barcelona', '1', 2.1889, 41.3874);
INSERT INTO institution (instcode, mnemonic, name, region, longitude, latitude) VALUES ('100004028', 'BASEL', 'Basel', '1', 7.5790, 47.5474);
INSERT INTO institution (instcode, mnemonic, name, region, longitude, latitude) VALUES ('100005035', 'BERLIN', 'Berlin', '1', 13.3374, 52.5079);
INSERT INTO institution (instcode, mnemonic, name, region, longitude, latitude) VALUES ('100006042', 'CHESTER', 'Chester', '1', -2.8836, 53.2267);
INSERT INTO institution (instcode, mnemonic, name, region, longitude, latitude) VALUES ('100007049', 'COPENHAGN', 'Copenhagen', '1', 12.5212, 55.6726);
INSERT INTO institution (instcode, mnemonic, name, region, longitude, latitude) VALUES ('100008056', 'DUBLIN', 'Dublin', '1', -6.3050, 53.3561);
INSERT INTO institution (instcode, mnemonic, name, region, longitude, latitude) VALUES ('100009063', 'LEIPZIG', 'Leipzig', '1', 12.3701, 51.3489);
INSERT INTO institution (instcode, mnemonic, name, region, longitude, latitude) VALUES ('100010070', 'LONDON', 'London', '1', -0.1534, 51.5353);
INSERT INTO institution (instcode, mnemonic, name, region, longitude, latitude) VALUES ('100011077', 'MADRID', 'Madrid', '1', -3.7616, 40.4095);
INSERT INTO institution (instcode, mnemonic, name, region, longitude, latitude) VALUES ('100012084', 'PARIS', 'Paris', '1', 2.4158, 48.8325);
INSERT INTO institution (instcode, mnemonic, name, region, longitude, latitude) VALUES ('100013091', 'PRAGUE', 'Prague', '1', 14.4063, 50.1172);
INSERT INTO institution (instcode, mnemonic, name, region, longitude, latitude) VALUES ('100014098', 'ROTTERDAM', 'Rotterdam', '1', 4.4474, 51.9273);
INSERT INTO institution (instcode, mnemonic, name, region, longitude, latitude) VALUES ('100015105', 'VIENNA', 'Vienna', '1', 16.3028, 48.1822);
INSERT INTO institution (instcode, mnemonic, name, region, longitude, latitude) VALUES ('100016112', 'WARSAW', 'Warsaw', '1', 21.0226, 52.2577);
INSERT INTO institution (instcode, mnemonic, name, region, longitude, latitude) VALUES ('100017119', 'ZURICH', 'Zurich', '1', 8.5744, 47.3849);
INSERT INTO institution (instcode, mnemonic, name, region, longitude, latitude) VALUES ('200001007', 'JOHANNESB', 'Johannesburg', '2', 28.0106, -26.1693);
INSERT INTO institution (instcode, mnemonic, name, region, longitude, latitude) VALUES ('200002014', 'NAIROBI', 'Nairobi', '2', 36.8094, -1.3192);
INSERT INTO institution (instcode, mnemonic, name, region, longitude, latitude) VALUES ('200003021', 'PRETORIA', 'Pretoria', '2', 28.1892, -25.7386);
INSERT INTO institution (instcode, mnemonic, name, region, longitude, latitude) VALUES ('310001007', 'BRONX', 'Bronx', '3.1', -73.8769, 40.8506);
INSERT INTO institution (instcode, mnemonic, name, region, longitude, latitude) VALUES ('310002014', 'COLUMBUS', 'Columbus', '3.1', -83.1179, 40.1563);
INSERT INTO institution (instcode, mnemonic, name, region, longitude, latitude) VALUES ('310003021', 'SANDIEGO', 'San Diego', '3.1', -117.1490, 32.7353);
INSERT INTO institution (instcode, mnemonic, name, region, longitude, latitude) VALUES ('310004028', 'STLOUIS', 'St. Louis', '3.1', -90.2931, 38.6351);
INSERT INTO institution (instcode, mnemonic, name, region, longitude, latitude) VALUES ('310005035', 'TORONTO', 'Toronto', '3.1', -79.1854, 43.8172);
INSERT INTO institution (instcode, mnemonic, name, region, longitude, latitude) VALUES ('320001007', 'MEXICO', 'Mexico City', '3.2', -99.1893, 19.4241);
INSERT INTO institution (instcode, mnemonic, name, region, longitude, latitude) VALUES ('330001007', 'BUENOSAIR', 'Buenos Aires', '3.3', -58.4113, -34.5781);
INSERT INTO institution (instcode, mnemonic, name, region, longitude, latitude) VALUES ('330002014', 'SAOPAULO', 'Sao Paulo', '3.3', -46.6201, -23.6493);
INSERT INTO institution (instcode, mnemonic, name, region, longitude, latitude) VALUES ('410001007', 'NOVOSIBIR', 'Novosibirsk', '4.1', 82.9051, 55.0534);
INSERT INTO institution (instcode, mnemonic, name, region, longitude, latitude) VALUES ('420001007', 'TELAVIV', 'Tel Aviv', '4.2', 34.8139, 32.0469);
INSERT INTO institution (instcode, mnemonic, name, region, longitude, latitude) VALUES ('430001007', 'MYSORE', 'Mysore', '4.3', 76.6640, 12.3024);
INSERT INTO institution (instcode, mnemonic, name, region, longitude, latitude) VALUES ('440001007', 'BEIJING', 'Beijing', '4.4', 116.3364, 39.9424);
INSERT INTO institution (instcode, mnemonic, name, region, longitude, latitude) VALUES ('440002014', 'SEOUL', 'Seoul', '4.4', 127.0168, 37.4298);
INSERT INTO institution (instcode, mnemonic, name, region, longitude, latitude) VALUES ('440003021', 'TOKYO', 'Tokyo', '4.4', 139.7713, 35.7163);
INSERT INTO institution (instcode, mnemonic, name, region, longitude, latitude) VALUES ('450001007', 'JAKARTA', 'Jakarta', '4.5', 106.8203, -6.3121);
INSERT INTO institution (instcode, mnemonic, name, region, longitude, latitude) VALUES ('450002014', 'SINGAPORE', 'Singapore', '4.5', 103.7930, 1.4043);
INSERT INTO institution (instcode, mnemonic, name, region, longitude, latitude) VALUES ('500001007', 'AUCKLAND', 'Auckland', '5', 174.7190, -36.8641);
INSERT INTO institution (instcode, mnemonic, name, region, longitude, latitude) VALUES ('500002014', 'MELBOURNE', 'Melbourne', '5', 144.9518, -37.7841);
INSERT INTO institution (instcode, mnemonic, name, region, longitude, latitude) VALUES ('500003021', 'SYDNEY', 'Sydney', '5', 151.2411, -33.8434);

END TRANSACTION;
