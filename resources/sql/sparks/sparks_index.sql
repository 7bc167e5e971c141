# Cleans the tables converted from the SPARKS dBase files and indexes the
# columns the later scripts look animals up by. A row without a studbook id
# belongs to no animal, so it is dropped.
# Run by the importer statement by statement: '#' starts a comment and every
# ';' outside apostrophes ends a statement, so no statement may hold one.

DELETE FROM master WHERE stud_id IS NULL OR trim(stud_id) = '';
DELETE FROM moves WHERE stud_id IS NULL OR trim(stud_id) = '';
DELETE FROM udf WHERE stud_id IS NULL OR trim(stud_id) = '';

CREATE INDEX IF NOT EXISTS master_stud_id ON master (stud_id);
CREATE INDEX IF NOT EXISTS moves_stud_id ON moves (stud_id, tran_date);
CREATE INDEX IF NOT EXISTS moves_location ON moves (location);
