// Shared fixture of the foundation library's tests: a guard that keeps (or
// sets) the process-wide verbose flag for one scope and gives the old value
// back when the scope ends, so no test leaks its setting into the next.
#pragma once

#include "udf/jx_console.h"

namespace udf_test {

// Remembers the verbose flag; the bool form also sets it. Restores it on exit.
struct VerboseGuard {
    VerboseGuard() = default;
    explicit VerboseGuard(bool on) { jx_lib::setVerbose(on); }
    ~VerboseGuard() { jx_lib::setVerbose(saved); }
    VerboseGuard(const VerboseGuard&) = delete;
    VerboseGuard& operator=(const VerboseGuard&) = delete;

    bool saved = jx_lib::isVerbose();  // the flag before the guard; restored at the end
};

} // namespace udf_test
