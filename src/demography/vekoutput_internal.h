// The guard every demographic report and export passes before it creates a
// file: an empty REPORT_PATH or EXPORT_PATH would put the file at the root
// of the file system.
#pragma once

#include "base/vekerror.h"

#include <string>

namespace vek::output_detail {

// True when the folder is set; false after
// `cannot write "<file>": <key> is empty` otherwise.
inline bool folderSet(const std::string& folder, const std::string& key, const std::string& file)
{
    if (!folder.empty())
        return true;
    return !vekError("cannot write \"" + file + "\": " + key + " is empty");
}

} // namespace vek::output_detail
