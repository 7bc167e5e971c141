// Reads a tag's name as one of the element names the tree builder's rules
// tell apart: an open-addressed hash table, built by the compiler from the
// table of names, so a name costs a hash of three of its letters and its
// length, and a compare or two.
#include "platform/render/html_tags_internal.h"

#include <algorithm>
#include <array>

namespace jx_lib {
namespace {

static_assert(std::is_sorted(std::begin(kElements), std::end(kElements),
                             [](const named_element& a, const named_element& b) { return a.name < b.name; }),
              "the names stand in the order of the tags");
static_assert(kTagCount == static_cast<std::size_t>(tag::xmp) + 1, "a name for every tag");
static_assert(kElements[static_cast<std::size_t>(tag::annotation_xml)].name == "annotation-xml" &&
                  kElements[static_cast<std::size_t>(tag::p)].name == "p" &&
                  kElements[static_cast<std::size_t>(tag::template_)].name == "template" &&
                  kElements[static_cast<std::size_t>(tag::xmp)].name == "xmp",
              "each tag's row holds its name");

constexpr std::size_t kSlots = 512;  // a power of two, some four times the names

constexpr std::size_t kLongestName = 14;  // "annotation-xml"
static_assert(std::all_of(std::begin(kElements), std::end(kElements),
                          [](const named_element& e) { return e.name.size() <= kLongestName; }));

constexpr std::size_t slotOf(std::string_view name)
{
    const auto letter = [&name](std::size_t i) {
        return static_cast<std::size_t>(static_cast<unsigned char>(name[i]));
    };
    return (name.size() * 131 + letter(0) * 31 + letter(name.size() - 1) * 7 + letter(name.size() / 2)) & (kSlots - 1);
}

// The tag of each slot, 0 (other) where none is; a name stands in the
// first free slot from its own.
constexpr std::array<tag, kSlots> slotTable()
{
    std::array<tag, kSlots> slots{};
    for (std::size_t i = 1; i < kTagCount; ++i) {
        std::size_t slot = slotOf(kElements[i].name);
        while (slots[slot] != tag::other)
            slot = (slot + 1) & (kSlots - 1);
        slots[slot] = static_cast<tag>(i);
    }
    return slots;
}

constexpr std::array<tag, kSlots> kSlotTags = slotTable();

} // namespace

tag tagOf(std::string_view name)
{
    if (name.empty() || name.size() > kLongestName)
        return tag::other;
    for (std::size_t slot = slotOf(name);; slot = (slot + 1) & (kSlots - 1)) {
        const tag found = kSlotTags[slot];
        if (found == tag::other)
            return found;
        // Letter by letter: the names are too short for a call to memcmp
        // to pay.
        const std::string_view known = kElements[static_cast<std::size_t>(found)].name;
        std::size_t same = 0;
        if (known.size() == name.size())
            while (same < known.size() && known[same] == name[same])
                ++same;
        if (same == name.size())
            return found;
    }
}

} // namespace jx_lib
