// The domain's error output over the foundation's console: one prefix, one
// line per failure, in quiet runs too.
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
    // Only the name is fixed here; nothing reads the catalogue through it
    // (the foundation's error_catalogue reads catalogues).
    const std::string catalogue = "~/vek/error/error_msg." + language + ".xml";
    return !catalogue.empty();
}

} // namespace vek
