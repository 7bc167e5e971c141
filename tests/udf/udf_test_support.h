// Shared fixture of the foundation library's tests.
#pragma once

#include "support/verbose_guard.h"

namespace udf_test {

using vek_test::VerboseGuard;

} // namespace udf_test
