// A page dense with tags, as a studbook's pages made by hand or by a site
// generator are: one section per animal with a heading, a table of its
// events, a list of its relatives and a paragraph of notes, nested divs,
// tables, lists, spans and formatting elements with class, id, title and
// data attributes, a link every few dozen bytes. Most links lead to other
// pages; one a section leads to the report `report` names, so a copy is
// written. Made from a fixed sequence of numbers, the same page every time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace bench_pages {

inline constexpr std::string_view kTagPageHead =
    "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>Animals</title>"
    "<link rel=\"stylesheet\" href=\"style.css\"></head>\n<body><div id=\"page\"><header class=\"top\">"
    "<nav><ul><li><a href=\"index.html\">Home</a></li><li><a href=\"sites.html\">Sites</a></li></ul></nav>"
    "</header>\n<main>\n";

inline constexpr std::string_view kTagPageTail = "</main></div></body></html>\n";

// The page, its sections going on until it holds about `bytes`.
inline std::string tagDensePage(std::size_t bytes, const std::string& report)
{
    static constexpr const char* kEvents[] = {"Birth", "Transfer", "Loan", "Return", "Death", "Capture"};
    static constexpr const char* kSex[] = {"male", "female", "unknown"};
    std::string text(kTagPageHead);
    std::uint32_t draw = 12345;
    const auto next = [&draw](std::uint32_t below) {
        draw = draw * 1664525u + 1013904223u;
        return (draw >> 8) % below;
    };
    const auto add = [&text](std::initializer_list<std::string> pieces) {
        for (const std::string& piece : pieces)
            text += piece;
    };
    for (std::uint32_t animal = 1; text.size() + kTagPageTail.size() < bytes; ++animal) {
        const std::string id = std::to_string(animal);
        const std::string sire = std::to_string(next(animal + 1000));
        const std::string dam = std::to_string(next(animal + 1000));
        add({"<div class=\"animal ", kSex[next(3)], "\" id=\"a", id, "\" data-site=\"", std::to_string(next(40)),
             "\">\n<h2 class=\"name\"><a href=\"animals/", id, ".html\" title=\"Studbook number ", id, "\">No. ", id,
             "</a> <small>(<a href=\"", report, "\">census</a>)</small></h2>\n"
             "<table class=\"events\"><thead><tr><th>Date</th><th>Event</th><th>Site</th></tr></thead><tbody>\n"});
        const std::uint32_t events = 2 + next(5);
        for (std::uint32_t event = 0; event < events; ++event) {
            const std::string site = std::to_string(next(40));
            add({"<tr class=\"", event % 2 ? "odd" : "even", "\"><td class=\"date\">", std::to_string(1960 + next(60)),
                 "-0", std::to_string(1 + next(9)), "-1", std::to_string(next(10)), "</td><td><a href=\"events/", id,
                 "-", std::to_string(event), ".html\">", kEvents[next(6)], "</a></td><td><span class=\"site\">"
                 "<a href=\"sites/", site, ".html#s", site, "\">Site ", site, "</a></span></td></tr>\n"});
        }
        add({"</tbody></table>\n<ul class=\"relatives\"><li><a href=\"animals/", sire, ".html\">Sire ", sire,
             "</a></li><li><a href=\"animals/", dam, ".html\">Dam ", dam, "</a></li>"});
        const std::uint32_t offspring = next(4);
        for (std::uint32_t child = 0; child < offspring; ++child) {
            const std::string number = std::to_string(animal + 1 + next(500));
            add({"<li class=\"offspring\"><a href=\"animals/", number, ".html\">", number, "</a></li>"});
        }
        add({"</ul>\n<p>Kept at <b>Site ", std::to_string(next(40)), "</b> since <i>", std::to_string(1960 + next(60)),
             "</i>; <span class=\"note\" data-keeper=\"", std::to_string(next(90)), "\">weighed <em>",
             std::to_string(20 + next(180)), " kg</em>, see <a href=\"notes/", id, ".html\">notes</a>.</span>"
             "<img src=\"photos/", id, ".jpg\" alt=\"\" width=\"64\" height=\"48\"><br></p>\n</div>\n"});
    }
    text += kTagPageTail;
    return text;
}

} // namespace bench_pages
