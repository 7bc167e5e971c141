// The tree builder's decisions that the link tokenizer follows, made by the
// WHATWG HTML standard's tree construction rules on the stack of open
// elements alone.
//
// Design. A tokenizer cannot tell by itself which text state a start tag
// opens, nor when svg or math content ends: the tree builder decides, and
// it decides by everything before. So the rules are followed as the
// standard writes them, insertion mode by insertion mode, for what they do
// to the stack of open elements, the list of active formatting elements,
// the template modes, the form element pointer and the frameset-ok flag:
// implied end tags, the scopes, the adoption agency, the table modes, the
// frameset modes, foreign content and its integration points. What they do
// to the document (foster parenting, attributes merged into html or body,
// where a node is inserted) never changes a stack, and is left out. Text
// between tags matters only as blanks, NULs and other letters.
//
// A select is read as the browser now reads it, in the body's rules: a
// select, input or hr inside one closes it or what it holds, and so does a
// select's end tag. A DOCTYPE that names html sets no quirks (the legacy
// public identifiers are not told apart); without one, a table does not
// close a p, as the standard's quirks mode says.
#include "platform/render/html_tree_internal.h"

#include <algorithm>
#include <initializer_list>

namespace jx_lib {
namespace {

// Elements open, beyond which deeper ones are counted.
constexpr std::size_t kDeepest = 1024;

// Active formatting elements kept, beyond which the oldest are dropped.
constexpr std::size_t kMostFormatting = 1024;

// Every HTML element that the rules tell apart, in order of its name.
struct named_element {
    std::string_view name;
    std::uint32_t flags;
};
constexpr named_element kElements[] = {
    {"a", kFormatting},
    {"address", kClosesP | kClosesInScope | kSpecial},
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
    {"marquee", kSpecial | kBoundsScope},
    {"menu", kBreakout | kClosesP | kClosesInScope | kSpecial},
    {"meta", kBreakout | kVoid | kHeadElement | kSpecial},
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

static_assert(std::is_sorted(std::begin(kElements), std::end(kElements),
                             [](const named_element& a, const named_element& b) { return a.name < b.name; }));

bool isBreakout(std::string_view name) { return (elementFlags(name) & kBreakout) != 0; }

bool isVoid(std::string_view name) { return (elementFlags(name) & kVoid) != 0; }

} // namespace

std::uint32_t elementFlags(std::string_view name)
{
    const named_element* end = kElements + std::size(kElements);
    const named_element* found = std::lower_bound(
        kElements, end, name, [](const named_element& element, std::string_view key) { return element.name < key; });
    return found != end && found->name == name ? found->flags : 0;
}

// ---- The dispatcher

text_kind HtmlTree::startTag(std::string_view name, const start_tag_facts& facts)
{
    begin();
    if (beyond_ > 0) {
        // Too deep to follow: the elements counted are taken as plain
        // elements of the namespace of the deepest one kept.
        if (current()->ns != space::html) {
            if (isBreakout(name) || (name == "font" && facts.fontAttribute)) {
                popTo(open_.size());
                return foreignStartTag(name, facts);
            }
            if (!facts.selfClosing)
                ++beyond_;
            return text_kind::markup;
        }
        const text_kind kind = name == "title" || name == "textarea" ? text_kind::rcdata
                               : isOneOf(name, {"style", "xmp", "iframe", "noembed", "noframes", "noscript"})
                                   ? text_kind::rawtext
                               : name == "script"    ? text_kind::script_data
                               : name == "plaintext" ? text_kind::plaintext
                                                     : text_kind::markup;
        if (kind == text_kind::markup && !isVoid(name))
            ++beyond_;
        return kind;
    }
    return startTagIsHtml(name) ? htmlStartTag(name, facts) : foreignStartTag(name, facts);
}

void HtmlTree::endTag(std::string_view name)
{
    begin();
    if (beyond_ > 0) {
        --beyond_;
        return;
    }
    if (current() && current()->ns != space::html)
        foreignEndTag(name);
    else
        htmlEndTag(name);
}

void HtmlTree::text(const text_facts& facts)
{
    if (!facts.blank && !facts.nul && !facts.letters)
        return;
    if (!started_ && !facts.nul && !facts.letters)
        return;  // blanks before the DOCTYPE
    begin();
    if (beyond_ > 0)
        return;
    const element* top = current();
    if (top && top->ns != space::html && top->kind != point::html_integration && top->kind != point::mathml_text) {
        if (facts.letters)
            framesetOk_ = false;
        return;
    }
    for (;;) {
        switch (mode_) {
        case mode::before_head:
        case mode::in_head:
        case mode::after_head:
            if (!facts.letters && !facts.nul)
                return;
            // Anything but blanks implies the head, its end and the body.
            if (open_.empty())
                push("html");
            if (mode_ == mode::before_head)
                push("head");
            if (mode_ != mode::after_head && currentIs("head"))
                popTo(open_.size() - 1);
            push("body");
            mode_ = mode::in_body;
            continue;
        case mode::in_table:
        case mode::in_table_body:
        case mode::in_row:
            if (currentIsOneOf({"table", "tbody", "template", "tfoot", "thead", "tr"})) {
                // The table's own text: blanks stay in the table, other
                // letters are moved before it, by the body's rules.
                if (facts.letters)
                    bodyText(facts);
                return;
            }
            bodyText(facts);
            return;
        case mode::in_column_group:
            if (!facts.letters && !facts.nul)
                return;
            if (!currentIs("colgroup"))
                return;
            popTo(open_.size() - 1);
            mode_ = mode::in_table;
            continue;
        case mode::in_frameset:
        case mode::after_frameset:
            return;
        case mode::after_body:
            if (facts.letters || facts.nul)
                mode_ = mode::in_body;
            bodyText(facts);
            return;
        default:
            bodyText(facts);
            return;
        }
    }
}

void HtmlTree::doctype(bool html)
{
    if (!started_)
        quirks_ = !html;
    started_ = true;
}

// The first token other than a comment, blanks or a DOCTYPE: no DOCTYPE
// came, and the document is in quirks mode.
void HtmlTree::begin()
{
    if (!started_)
        quirks_ = true;
    started_ = true;
}

bool HtmlTree::foreignContent() const { return current() && current()->ns != space::html; }

// Whether the dispatcher hands a start tag to the HTML rules.
bool HtmlTree::startTagIsHtml(std::string_view name) const
{
    const element* top = current();
    if (!top || top->ns == space::html)
        return true;
    switch (top->kind) {
    case point::html_integration:
        return true;
    case point::mathml_text:
        return name != "mglyph" && name != "malignmark";
    case point::annotation:
        return name == "svg";
    case point::none:
        return false;
    }
    return false;
}

// ---- Foreign content

text_kind HtmlTree::foreignStartTag(std::string_view name, const start_tag_facts& facts)
{
    if (isBreakout(name) || (name == "font" && facts.fontAttribute)) {
        while (current() && current()->ns != space::html && current()->kind != point::html_integration &&
               current()->kind != point::mathml_text)
            popTo(open_.size() - 1);
        return htmlStartTag(name, facts);
    }
    if (facts.selfClosing)
        return text_kind::markup;
    const space ns = current()->ns;
    point kind = point::none;
    if (ns == space::svg && isOneOf(name, {"foreignobject", "desc", "title"}))
        kind = point::html_integration;
    else if (ns == space::mathml && isOneOf(name, {"mi", "mo", "mn", "ms", "mtext"}))
        kind = point::mathml_text;
    else if (ns == space::mathml && name == "annotation-xml")
        kind = facts.htmlEncoding ? point::html_integration : point::annotation;
    push(name, ns, kind);
    return text_kind::markup;
}

void HtmlTree::foreignEndTag(std::string_view name)
{
    if (name == "br" || name == "p") {
        while (current() && current()->ns != space::html && current()->kind != point::html_integration &&
               current()->kind != point::mathml_text)
            popTo(open_.size() - 1);
        htmlEndTag(name);
        return;
    }
    // Names are kept in lower case, as the rule compares them.
    for (std::size_t i = open_.size() - 1; i > 0; --i) {
        if (open_[i].name == name) {
            popTo(i);
            return;
        }
        if (open_[i - 1].ns == space::html) {
            htmlEndTag(name);
            return;
        }
    }
}

// The body's rule for any other end tag: it closes the nearest element of
// its name unless a special element stands between.
void HtmlTree::anyOtherEndTag(std::string_view name)
{
    for (std::size_t i = open_.size(); i-- > 0;) {
        const element& node = open_[i];
        if (node.ns == space::html && node.name == name) {
            popTo(i);
            return;
        }
        if (isSpecial(node))
            return;
    }
}

// The adoption agency algorithm, for what it does to the stack and the list.
void HtmlTree::adoptionAgency(std::string_view name)
{
    if (currentIs(name) && formattingIndexOf(open_.back().id) == kNone) {
        popTo(open_.size() - 1);
        return;
    }
    for (int outer = 0; outer < 8; ++outer) {
        std::size_t entry = kNone;
        for (std::size_t i = formatting_.size(); i-- > 0 && formatting_[i].id != 0;)
            if (formatting_[i].name == name) {
                entry = i;
                break;
            }
        if (entry == kNone) {
            anyOtherEndTag(name);
            return;
        }
        const std::uint32_t formattingId = formatting_[entry].id;
        const std::size_t at = indexOf(formattingId);
        if (at == kNone) {
            formatting_.erase(formatting_.begin() + static_cast<std::ptrdiff_t>(entry));
            return;
        }
        bool reachable = false;
        for (std::size_t i = open_.size(); i-- > 0;) {
            if (i == at) {
                reachable = true;
                break;
            }
            const element& node = open_[i];
            if (boundsScope(node))
                break;
        }
        if (!reachable)
            return;
        std::size_t furthest = kNone;
        for (std::size_t i = at + 1; i < open_.size(); ++i) {
            const element& node = open_[i];
            if (isSpecial(node)) {
                furthest = i;
                break;
            }
        }
        if (furthest == kNone) {
            popTo(at);
            formatting_.erase(formatting_.begin() + static_cast<std::ptrdiff_t>(entry));
            return;
        }
        const std::uint32_t furthestId = open_[furthest].id;
        std::size_t bookmark = entry;
        std::uint32_t lastId = furthestId;
        std::size_t node = furthest;
        for (int inner = 1;; ++inner) {
            --node;  // the element above the last one looked at, whether or not that one is still there
            if (open_[node].id == formattingId)
                break;
            std::size_t nodeEntry = formattingIndexOf(open_[node].id);
            if (inner > 3 && nodeEntry != kNone) {
                formatting_.erase(formatting_.begin() + static_cast<std::ptrdiff_t>(nodeEntry));
                if (nodeEntry < bookmark)
                    --bookmark;
                nodeEntry = kNone;
            }
            if (nodeEntry == kNone) {
                open_.erase(open_.begin() + static_cast<std::ptrdiff_t>(node));
                continue;
            }
            // The node is replaced by a new element of its token.
            const std::uint32_t id = ++lastId_;
            formatting_[nodeEntry].id = id;
            open_[node].id = id;
            if (lastId == furthestId)
                bookmark = nodeEntry + 1;
            lastId = id;
        }
        // A new element of the formatting element's token takes its place in
        // the list at the bookmark, and in the stack just below the furthest
        // block.
        const formatting_entry replaced = formatting_[formattingIndexOf(formattingId)];
        const std::uint32_t id = ++lastId_;
        std::size_t old = formattingIndexOf(formattingId);
        formatting_.erase(formatting_.begin() + static_cast<std::ptrdiff_t>(old));
        if (old < bookmark)
            --bookmark;
        formatting_.insert(formatting_.begin() + static_cast<std::ptrdiff_t>(std::min(bookmark, formatting_.size())),
                           {id, replaced.name, replaced.attributes});
        const std::size_t fe = indexOf(formattingId);
        element copy = open_[fe];
        copy.id = id;
        open_.erase(open_.begin() + static_cast<std::ptrdiff_t>(fe));
        const std::size_t block = indexOf(furthestId);
        open_.insert(open_.begin() + static_cast<std::ptrdiff_t>(block + 1), std::move(copy));
    }
}

// Text under the body's rules: letters reopen the formatting elements and
// rule out a frameset; a NUL is dropped.
void HtmlTree::bodyText(const text_facts& facts)
{
    if (facts.blank || facts.letters)
        reconstruct();
    if (facts.letters)
        framesetOk_ = false;
}

// ---- The stack and the list

bool HtmlTree::isSpecial(const element& node) { return (node.flags & kSpecial) != 0; }

// Whether the element bounds every scope but the table's: the elements of
// MathML and SVG that hold HTML are boundaries too.
bool HtmlTree::boundsScope(const element& node) { return (node.flags & kBoundsScope) != 0; }

std::uint32_t HtmlTree::push(std::string_view name, space ns, point kind, std::uint64_t attributes)
{
    const std::uint32_t id = ++lastId_;
    if (open_.size() >= kDeepest)
        ++beyond_;
    else
        open_.push_back({std::string(name), ns, kind, id, attributes,
                         ns == space::html        ? elementFlags(name)
                         : kind != point::none ? kSpecial | kBoundsScope
                                               : 0u});
    return id;
}

void HtmlTree::popTo(std::size_t size)
{
    beyond_ = 0;
    if (size < open_.size())
        open_.resize(size);
}

bool HtmlTree::currentIs(std::string_view name) const
{
    return current() && current()->ns == space::html && current()->name == name;
}

bool HtmlTree::currentIsOneOf(std::initializer_list<std::string_view> names) const
{
    return current() && current()->ns == space::html && isOneOf(current()->name, names);
}

// Where the nearest HTML element of the name stands in the stack, if it is
// in the scope; kNone if not.
std::size_t HtmlTree::inScope(std::string_view name, scope within) const
{
    for (std::size_t i = open_.size(); i-- > 0;) {
        const element& node = open_[i];
        if (node.ns == space::html) {
            if (node.name == name)
                return i;
            if (within == scope::table) {
                if (isOneOf(node.name, {"html", "table", "template"}))
                    return kNone;
                continue;
            }
            if (boundsScope(node))
                return kNone;
            if (within == scope::list_item && (node.name == "ol" || node.name == "ul"))
                return kNone;
            if (within == scope::button && node.name == "button")
                return kNone;
        } else if (within != scope::table && node.kind != point::none) {
            return kNone;
        }
    }
    return kNone;
}

std::size_t HtmlTree::indexOf(std::uint32_t id) const
{
    for (std::size_t i = open_.size(); i-- > 0;)
        if (open_[i].id == id)
            return i;
    return kNone;
}

bool HtmlTree::templateOpen() const
{
    return std::any_of(open_.begin(), open_.end(),
                       [](const element& node) { return node.ns == space::html && node.name == "template"; });
}

void HtmlTree::closeP() { closeInScope("p"); }

void HtmlTree::closeInScope(std::string_view name)
{
    for (std::size_t i = open_.size(); i-- > 0;)
        if (open_[i].ns == space::html && open_[i].name == name) {
            popTo(i);
            return;
        }
}

// Generates implied end tags, but for elements of the name except.
void HtmlTree::popImplied(std::string_view except)
{
    while (current() && current()->ns == space::html && (current()->flags & kImplied) != 0 &&
           current()->name != except)
        popTo(open_.size() - 1);
}

// Pops until the current node is one of the names (a table, body or row
// context).
void HtmlTree::clearToContext(std::initializer_list<std::string_view> names)
{
    while (!open_.empty() && !currentIsOneOf(names))
        popTo(open_.size() - 1);
}

void HtmlTree::closeCell()
{
    for (std::size_t i = open_.size(); i-- > 0;)
        if (open_[i].ns == space::html && (open_[i].name == "td" || open_[i].name == "th")) {
            popTo(i);
            break;
        }
    clearFormattingToMarker();
    mode_ = mode::in_row;
}

// "Reset the insertion mode appropriately", from the stack.
void HtmlTree::resetMode()
{
    for (std::size_t i = open_.size(); i-- > 0;) {
        const element& node = open_[i];
        if (node.ns != space::html)
            continue;
        const bool last = i == 0;
        if ((node.name == "td" || node.name == "th") && !last)
            mode_ = mode::in_cell;
        else if (node.name == "tr")
            mode_ = mode::in_row;
        else if (isOneOf(node.name, {"tbody", "thead", "tfoot"}))
            mode_ = mode::in_table_body;
        else if (node.name == "caption")
            mode_ = mode::in_caption;
        else if (node.name == "colgroup")
            mode_ = mode::in_column_group;
        else if (node.name == "table")
            mode_ = mode::in_table;
        else if (node.name == "template")
            mode_ = templateModes_.empty() ? mode::in_template : templateModes_.back();
        else if (node.name == "head" && !last)
            mode_ = mode::in_head;
        else if (node.name == "body")
            mode_ = mode::in_body;
        else if (node.name == "frameset")
            mode_ = mode::in_frameset;
        else if (node.name == "html")
            mode_ = open_.size() > 1 ? mode::in_body : mode::after_head;
        else if (last)
            mode_ = mode::in_body;
        else
            continue;
        return;
    }
    mode_ = mode::in_body;
}

// Reopens the formatting elements that the list holds and the stack no
// longer does.
void HtmlTree::reconstruct()
{
    if (formatting_.empty())
        return;
    const auto open = [&](const formatting_entry& entry) { return entry.id == 0 || indexOf(entry.id) != kNone; };
    if (open(formatting_.back()))
        return;
    std::size_t first = formatting_.size() - 1;
    while (first > 0 && !open(formatting_[first - 1]))
        --first;
    for (std::size_t i = first; i < formatting_.size(); ++i)
        formatting_[i].id = push(formatting_[i].name, space::html, point::none, formatting_[i].attributes);
}

// Adds an element to the list; of three of the same name and attributes
// since the last marker, the earliest goes first.
void HtmlTree::addFormatting(std::uint32_t id, std::string_view name, std::uint64_t attributes)
{
    std::size_t same = 0;
    std::size_t earliest = kNone;
    for (std::size_t i = formatting_.size(); i-- > 0 && formatting_[i].id != 0;)
        if (formatting_[i].name == name && formatting_[i].attributes == attributes) {
            ++same;
            earliest = i;
        }
    if (same >= 3)
        formatting_.erase(formatting_.begin() + static_cast<std::ptrdiff_t>(earliest));
    if (formatting_.size() >= kMostFormatting)
        formatting_.erase(formatting_.begin());
    formatting_.push_back({id, std::string(name), attributes});
}

void HtmlTree::clearFormattingToMarker()
{
    while (!formatting_.empty()) {
        const bool marker = formatting_.back().id == 0;
        formatting_.pop_back();
        if (marker)
            return;
    }
}

std::size_t HtmlTree::formattingIndexOf(std::uint32_t id) const
{
    for (std::size_t i = formatting_.size(); i-- > 0;)
        if (formatting_[i].id == id && id != 0)
            return i;
    return kNone;
}

} // namespace jx_lib
