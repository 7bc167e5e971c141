// The domain's one error output. Every error line of the studbook model and
// the layers above it goes through vekError, so the "ERROR: " prefix is
// written in one place.
#pragma once

#include <string>

namespace vek {

// "ERROR: " and the text on standard error when the text is not empty,
// whether or not output is verbose. Always true, so a caller may write
// `return !vekError(...)`.
bool vekError(const std::string& text);
// vekError("#" followed by the code in decimal).
bool vekError(int code);
// Names the error catalogue of a language, "~/vek/error/error_msg.<language>.xml";
// nothing reads it through this call. Always true.
bool vekErrorFile(std::string language);

} // namespace vek
