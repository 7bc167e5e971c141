// The tree builder's rules for the elements open deeper than the stack of
// open elements keeps whole (html_tree.cpp holds the design and the stack
// itself).
//
// A page may nest without end, and the rules walk the stack: kept whole at
// any depth, nested elements would cost each tag a walk of all of them.
// So beyond kDeepest elements the stack keeps of each only what the
// tokenizer's state depends on, its namespace and whether it is an
// integration point, with its name for the end tag that closes it, a few
// bytes each. Their rules are the standard's as far as they decide that
// state: a start tag goes to the HTML or the foreign rules by the current
// node, and a breakout tag closes foreign content down to HTML or an
// integration point; an end tag closes the element of its name that the
// standard's walk reaches, in its scope or before a special element, and
// hands over to the full rules where that element stands in the stack kept
// whole. What a start tag implies or closes in HTML, and what the tags do
// to the list of active formatting elements and the table modes, is left
// out there. No walk looks at more than kDeepSteps of the deeper elements,
// so a tag costs no more than at a depth the stack keeps whole.
#include "platform/render/html_tree_internal.h"

namespace jx_lib {
namespace {

// Deeper elements a walk of the stack looks at, beyond which it finds none.
constexpr std::size_t kDeepSteps = 1024;

// Names other than those told apart that the deeper elements number; the
// names past them share the last number, and an end tag of one closes an
// element of any of them.
constexpr std::uint16_t kMostOtherNames = 65535;

bool isHeading(tag name) { return (tagFlags(name) & kHeading) != 0; }

bool isTableName(tag name)
{
    return isOneOf<tag::caption, tag::colgroup, tag::table, tag::tbody, tag::td, tag::tfoot, tag::th, tag::thead,
                   tag::tr>(name);
}

} // namespace

text_kind HtmlTree::deepStartTag(const tag_name& name, const start_tag_facts& facts)
{
    // The frameset's rules read nothing of the stack, and what they open
    // goes on the deeper elements.
    if (mode_ == mode::in_frameset || mode_ == mode::after_frameset)
        return htmlStartTag(name, facts);
    const space ns = deep_.back().ns();
    const point kind = deep_.back().kind();
    if (dispatchedToHtml(ns, kind, name.id))
        return deepHtmlStartTag(name, facts);
    if (breaksOut(name.id, facts)) {
        while (!deep_.empty() && holdsForeign(deep_.back().ns(), deep_.back().kind()))
            popDeep(deep_.size() - 1);
        if (deep_.empty())
            return startTagIsHtml(name.id) ? htmlStartTag(name, facts) : foreignStartTag(name, facts);
        return deepHtmlStartTag(name, facts);
    }
    if (!facts.selfClosing)
        pushDeep(name, ns, foreignKind(ns, name.id, facts));
    return text_kind::markup;
}

// A start tag by the HTML rules: the text it opens, else the element, if
// it has an end tag and the body's rules keep it. Whether it rules out a
// frameset is kept too: a frameset start tag's rule reads only that and
// the stack kept whole.
text_kind HtmlTree::deepHtmlStartTag(const tag_name& name, const start_tag_facts& facts)
{
    const tag id = name.id;
    if (isOneOf<tag::applet, tag::area, tag::body, tag::br, tag::button, tag::dd, tag::dt, tag::embed, tag::hr,
                tag::iframe, tag::image, tag::img, tag::keygen, tag::li, tag::listing, tag::marquee, tag::object,
                tag::pre, tag::select, tag::table, tag::template_, tag::textarea, tag::wbr, tag::xmp>(id) ||
        (id == tag::input && !facts.hiddenType))
        framesetOk_ = false;
    if (id == tag::title || id == tag::textarea)
        return text_kind::rcdata;
    if (isOneOf<tag::style, tag::xmp, tag::iframe, tag::noembed, tag::noframes, tag::noscript>(id))
        return text_kind::rawtext;
    if (id == tag::script)
        return text_kind::script_data;
    if (id == tag::plaintext)
        return text_kind::plaintext;
    if (id == tag::frameset)
        return bodyStartTag(name, facts);  // it opens the frameset in the body's place, or is dropped
    if (id == tag::base)
        placeBase();
    const bool inTable = mode_ >= mode::in_table && mode_ <= mode::in_cell;
    if (isOneOf<tag::html, tag::head, tag::body>(id) || ((tagFlags(id) & kTablePart) != 0 && !inTable))
        return text_kind::markup;  // the body's rules drop it
    if (id == tag::svg || id == tag::math) {
        if (!facts.selfClosing)
            pushDeep(name, id == tag::svg ? space::svg : space::mathml, point::none);
    } else if ((tagFlags(id) & kVoid) == 0) {
        pushDeep(name, space::html, point::none);
    }
    return text_kind::markup;
}

void HtmlTree::deepEndTag(const tag_name& name)
{
    if (deep_.back().ns() == space::html) {
        deepHtmlEndTag(name);
        return;
    }
    if (name.id == tag::br || name.id == tag::p) {
        while (!deep_.empty() && holdsForeign(deep_.back().ns(), deep_.back().kind()))
            popDeep(deep_.size() - 1);
        if (!deep_.empty())
            deepHtmlEndTag(name);
        else if (current() && current()->ns != space::html)
            foreignEndTag(name);
        else
            htmlEndTag(name);
        return;
    }
    // The foreign rule: the nearest element of the name closes, unless an
    // HTML element comes first, whose rules then read the tag.
    const std::uint16_t otherName = name.id == tag::other ? otherNameOf(name.text) : 0;
    std::size_t steps = 0;
    for (std::size_t at = open_.size() + deep_.size() - 1; at > 0; --at) {
        if (at >= open_.size() && ++steps > kDeepSteps)
            return;
        if (namedAt(at, name, otherName)) {
            popAt(at);
            return;
        }
        if (spaceAt(at - 1) == space::html) {
            deepHtmlEndTag(name);
            return;
        }
    }
}

// An end tag by the HTML rules: it closes the nearest HTML element of its
// name (for a heading, of any heading's) that its rule's walk reaches,
// which ends at the bounds of the scope the rule reads, or for an end tag
// of any other name at a special element.
void HtmlTree::deepHtmlEndTag(const tag_name& name)
{
    const tag id = name.id;
    if (mode_ == mode::in_frameset || mode_ == mode::after_frameset) {
        if (id == tag::frameset)
            popDeep(deep_.size() - 1);  // a frameset, as every element the frameset opens
        return;
    }
    if (isOneOf<tag::br, tag::body, tag::html>(id))
        return;  // a </br> reads as <br>, and the body's end changes only the mode
    if (id != tag::other && !isHeading(id) && deepCount(id) == 0 && openCount(id) == 0)
        return;  // no element of the name is open
    const bool inTable = mode_ >= mode::in_table && mode_ <= mode::in_cell && isTableName(id);
    const bool scoped = inTable || id == tag::p || id == tag::li || id == tag::dd || id == tag::dt ||
                        isHeading(id) || id == tag::form ||
                        isOneOf<tag::applet, tag::marquee, tag::object>(id) ||
                        (tagFlags(id) & kClosesInScope) != 0;
    const std::uint16_t otherName = id == tag::other ? otherNameOf(name.text) : 0;
    std::size_t steps = 0;
    for (std::size_t at = open_.size() + deep_.size(); at-- > open_.size();) {
        if (++steps > kDeepSteps)
            return;
        const deep_element& node = deep_[at - open_.size()];
        if (node.ns() == space::html && (namedAt(at, name, otherName) || (isHeading(id) && isHeading(node.name)))) {
            popDeep(at - open_.size());
            return;
        }
        if (id == tag::template_)
            continue;  // its end tag closes the nearest template, wherever it stands
        const std::uint32_t flags = node.ns() == space::html ? tagFlags(node.name) : 0;
        const bool integration = node.ns() != space::html && node.kind() != point::none;
        bool ends = false;
        if (inTable)
            ends = node.ns() == space::html && isOneOf<tag::html, tag::table, tag::template_>(node.name);
        else if (scoped)
            ends = (flags & kBoundsScope) != 0 || integration ||
                   (id == tag::li && node.ns() == space::html && (node.name == tag::ol || node.name == tag::ul)) ||
                   (id == tag::p && node.ns() == space::html && node.name == tag::button);
        else
            ends = (flags & kSpecial) != 0 || integration;
        if (ends)
            return;
    }
    // The walk reaches the stack kept whole: where the element it closes
    // stands there, every deeper element closes too, and the full rules
    // read the tag.
    if (closesInFullStack(name)) {
        popDeep(0);
        htmlEndTag(name);
    }
}

// Whether the walk of an end tag's rule, down the stack kept whole, reaches
// the element it closes.
bool HtmlTree::closesInFullStack(const tag_name& name) const
{
    const tag id = name.id;
    if (id == tag::template_)
        return templateOpen();
    if (mode_ >= mode::in_table && mode_ <= mode::in_cell && isTableName(id))
        return inScope(id, scope::table) != kNone;
    if (isHeading(id)) {
        for (const tag heading : {tag::h1, tag::h2, tag::h3, tag::h4, tag::h5, tag::h6})
            if (inScope(heading, scope::normal) != kNone)
                return true;
        return false;
    }
    if (id == tag::p)
        return inScope(id, scope::button) != kNone;
    if (id == tag::li)
        return inScope(id, scope::list_item) != kNone;
    if (id == tag::dd || id == tag::dt || id == tag::form || isOneOf<tag::applet, tag::marquee, tag::object>(id) ||
        (tagFlags(id) & kClosesInScope) != 0)
        return inScope(id, scope::normal) != kNone;
    for (std::size_t i = open_.size(); i-- > 0;) {
        if (open_[i].ns == space::html && named(open_[i], name))
            return true;
        if (isSpecial(open_[i]))
            return false;
    }
    return false;
}

void HtmlTree::pushDeep(const tag_name& name, space ns, point kind)
{
    deep_element node;
    node.name = name.id;
    node.place = static_cast<std::uint8_t>(static_cast<unsigned>(ns) | static_cast<unsigned>(kind) << 2);
    if (name.id == tag::other) {
        const auto found = otherNames_.find(name.text);
        if (found != otherNames_.end())
            node.otherName = found->second;
        else if (otherNames_.size() < kMostOtherNames)
            node.otherName =
                otherNames_.emplace(name.text, static_cast<std::uint16_t>(otherNames_.size() + 1)).first->second;
        else
            node.otherName = kMostOtherNames;
    }
    deep_.push_back(node);
    if (ns == space::html)
        ++deepHtml_[static_cast<std::size_t>(name.id)];
}

// Pops the deeper elements from the place in deep_ on.
void HtmlTree::popDeep(std::size_t size)
{
    for (std::size_t i = size; i < deep_.size(); ++i)
        if (deep_[i].ns() == space::html)
            --deepHtml_[static_cast<std::size_t>(deep_[i].name)];
    deep_.resize(size);
}

// The number of a name other than those told apart, 0 where no deeper
// element was of that name.
std::uint16_t HtmlTree::otherNameOf(std::string_view text) const
{
    const auto found = otherNames_.find(text);
    if (found != otherNames_.end())
        return found->second;
    return otherNames_.size() < kMostOtherNames ? 0 : kMostOtherNames;
}

// Whether the element at the place in the stack, counted from html, has
// the name; otherName the name's otherNameOf.
bool HtmlTree::namedAt(std::size_t at, const tag_name& name, std::uint16_t otherName) const
{
    if (at < open_.size())
        return named(open_[at], name);
    const deep_element& node = deep_[at - open_.size()];
    return node.name == name.id && (name.id != tag::other || (otherName != 0 && node.otherName == otherName));
}

// Pops the elements from the place in the stack, counted from html, on.
void HtmlTree::popAt(std::size_t at)
{
    if (at >= open_.size())
        popDeep(at - open_.size());
    else
        popTo(at);
}

} // namespace jx_lib
