// Reader of dBase table files (.dbf): the header, the field descriptors and
// the records, one at a time, into the field list. Read-only. Text fields and
// field names are decoded into UTF-8 with the code page the header's
// language driver names; in every other field a byte that is not printable
// ASCII reads as a blank, and a date that is no day of the calendar reads as
// no date. Memo files are never opened; a memo field holds its block number.
#pragma once

#include "db/file_table.h"

#include <cstdint>
#include <string>
#include <vector>

namespace jx_lib {

// A value of a date field that names no day of the calendar (20191301,
// 00000000, 2019022x): the reader gives the field a blank value, an unknown
// date, in its place.
struct impossible_date {
    std::string table;         // TableName of the table read
    std::string field;         // the field's name as the header gives it
    std::string key;           // the record's value of RecordKey, trimmed; "" = none (no such field, or blank)
    std::uint64_t record = 0;  // the record's position in the file, from 1 (deleted records count)
    std::string value;         // the date text as read, trimmed
};

class xBaseTable : public FileTable {
public:
    // Extension "dbf", binary, fixed-length records; lengths 0 until a
    // header is read.
    xBaseTable();
    explicit xBaseTable(const std::string& name);
    // Closes the file and empties Fields.
    ~xBaseTable() override;

    // When open: moves to FirstRecord; returns whether the table is open.
    [[nodiscard]] bool skipHeader() override;
    // Reads the next record that is not flagged deleted (or any record with
    // IncludeDeleted) into the field values. False when the table is not open
    // (after "Table is not open") or has no header read, and at the end of
    // the records: the end of the file or the end marker (padding may follow
    // the counted records). The end is damage, with one error line and
    // readFailed() true until the next fetch, when a record is cut short by
    // the end of the file, a read fails, or the file holds fewer records
    // than the header counts.
    // A date field that is neither blank nor a calendar date written
    // YYYYMMDD reads as blank and goes into ImpossibleDates. At an end that
    // is no damage, one warning line per such field: 'table "T", field "F":
    // 2 impossible dates read as unknown: 101 "20191301", record 7 "2019022x"'
    // (the RecordKey value, else "record" and the record's position; the
    // first five, then "...").
    [[nodiscard]] bool fetchRecord() override;
    // Writes the header listing ("Header information", the table's numbers)
    // and the field listing through display, then message of a newline, so
    // the listing ends in a newline and a line end of its own.
    void showHeader() override;
    // Reads the 32-byte header and the field descriptors up to the 0x0D
    // terminator into Fields (emptied first), leaving the file after the
    // terminator. False when not open; false after one error line, with
    // Fields empty, for a malformed header: shorter than 32 bytes, without a
    // field, descriptors past the end of the file, a record length of 0,
    // field lengths plus the flag byte that differ from the record length,
    // or a counted first record that does not start with a deletion flag
    // (blank or '*'; the end marker passes). Field names are decoded by the
    // code page of LanguageDriver, as text is. A header whose driver names a
    // code page not decoded here gives one warning line, since its text is
    // read as DOS 437 all the same. Empties ImpossibleDates.
    [[nodiscard]] bool readHeader() override;

    // Gives each field its part of the record: text fields decoded by the
    // code page of LanguageDriver (control bytes as blanks), other fields
    // with every byte that is not printable ASCII as a blank; right-trimmed
    // when TrimValues is set. True.
    bool extractContent(const std::string& record) override;

    // The field type of a descriptor's type letter (C, D, F, L, M, N, P).
    static FIELD_TYPE convertXbaseFieldType(unsigned char letter);
    // False when the text starts with N, n, F or f; true otherwise.
    static bool convertBoolean(const std::string& text);

    // True when the last fetchRecord stopped at damage (a cut or unreadable
    // record, records missing) rather than at the end of the table.
    bool readFailed() const { return readFailed_; }

    std::uint32_t Version = 0;     // version byte of the header; 0 until read
    std::uint8_t LanguageDriver = 0;  // byte 29 of the header, naming the code page of text; 0 = none (DOS 437)
    std::string LastUpdate;        // year, month, day of the last update in decimal, run together; "" until read
    bool IncludeDeleted = false;   // true: records flagged deleted are read too
    std::string RecordKey;         // field whose value names a record in ImpossibleDates; "" = none (its position)
    std::vector<impossible_date> ImpossibleDates;  // of the records read since readHeader or the last end, in order

private:
    // A date field of the header: its position in Fields and its name.
    struct date_field {
        std::size_t index = 0;  // position in Fields
        std::string name;       // the name the header gives it, before any renaming of Fields
    };

    void setDefaults();
    // Blanks the impossible dates of the record just read into Fields and
    // lists them in ImpossibleDates.
    void takeImpossibleDates();
    // The warning lines of ImpossibleDates, one per field.
    void reportImpossibleDates() const;
    // The end of a pass over the records, clean or at damage: says what the
    // pass read as unknown when it ended cleanly; false.
    bool endPass();
    // Whether the record just read lies beyond the number of records the
    // header counts. The end marker in a record's flag byte ends the table
    // there (padding may follow it), while before that count it is taken as
    // a damaged flag of a record that must not be lost.
    bool pastCount();
    // Whole records between FirstRecord and the byte position.
    std::uint64_t recordsBefore(std::uint64_t position) const;
    // The end of the records, found by a read of got bytes: false. When the
    // file holds fewer records than the header counts (a file cut short at a
    // record boundary), also one error line and readFailed() true.
    bool endOfRecords(std::uint64_t got);

    bool readFailed_ = false;  // the last fetch met damage; false = a record read or a clean end
    bool passEnded_ = false;   // the last fetch ended the records: the next one starts ImpossibleDates anew
    std::vector<date_field> dateFields_;  // the date fields of the header, in field order
};

} // namespace jx_lib
