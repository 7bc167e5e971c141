-- it's a note
CREATE TABLE c (a);
INSERT INTO c VALUES (1);
