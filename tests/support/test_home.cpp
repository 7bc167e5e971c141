// Points HOME at a fresh temporary folder before any test runs and removes it
// afterwards, and gives tests temporary folders and captured console streams.
#include "support/test_home.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>

namespace vek_test {
namespace {

std::filesystem::path& homeSlot()
{
    static std::filesystem::path home;
    return home;
}

const char* const homePrefix = "vek-test-";

// True when HOME is already the temporary home of a test run: the child of a
// "threadsafe" death test runs the test program again with the parent's
// environment, and must share the parent's home rather than leave one behind.
bool inheritedHome()
{
    const char* home = std::getenv("HOME");
    if (!home)
        return false;
    const std::filesystem::path path(home);
    std::error_code ec;
    return path.parent_path() == std::filesystem::temp_directory_path() &&
           path.filename().string().rfind(homePrefix, 0) == 0 && std::filesystem::is_directory(path, ec);
}

class TempHome : public ::testing::Environment {
public:
    void SetUp() override
    {
        if (inheritedHome()) {
            homeSlot() = std::getenv("HOME");
            return;
        }
        std::string pattern = (std::filesystem::temp_directory_path() / (std::string(homePrefix) + "XXXXXX")).string();
        if (!mkdtemp(pattern.data()))
            std::abort();
        homeSlot() = pattern;
        owned_ = true;
        setenv("HOME", pattern.c_str(), 1);
    }
    void TearDown() override
    {
        if (!owned_)
            return;
        std::error_code ec;
        std::filesystem::remove_all(homeSlot(), ec);
    }

private:
    bool owned_ = false;  // this process made the home and removes it
};

[[maybe_unused]] ::testing::Environment* const temp_home = ::testing::AddGlobalTestEnvironment(new TempHome);

} // namespace

std::filesystem::path homeDir() { return homeSlot(); }

TempDir::TempDir()
{
    std::string pattern = (homeDir().empty() ? std::filesystem::temp_directory_path() : homeDir()).string() + "/tmp-XXXXXX";
    if (!mkdtemp(pattern.data()))
        std::abort();
    path_ = pattern;
}

TempDir::~TempDir()
{
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

Captured capture(const std::function<void()>& fn)
{
    std::ostringstream out, err;
    auto* old_out = std::cout.rdbuf(out.rdbuf());
    auto* old_err = std::cerr.rdbuf(err.rdbuf());
    fn();
    std::cout.rdbuf(old_out);
    std::cerr.rdbuf(old_err);
    return {out.str(), err.str()};
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void writeFile(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

} // namespace vek_test
