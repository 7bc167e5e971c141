// Reading a report back in tests: every element of a document with its
// attributes, text and depth, in document order, through the foundation's
// XML reader, and a failed check when the document is not well-formed.
#pragma once

#include "udf/jx_xmlparser.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace vek_test {

struct Element {
    std::string name;
    std::map<std::string, std::string> attributes;
    std::string text;  // the character data directly inside the element
    int depth = 0;     // 1 for the root
};

class ElementCollector : public XMLEvtHandler {
public:
    void OnStartElement(const char* name, const char** attributes) override
    {
        open.push_back(elements.size());
        elements.push_back({name, {}, "", static_cast<int>(open.size())});
        for (int i = 0; attributes[i]; i += 2)
            elements.back().attributes[attributes[i]] = attributes[i + 1];
    }
    void OnEndElement(const char*) override { open.pop_back(); }
    void OnCharacterData(const char* text, int length) override
    {
        if (!open.empty())
            elements[open.back()].text.append(text, static_cast<std::size_t>(length));
    }
    std::vector<Element> elements;
    std::vector<std::size_t> open;  // positions of the elements not yet closed
};

// Every element of the document; a failed expectation when it does not parse.
inline std::vector<Element> parseXml(const std::string& document)
{
    ElementCollector collector;
    XMLParser parser(&collector);
    EXPECT_TRUE(parser.Create());
    parser.EnableElementHandler();
    parser.EnableCharacterDataHandler();
    EXPECT_TRUE(parser.Parse(document.c_str(), document.size(), true)) << parser.GetErrorString();
    return collector.elements;
}

} // namespace vek_test
