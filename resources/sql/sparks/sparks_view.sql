# The user fields as the reader views them: the reader names the fields by
# every column but stud_id and taxon, and takes the values of every column
# after the first, so the two line up only with stud_id at position 0 and
# no key column. UDF.DBF begins with STUD_ID; the copy drops the constraints
# of the key column pk_id, which can then be dropped itself, whatever user
# fields the studbook defines.

DROP TABLE IF EXISTS udf_view;
CREATE TABLE udf_view AS SELECT * FROM udf ORDER BY pk_id;
ALTER TABLE udf_view DROP COLUMN pk_id;
DROP TABLE udf;
ALTER TABLE udf_view RENAME TO udf;
CREATE INDEX udf_stud_id ON udf (stud_id);
