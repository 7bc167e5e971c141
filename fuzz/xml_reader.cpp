// Fuzz target of the XML reader every XML input goes through: a document
// read without an error has one root and every element it opens is
// closed, in order.
#include "fuzz/fuzz_support.h"

#include "udf/jx_xmlparser.h"

#include <vector>

namespace {

// Keeps the open elements as a stack and counts what the parser hands over.
class ElementStack final : public jx_lib::XmlEvent<int> {
public:
    void OnStartElement(const char* name, const char** attributes) override
    {
        if (open.empty())
            ++roots;
        open.emplace_back(name);
        for (const char** attribute = attributes; attribute != nullptr && *attribute != nullptr; attribute += 2)
            fuzz_support::check(attribute[1] != nullptr, "every attribute has a value");
    }
    void OnEndElement(const char* name) override
    {
        fuzz_support::check(!open.empty() && open.back() == name, "an element ends as the last one opened");
        if (!open.empty())
            open.pop_back();
    }
    void OnCharacterData(const char* text, int length) override
    {
        fuzz_support::check(text != nullptr && length >= 0, "character data comes with its text");
    }

    std::vector<std::string> open;  // names of the elements not yet closed
    int roots = 0;                  // elements opened at the top level
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz_support::QuietConsole quiet;
    const std::string path = fuzz_support::writeFile("input.xml", fuzz_support::text(data, size));
    jx_lib::ReadXml<ElementStack> reader;
    reader.setFileName(path);
    fuzz_support::check(reader.parseFile(), "an existing file is read");
    if (reader.parseFailed())
        return 0;
    fuzz_support::check(reader.event->roots == 1, "a document read whole has one root");
    fuzz_support::check(reader.event->open.empty(), "a document read whole closes every element");
    return 0;
}
