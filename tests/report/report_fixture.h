// Shared helper of the report writer tests: run a piece of writing through a
// fresh writer on a file and hand back the exact bytes it left there.
#pragma once

#include "support/test_home.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace report_test {

// What fn writes through a fresh writer of type R opened on `file`.
template <class R>
std::string writtenThrough(const std::string& file, const std::function<void(R&)>& fn)
{
    R report;
    report.setFileName(file);
    EXPECT_TRUE(report.fileOpen()) << file;
    fn(report);
    EXPECT_TRUE(report.fileClose()) << file;
    return vek_test::readFile(file);
}

} // namespace report_test
