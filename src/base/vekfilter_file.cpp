// View files: the view kept under a name as a settings file of type "VIEW"
// in the view folder, and read back into the view.
#include "base/vekfilter.h"

namespace vek {

bool DataFilter::save(const std::string&) const
{
    return false;
}

bool DataFilter::load(const std::string&)
{
    return false;
}

} // namespace vek
