// The fuzzer build's answer to a broken promise: say which, then abort, so
// libFuzzer keeps the input as a crash.
#include "fuzz/fuzz_support.h"

#include <cstdio>

void fuzz_support::fuzzFailure(const std::string& what)
{
    std::fprintf(stderr, "broken promise: %s\n", what.c_str());
    // An abort runs no destructor, so the work folder goes here.
    std::error_code error;
    std::filesystem::remove_all(workFolder(), error);
    std::abort();
}
