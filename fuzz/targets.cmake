# The fuzz targets: fuzz/<name>.cpp with its seeds in fuzz/corpus/<name>/.
# The fuzzer build and the replay suite both build from this list.
set(VEK_FUZZ_TARGETS dbase_import dbase_memory text_table settings xml_reader sql_script date_text stat_data)
