// The VIEW blocks of a report read back, so what is computed from a report
// can say which view the report was computed for. The recorder rides on the
// report's own reader, so the view and the numbers come from one reading of
// one file.
#include "base/vekreport.h"

#include <cstring>

namespace vek {
namespace {

// The value of the attribute `name` among expat's name/value pairs; null
// when it is not there.
const char* attributeValue(const char** attributes, const char* name)
{
    for (const char** pair = attributes; pair != nullptr && pair[0] != nullptr; pair += 2)
        if (std::strcmp(pair[0], name) == 0)
            return pair[1];
    return nullptr;
}

} // namespace

void ViewRecorder::start(const char* name, const char** attributes)
{
    if (std::strcmp(name, "VIEW") == 0) {
        // The block's kind is the name of its one attribute (openView).
        const char* kind = attributes != nullptr ? attributes[0] : nullptr;
        block_ = kind == nullptr                         ? nullptr
                 : std::strcmp(kind, "system") == 0      ? &view.system
                 : std::strcmp(kind, "user-fields") == 0 ? &view.userFields
                                                         : nullptr;
        return;
    }
    if (block_ == nullptr || std::strcmp(name, "FILTER") != 0)
        return;
    const char* label = attributeValue(attributes, "set");
    block_->push_back(view_setting{label != nullptr ? label : "", ""});
    inFilter_ = true;
}

void ViewRecorder::text(const char* text, int length)
{
    if (inFilter_ && length > 0)
        block_->back().value.append(text, static_cast<std::size_t>(length));
}

void ViewRecorder::end(const char* name)
{
    if (std::strcmp(name, "FILTER") == 0)
        inFilter_ = false;
    else if (std::strcmp(name, "VIEW") == 0)
        block_ = nullptr;
}

} // namespace vek
