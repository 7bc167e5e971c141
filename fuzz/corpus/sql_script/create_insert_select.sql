DROP TABLE IF EXISTS animals;
CREATE TABLE animals (id TEXT, born DATE, weight REAL);
INSERT INTO animals VALUES ('A1', '2001-05-17', 12.5);
INSERT INTO animals VALUES ('it''s; here', NULL, -0.05);
SELECT count(*) FROM animals;
