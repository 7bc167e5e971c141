// Opening, navigation and fixed-width reading of file tables. Records are
// read so that nothing passes unnoticed: a line longer than the read buffer
// or a fixed-length record cut by the end of the file is reported, and the
// fixed-width cut never reads past a short record.
#include "db/file_table.h"

#include "udf/jx_console.h"
#include "udf/jx_files.h"
#include "udf/jx_strings.h"
#include "udf/number_reader.h"
#include "udf/tokenizer.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <limits>

#include <sys/stat.h>
#include <unistd.h>

namespace jx_lib {

namespace {

// What is at `file` instead of a regular file, as the rest of a line
// naming it: "does not exist" where nothing is, else what is there.
std::string noFileFault(const std::string& file)
{
    struct stat led {};
    if (::stat(file.c_str(), &led) == 0)
        return S_ISDIR(led.st_mode) ? "is a folder" : "is not a regular file";
    const int error = errno;
    struct stat named {};
    if (error == ENOENT && ::lstat(file.c_str(), &named) == 0)
        return "is a symbolic link leading nowhere";
    if (error == ENOENT || error == ENOTDIR)
        return "does not exist";
    return std::string("cannot be looked at: ") + std::strerror(error);
}

} // namespace

FileTable::FileTable() { extension = "txt"; }

FileTable::FileTable(const std::string& name) : DatabaseTable(name) { extension = "txt"; }

FileTable::~FileTable()
{
    FileTable::close();
    Fields.clearList();
}

bool FileTable::open() { return open(TableName); }

std::string FileTable::tablePath(const std::string& name) const
{
    std::string file = DatabaseName;
    addEndSlash(file);
    file += name;
    if (!extension.empty())
        file += "." + extension;
    checkHomePath(file);
    return file;
}

bool FileTable::open(const std::string& name)
{
    if (is_open())
        return true;
    // The lines of opening are the system's own texts.
    if (name.empty()) {
        errorMessage("No file name provided for table file");
        return false;
    }
    const std::string file = tablePath(name);
    std::cout << "Table: " << file << std::endl;

    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        errorMessage("File \"" + file + "\" " + noFileFault(file));
        return false;
    }
    if (access(file.c_str(), R_OK) != 0) {
        errorMessage("No permission to read file \"" + file + "\"");
        return false;
    }
    // Opened as an input, so a pipe put in the table's place since the look
    // above is not waited on.
    if (!openInputStream(TableFile, file, binary ? std::ios::binary : std::ios::openmode{})) {
        errorMessage("cannot read \"" + file + "\": " + inputFault(errno));
        return false;
    }
    TableName = name;
    return true;
}

bool FileTable::is_open() { return TableFile.is_open(); }

bool FileTable::close()
{
    if (TableFile.is_open()) {
        TableFile.clear();
        TableFile.close();
    }
    return true;
}

bool FileTable::getFieldList()
{
    if (!is_open())
        return false;
    return beginFile() && readHeader();
}

bool FileTable::skipHeader() { return beginFile(); }

bool FileTable::readHeader() { return true; }

bool FileTable::seekTo(std::streamoff offset, std::ios_base::seekdir from)
{
    if (!is_open())
        return false;
    TableFile.clear();
    TableFile.seekg(offset, from);
    if (TableFile.fail()) {
        TableFile.clear();
        return false;
    }
    return true;
}

bool FileTable::beginFile() { return seekTo(0, std::ios::beg); }

bool FileTable::endFile() { return seekTo(0, std::ios::end); }

bool FileTable::firstRecord() { return seekTo(static_cast<std::streamoff>(FirstRecord), std::ios::beg); }

bool FileTable::nextRecord() { return seekTo(static_cast<std::streamoff>(RecordLength), std::ios::cur); }

bool FileTable::lastRecord()
{
    if (!endFile())
        return false;
    const auto size = static_cast<std::uint64_t>(TableFile.tellg());
    if (size < RecordLength + 1)
        return false;
    return seekTo(static_cast<std::streamoff>(size - RecordLength - 1), std::ios::beg);
}

