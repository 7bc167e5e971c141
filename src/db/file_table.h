// Tables read from a file: the file itself, the record layout (record
// length, offset of the first record, line or fixed-length records), record
// navigation and the cutting of a fixed-width record into field values.
// Reading goes: set DatabaseName (and the extension), open, readHeader or
// getFieldList, firstRecord, fetchRecord until false, close.
#pragma once

#include "db/database_table.h"
#include "udf/file_name.h"

#include <cstdint>
#include <fstream>
#include <string>

namespace jx_lib {

class FileTable : public DatabaseTable, public FileName {
public:
    // Extension "txt", text mode, line records of at most 255 bytes.
    FileTable();
    explicit FileTable(const std::string& name);
    // Closes the file and empties Fields.
    ~FileTable() override;

    // open(TableName).
    [[nodiscard]] bool open() override;
    // Opens DatabaseName + "/" + name + "." + extension ('~' expanded) for
    // reading, after writing "Table: " and that path on standard output
    // whatever the verbose flag. True, changing nothing, when already open.
    // False after one error line for an empty name ("No file name provided
    // for table file"), for anything but a regular file at the path ('File
    // "<path>" does not exist', or 'is a symbolic link leading nowhere', 'is
    // a folder', 'is not a regular file'; nothing there is opened) or an
    // unreadable one ('No permission to read file "<path>"'). Sets TableName
    // on success only.
    [[nodiscard]] bool open(const std::string& name) override;
    // The path open(name) reads: DatabaseName + "/" + name + "." + extension,
    // '~' expanded.
    std::string tablePath(const std::string& name) const;
    bool is_open() override;
    // Closes the file when open; the field list stays. Always true.
    bool close() override;
    // When open: moves to byte 0 and returns readHeader(); false otherwise.
    [[nodiscard]] bool getFieldList() override;
    // When open: moves to byte 0; true. False when not open.
    [[nodiscard]] bool skipHeader() override;
    // Reads the record at the current position into the field values.
    // Line records: one line of at most RecordLength - 1 characters, a CR
    // before its newline not counted nor kept; a longer line gives false
    // after one error line, leaving the position after that line.
    // Fixed-length records: RecordLength bytes; false at the end of the
    // file, and after one error line for a record cut short by it.
    [[nodiscard]] bool fetchRecord() override;
    // True: a plain file table has no header.
    [[nodiscard]] virtual bool readHeader();
    // Gives each field the part of the record at its offset and length,
    // right-trimmed when TrimValues is set; a field the record does not
    // reach gets the part that exists (possibly empty). True.
    virtual bool extractContent(const std::string& record);

    // Positioning: each is false, doing nothing, when the table is not open,
    // and false when the stream cannot move there; true otherwise.
    [[nodiscard]] bool beginFile();
    [[nodiscard]] bool endFile();
    [[nodiscard]] bool firstRecord();
    [[nodiscard]] bool nextRecord();
    // Moves RecordLength + 1 bytes before the end: the last fixed-length
    // record when a one-byte end marker follows it.
    [[nodiscard]] bool lastRecord();
    // Record n counted from 1 (0 and 1 both give the first record). Line
    // records are found by reading n - 1 lines after FirstRecord; a
    // fixed-length record past the largest file position goes to the end.
    [[nodiscard]] bool goRecord(unsigned long n);

    // Appends one field per end position of a '|', ':' or ';' separated
    // list: field i is "field#i", type unknown, from the previous end
    // position (0 for the first) to its own. False after one error line at
    // the first token that is not a decimal number or not past the previous
    // end; the fields before it stay.
    [[nodiscard]] bool setFieldOffsets(std::string& positions);

    std::ifstream TableFile;                // the table file, open for reading once opened
    std::uint64_t RecordLength = 255;       // bytes per record; for line records the read buffer size
    std::uint64_t FirstRecord = 0;          // byte offset of the first record (the header length)
    std::int32_t RecordDelimiter = 10;      // 10 = records are lines; else fixed-length blocks

protected:
    // The next record as fetchRecord reads it, into record; false at the end
    // of the file and, after one error line, for an overlong line or a cut
    // record.
    [[nodiscard]] bool readRecord(std::string& record);
    // The next fixed-length record, RecordLength bytes, into record; the
    // number of bytes read, fewer only at the end of the file or when the
    // read fails.
    std::uint64_t readBlock(std::string& record);
    // The one error line of a fixed-length record of which only got bytes
    // were left before the end of the file.
    void reportCutRecord(std::uint64_t got) const;
    // Clears a failed or ended state so the stream can move again.
    [[nodiscard]] bool seekTo(std::streamoff offset, std::ios_base::seekdir from);
};

} // namespace jx_lib
