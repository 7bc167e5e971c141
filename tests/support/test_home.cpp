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

class TempHome : public ::testing::Environment {
public:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "vek-test-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            std::abort();
        homeSlot() = pattern;
        setenv("HOME", pattern.c_str(), 1);
    }
    void TearDown() override
    {
        std::error_code ec;
        std::filesystem::remove_all(homeSlot(), ec);
    }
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
