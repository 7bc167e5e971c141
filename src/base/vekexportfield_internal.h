// What the export units of the studbook model share: opening an export file
// from empty with one error line when that fails.
#pragma once

#include "udf/jx_files.h"

#include <string>

namespace vek {

// Names the file, switches appending off (an old file is replaced) and opens
// it. False after `cannot write "<file>": <the system's reason>`.
[[nodiscard]] bool openExportFile(jx_lib::WriteFile& file, const std::string& fileName);

} // namespace vek
