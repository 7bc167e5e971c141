// Test support: a fresh temporary HOME for every test executable, and
// temporary folders and captured console streams for single tests.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace vek_test {

// The temporary folder HOME points at for this test run.
std::filesystem::path homeDir();

// A fresh empty folder below the temporary HOME, removed with the object.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

// What a piece of code writes to standard output and standard error.
struct Captured {
    std::string out;
    std::string err;
};

// Runs fn with std::cout and std::cerr redirected into strings.
Captured capture(const std::function<void()>& fn);

// Reads a whole file into a string (empty when it cannot be read).
std::string readFile(const std::string& path);

// Writes text to a file, replacing it.
void writeFile(const std::string& path, const std::string& text);

} // namespace vek_test
