// What every fuzz target shares: the input written to a file of a private
// temporary folder (the readers under test read files), the console kept
// quiet while a target runs, and the check of a promised property, which
// stops the fuzzer with the input (libFuzzer) or fails the test that
// replays it (the test suite).
#pragma once

#include "udf/jx_console.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <system_error>

namespace fuzz_support {

// Defined by the fuzzer build (print, then abort so the input is kept) and
// by the replay suite (a failed test).
void fuzzFailure(const std::string& what);

// A property the format promises; what names it.
inline void check(bool holds, const std::string& what)
{
    if (!holds)
        fuzzFailure(what);
}

// The input as text.
inline std::string text(const std::uint8_t* data, std::size_t size)
{
    return std::string(reinterpret_cast<const char*>(data), size);
}

// A folder of this process, removed at exit; made once.
inline const std::filesystem::path& workFolder()
{
    struct Folder {
        std::filesystem::path path;
        Folder()
        {
            std::string pattern = (std::filesystem::temp_directory_path() / "vek-fuzz-XXXXXX").string();
            if (::mkdtemp(pattern.data()) == nullptr) {
                std::cerr << "cannot make a temporary folder" << std::endl;
                std::abort();
            }
            path = pattern;
        }
        ~Folder()
        {
            std::error_code error;
            std::filesystem::remove_all(path, error);
        }
    };
    static const Folder folder;
    return folder.path;
}

// Writes bytes to name in the work folder, replacing it; returns the path.
inline std::string writeFile(const std::string& name, const std::string& bytes)
{
    const std::string path = (workFolder() / name).string();
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    return path;
}

// The whole content of a file; "" when it cannot be read.
inline std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Removes a file of the work folder if it exists.
inline void removeFile(const std::string& name)
{
    std::error_code error;
    std::filesystem::remove(workFolder() / name, error);
}

// Keeps the console quiet for one run: the verbose flag off and the lines
// the readers write whatever the flag (standard output and error through
// the C++ streams) swallowed; what was captured stays readable.
class QuietConsole {
public:
    QuietConsole() : verbose_(jx_lib::isVerbose()), out_(std::cout.rdbuf(outText_.rdbuf())),
                     err_(std::cerr.rdbuf(errText_.rdbuf()))
    {
        jx_lib::setVerbose(false);
    }
    ~QuietConsole()
    {
        std::cout.rdbuf(out_);
        std::cerr.rdbuf(err_);
        jx_lib::setVerbose(verbose_);
    }
    QuietConsole(const QuietConsole&) = delete;
    QuietConsole& operator=(const QuietConsole&) = delete;

    // What went to standard output so far.
    std::string out() const { return outText_.str(); }

private:
    bool verbose_;                // the flag before, restored after
    std::ostringstream outText_;  // standard output while quiet
    std::ostringstream errText_;  // standard error while quiet
    std::streambuf* out_;         // the stream buffers restored after
    std::streambuf* err_;
};

} // namespace fuzz_support
