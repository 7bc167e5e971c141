// Seeded pages of tag soup, made from pieces around the places where the
// HTML tree builder decides what its tokenizer reads next: the text
// elements, the frameset and its modes, svg and math with their integration
// points and CDATA sections, tables, templates, selects, formatting elements
// and end tags that close something or nothing. A page's links lead to the
// reports r1.xml, r2.xml and r3.xml; the same links stand as text inside
// the text elements and CDATA sections, where a copy must leave them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>

namespace vek_test {

// The report names a tag soup page links.
inline constexpr int kTagSoupReports = 3;

// The page the seed makes. Each "@" of a piece stands for a report's number.
inline std::string tagSoupPage(std::uint32_t seed)
{
    using namespace std::string_view_literals;
    static constexpr std::string_view kStarts[] = {
        ""sv, "<!DOCTYPE html>"sv, "<html><head>"sv, "<!DOCTYPE html><html><body>"sv, "<!DOCTYPE html>\n<frameset>"sv,
    };
    static constexpr std::string_view kPieces[] = {
        // The document's frame.
        "<html>"sv, "</html>"sv, "<head>"sv, "</head>"sv, "<body>"sv, "</body>"sv, "<frameset>"sv, "<frameset>"sv,
        "</frameset>"sv, "<frame src=\"r@.xml\">"sv, "<frame src=\"r@.xml\">"sv, "<noframes>"sv, "</noframes>"sv,
        // Text elements.
        "<title>"sv, "</title>"sv, "<textarea>"sv, "</textarea>"sv, "<style>"sv, "</style>"sv, "<script>"sv,
        "</script>"sv, "<xmp>"sv, "</xmp>"sv, "<iframe>"sv, "</iframe>"sv, "<noembed>"sv, "</noembed>"sv,
        "<noscript>"sv, "</noscript>"sv, "<noscript>"sv, "</noscript>"sv,
        // Foreign content.
        "<svg>"sv, "<svg>"sv, "</svg>"sv, "<math>"sv, "<math>"sv, "</math>"sv, "<svg/>"sv, "<foreignObject>"sv,
        "</foreignObject>"sv, "<desc>"sv, "</desc>"sv, "<g>"sv, "</g>"sv, "<mi>"sv, "</mi>"sv, "<mtext>"sv,
        "<mglyph>"sv, "<annotation-xml encoding=\"text/html\">"sv, "<annotation-xml encoding=\"Text&sol;HTML\">"sv,
        "<annotation-xml encoding=\"text/html \">"sv, "<annotation-xml encoding=application/xhtml+xml>"sv,
        "<annotation-xml>"sv, "</annotation-xml>"sv, "<![CDATA[ x > <img src=\"r@.xml\"> ]]>"sv,
        "<font color=red>"sv, "<font>"sv, "</font>"sv,
        // HTML.
        "<div>"sv, "</div>"sv, "<p>"sv, "</p>"sv, "<span>"sv, "</span>"sv, "<b>"sv, "</b>"sv, "<i>"sv, "</i>"sv,
        "<em>"sv, "</em>"sv, "<nobr>"sv, "<a href=\"r@.xml\">"sv, "</a>"sv, "<table>"sv, "</table>"sv, "<tr>"sv,
        "</tr>"sv, "<td>"sv, "</td>"sv, "<th>"sv, "<tbody>"sv, "<caption>"sv, "</caption>"sv, "<colgroup>"sv,
        "<col>"sv, "<li>"sv, "<ul>"sv, "</ul>"sv, "<dd>"sv, "<h1>"sv, "</h2>"sv, "<button>"sv, "</button>"sv,
        "<select>"sv, "</select>"sv, "<option>"sv, "<input type=hidden>"sv, "<input type=&#72;idden>"sv,
        "<input>"sv, "<img src=\"r@.xml\">"sv, "<img src=\"r@.xml?&#x0D;\">"sv, "<br>"sv, "</br>"sv,
        "<template>"sv, "</template>"sv, "<form>"sv, "</form>"sv, "<object>"sv, "</object>"sv, "<ruby>"sv,
        "<rt>"sv, "<hr>"sv, "<pre>"sv, "<address>"sv, "<center>"sv, "<x-y>"sv, "</x-y>"sv, "</sarcasm>"sv,
        "<!-- c -->"sv,
        // Text.
        "c"sv, "L"sv, " "sv, "\n"sv, "&#32;"sv, "&amp;"sv, "\0"sv, "<a href=\"r@.xml\">L</a>"sv,
    };
    // The state of std::mt19937 is fixed by the standard; the draws are
    // reduced without a distribution, whose results the library may choose.
    std::mt19937 random(seed);
    const auto pick = [&](std::size_t count) { return static_cast<std::size_t>(random() % count); };
    std::string page(kStarts[pick(std::size(kStarts))]);
    const std::size_t pieces = 6 + pick(30);
    for (std::size_t i = 0; i < pieces; ++i) {
        std::string_view piece = kPieces[pick(std::size(kPieces))];
        for (const char c : piece)
            page += c == '@' ? static_cast<char>('1' + pick(kTagSoupReports)) : c;
    }
    return page;
}

} // namespace vek_test
