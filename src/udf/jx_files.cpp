// Opening, closing and listing of the two file classes. A write failure is
// sticky in the stream state, so fileClose can tell the caller that a file
// is incomplete even when the failing write happened long before.
#include "udf/jx_files.h"

#include "udf/jx_console.h"
#include "udf/jx_strings.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <system_error>

namespace jx_lib {

ReadFile::~ReadFile() { fileClose(); }

bool ReadFile::fileOpen()
{
    // A failed close of the file before has said its line; the new one is
    // opened all the same.
    if (fileStream.is_open())
        (void)fileClose();
    fileStream.clear();
    const std::string fileName = getFileName();
    // A folder opens like a file on this platform, then yields no bytes: a
    // reader would take it for an empty file.
    std::error_code ec;
    if (std::filesystem::is_directory(std::filesystem::path(fileName), ec))
        return false;
    std::ios::openmode mode = std::ios::in;
    if (binary)
        mode |= std::ios::binary;
    fileStream.open(fileName, mode);
    return fileStream.is_open();
}

void ReadFile::fileClose()
{
    if (fileStream.is_open())
        fileStream.close();
}

bool ReadFile::cat()
{
    if (!fileStream.is_open())
        return false;
    std::string line;
    while (std::getline(fileStream, line)) {
        std::cout.write(line.data(), static_cast<std::streamsize>(line.size()));
        std::cout << '\n';
    }
    std::cout.flush();
    if (fileStream.bad()) {
        errorMessage("cannot read \"" + getFileName() + "\": reading stopped before the end of the file");
        return false;
    }
    return true;
}

// A failed close has said its line; a destructor has no one to tell more.
WriteFile::~WriteFile() { (void)fileClose(); }

bool WriteFile::fileOpen()
{
    // A failed close of the file before has said its line; the new one is
    // opened all the same.
    if (fileStream.is_open())
        (void)fileClose();
    fileStream.clear();
    const std::string fileName = getFileName();
    if (!append && !overwrite) {
        std::error_code ec;
        if (std::filesystem::exists(std::filesystem::path(fileName), ec)) {
            errorMessage("File name exists");  // the system's own text
            return false;
        }
    }
    fileStream.open(fileName, append ? (std::ios::out | std::ios::app) : (std::ios::out | std::ios::trunc));
    return fileStream.is_open();
}

bool WriteFile::fileClose()
{
    if (!fileStream.is_open())
        return true;
    bool ok = !fileStream.fail();
    errno = 0;
    fileStream.flush();
    ok = ok && !fileStream.fail();
    fileStream.close();
    ok = ok && !fileStream.fail();
    if (!ok) {
        const std::string reason = errno != 0 ? std::strerror(errno) : "not every byte reached the file";
        errorMessage("cannot write \"" + getFileName() + "\": " + reason);
    }
    return ok;
}

void WriteFile::write(const std::string& text) { fileStream << text; }

} // namespace jx_lib
