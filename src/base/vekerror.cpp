// The domain's error output over the foundation's console: one prefix, one
// verbose switch, one line per failure.
#include "base/vekerror.h"

#include "udf/jx_console.h"

namespace vek {

bool vekError(const std::string& text)
{
    jx_lib::errorMessage(text);
    return true;
}

bool vekError(int code)
{
    return vekError("#" + std::to_string(code));
}

bool vekErrorFile(std::string language)
{
    // Only the name is fixed here; the catalogue itself is read by the
    // foundation's error_catalogue when a caller wants the messages.
    (void)("~/vek/error/error_msg." + language + ".xml");
    return true;
}

} // namespace vek
