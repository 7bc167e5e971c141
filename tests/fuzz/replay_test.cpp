// Replays a fuzz target's corpus as regression cases: every file of
// fuzz/corpus/<target>/ is one test that hands the file to the target, as
// libFuzzer would, and fails when the target finds a promise broken.
#include <gtest/gtest.h>

#include "fuzz/fuzz_support.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

void fuzz_support::fuzzFailure(const std::string& what)
{
    ADD_FAILURE() << "broken promise: " << what;
}

namespace {

std::vector<std::filesystem::path> corpus()
{
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(VEK_FUZZ_CORPUS))
        if (entry.is_regular_file())
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

class Replay : public testing::TestWithParam<std::filesystem::path> {};

TEST_P(Replay, KeepsEveryPromise)
{
    const std::string bytes = fuzz_support::readFile(GetParam().string());
    EXPECT_EQ(LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), 0);
}

// The file name with every character a test name cannot hold as '_'.
std::string caseName(const testing::TestParamInfo<std::filesystem::path>& info)
{
    std::string name = info.param.filename().string();
    std::replace_if(name.begin(), name.end(), [](unsigned char c) { return !std::isalnum(c); }, '_');
    return name;
}

INSTANTIATE_TEST_SUITE_P(Corpus, Replay, testing::ValuesIn(corpus()), caseName);

} // namespace
