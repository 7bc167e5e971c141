// The process-wide verbose flag kept (or set) for one scope and given back
// when the scope ends, so no test leaks its setting into the next.
#pragma once

#include "udf/jx_console.h"

namespace vek_test {

// Remembers the verbose flag; the bool form also sets it. Restores it on exit.
struct VerboseGuard {
    VerboseGuard() = default;
    explicit VerboseGuard(bool on) { jx_lib::setVerbose(on); }
    ~VerboseGuard() { jx_lib::setVerbose(saved); }
    VerboseGuard(const VerboseGuard&) = delete;
    VerboseGuard& operator=(const VerboseGuard&) = delete;

    bool saved = jx_lib::isVerbose();  // the flag before the guard; restored at the end
};

} // namespace vek_test
