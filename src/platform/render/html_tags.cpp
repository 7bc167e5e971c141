// Reads a tag's name as one of the element names the tree builder's rules
// tell apart. A name of up to eight letters (all but six of them) is read
// as one number, its letters' bytes, and found with its length in an
// open-addressed hash table the compiler builds from the table of names; a
// longer one is compared with the six longer names.
#include "platform/render/html_tags_internal.h"

#include <algorithm>
#include <array>
#include <cstdint>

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

// The letters of a name of up to eight, as one number.
constexpr std::uint64_t keyOf(std::string_view name)
{
    std::uint64_t key = 0;
    for (std::size_t i = 0; i < name.size(); ++i)
        key |= static_cast<std::uint64_t>(static_cast<unsigned char>(name[i])) << (8 * i);
    return key;
}

constexpr std::size_t slotOf(std::uint64_t key) { return (key * 0x9E3779B97F4A7C15ULL) >> (64 - 9); }
static_assert(kSlots == std::size_t{1} << 9);

struct slot {
    std::uint64_t key = 0;
    std::size_t size = 0;  // 0 where no name is
    tag id = tag::other;
};

// Each name of up to eight letters in the first free slot from its own.
constexpr std::array<slot, kSlots> slotTable()
{
    std::array<slot, kSlots> slots{};
    for (std::size_t i = 1; i < kTagCount; ++i) {
        if (kElements[i].name.size() > 8)
            continue;
        const std::uint64_t key = keyOf(kElements[i].name);
        std::size_t at = slotOf(key);
        while (slots[at].size != 0)
            at = (at + 1) & (kSlots - 1);
        slots[at] = {key, kElements[i].name.size(), static_cast<tag>(i)};
    }
    return slots;
}

constexpr std::array<slot, kSlots> kSlotTable = slotTable();

constexpr std::size_t kLongNames = 6;

// The names of more than eight letters.
constexpr std::array<tag, kLongNames> longTags()
{
    std::array<tag, kLongNames> tags{};
    std::size_t count = 0;
    for (std::size_t i = 1; i < kTagCount; ++i)
        if (kElements[i].name.size() > 8)
            tags[count++] = static_cast<tag>(i);
    return tags;
}

constexpr std::array<tag, kLongNames> kLongTags = longTags();
static_assert(std::count_if(std::begin(kElements), std::end(kElements),
                            [](const named_element& e) { return e.name.size() > 8; }) == kLongNames);

constexpr tag find(std::string_view name)
{
    if (name.empty())
        return tag::other;
    if (name.size() <= 8) {
        const std::uint64_t key = keyOf(name);
        for (std::size_t at = slotOf(key);; at = (at + 1) & (kSlots - 1)) {
            if (kSlotTable[at].key == key && kSlotTable[at].size == name.size())
                return kSlotTable[at].id;
            if (kSlotTable[at].size == 0)
                return tag::other;
        }
    }
    for (const tag id : kLongTags)
        if (kElements[static_cast<std::size_t>(id)].name == name)
            return id;
    return tag::other;
}

// Every name is found as its own tag, and a name it is not, or a longer or
// shorter one, as none.
constexpr bool everyNameFound()
{
    for (std::size_t i = 1; i < kTagCount; ++i) {
        const std::string_view name = kElements[i].name;
        if (find(name) != static_cast<tag>(i) || find(name.substr(0, name.size() - 1)) == static_cast<tag>(i))
            return false;
        char longer[16] = {};
        for (std::size_t k = 0; k < name.size(); ++k)
            longer[k] = name[k];
        longer[name.size()] = 'x';
        if (find(std::string_view(longer, name.size() + 1)) == static_cast<tag>(i))
            return false;
    }
    return find("") == tag::other && find("DIV") == tag::other && find("tablex") == tag::other &&
           find("annotation-xm") == tag::other && find("x-annotation-xml") == tag::other;
}
static_assert(everyNameFound());

} // namespace

tag tagOf(std::string_view name) { return find(name); }

} // namespace jx_lib
