CREATE TABLE f (a);-- note; more
INSERT INTO f VALUES (1);
