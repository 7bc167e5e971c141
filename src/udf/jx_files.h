// The two file classes of the system: a FileName that owns one standard
// file stream, opened by the composed name in the mode its flags ask for.
// Callers and derived classes read and write the stream member directly;
// the write shortcuts here never flush, fileClose (or the destructor) does.
#pragma once

#include "udf/file_name.h"

#include <fstream>
#include <string>

namespace jx_lib {

class ReadFile : public FileName {
public:
    ReadFile() = default;
    ReadFile(const ReadFile&) = delete;
    ReadFile& operator=(const ReadFile&) = delete;
    ~ReadFile() override;  // closes an open file

    // Opens getFileName() for reading, binary when `binary` is set. True when
    // the stream is open; false for a folder. Prints nothing. An open file is
    // closed first.
    [[nodiscard]] bool fileOpen();
    // Closes the stream when it is open. Prints nothing.
    void fileClose();
    // Writes every remaining line of the open file to standard output, each
    // followed by a newline, whatever the verbose flag; a line of any length
    // is written whole (no line cuts the listing short). False when not open,
    // and after one error line when reading fails on the way.
    [[nodiscard]] bool cat();

    std::ifstream fileStream;  // the input stream; closed when no file is open
};

class WriteFile : public FileName {
public:
    WriteFile() = default;
    WriteFile(const WriteFile&) = delete;
    WriteFile& operator=(const WriteFile&) = delete;
    ~WriteFile() override;  // closes an open file, reporting a failed write as fileClose does

    // Opens getFileName() for writing in text mode: appending when `append` is
    // set, else from empty; the file is created when missing. True when the
    // stream is open; a file that cannot be opened prints nothing. With both
    // `append` and `overwrite` off an existing file is left alone: false after
    // the error line "File name exists". An open file is closed first.
    [[nodiscard]] bool fileOpen();
    // Flushes and closes an open file. False, after one error line naming the
    // file, when any write since fileOpen, the flush or the close failed (a
    // full disk, for instance): the file is then incomplete. True when nothing
    // was open.
    [[nodiscard]] bool fileClose();
    // Sets `append`; takes effect at the next fileOpen.
    void setAppend(bool on) { append = on; }
    // Fixed notation with n decimals for all later floating-point output.
    void setPrecision(int n)
    {
        fileStream.setf(std::ios::fixed, std::ios::floatfield);
        fileStream.precision(n);
    }
    // Writes the text up to its first NUL.
    void write(const std::string& text);
    // Writes the whole text and a newline.
    void writeLine(const std::string& text)
    {
        fileStream.write(text.data(), static_cast<std::streamsize>(text.size()));
        fileStream.put('\n');
    }
    void writeEol() { fileStream.put('\n'); }

    std::ofstream fileStream;  // the output stream; closed when no file is open
    bool append = false;       // open for appending instead of from empty; false by default
    bool overwrite = true;     // an existing file may be replaced; true by default
};

} // namespace jx_lib
