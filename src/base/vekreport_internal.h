// What the report frame's units share: the view's settings as labelled
// texts, in the order both the report's VIEW block and the R comment block
// list them.
#pragma once

#include "base/vekreport.h"

#include <vector>

namespace vek {

// The settings of View from "Subspecies" to "Population view"; taxon and
// deme names are each followed by the separator. See viewToR for the flags.
std::vector<view_setting> viewSettings(bool atMonitorDate, bool classSettings, char separator);

} // namespace vek
