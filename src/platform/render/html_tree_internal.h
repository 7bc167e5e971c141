// The part of the WHATWG HTML tree builder that decides what the tokenizer
// does next, used only inside platform/render: which text state a start tag
// switches to, whether a start tag goes to the HTML or the foreign rules,
// and whether "<![CDATA[" opens a section. It keeps the stack of open
// elements, the list of active formatting elements and the insertion mode,
// and builds no tree.
#pragma once

#include "platform/render/html_tags_internal.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace jx_lib {

// Whether the name is one of the names, compared as the compiler sees fit.
template <tag... names>
constexpr bool isOneOf(tag name)
{
    return ((name == names) || ...);
}

// The tokenizer state a start tag leaves the text in.
enum class text_kind : unsigned char { markup, rcdata, rawtext, script_data, plaintext };

// What the tree builder reads of a start tag beside its name.
struct start_tag_facts {
    bool selfClosing = false;      // it ends in "/>"
    bool fontAttribute = false;    // it has a color, face or size attribute
    bool htmlEncoding = false;     // its encoding reads text/html or application/xhtml+xml, case ignored
    bool hiddenType = false;       // its type reads hidden, case ignored
    bool href = false;             // it has an href attribute, which a base's makes the document's base URL
    std::uint64_t attributes = 0;  // a digest of a formatting element's attributes; 0 for none
};

// The letters of a run of text between two tags, as the tree builder tells
// characters apart.
struct text_facts {
    bool blank = false;    // a tab, line feed, form feed, carriage return or space
    bool nul = false;      // a NUL
    bool letters = false;  // any other letter
};

// The tree builder, token by token, as far as the stack of open elements and
// the insertion mode go. Scripting is on, as in a browser, and no script
// writes into the page. The stack keeps kDeepest elements whole; of those
// opened deeper it keeps a few bytes each, what the tokenizer's state
// depends on (the namespace, whether it is an integration point) and the
// name, and reads their tags by rules that stop short of the formatting
// list and the table modes.
// Hidden outside the library, so its calls, token after token, bind within
// it and may be inlined rather than go through the library's symbol table.
class [[gnu::visibility("hidden")]] HtmlTree {
public:
    // A start tag of the lower-case name, id its tagOf; the state the
    // tokenizer reads on in.
    text_kind startTag(tag id, std::string_view name, const start_tag_facts& facts);

    // An end tag of the lower-case name, id its tagOf, other than the one
    // that ends the text of a title, textarea, style, script or other text
    // element.
    void endTag(tag id, std::string_view name);

    // A run of text in the data state or a CDATA section.
    void text(const text_facts& facts);

    // A DOCTYPE; html: its name is html.
    void doctype(bool html);

    // Whether the adjusted current node is no HTML element: "<![CDATA[" then
    // opens a section.
    bool foreignContent() const;

    // Whether the start tag just read, a base with an href, is now the first
    // such element in the document's order, whose href is the base URL of
    // every link in it, those before it too. One in a template's contents,
    // in svg or math, or in a frameset is none of the document's; one read
    // in a table's modes stands before that table, foster parented, so before
    // every base inside the table (Chromium finds the first in tree order).
    bool baseTaken() const { return baseTaken_; }

    // Whether a base with an href stood where the model cannot place it:
    // among tables opened deeper than the stack keeps whole, whose modes it
    // does not follow. No base the page has is then known to be its first.
    bool baseUnknown() const { return baseUnknown_; }

private:
    enum class space : unsigned char { html, svg, mathml };

    // What an element is for the dispatcher.
    enum class point : unsigned char {
        none,
        html_integration,  // svg foreignObject, desc, title; an annotation-xml of HTML: HTML inside
        mathml_text,       // mi, mo, mn, ms, mtext: HTML inside but for mglyph and malignmark
        annotation,        // any other annotation-xml: an svg element inside starts svg
    };

    enum class mode : unsigned char {
        before_head,  // the initial, "before html" and "before head" modes
        in_head,
        after_head,
        in_body,
        in_table,
        in_caption,
        in_column_group,
        in_table_body,
        in_row,
        in_cell,
        in_template,
        after_body,  // "after after body" too
        in_frameset,
        after_frameset,  // "after after frameset" too
    };

    enum class scope : unsigned char { normal, list_item, button, table };

    // A tag's name as the rules read it: which of the names they tell apart
    // it is, and its letters, which matter only for any other name.
    struct tag_name {
        tag id = tag::other;
        std::string_view text;  // in lower case
    };

    struct element {
        tag name = tag::other;
        space ns = space::html;
        point kind = point::none;
        std::uint32_t flags = 0;     // its element_flag bits; for MathML and SVG only kSpecial and kBoundsScope
        std::uint32_t id = 0;        // which element it is, for the list of active formatting elements
        std::string otherName;       // its name where that is tag::other; empty for the names told apart
    };

    // An element open deeper than the stack keeps whole, in four bytes.
    struct deep_element {
        // Where name is tag::other, its number in otherNames_ (kMostOtherNames
        // for every name numbered past it); 0 for the names told apart.
        std::uint16_t otherName = 0;
        tag name = tag::other;
        std::uint8_t place = 0;  // its space, and its point shifted by two bits

        space ns() const { return static_cast<space>(place & 3); }
        point kind() const { return static_cast<point>(place >> 2); }
    };

