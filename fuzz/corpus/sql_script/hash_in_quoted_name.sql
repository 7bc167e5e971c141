CREATE TABLE t ("A#ED" TEXT, `b;c` TEXT);
INSERT INTO t VALUES ('1', '2'); # a comment
