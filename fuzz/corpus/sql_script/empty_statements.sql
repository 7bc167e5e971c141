CREATE TABLE t (a);;
;
-- only a comment
;
/* another */;
INSERT INTO t VALUES (1);