bool FileTable::goRecord(unsigned long n)
{
    if (!firstRecord())
        return false;
    if (n <= 1)
        return true;
    if (binary || RecordDelimiter != 10) {
        // A record number past any file goes to the end rather than wrap
        // round to some record in the middle.
        const std::uint64_t limit = static_cast<std::uint64_t>(std::numeric_limits<std::streamoff>::max());
        if (RecordLength > 0 && (n - 1 > (limit - FirstRecord) / RecordLength))
            return endFile();
        return seekTo(static_cast<std::streamoff>(FirstRecord + (n - 1) * RecordLength), std::ios::beg);
    }
    std::string line;
    for (unsigned long i = 1; i < n && std::getline(TableFile, line); ++i) {
    }
    return true;
}

bool FileTable::readRecord(std::string& record)
{
    record.clear();
    if (!is_open())
        return false;
    if (RecordDelimiter == 10) {
        // A line must fit the read buffer with its terminating NUL; a longer
        // one is consumed whole but only counted, never stored past the limit.
        const std::uint64_t limit = RecordLength > 0 ? RecordLength - 1 : 0;
        std::uint64_t length = 0;
        int c = 0;
        int last = 0;
        while ((c = TableFile.get()) != std::char_traits<char>::eof() && c != '\n') {
            if (length++ < limit + 1)
                record += static_cast<char>(c);
            last = c;
        }
        if (length == 0 && c != '\n')
            return false;
        // A line ended by CR LF (a file from Windows) ends at the CR, which
        // would otherwise stick to the last value or field name.
        if (last == '\r') {
            --length;
            if (record.size() > length)
                record.pop_back();
        }
        if (length > limit) {
            errorMessage("cannot read table \"" + TableName + "\": a line is longer than " + std::to_string(limit) +
                         " characters");
            return false;
        }
    } else {
        const std::uint64_t got = readBlock(record);
        if (got < RecordLength) {
            if (got > 0)
                reportCutRecord(got);
            return false;
        }
    }
    return true;
}

std::uint64_t FileTable::readBlock(std::string& record)
{
    record.resize(RecordLength);
    TableFile.read(record.data(), static_cast<std::streamsize>(RecordLength));
    return static_cast<std::uint64_t>(TableFile.gcount());
}

void FileTable::reportCutRecord(std::uint64_t got) const
{
    errorMessage("cannot read table \"" + TableName + "\": a record is cut short by the end of the file (" +
                 std::to_string(got) + " of " + std::to_string(RecordLength) + " bytes)");
}

bool FileTable::fetchRecord()
{
    std::string record;
    if (!readRecord(record))
        return false;
    extractContent(record);
    return true;
}

bool FileTable::extractContent(const std::string& record)
{
    for (TableField* field : Fields) {
        const auto offset = static_cast<std::size_t>(std::max(field->getOffset(), 0));
        const auto length = static_cast<std::size_t>(std::max(field->getLength(), 0));
        std::string part = offset < record.size() ? record.substr(offset, length) : std::string();
        field->setValue(TrimValues ? rightTrim(part) : part);
    }
    return true;
}

bool FileTable::setFieldOffsets(std::string& positions)
{
    Tokenizer tokens(positions, "|:;");
    std::int32_t start = 0;
    for (std::size_t i = 0; i < tokens.count(); ++i) {
        const std::string& token = tokens.tokens[i];
        std::int32_t end = -1;
        if (!readInteger(token, end) || end <= start) {
            errorMessage("cannot set field offsets \"" + positions + "\": \"" + token +
                         "\" is no end position past the previous one");
            return false;
        }
        TableField field("Field#" + std::to_string(i), FIELD_UNKNOWN, start, end - start, 0, false);
        Fields.add(field);
        start = end;
    }
    return true;
}

} // namespace jx_lib
