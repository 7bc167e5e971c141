// The part of the WHATWG HTML tree builder that decides what the tokenizer
// does next, used only inside platform/render: which text state a start tag
// switches to, whether a start tag goes to the HTML or the foreign rules,
// and whether "<![CDATA[" opens a section. It keeps the stack of open
// elements, the list of active formatting elements and the insertion mode,
// and builds no tree.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace jx_lib {

inline bool isOneOf(std::string_view name, std::initializer_list<std::string_view> names)
{
    for (const std::string_view one : names)
        if (one == name)
            return true;
    return false;
}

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

// The element_flag bits of the HTML element of the lower-case name.
std::uint32_t elementFlags(std::string_view name);

// The tokenizer state a start tag leaves the text in.
enum class text_kind : unsigned char { markup, rcdata, rawtext, script_data, plaintext };

// What the tree builder reads of a start tag beside its name.
struct start_tag_facts {
    bool selfClosing = false;      // it ends in "/>"
    bool fontAttribute = false;    // it has a color, face or size attribute
    bool htmlEncoding = false;     // its encoding reads text/html or application/xhtml+xml, case ignored
    bool hiddenType = false;       // its type reads hidden, case ignored
    std::uint64_t attributes = 0;  // a digest of its attributes' names and values; 0 for none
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
// writes into the page. The stack keeps kDeepest elements; those opened
// deeper are only counted, each end tag closing the deepest of them.
class HtmlTree {
public:
    // A start tag of the lower-case name; the state the tokenizer reads on in.
    text_kind startTag(std::string_view name, const start_tag_facts& facts);

    // An end tag of the lower-case name, other than the one that ends the
    // text of a title, textarea, style, script or other text element.
    void endTag(std::string_view name);

    // A run of text in the data state or a CDATA section.
    void text(const text_facts& facts);

    // A DOCTYPE; html: its name is html.
    void doctype(bool html);

    // Whether the adjusted current node is no HTML element: "<![CDATA[" then
    // opens a section.
    bool foreignContent() const;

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

    struct element {
        std::string name;            // in lower case
        space ns = space::html;
        point kind = point::none;
        std::uint32_t id = 0;        // which element it is, for the list of active formatting elements
        std::uint64_t attributes = 0;
        std::uint32_t flags = 0;     // its element_flag bits; for MathML and SVG only kSpecial and kBoundsScope
    };

    struct formatting_entry {
        std::uint32_t id = 0;        // the element; 0 for a marker
        std::string name;
        std::uint64_t attributes = 0;
    };

    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

    static bool isSpecial(const element& node);
    static bool boundsScope(const element& node);

    void begin();
    bool startTagIsHtml(std::string_view name) const;
    text_kind foreignStartTag(std::string_view name, const start_tag_facts& facts);
    text_kind htmlStartTag(std::string_view name, const start_tag_facts& facts);
    bool headStartTag(std::string_view name, text_kind& kind);
    text_kind bodyStartTag(std::string_view name, const start_tag_facts& facts);
    bool tableStartTag(std::string_view name, const start_tag_facts& facts, text_kind& kind);
    void foreignEndTag(std::string_view name);
    void htmlEndTag(std::string_view name);
    void bodyEndTag(std::string_view name);
    bool tableEndTag(std::string_view name);
    void templateEndTag();
    void anyOtherEndTag(std::string_view name);
    void adoptionAgency(std::string_view name);
    void bodyText(const text_facts& facts);

    std::uint32_t push(std::string_view name, space ns = space::html, point kind = point::none,
                       std::uint64_t attributes = 0);
    void popTo(std::size_t size);
    const element* current() const { return open_.empty() ? nullptr : &open_.back(); }
    bool currentIs(std::string_view name) const;
    bool currentIsOneOf(std::initializer_list<std::string_view> names) const;
    std::size_t inScope(std::string_view name, scope within) const;
    std::size_t indexOf(std::uint32_t id) const;
    bool templateOpen() const;
    void closeP();
    void closeInScope(std::string_view name);
    void popImplied(std::string_view except = {});
    void clearToContext(std::initializer_list<std::string_view> names);
    void closeCell();
    void resetMode();
    void reconstruct();
    void addFormatting(std::uint32_t id, std::string_view name, std::uint64_t attributes);
    void clearFormattingToMarker();
    std::size_t formattingIndexOf(std::uint32_t id) const;

    std::vector<element> open_;                 // the stack of open elements, html first
    std::size_t beyond_ = 0;                    // elements open deeper than the stack keeps
    std::vector<formatting_entry> formatting_;  // the list of active formatting elements
    std::vector<mode> templateModes_;           // the stack of template insertion modes
    mode mode_ = mode::before_head;
    bool framesetOk_ = true;
    bool started_ = false;                      // a token other than a comment or blanks came
    bool quirks_ = false;
    std::uint32_t form_ = 0;                    // the form element pointer; 0 for none
    std::uint32_t lastId_ = 0;
};

} // namespace jx_lib
