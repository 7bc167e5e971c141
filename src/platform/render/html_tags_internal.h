// The element names the HTML tree builder's rules tell apart, used only
// inside platform/render: each a small number (tag), read from a name once
// per token, with what the rules make of an HTML element of that name, so
// the rules compare numbers and read flags from a table, never letters.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string_view>

namespace jx_lib {

// What the tree construction rules make of an HTML element by its name.
enum element_flag : std::uint32_t {
    kBreakout = 1,        // its start tag leaves foreign content
    kVoid = 2,            // it has no end tag
    kHeading = 4,         // h1 to h6
    kFormatting = 8,      // a formatting element
    kClosesP = 16,        // its start tag closes an open p
    kClosesInScope = 32,  // its end tag closes it in scope and nothing else
    kHeadElement = 64,    // the head's rules read its start tag
    kTablePart = 128,     // a table's part, ignored by the body's rules
    kSpecial = 256,       // of the standard's special category
    kBoundsScope = 512,   // it bounds every scope
    kImplied = 1024,      // an implied end tag closes it
};

// Every name the rules tell apart, in order of its letters; other for any
// other name. Names of MathML and SVG elements are here too, for the rules
// of foreign content, and hold no flags.
enum class tag : std::uint8_t {
    other, a, address, annotation_xml, applet, area, article, aside, b, base, basefont, bgsound, big, blockquote,
    body, br, button, caption, center, code, col, colgroup, dd, desc, details, dialog, dir, div, dl, dt, em, embed,
    fieldset, figcaption, figure, font, footer, foreignobject, form, frame, frameset, h1, h2, h3, h4, h5, h6, head,
    header, hgroup, hr, html, i, iframe, image, img, input, keygen, li, link, listing, main, malignmark, marquee,
    math, menu, meta, mglyph, mi, mn, mo, ms, mtext, nav, nobr, noembed, noframes, noscript, object, ol, optgroup,
    option, p, param, plaintext, pre, rb, rp, rt, rtc, ruby, s, script, search, section, select, small, source, span,
    strike, strong, style, sub, summary, sup, svg, table, tbody, td, template_, textarea, tfoot, th, thead, title, tr,
    track, tt, u, ul, var, wbr, xmp,
};

struct named_element {
    std::string_view name;  // in lower case, "-" as written
    std::uint32_t flags;    // its element_flag bits as an HTML element
};

// The names and flags, a row for each tag in its order.
inline constexpr named_element kElements[] = {
    {"", 0},
    {"a", kFormatting},
    {"address", kClosesP | kClosesInScope | kSpecial},
    {"annotation-xml", 0},
    {"applet", kSpecial | kBoundsScope},
    {"area", kVoid | kSpecial},
    {"article", kClosesP | kClosesInScope | kSpecial},
    {"aside", kClosesP | kClosesInScope | kSpecial},
    {"b", kBreakout | kFormatting},
    {"base", kVoid | kHeadElement | kSpecial},
    {"basefont", kVoid | kHeadElement | kSpecial},
    {"bgsound", kVoid | kHeadElement | kSpecial},
    {"big", kBreakout | kFormatting},
    {"blockquote", kBreakout | kClosesP | kClosesInScope | kSpecial},
    {"body", kBreakout | kSpecial},
    {"br", kBreakout | kVoid | kSpecial},
    {"button", kClosesInScope | kSpecial},
    {"caption", kTablePart | kSpecial | kBoundsScope},
    {"center", kBreakout | kClosesP | kClosesInScope | kSpecial},
    {"code", kBreakout | kFormatting},
    {"col", kVoid | kTablePart | kSpecial},
    {"colgroup", kTablePart | kSpecial},
    {"dd", kBreakout | kSpecial | kImplied},
    {"desc", 0},
    {"details", kClosesP | kClosesInScope | kSpecial},
    {"dialog", kClosesP | kClosesInScope},
    {"dir", kClosesP | kClosesInScope | kSpecial},
    {"div", kBreakout | kClosesP | kClosesInScope | kSpecial},
    {"dl", kBreakout | kClosesP | kClosesInScope | kSpecial},
    {"dt", kBreakout | kSpecial | kImplied},
    {"em", kBreakout | kFormatting},
    {"embed", kBreakout | kVoid | kSpecial},
    {"fieldset", kClosesP | kClosesInScope | kSpecial},
    {"figcaption", kClosesP | kClosesInScope | kSpecial},
    {"figure", kClosesP | kClosesInScope | kSpecial},
    {"font", kFormatting},
    {"footer", kClosesP | kClosesInScope | kSpecial},
    {"foreignobject", 0},
    {"form", kSpecial},
    {"frame", kVoid | kSpecial},
    {"frameset", kSpecial},
    {"h1", kBreakout | kHeading | kSpecial},
    {"h2", kBreakout | kHeading | kSpecial},
    {"h3", kBreakout | kHeading | kSpecial},
    {"h4", kBreakout | kHeading | kSpecial},
    {"h5", kBreakout | kHeading | kSpecial},
    {"h6", kBreakout | kHeading | kSpecial},
    {"head", kBreakout | kSpecial},
    {"header", kClosesP | kClosesInScope | kSpecial},
    {"hgroup", kClosesP | kClosesInScope | kSpecial},
    {"hr", kBreakout | kVoid | kSpecial},
    {"html", kSpecial | kBoundsScope},
    {"i", kBreakout | kFormatting},
    {"iframe", kSpecial},
    {"image", kVoid},
    {"img", kBreakout | kVoid | kSpecial},
    {"input", kVoid | kSpecial},
    {"keygen", kVoid | kSpecial},
    {"li", kBreakout | kSpecial | kImplied},
    {"link", kVoid | kHeadElement | kSpecial},
    {"listing", kBreakout | kClosesInScope | kSpecial},
    {"main", kClosesP | kClosesInScope | kSpecial},
    {"malignmark", 0},
    {"marquee", kSpecial | kBoundsScope},
    {"math", 0},
    {"menu", kBreakout | kClosesP | kClosesInScope | kSpecial},
    {"meta", kBreakout | kVoid | kHeadElement | kSpecial},
    {"mglyph", 0},
    {"mi", 0},
    {"mn", 0},
    {"mo", 0},
    {"ms", 0},
    {"mtext", 0},
    {"nav", kClosesP | kClosesInScope | kSpecial},
    {"nobr", kBreakout | kFormatting},
    {"noembed", kSpecial},
    {"noframes", kHeadElement | kSpecial},
    {"noscript", kSpecial},
    {"object", kSpecial | kBoundsScope},
    {"ol", kBreakout | kClosesP | kClosesInScope | kSpecial},
    {"optgroup", kImplied},
    {"option", kImplied},
    {"p", kBreakout | kClosesP | kSpecial | kImplied},
    {"param", kVoid | kSpecial},
    {"plaintext", kSpecial},
    {"pre", kBreakout | kClosesInScope | kSpecial},
    {"rb", kImplied},
    {"rp", kImplied},
    {"rt", kImplied},
    {"rtc", kImplied},
    {"ruby", kBreakout},
    {"s", kBreakout | kFormatting},
    {"script", kHeadElement | kSpecial},
    {"search", kClosesP | kClosesInScope | kSpecial},
    {"section", kClosesP | kClosesInScope | kSpecial},
    {"select", kClosesInScope | kSpecial},
    {"small", kBreakout | kFormatting},
    {"source", kVoid | kSpecial},
    {"span", kBreakout},
    {"strike", kBreakout | kFormatting},
    {"strong", kBreakout | kFormatting},
    {"style", kHeadElement | kSpecial},
    {"sub", kBreakout},
    {"summary", kClosesP | kClosesInScope | kSpecial},
    {"sup", kBreakout},
    {"svg", 0},
    {"table", kBreakout | kSpecial | kBoundsScope},
    {"tbody", kTablePart | kSpecial},
    {"td", kTablePart | kSpecial | kBoundsScope},
    {"template", kHeadElement | kSpecial | kBoundsScope},
    {"textarea", kSpecial},
    {"tfoot", kTablePart | kSpecial},
    {"th", kTablePart | kSpecial | kBoundsScope},
    {"thead", kTablePart | kSpecial},
    {"title", kHeadElement | kSpecial},
    {"tr", kTablePart | kSpecial},
    {"track", kVoid | kSpecial},
    {"tt", kBreakout | kFormatting},
    {"u", kBreakout | kFormatting},
    {"ul", kBreakout | kClosesP | kClosesInScope | kSpecial},
    {"var", kBreakout},
    {"wbr", kVoid | kSpecial},
    {"xmp", kSpecial},
};

inline constexpr std::size_t kTagCount = std::size(kElements);

// The tag of a lower-case name; tag::other for a name the rules do not
// tell apart.
// Hidden outside the library, as HtmlTree is.
[[gnu::visibility("hidden")]] tag tagOf(std::string_view name);

// The element_flag bits of an HTML element of the tag.
inline std::uint32_t tagFlags(tag name) { return kElements[static_cast<std::size_t>(name)].flags; }

} // namespace jx_lib
