// Reads XML files in blocks of a given size for as long as it lives, so a
// test shows that a reader gets the same values however its input is cut.
#pragma once

#include "udf/jx_xmlparser.h"

#include <cstddef>

namespace vek_test {

class XmlBlocks {
public:
    explicit XmlBlocks(std::size_t bytes) { jx_lib::setXmlBlockSize(bytes); }
    ~XmlBlocks() { jx_lib::setXmlBlockSize(0); }
    XmlBlocks(const XmlBlocks&) = delete;
    XmlBlocks& operator=(const XmlBlocks&) = delete;
};

} // namespace vek_test
