// Pages with base elements wherever the HTML tree builder decides whether
// one is the document's, each with the href of its base as Chromium finds
// it: the first HTML base element with an href in the document's order,
// after the links too. Every folder a base names is a word before a "/"
// or "\\" that leads its href, so a test can put a report in each.
#pragma once

#include <string>
#include <vector>

namespace vek_test {

struct base_page {
    const char* name;
    std::string page;
    const char* base;  // the href of the document's base, as read; nullptr for none
};

inline const std::vector<base_page>& basePages()
{
    static const std::vector<base_page> pages = {
        {"no base", "<p>reports", nullptr},
        {"in the head", "<head><base href=\"sub/\"></head>", "sub/"},
        {"after the links", "<p><a href=\"r.xml\">r</a><base href=\"sub/\">", "sub/"},
        {"the first of two", "<base href=\"one/\"><base href=\"two/\">", "one/"},
        {"the first that has an href", "<base target=\"x\"><base href=\"two/\">", "two/"},
        {"an empty href", "<base href><base href=\"two/\">", ""},
        {"a path without a \"/\"", "<base href=\"sub\">", "sub"},
        {"a \"\\\" for a \"/\"", "<base href=\"sub\\\">", "sub\\"},
        {"a path ending in \"..\"", "<base href=\"sub/..\">", "sub/.."},
        {"an href of blanks and a reference", "<base href=\" sub/&#x3F;q\n\">", " sub/?q\n"},
        {"in a template", "<template><base href=\"tpl/\"></template>", nullptr},
        {"in a table in a template", "<template><table><base href=\"tpl/\"></table></template>", nullptr},
        {"after a template", "<template><base href=\"tpl/\"></template><base href=\"after/\">", "after/"},
        {"in svg", "<svg><base href=\"svg/\"></svg>", nullptr},
        {"in svg's foreignObject", "<svg><foreignObject><base href=\"fo/\"></foreignObject></svg>", "fo/"},
        {"in a math text point", "<math><mi><base href=\"mi/\"></mi></math>", "mi/"},
        {"in a frameset", "<frameset><base href=\"fs/\"><frame src=\"x.html\"></frameset>", nullptr},
        {"after a frameset", "<frameset><frame src=\"x.html\"></frameset><base href=\"fs/\">", nullptr},
        {"in a select", "<select><base href=\"sel/\"></select>", "sel/"},
        {"in text and comments",
         "<!-- <base href=\"c/\"> --><title><base href=\"t/\"></title><noscript><base href=\"n/\"></noscript>",
         nullptr},
        {"in a table, set before it", "<table><base href=\"tab/\"></table>", "tab/"},
        {"set before a table that holds another",
         "<table><tr><td><base href=\"cell/\"></td></tr><base href=\"fostered/\"></table>", "fostered/"},
        {"in a div set before a table that holds another",
         "<table><tr><td><base href=\"cell/\"></td></tr><div><base href=\"div/\"></div></table>", "div/"},
        {"set before a table after another set there",
         "<table><div><base href=\"div/\"></div><base href=\"later/\"></table>", "div/"},
        {"set before a table opened after another",
         "<base href=\"head/\"><table><base href=\"tab/\"></table>", "head/"},
        {"set before the outer of two tables",
         "<table><tr><td><table><base href=\"inner/\"></table><base href=\"cell/\"></td></tr>"
         "<base href=\"outer/\"></table>",
         "outer/"},
        {"set before a later table",
         "<table><tr><td><base href=\"cell/\"></td></tr></table><table><base href=\"later/\"></table>", "cell/"},
        {"in a caption, then one set before the table",
         "<table><caption><base href=\"cap/\"></caption><base href=\"fostered/\"></table>", "fostered/"},
        {"in a column group", "<table><colgroup><base href=\"col/\"></table>", "col/"},
    };
    return pages;
}

} // namespace vek_test
