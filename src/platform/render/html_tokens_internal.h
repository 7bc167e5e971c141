// A page's links as a browser finds them, used only inside platform/render:
// the href and src attributes of the start tags that the WHATWG HTML
// tokenizer emits from the page's letters, each with the place its value
// stands in the text, so the renderer can change a link where it stands
// and leave every other letter of the page as it is.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace jx_lib {

// One href or src attribute of a start tag.
struct page_link {
    std::size_t begin = 0;  // offset in the text of the value as written: its opening quote, or its first
                            // byte when unquoted; for an attribute without a value, where its name ends
    std::size_t end = 0;    // one past the value's closing quote or last byte; begin for no value
    std::string value;      // the value as the browser reads it: character references decoded, NUL as U+FFFD
};

// What a page's relative links are resolved against, as the browser takes
// it: the href of the document's first base element that has one.
struct page_base {
    enum class kind : unsigned char {
        none,     // no base element with an href: the page's own URL
        href,     // the first one's href, as href holds it
        unknown,  // one stands where the tree builder's model cannot place it (html_tree)
    };
    kind found = kind::none;
    std::string href;  // read as a link's value is (page_link); "" unless found is href
};

// Calls visit for every href and src attribute, its name in any case, of
// every start tag the tokenizer emits from text (a page in UTF-8), in the
// order they stand, but for a base element's href, which is no link; the
// page's base is returned once the text ends, since a base after the links
// is theirs too. As the browser reads the page: what it reads as a
// comment, a DOCTYPE, text or the text of a title, textarea, style, xmp,
// iframe, noembed, noframes, noscript, script or plaintext element holds no
// tag; a tag that the end of the text cuts holds no link, nor does a later
// attribute of a name the tag already has; a NUL is read on like any other
// letter. Which of those elements opens its text, and where svg and math
// content (whose elements hold markup, and where <![CDATA[ opens a section)
// ends, is decided as the browser's tree builder decides it: a title in a
// frameset opens no text, and an end tag that closes nothing closes
// nothing, at any depth. Takes no more memory than the longest tag, a
// bounded stack and a few bytes for each element open deeper than it
// keeps, beside the text.
page_base eachPageLink(std::string_view text, const std::function<void(const page_link&)>& visit);

} // namespace jx_lib