    struct formatting_entry {
        std::uint32_t id = 0;        // the element; 0 for a marker
        tag name = tag::other;       // a formatting element's name
        std::uint64_t attributes = 0;
    };

    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

    static bool isSpecial(const element& node);
    static bool boundsScope(const element& node);
    static bool named(const element& node, const tag_name& name);

    void begin();
    static bool dispatchedToHtml(space ns, point kind, tag name);
    static bool breaksOut(tag name, const start_tag_facts& facts);
    static bool holdsForeign(space ns, point kind);
    static point foreignKind(space ns, tag name, const start_tag_facts& facts);
    bool startTagIsHtml(tag name) const;
    text_kind foreignStartTag(const tag_name& name, const start_tag_facts& facts);
    text_kind htmlStartTag(const tag_name& name, const start_tag_facts& facts);
    bool headStartTag(tag name, text_kind& kind);
    void placeBase();
    text_kind bodyStartTag(const tag_name& name, const start_tag_facts& facts);
    bool tableStartTag(const tag_name& name, const start_tag_facts& facts, text_kind& kind);
    void foreignEndTag(const tag_name& name);
    void htmlEndTag(const tag_name& name);
    void bodyEndTag(const tag_name& name);
    bool tableEndTag(const tag_name& name);
    void templateEndTag();
    void anyOtherEndTag(const tag_name& name);
    void adoptionAgency(tag name);
    void bodyText(const text_facts& facts);
    text_kind deepStartTag(const tag_name& name, const start_tag_facts& facts);
    text_kind deepHtmlStartTag(const tag_name& name, const start_tag_facts& facts);
    void deepEndTag(const tag_name& name);
    void deepHtmlEndTag(const tag_name& name);
    bool closesInFullStack(const tag_name& name) const;
    void pushDeep(const tag_name& name, space ns, point kind);
    void popDeep(std::size_t size);
    std::uint32_t deepCount(tag name) const { return deepHtml_[static_cast<std::size_t>(name)]; }
    std::uint16_t otherNameOf(std::string_view text) const;
    bool namedAt(std::size_t at, const tag_name& name, std::uint16_t otherName) const;
    space spaceAt(std::size_t at) const { return at < open_.size() ? open_[at].ns : deep_[at - open_.size()].ns(); }
    void popAt(std::size_t at);

    std::uint32_t push(const tag_name& name, space ns = space::html, point kind = point::none);
    std::uint32_t push(tag name) { return push(tag_name{name, {}}); }
    void popTo(std::size_t size);
    // Pops the current node and goes on in the insertion mode `next`.
    void popCurrent(mode next)
    {
        popTo(open_.size() - 1);
        mode_ = next;
    }
    void eraseAt(std::size_t at);
    void insertAt(std::size_t at, element node);
    const element* current() const { return open_.empty() ? nullptr : &open_.back(); }
    bool currentIs(tag name) const;
    template <tag... names>
    bool currentIsOneOf() const
    {
        return current() && current()->ns == space::html && isOneOf<names...>(current()->name);
    }
    std::size_t inScope(tag name, scope within) const;
    std::size_t indexOf(std::uint32_t id) const;
    std::uint32_t openCount(tag name) const { return openHtml_[static_cast<std::size_t>(name)]; }
    bool templateOpen() const { return openCount(tag::template_) > 0; }
    void closeP();
    void closeInScope(tag name);
    void popImplied(tag except = tag::other);
    // Pops until the current node is one of the names (a table, body or
    // row context).
    template <tag... names>
    void clearToContext()
    {
        while (!open_.empty() && !currentIsOneOf<names...>())
            popTo(open_.size() - 1);
    }
    void closeCell();
    void resetMode();
    void reconstruct();
    void addFormatting(std::uint32_t id, tag name, std::uint64_t attributes);
    void clearFormattingToMarker();
    std::size_t formattingIndexOf(std::uint32_t id) const;

    std::vector<element> open_;                 // the stack of open elements, html first, kDeepest at most
    std::vector<deep_element> deep_;            // those open deeper, in the order they stand
    std::array<std::uint32_t, kTagCount> deepHtml_{};  // how many HTML elements of each tag deep_ holds
    // The names other than those told apart of the elements deep_ has held,
    // each with its number.
    std::map<std::string, std::uint16_t, std::less<>> otherNames_;
    // How many HTML elements of each tag the stack holds: where it holds
    // none of the one looked for, no walk of the stack is needed.
    std::array<std::uint32_t, kTagCount> openHtml_{};
    std::vector<formatting_entry> formatting_;  // the list of active formatting elements
    std::vector<mode> templateModes_;           // the stack of template insertion modes
    mode mode_ = mode::before_head;
    bool framesetOk_ = true;
    bool started_ = false;                      // a token other than a comment or blanks came
    bool quirks_ = false;
    std::uint32_t form_ = 0;                    // the form element pointer; 0 for none
    std::uint32_t lastId_ = 0;
    // The document's first base with an href, as far as the tags read go.
    bool baseHref_ = false;         // the start tag being read is a base with an href
    bool baseTaken_ = false;        // it became the first
    bool baseUnknown_ = false;      // see baseUnknown()
    bool baseFound_ = false;        // there is a first
    std::uint32_t baseAfter_ = 0;   // lastId_ when the first went in: every element numbered up to it came before
    std::uint32_t baseBefore_ = 0;  // the table the first was foster parented before; 0 for none
};

} // namespace jx_lib
