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
// where a node is inserted) never changes a stack, and is left out, but for
// where a base element goes, whose first in the document's order gives every
// link its base URL (placeBase). Text between tags matters only as blanks,
// NULs and other letters.
//
// A select is read as the browser now reads it, in the body's rules: a
// select, input or hr inside one closes it or what it holds, and so does a
// select's end tag. A DOCTYPE that names html sets no quirks (the legacy
// public identifiers are not told apart); without one, a table does not
// close a p, as the standard's quirks mode says.
//
// Cost. The rules run for every tag of a page, so they never compare
// letters: a name is read once per tag as a tag (html_tags), each element
// on the stack keeps its tag and flags, and the stack counts its HTML
// elements of each tag, so asking whether a p, select or template is in
// scope costs nothing where none is open. Only a name the rules do not
// tell apart keeps its letters, for an end tag of the same name. The stack
// keeps kDeepest elements whole; deeper ones keep a few bytes each, and
// html_tree_deep.cpp holds their rules.
#include "platform/render/html_tree_internal.h"

#include <algorithm>

namespace jx_lib {
namespace {

// Elements the stack keeps whole, beyond which deeper ones keep a few
// bytes each.
constexpr std::size_t kDeepest = 1024;

// Active formatting elements kept, beyond which the oldest are dropped.
constexpr std::size_t kMostFormatting = 1024;

} // namespace

// ---- The dispatcher

text_kind HtmlTree::startTag(tag id, std::string_view text, const start_tag_facts& facts)
{
    const tag_name name{id, text};
    begin();
    if (id == tag::base) {
        baseHref_ = facts.href;
        baseTaken_ = false;
    }
    if (!deep_.empty())
        return deepStartTag(name, facts);
    return startTagIsHtml(name.id) ? htmlStartTag(name, facts) : foreignStartTag(name, facts);
}

void HtmlTree::endTag(tag id, std::string_view text)
{
    const tag_name name{id, text};
    begin();
    if (!deep_.empty())
        deepEndTag(name);
    else if (current() && current()->ns != space::html)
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
    if (!deep_.empty()) {
        if (facts.letters)
            framesetOk_ = false;
        return;
    }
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
                push(tag::html);
            if (mode_ == mode::before_head)
                push(tag::head);
            if (mode_ != mode::after_head && currentIs(tag::head))
                popTo(open_.size() - 1);
            push(tag::body);
            mode_ = mode::in_body;
            continue;
        case mode::in_table:
        case mode::in_table_body:
        case mode::in_row:
            if (currentIsOneOf<tag::table, tag::tbody, tag::template_, tag::tfoot, tag::thead, tag::tr>()) {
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
            if (!currentIs(tag::colgroup))
                return;
            popCurrent(mode::in_table);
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

bool HtmlTree::foreignContent() const
{
    if (!deep_.empty())
        return deep_.back().ns() != space::html;
    return current() && current()->ns != space::html;
}

// Whether the dispatcher hands a start tag to the HTML rules, the current
// node of the namespace and kind.
bool HtmlTree::dispatchedToHtml(space ns, point kind, tag name)
{
    if (ns == space::html)
        return true;
    switch (kind) {
    case point::html_integration:
        return true;
    case point::mathml_text:
        return name != tag::mglyph && name != tag::malignmark;
    case point::annotation:
        return name == tag::svg;
    case point::none:
        return false;
    }
    return false;
}

bool HtmlTree::startTagIsHtml(tag name) const
{
    const element* top = current();
    return !top || dispatchedToHtml(top->ns, top->kind, name);
}

// Whether a start tag in foreign content leaves it.
bool HtmlTree::breaksOut(tag name, const start_tag_facts& facts)
{
    return (tagFlags(name) & kBreakout) != 0 || (name == tag::font && facts.fontAttribute);
}

// Whether an element of the namespace and kind holds foreign content: a
// breakout tag, or a </br> or </p>, closes it.
bool HtmlTree::holdsForeign(space ns, point kind)
{
    return ns != space::html && kind != point::html_integration && kind != point::mathml_text;
}

// What a foreign element of the name is for the dispatcher, its parent of
// the namespace.
HtmlTree::point HtmlTree::foreignKind(space ns, tag name, const start_tag_facts& facts)
{
    if (ns == space::svg && isOneOf<tag::foreignobject, tag::desc, tag::title>(name))
        return point::html_integration;
    if (ns == space::mathml && isOneOf<tag::mi, tag::mo, tag::mn, tag::ms, tag::mtext>(name))
        return point::mathml_text;
    if (ns == space::mathml && name == tag::annotation_xml)
        return facts.htmlEncoding ? point::html_integration : point::annotation;
    return point::none;
}

// ---- Foreign content

text_kind HtmlTree::foreignStartTag(const tag_name& name, const start_tag_facts& facts)
{
    if (breaksOut(name.id, facts)) {
        while (current() && holdsForeign(current()->ns, current()->kind))
            popTo(open_.size() - 1);
        return htmlStartTag(name, facts);
    }
    if (facts.selfClosing)
        return text_kind::markup;
    const space ns = current()->ns;
    push(name, ns, foreignKind(ns, name.id, facts));
    return text_kind::markup;
}

void HtmlTree::foreignEndTag(const tag_name& name)
{
    if (name.id == tag::br || name.id == tag::p) {
        while (current() && holdsForeign(current()->ns, current()->kind))
            popTo(open_.size() - 1);
        htmlEndTag(name);
        return;
    }
    // Names are kept in lower case, as the rule compares them.
    for (std::size_t i = open_.size() - 1; i > 0; --i) {
        if (named(open_[i], name)) {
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
void HtmlTree::anyOtherEndTag(const tag_name& name)
{
    for (std::size_t i = open_.size(); i-- > 0;) {
        const element& node = open_[i];
        if (node.ns == space::html && named(node, name)) {
            popTo(i);
            return;
        }
        if (isSpecial(node))
            return;
    }
}

// The adoption agency algorithm, for what it does to the stack and the list.
void HtmlTree::adoptionAgency(tag name)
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
            anyOtherEndTag({name, {}});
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
                eraseAt(node);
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
        eraseAt(fe);
        const std::size_t block = indexOf(furthestId);
        insertAt(block + 1, std::move(copy));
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

// Whether the element has the name, in whichever namespace.
bool HtmlTree::named(const element& node, const tag_name& name)
{
    return node.name == name.id && (name.id != tag::other || node.otherName == name.text);
}

std::uint32_t HtmlTree::push(const tag_name& name, space ns, point kind)
{
    const std::uint32_t id = ++lastId_;
    if (open_.size() >= kDeepest || !deep_.empty()) {
        pushDeep(name, ns, kind);
        return id;
    }
    element& node = open_.emplace_back();
    node.name = name.id;
    node.ns = ns;
    node.kind = kind;
    node.flags = ns == space::html ? tagFlags(name.id) : kind != point::none ? kSpecial | kBoundsScope : 0u;
    node.id = id;
    if (name.id == tag::other)
        node.otherName = name.text;
    if (ns == space::html)
        ++openHtml_[static_cast<std::size_t>(name.id)];
    return id;
}

void HtmlTree::popTo(std::size_t size)
{
    if (size >= open_.size())
        return;
    if (!deep_.empty())
        popDeep(0);
    for (std::size_t i = size; i < open_.size(); ++i)
        if (open_[i].ns == space::html)
            --openHtml_[static_cast<std::size_t>(open_[i].name)];
    open_.resize(size);
}

// Takes an element out of the stack, wherever it stands.
void HtmlTree::eraseAt(std::size_t at)
{
    if (open_[at].ns == space::html)
        --openHtml_[static_cast<std::size_t>(open_[at].name)];
    open_.erase(open_.begin() + static_cast<std::ptrdiff_t>(at));
}

void HtmlTree::insertAt(std::size_t at, element node)
{
    if (node.ns == space::html)
        ++openHtml_[static_cast<std::size_t>(node.name)];
    open_.insert(open_.begin() + static_cast<std::ptrdiff_t>(at), std::move(node));
}

bool HtmlTree::currentIs(tag name) const
{
    return current() && current()->ns == space::html && current()->name == name;
}

// Where the nearest HTML element of the name (one the rules tell apart)
// stands in the stack, if it is in the scope; kNone if not.
std::size_t HtmlTree::inScope(tag name, scope within) const
{
    if (openCount(name) == 0)
        return kNone;
    for (std::size_t i = open_.size(); i-- > 0;) {
        const element& node = open_[i];
        if (node.ns == space::html) {
            if (node.name == name)
                return i;
            if (within == scope::table) {
                if (isOneOf<tag::html, tag::table, tag::template_>(node.name))
                    return kNone;
                continue;
            }
            if (boundsScope(node))
                return kNone;
            if (within == scope::list_item && (node.name == tag::ol || node.name == tag::ul))
                return kNone;
            if (within == scope::button && node.name == tag::button)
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

void HtmlTree::closeP() { closeInScope(tag::p); }

void HtmlTree::closeInScope(tag name)
{
    if (openCount(name) == 0)
        return;
    for (std::size_t i = open_.size(); i-- > 0;)
        if (open_[i].ns == space::html && open_[i].name == name) {
            popTo(i);
            return;
        }
}

// Generates implied end tags, but for elements of the name except.
void HtmlTree::popImplied(tag except)
{
    while (current() && current()->ns == space::html && (current()->flags & kImplied) != 0 &&
           current()->name != except)
        popTo(open_.size() - 1);
}

void HtmlTree::closeCell()
{
    for (std::size_t i = open_.size(); i-- > 0;)
        if (open_[i].ns == space::html && (open_[i].name == tag::td || open_[i].name == tag::th)) {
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
        if ((node.name == tag::td || node.name == tag::th) && !last)
            mode_ = mode::in_cell;
        else if (node.name == tag::tr)
            mode_ = mode::in_row;
        else if (isOneOf<tag::tbody, tag::thead, tag::tfoot>(node.name))
            mode_ = mode::in_table_body;
        else if (node.name == tag::caption)
            mode_ = mode::in_caption;
        else if (node.name == tag::colgroup)
            mode_ = mode::in_column_group;
        else if (node.name == tag::table)
            mode_ = mode::in_table;
        else if (node.name == tag::template_)
            mode_ = templateModes_.empty() ? mode::in_template : templateModes_.back();
        else if (node.name == tag::head && !last)
            mode_ = mode::in_head;
        else if (node.name == tag::body)
            mode_ = mode::in_body;
        else if (node.name == tag::frameset)
            mode_ = mode::in_frameset;
        else if (node.name == tag::html)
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
        formatting_[i].id = push(formatting_[i].name);
}

// Adds an element to the list; of three of the same name and attributes
// since the last marker, the earliest goes first.
void HtmlTree::addFormatting(std::uint32_t id, tag name, std::uint64_t attributes)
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
    formatting_.push_back({id, name, attributes});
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
