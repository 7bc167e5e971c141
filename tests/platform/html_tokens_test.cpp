// The links of a page as the HTML tokenizer finds them: which attributes
// are links, what their values read as, and where each value stands, so a
// copy changes that and nothing else. Each row is a small page and the
// links in it, each as "value" or "value@as written" when the value's
// letters in the page differ from what it reads as. The expected readings
// follow the WHATWG HTML tokenizer and tree builder, and the browser
// checks in page_render_test.cpp load the same kinds of pages in Chromium.
#include "platform/render/html_tokens_internal.h"

#include "platform/base_pages_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Every link of the page as "value", or "value@written" when the value
// does not stand in the page as its own letters (quoted, decoded).
std::vector<std::string> linksOf(const std::string& page)
{
    std::vector<std::string> links;
    jx_lib::eachPageLink(page, [&](const jx_lib::page_link& link) {
        EXPECT_LE(link.begin, link.end);
        EXPECT_LE(link.end, page.size());
        const std::string written = page.substr(link.begin, link.end - link.begin);
        links.push_back(written == link.value ? link.value : link.value + "@" + written);
    });
    return links;
}

using links = std::vector<std::string>;

TEST(HtmlTokens, LinksAreTheHrefAndSrcOfStartTags)
{
    const struct {
        const char* name;
        std::string page;
        links expected;
    } cases[] = {
        {"quoted", "<a href=\"r.xml\">r</a><img src='p.png'>", {"r.xml@\"r.xml\"", "p.png@'p.png'"}},
        {"unquoted", "<a href=r.xml>r</a><a href=r.xml?a=1/>", {"r.xml", "r.xml?a=1/"}},
        {"any case", "<A HREF=\"r.xml\"><IMG Src=p.png>", {"r.xml@\"r.xml\"", "p.png"}},
        {"blanks around =", "<a href \n=\t r.xml >", {"r.xml"}},
        {"no value", "<a href><a href=\"\">", {"", "@\"\""}},
        {"both on one tag, in order", "<img src=a href=b><img href=c src=d>", {"a", "b", "c", "d"}},
        {"a later duplicate is dropped", "<a href=a HREF=b href=\"c\" src=d SRC=e>", {"a", "d"}},
        {"other attributes", "<a hreff=a xhref=b data-src=c xlink:href=d>", {}},
        {"an end tag's", "</a href=a><a href=b>", {"b"}},
        {"after a quoted value without a blank", "<a title=\"t\"href=r.xml>", {"r.xml"}},
        {"self-closing", "<img src=a/><img src=\"b\"/>", {"a/", "b@\"b\""}},
        {"an attribute named by =", "<a =href=x href=y>", {"y"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(linksOf(c.page), c.expected);
    }
}

TEST(HtmlTokens, CharacterReferencesInValuesAreDecoded)
{
    using namespace std::string_literals;
    const struct {
        std::string value;  // as written, double-quoted
        std::string reads;
    } cases[] = {
        {"a&amp;b", "a&b"},
        {"&lt;&gt;&quot;&apos;", "<>\"'"},
        {"caf&eacute;.xml", "caf\xc3\xa9.xml"},
        {"&#x41;&#66;&#X43", "ABC"},
        {"&#128;&#x9f;", "\xe2\x82\xac\xc5\xb8"},  // as windows-1252 reads the C1 range
        {"&#0;&#xD800;&#x110000;&#99999999999;", "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"},
        {"&#;&#x;&#xg", "&#;&#x;&#xg"},
        {"?a=1&copy=2&not", "?a=1&copy=2\xc2\xac"},  // a name without ";" before "=" or a letter stays
        {"&notit;&notin;", "&notit;\xe2\x88\x89"},
        {"&copy2&copy;", "&copy2\xc2\xa9"},
        {"&nosuch;&", "&nosuch;&"},
        {"&CounterClockwiseContourIntegral;", "\xe2\x88\xb3"},
        {"a\0b"s, "a\xef\xbf\xbd" "b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(linksOf("<a href=\"" + c.value + "\">"), links{c.reads + "@\"" + c.value + "\""});
    }
}

// A NUL is read on wherever it stands; a tag the end of the page cuts
// holds no link.
TEST(HtmlTokens, NulIsReadOnAndACutTagHoldsNoLink)
{
    using namespace std::string_literals;
    const struct {
        const char* name;
        std::string page;
        links expected;
    } cases[] = {
        {"NUL after <", "<p>one <\0 two</p><a href=x>"s, {"x"}},
        {"NUL in a tag name", "<p\0><a href=x>"s, {"x"}},
        {"NUL in a quoted value", "<p title=\"a\0b\"><a href=x>"s, {"x"}},
        {"NUL in an unquoted value", "<p title=a\0b><a href=x>"s, {"x"}},
        {"NUL after </", "</\0p><a href=x>"s, {"x"}},
        {"NUL after &", "x&\0y<a href=x>"s, {"x"}},
        {"NUL in a comment", "<!-- \0 --><a href=x>"s, {"x"}},
        {"cut in a double-quoted value", "<a href=x><img src=y onerror=z title=\"", {"x"}},
        {"cut in a single-quoted value", "<a href=x><img src=y onerror=z title='", {"x"}},
        {"cut in an unquoted value", "<a href=x><img src=y onerror=z title=t", {"x"}},
        {"cut after =", "<a href=x><img src=y onerror=z title=", {"x"}},
        {"cut before >", "<a href=x><img src=y onerror=z", {"x"}},
        {"cut after <", "<a href=x><img src=y onerror=z <", {"x"}},
        {"cut after /", "<a href=x><img src=y/", {"x"}},
        {"cut in the name", "<a href=x><im", {"x"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(linksOf(c.page), c.expected);
    }
}

// What the page reads as a comment, a DOCTYPE or text holds no link.
TEST(HtmlTokens, CommentsAndTextHoldNoLinks)
{
    const struct {
        const char* name;
        std::string page;
        links expected;
    } cases[] = {
        {"comment", "<!-- <a href=x> --><a href=y>", {"y"}},
        {"comment ended by --!>", "<!-- a --!><a href=y>", {"y"}},
        {"comment that is --> at once", "<!--><a href=y>", {"y"}},
        {"comment that is ---> at once", "<!---><a href=y>", {"y"}},
        {"comment holding <!--", "<!-- <!-- <a href=x> --><a href=y>", {"y"}},
        {"comment cut by the end", "<!-- <a href=x>", {}},
        {"processing instruction", "<? <img src=x> ?><a href=y>", {"y"}},
        {"</ and a blank", "</ <img src=x><a href=y>", {"y"}},
        {"</!", "</!<img src=x><a href=y>", {"y"}},
        {"<!x", "<!x <img src=x><a href=y>", {"y"}},
        {"CDATA in HTML", "<![CDATA[ <img src=x> ]]><a href=y>", {"y"}},
        {"CDATA in HTML ends at >", "<![CDATA[ > <img src=x> ]]>", {"x"}},
        {"DOCTYPE ends at the first >", "<!DOCTYPE html \"<a href=x>\"><a href=y>", {"y"}},
        {"< not before a letter", "a < b <3 <a href=y>", {"y"}},
        {"</> is nothing", "</><a href=y>", {"y"}},
        {"title", "<title><a href=x></title><a href=y>", {"y"}},
        {"textarea, another end tag", "<textarea><a href=x></textareax></b></TEXTAREA ><a href=y>", {"y"}},
        {"style", "<style>a<a href=x></style><a href=y>", {"y"}},
        {"xmp", "<xmp><a href=x></xmp><a href=y>", {"y"}},
        {"iframe", "<iframe><a href=x></iframe><a href=y>", {"y"}},
        {"noembed", "<noembed><a href=x></noembed><a href=y>", {"y"}},
        {"noframes", "<noframes><a href=x></noframes><a href=y>", {"y"}},
        {"noscript", "<noscript><a href=x></noscript><a href=y>", {"y"}},
        {"self-closing title", "<title/><a href=x></title><a href=y>", {"y"}},
        {"the end tag's attributes", "<style></style href=x><a href=y>", {"y"}},
        {"script", "<script>'<a href=x>'</script><a href=y>", {"y"}},
        {"script, an escaped end tag", "<script><!--</script><a href=y>", {"y"}},
        {"script, double escaped", "<script><!--<script></script><a href=x>--></script><a href=y>", {"y"}},
        {"script, double escape ended", "<script><!--<script></script>--></script><a href=y>", {"y"}},
        {"script, <scripts> is no script", "<script><!--<scripts></script><a href=y>", {"y"}},
        {"plaintext", "<plaintext></plaintext><a href=x>", {}},
        {"text up to the cut", "<title><a href=x>", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(linksOf(c.page), c.expected);
    }
}

// Inside svg and math, style and the others hold markup and CDATA is a
// section; HTML comes back at a breakout tag, at an integration point and
// after the foreign element closes.
TEST(HtmlTokens, ForeignContentIsFollowed)
{
    const struct {
        const char* name;
        std::string page;
        links expected;
    } cases[] = {
        {"svg style holds markup", "<svg><style><img src=x></style></svg>", {"x"}},
        {"svg title holds HTML", "<svg><title><style><img src=x></style></title></svg>", {}},
        {"foreignObject holds HTML", "<svg><foreignObject><style><img src=x></style></foreignObject></svg>", {}},
        {"after svg", "<svg><circle/></svg><style><img src=x></style>", {}},
        {"self-closing svg", "<svg/><style><img src=x></style>", {}},
        {"a breakout tag closes svg", "<svg><g><p><style><img src=x></style>", {}},
        {"font with color breaks out", "<svg><font color=red><style><img src=x></style>", {}},
        {"font alone does not", "<svg><font><style><img src=x></style>", {"x"}},
        {"an end tag closes svg around it", "<div><svg><g></div><style><img src=x></style>", {}},
        {"</p> closes svg", "<p><svg><g></p><style><img src=x></style>", {}},
        {"svg end tag in foreignObject HTML", "<svg><foreignObject><div></svg><style><img src=x></style>", {}},
        {"CDATA in svg", "<svg><![CDATA[ > <img src=x> ]]><a href=y></svg>", {"y"}},
        {"CDATA in foreignObject", "<svg><foreignObject><![CDATA[ > <img src=x> ]]></svg>", {}},
        {"CDATA in foreignObject's HTML", "<svg><foreignObject><b><![CDATA[ > <img src=x> ]]>", {"x"}},
        {"math text point holds HTML", "<math><mi><style><img src=x></style></mi></math>", {}},
        {"mglyph stays MathML", "<math><mi><mglyph><style><img src=x></style>", {"x"}},
        {"annotation-xml of HTML", "<math><annotation-xml encoding=\"Text/HTML\"><style><img src=x></style>", {}},
        {"annotation-xml of MathML", "<math><annotation-xml><style><img src=x></style>", {"x"}},
        {"svg in annotation-xml", "<math><annotation-xml><svg><style><img src=x></style>", {"x"}},
        {"svg links", "<svg><a href=x><image href=y src=z xlink:href=w /></a></svg>", {"x", "y", "z"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(linksOf(c.page), c.expected);
    }
}

// Where the tree builder decides what the tokenizer reads next, its rules
// decide: a start tag that the frameset ignores switches to no text state,
// an end tag that closes nothing leaves svg and math open, an element the
// body ignores is never open, a formatting element is reopened and closed
// as the adoption agency does, and attributes are read decoded. The
// readings are Chromium's (page_trees_test.cpp loads such pages).
TEST(HtmlTokens, TheTreeBuilderDecidesWhatFollowsATag)
{
    const struct {
        const char* name;
        std::string page;
        links expected;
    } cases[] = {
        {"noscript in a frameset", "<frameset><frame src=a><noscript><frame src=b></noscript></frameset>", {"a", "b"}},
        {"title in a frameset", "<frameset><title><frame src=b></title></frameset>", {"b"}},
        {"script in a frameset", "<frameset><script><frame src=b></script></frameset>", {"b"}},
        {"style in a frameset", "<frameset><style><frame src=b></style></frameset>", {"b"}},
        {"textarea in a frameset", "<frameset><textarea><frame src=b></textarea></frameset>", {"b"}},
        {"iframe in a frameset", "<frameset><iframe><frame src=b></iframe></frameset>", {"b"}},
        {"plaintext in a frameset", "<frameset><plaintext><frame src=b></frameset>", {"b"}},
        {"svg in a frameset", "<frameset><svg><![CDATA[ > <frame src=b> ]]></frameset>", {"b"}},
        {"after the frameset", "<frameset></frameset><title><frame src=b></title>", {"b"}},
        {"noframes in a frameset", "<frameset><noframes><frame src=b></noframes><frame src=c>", {"c"}},
        {"a frameset after a div", "<div><frameset><title><frame src=b></title>", {"b"}},
        {"a frameset after text is none", "c<frameset><title><frame src=b></title>", {}},
        {"a frameset after blanks and &#32;", " &#32;\n<frameset><title><frame src=b></title>", {"b"}},
        {"a frameset after a body tag is none", "<body><frameset><title><frame src=b></title>", {}},
        {"a frameset after an img is none", "<img><frameset><title><frame src=b></title>", {}},
        {"a frameset after a hidden input", "<input type=hid&#100;en><frameset><title><frame src=b></title>", {"b"}},
        {"a frameset in foreignObject", "<svg><foreignObject><frameset><title><frame src=b></title>", {"b"}},
        {"a stray end tag in svg", "<svg></div><![CDATA[ > <img src=x> ]]></svg>", {}},
        {"a stray end tag in svg, then style", "<svg></span><style><a href=x></style></svg>", {"x"}},
        {"stray end tags in math", "<math></b></span><mtext></mtext><style><a href=x></style></math>", {"x"}},
        {"tr is never open in foreignObject", "<svg><foreignObject><tr></foreignObject><style><a href=x></style>", {"x"}},
        {"an end tag closes svg in the div around it", "<div><svg></div><style><a href=x></style>", {}},
        {"a cell's end tag closes svg in it", "<table><tr><td><svg><g></td><style><a href=x></style>", {}},
        {"b reopened around svg closes it", "<p><b></p>c<svg></b><style><a href=x></style>", {}},
        {"b's end tag closes svg in it", "<b><svg></b><style><a href=x></style>", {}},
        {"an annotation-xml's encoding decoded", "<math><annotation-xml encoding=\"text&sol;html\"><style><a href=x>",
         {}},
        {"an annotation-xml's encoding in any case", "<math><annotation-xml encoding=TEXT/HTML><style><a href=x>", {}},
        {"an annotation-xml of another encoding", "<math><annotation-xml encoding=\"text/html \"><style><a href=x>",
         {"x"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(linksOf(c.page), c.expected);
    }
}

// However deep a page nests, each element keeps its namespace and whether
// it holds HTML, so a tag is read as at any other depth: the nestings below
// stand in 1,021 to 5,000 divs, around where the tree builder's stack
// stops keeping elements whole, and each reads as it does alone.
TEST(HtmlTokens, ADeepNestingIsReadAsAnyOther)
{
    const struct {
        const char* name;
        std::string inner;  // the markup nested in the divs
        links expected;
    } cases[] = {
        {"svg style holds markup", "<svg><style><a href=x>L</a></style></svg>", {"x"}},
        {"foreignObject's style holds text", "<svg><g><foreignObject><style><a href=x>L</a></style>", {}},
        {"math text point's style holds text", "<math><mi><style><a href=x>L</a></style>", {}},
        {"CDATA in svg", "<svg><![CDATA[ x > <a href=x>L</a> ]]><a href=y></svg>", {"y"}},
        {"CDATA after svg closed", "<svg></svg><![CDATA[ x > <a href=x>L</a> ]]>", {"x"}},
        {"svg's end tag closes what it holds", "<svg><g><rect></svg><style><a href=x>L</a></style>", {}},
        {"an end tag of another name", "<svg><x><foreignObject></y><style><a href=x>L</a></style>", {}},
        {"a breakout tag closes svg", "<svg><g><p><style><a href=x>L</a></style>", {}},
        {"</p> closes svg", "<p><svg><g></p><style><a href=x>L</a></style>", {}},
        {"the div's end tag closes svg in it", "<div><svg><g></div><style><a href=x>L</a></style>", {}},
        {"a stray end tag leaves svg open", "<div><svg><g></span><style><a href=x>L</a></style>", {"x"}},
        {"an end tag stops at foreignObject", "<div><svg><foreignObject></div><svg><style><a href=x>L</a></style>",
         {"x"}},
        {"self-closing svg", "<svg/><style><a href=x>L</a></style>", {}},
    };
    for (const auto& c : cases) {
        for (const int depth : {1021, 1022, 1023, 1024, 5000}) {
            SCOPED_TRACE(std::string(c.name) + " in " + std::to_string(depth) + " divs");
            std::string page;
            for (int i = 0; i < depth; ++i)
                page += "<div>";
            EXPECT_EQ(linksOf(page + c.inner), c.expected);
        }
    }
}

// The list of active formatting elements tells its entries apart by their
// attributes' names and decoded values, in any order, a later one of a
// name already there dropped: of four b elements alike the earliest leaves
// the list, so an end tag no longer finds the other b, and the svg it
// would close stays open. Chromium reads each so (page_trees_test.cpp).
TEST(HtmlTokens, FormattingElementsAreAlikeByAttributeNamesAndValues)
{
    using namespace std::string_literals;
    const struct {
        const char* name;
        std::string first;  // the attributes of the first b
        std::string rest;   // of the four after it
        bool alike = false; // the first leaves the list, and the svg stays open
    } cases[] = {
        {"other names, same values", "x=2", "y=2"},
        {"a value written with a reference", "x=\"&amp;\"", "x=\"&\"", true},
        {"a value written with a numeric reference", "x=&#97;b", "x=ab", true},
        {"a later attribute of the same name", "x=1 x=2", "x=1", true},
        {"names in any case, any order", "Y=2 X=1", "x=1 y=2", true},
        {"a value written with a NUL", "x=\0"s, "x=&#xFFFD;", true},
        {"other values", "x=1", "x=2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string rest = "<b " + c.rest + ">";
        const std::string page = "<b " + c.first + ">" + rest + rest + rest + rest +
                                 "</b></b></b><div><svg></b><style><a href=x>L</a></style>";
        EXPECT_EQ(linksOf(page), c.alike ? links{"x"} : links{});
    }
}

// The page's base as the tree builder places its base elements: the href
// of the first in the document's order, Chromium's reading of each page
// (page_trees_test.cpp loads them). A base's href is no link of the page;
// its other attributes, and the href of any other element, are as before.
TEST(HtmlTokens, TheBaseIsTheFirstBaseElementOfTheDocument)
{
    for (const vek_test::base_page& c : vek_test::basePages()) {
        SCOPED_TRACE(c.name);
        const jx_lib::page_base base = jx_lib::eachPageLink(c.page, [](const jx_lib::page_link&) {});
        EXPECT_EQ(base.found, c.base ? jx_lib::page_base::kind::href : jx_lib::page_base::kind::none);
        EXPECT_EQ(base.href, c.base ? c.base : "");
    }
    EXPECT_EQ(linksOf("<base href=b src=s><a href=a><svg><base href=c></svg>"), (links{"s", "a"}));
}

// Deeper than the stack keeps whole, a base is placed as at any depth where
// no table is open there; among tables opened there, whose modes the model
// does not follow, no base is known to be the first, whatever came before.
TEST(HtmlTokens, ABaseDeepAmongTablesIsUnknown)
{
    std::string divs;
    for (int i = 0; i < 1100; ++i)
        divs += "<div>";
    const struct {
        const char* name;
        std::string page;
        jx_lib::page_base::kind found;
    } cases[] = {
        {"deep", divs + "<base href=deep/>", jx_lib::page_base::kind::href},
        {"deep in a cell", "<table><tr><td>" + divs + "<base href=deep/>", jx_lib::page_base::kind::href},
        {"deep in a table", divs + "<table><base href=deep/>", jx_lib::page_base::kind::unknown},
        {"deep in a table after another", "<base href=head/>" + divs + "<table><base href=deep/>",
         jx_lib::page_base::kind::unknown},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(jx_lib::eachPageLink(c.page, [](const jx_lib::page_link&) {}).found, c.found);
    }
}

// A carriage return in a value reads as a line feed, with a line feed
// after it too, as the browser reads the page's letters; one a reference
// writes stays.
TEST(HtmlTokens, ACarriageReturnInAValueReadsAsALineFeed)
{
    EXPECT_EQ(linksOf("<a href=\"a\r\nb\rc\nd&#13;\">"), links{"a\nb\nc\nd\r@\"a\r\nb\rc\nd&#13;\""});
}

} // namespace
