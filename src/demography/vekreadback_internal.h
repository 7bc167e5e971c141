// The one way the life table and the Leslie matrix open a report they read
// back, so both refuse a missing or broken report with the same line.
#pragma once

#include "base/vekerror.h"
#include "udf/file_name.h"
#include "udf/jx_xmlparser.h"

#include <string>

namespace vek::readback_detail {

// Parses `file` ("~" made the home folder) into reader. False after
// "Cannot open <file>" when the name is empty or the file cannot be opened;
// false after the parser's own line when the document is broken, since half
// a report would give plainly wrong rates or counts.
template <typename Reader>
[[nodiscard]] bool parseReport(const std::string& file, jx_lib::ReadXml<Reader>& reader)
{
    std::string name = file;
    jx_lib::checkHomePath(name);
    if (name.empty())
        return !vekError("Cannot open " + name);
    reader.setFileName(name);
    if (!reader.parseFile())
        return !vekError("Cannot open " + name);
    return !reader.parseFailed();
}

} // namespace vek::readback_detail
