// Shared fixtures of the statistical test classes' tests: the verbose flag
// set for one scope, the check of a console report (its exact text when
// verbose, silence otherwise) and of a refused operation (false and its one
// error line), and pair samples written as groups of observations per x.
#pragma once

#include "stat/xy_statistics.h"
#include "support/console_checks.h"
#include "support/verbose_guard.h"
#include "udf/jx_console.h"

#include "support/test_home.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace stat_test {

using vek_test::VerboseGuard;

// The rules under the report titles.
inline const std::string kDoubleRule(70, '=');
inline const std::string kSingleRule(70, '-');

using vek_test::expectConsole;
using vek_test::expectRefusal;

// The observations of one x value.
struct Group {
    double x;                    // shared x of the observations
    std::vector<double> values;  // the y observations in order
};

// Adds every observation of every group as a pair (x, y), groups in order.
inline void addGroups(jx_lib::BasicXyStatistics& sample, const std::vector<Group>& groups)
{
    for (const Group& group : groups)
        for (double y : group.values)
            sample.add(group.x, y);
}

} // namespace stat_test
