// HOME pointed at a fresh temporary folder for the life of one in-process
// engine, and back afterwards: the engine reads HOME when it is built and
// expands "~" through it while it works.
#pragma once

#include "support/test_home.h"

#include <cstdlib>
#include <string>

namespace vek_test {

class EngineHome {
public:
    EngineHome() : saved_(std::getenv("HOME")) { setenv("HOME", dir_.path().c_str(), 1); }
    ~EngineHome() { setenv("HOME", saved_.c_str(), 1); }
    EngineHome(const EngineHome&) = delete;
    EngineHome& operator=(const EngineHome&) = delete;
    std::string file(const std::string& name) const { return dir_.file(name); }
    std::string path() const { return dir_.path().string(); }

private:
    TempDir dir_;
    std::string saved_;
};

} // namespace vek_test
