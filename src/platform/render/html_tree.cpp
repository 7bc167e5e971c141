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

bool isOneOf(std::string_view name, std::initializer_list<std::string_view> names)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

// The elements whose start tag leaves foreign content ("font" too, with a
// color, face or size attribute).
bool isBreakout(std::string_view name)
{
    return isOneOf(name, {"b",     "big",  "blockquote", "body", "br",    "center", "code", "dd",     "div",
                          "dl",    "dt",   "em",         "embed", "h1",   "h2",     "h3",   "h4",     "h5",
                          "h6",    "head", "hr",         "i",    "img",   "li",     "listing", "menu", "meta",
                          "nobr",  "ol",   "p",          "pre",  "ruby",  "s",      "small", "span",  "strong",
                          "strike", "sub", "sup",        "table", "tt",   "u",      "ul",   "var"});
}

// HTML elements with no end tag: never on the stack.
bool isVoid(std::string_view name)
{
    return isOneOf(name, {"area", "base", "basefont", "bgsound", "br", "col", "embed", "frame", "hr", "image", "img",
                          "input", "keygen", "link", "meta", "param", "source", "track", "wbr"});
}

bool isHeading(std::string_view name) { return isOneOf(name, {"h1", "h2", "h3", "h4", "h5", "h6"}); }

bool isFormatting(std::string_view name)
{
    return isOneOf(name, {"a", "b", "big", "code", "em", "font", "i", "nobr", "s", "small", "strike", "strong", "tt",
                          "u"});
}

// The start tags whose element closes an open p first.
bool closesP(std::string_view name)
{
    return isOneOf(name, {"address", "article", "aside", "blockquote", "center", "details", "dialog", "dir", "div",
                          "dl", "fieldset", "figcaption", "figure", "footer", "header", "hgroup", "main", "menu",
                          "nav", "ol", "p", "search", "section", "summary", "ul"});
}

// The end tags that close their element while it is in scope, and nothing
// else.
bool closesInScope(std::string_view name)
{
    return isOneOf(name, {"address", "article", "aside", "blockquote", "button", "center", "details", "dialog",
                          "dir", "div", "dl", "fieldset", "figcaption", "figure", "footer", "header", "hgroup",
                          "listing", "main", "menu", "nav", "ol", "pre", "search", "section", "select", "summary",
                          "ul"});
}

bool isHeadElement(std::string_view name)
{
    return isOneOf(name, {"base", "basefont", "bgsound", "link", "meta", "noframes", "script", "style", "template",
                          "title"});
}

bool isTablePart(std::string_view name)
{
    return isOneOf(name, {"caption", "col", "colgroup", "tbody", "td", "tfoot", "th", "thead", "tr"});
}

// The HTML elements of the standard's special category.
bool isSpecialHtml(std::string_view name)
{
    return isOneOf(name, {"address", "applet",   "area",     "article",  "aside",    "base",     "basefont", "bgsound",
                          "blockquote", "body",  "br",       "button",   "caption",  "center",   "col",      "colgroup",
                          "dd",      "details",  "dir",      "div",      "dl",       "dt",       "embed",    "fieldset",
                          "figcaption", "figure", "footer",  "form",     "frame",    "frameset", "h1",       "h2",
                          "h3",      "h4",       "h5",       "h6",       "head",     "header",   "hgroup",   "hr",
                          "html",    "iframe",   "img",      "input",    "keygen",   "li",       "link",     "listing",
                          "main",    "marquee",  "menu",     "meta",     "nav",      "noembed",  "noframes", "noscript",
                          "object",  "ol",       "p",        "param",    "plaintext", "pre",     "script",   "search",
                          "section", "select",   "source",   "style",    "summary",  "table",    "tbody",    "td",
                          "template", "textarea", "tfoot",   "th",       "thead",    "title",    "tr",       "track",
                          "ul",      "wbr",      "xmp"});
}

} // namespace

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

// ---- HTML content, by insertion mode

text_kind HtmlTree::htmlStartTag(std::string_view name, const start_tag_facts& facts)
{
    text_kind kind = text_kind::markup;
    for (;;) {
        switch (mode_) {
        case mode::before_head:
            if (open_.empty())
                push("html");
            if (name == "html")
                return kind;
            push("head");
            mode_ = mode::in_head;
            if (name == "head")
                return kind;
            continue;
        case mode::in_head:
            if (headStartTag(name, kind))
                return kind;
            if (currentIs("head"))
                popTo(open_.size() - 1);
            mode_ = mode::after_head;
            continue;
        case mode::after_head:
            if (name == "html" || name == "head")
                return kind;
            if (name == "body" || name == "frameset") {
                push(name);
                framesetOk_ = false;
                mode_ = name == "body" ? mode::in_body : mode::in_frameset;
                return kind;
            }
            if (isHeadElement(name)) {
                (void)headStartTag(name, kind);
                return kind;
            }
            push("body");
            mode_ = mode::in_body;
            continue;
        case mode::in_body:
            return bodyStartTag(name, facts);
        case mode::in_table:
        case mode::in_caption:
        case mode::in_column_group:
        case mode::in_table_body:
        case mode::in_row:
        case mode::in_cell:
            if (tableStartTag(name, facts, kind))
                return kind;
            continue;
        case mode::in_template:
            if (isHeadElement(name)) {
                (void)headStartTag(name, kind);
                return kind;
            }
            {
                const mode next = isOneOf(name, {"caption", "colgroup", "tbody", "tfoot", "thead"}) ? mode::in_table
                                  : name == "col"                                               ? mode::in_column_group
                                  : name == "tr"                                                ? mode::in_table_body
                                  : name == "td" || name == "th"                                ? mode::in_row
                                                                                                : mode::in_body;
                if (!templateModes_.empty())
                    templateModes_.back() = next;
                mode_ = next;
            }
            continue;
        case mode::after_body:
            if (name == "html")
                return kind;
            mode_ = mode::in_body;
            continue;
        case mode::in_frameset:
            if (name == "frameset")
                push(name);
            else if (name == "noframes")
                kind = text_kind::rawtext;
            return kind;
        case mode::after_frameset:
            // Only noframes is read; every other start tag is dropped.
            return name == "noframes" ? text_kind::rawtext : kind;
        }
    }
}

// The "in head" rules for a start tag; false for one that ends the head.
bool HtmlTree::headStartTag(std::string_view name, text_kind& kind)
{
    if (name == "title")
        kind = text_kind::rcdata;
    else if (isOneOf(name, {"noscript", "noframes", "style"}))
        kind = text_kind::rawtext;
    else if (name == "script")
        kind = text_kind::script_data;
    else if (name == "template") {
        push(name);
        formatting_.push_back({});
        framesetOk_ = false;
        mode_ = mode::in_template;
        templateModes_.push_back(mode::in_template);
    } else if (!isOneOf(name, {"html", "head", "base", "basefont", "bgsound", "link", "meta"}))
        return false;
    return true;
}

text_kind HtmlTree::bodyStartTag(std::string_view name, const start_tag_facts& facts)
{
    text_kind kind = text_kind::markup;
    if (name == "html" || isTablePart(name) || name == "frame" || name == "head")
        return kind;
    if (isHeadElement(name)) {
        (void)headStartTag(name, kind);
        return kind;
    }
    if (name == "body") {
        if (open_.size() > 1 && open_[1].name == "body" && !templateOpen())
            framesetOk_ = false;
        return kind;
    }
    if (name == "frameset") {
        if (open_.size() > 1 && open_[1].name == "body" && framesetOk_) {
            popTo(1);
            push(name);
            mode_ = mode::in_frameset;
        }
        return kind;
    }
    if (closesP(name) || isHeading(name) || isOneOf(name, {"pre", "listing", "plaintext"})) {
        if (inScope("p", scope::button) != kNone)
            closeP();
        if (isHeading(name) && current() && current()->ns == space::html && isHeading(current()->name))
            popTo(open_.size() - 1);
        if (name == "pre" || name == "listing")
            framesetOk_ = false;
        if (name == "plaintext")
            return text_kind::plaintext;
        push(name);
        return kind;
    }
    if (name == "form") {
        const bool inTemplate = templateOpen();
        if (form_ != 0 && !inTemplate)
            return kind;
        if (inScope("p", scope::button) != kNone)
            closeP();
        const std::uint32_t id = push(name);
        if (!inTemplate)
            form_ = id;
        return kind;
    }
    if (name == "li" || name == "dd" || name == "dt") {
        framesetOk_ = false;
        for (std::size_t i = open_.size(); i-- > 0;) {
            const element& node = open_[i];
            const bool item = node.ns == space::html &&
                              (name == "li" ? node.name == "li" : node.name == "dd" || node.name == "dt");
            if (item) {
                popTo(i);
                break;
            }
            const bool special = node.ns == space::html ? isSpecialHtml(node.name) : node.kind != point::none;
            if (special && !(node.ns == space::html && isOneOf(node.name, {"address", "div", "p"})))
                break;
        }
        if (inScope("p", scope::button) != kNone)
            closeP();
        push(name);
        return kind;
    }
    if (name == "button") {
        const std::size_t open = inScope("button", scope::normal);
        if (open != kNone)
            popTo(open);
        reconstruct();
        push(name);
        framesetOk_ = false;
        return kind;
    }
    if (name == "a") {
        for (std::size_t i = formatting_.size(); i-- > 0 && formatting_[i].id != 0;) {
            if (formatting_[i].name == "a") {
                const std::uint32_t id = formatting_[i].id;
                adoptionAgency("a");
                const std::size_t entry = formattingIndexOf(id);
                if (entry != kNone)
                    formatting_.erase(formatting_.begin() + static_cast<std::ptrdiff_t>(entry));
                const std::size_t at = indexOf(id);
                if (at != kNone)
                    open_.erase(open_.begin() + static_cast<std::ptrdiff_t>(at));
                break;
            }
        }
        reconstruct();
        addFormatting(push(name, space::html, point::none, facts.attributes), name, facts.attributes);
        return kind;
    }
    if (name == "nobr") {
        reconstruct();
        if (inScope("nobr", scope::normal) != kNone) {
            adoptionAgency("nobr");
            reconstruct();
        }
        addFormatting(push(name, space::html, point::none, facts.attributes), name, facts.attributes);
        return kind;
    }
    if (isFormatting(name)) {
        reconstruct();
        addFormatting(push(name, space::html, point::none, facts.attributes), name, facts.attributes);
        return kind;
    }
    if (isOneOf(name, {"applet", "marquee", "object"})) {
        reconstruct();
        push(name);
        formatting_.push_back({});
        framesetOk_ = false;
        return kind;
    }
    if (name == "table") {
        if (!quirks_ && inScope("p", scope::button) != kNone)
            closeP();
        push(name);
        framesetOk_ = false;
        mode_ = mode::in_table;
        return kind;
    }
    if (isOneOf(name, {"area", "br", "embed", "img", "image", "keygen", "wbr", "input"})) {
        if (name == "input") {
            const std::size_t select = inScope("select", scope::normal);
            if (select != kNone)
                popTo(select);
        }
        reconstruct();
        if (name != "input" || !facts.hiddenType)
            framesetOk_ = false;
        return kind;
    }
    if (isOneOf(name, {"param", "source", "track"}))
        return kind;
    if (name == "hr") {
        if (inScope("p", scope::button) != kNone)
            closeP();
        if (inScope("select", scope::normal) != kNone)
            popImplied();
        framesetOk_ = false;
        return kind;
    }
    if (name == "textarea") {
        framesetOk_ = false;
        return text_kind::rcdata;
    }
    if (name == "xmp") {
        if (inScope("p", scope::button) != kNone)
            closeP();
        reconstruct();
        framesetOk_ = false;
        return text_kind::rawtext;
    }
    if (name == "iframe") {
        framesetOk_ = false;
        return text_kind::rawtext;
    }
    if (name == "noembed" || name == "noscript")
        return text_kind::rawtext;
    if (name == "select") {
        const std::size_t open = inScope("select", scope::normal);
        if (open != kNone) {
            popTo(open);
            return kind;
        }
        reconstruct();
        push(name);
        framesetOk_ = false;
        return kind;
    }
    if (name == "option" || name == "optgroup") {
        if (inScope("select", scope::normal) != kNone)
            popImplied(name == "option" ? "optgroup" : "");
        else if (currentIs("option"))
            popTo(open_.size() - 1);
        reconstruct();
        push(name);
        return kind;
    }
    if (name == "rb" || name == "rtc" || name == "rp" || name == "rt") {
        if (inScope("ruby", scope::normal) != kNone)
            popImplied(name == "rp" || name == "rt" ? "rtc" : "");
        push(name);
        return kind;
    }
    if (name == "math" || name == "svg") {
        reconstruct();
        if (!facts.selfClosing)
            push(name, name == "svg" ? space::svg : space::mathml);
        return kind;
    }
    reconstruct();
    push(name);
    return kind;
}

// The rules of the table modes for a start tag; false when the token is to
// be read again in the mode they switched to.
bool HtmlTree::tableStartTag(std::string_view name, const start_tag_facts& facts, text_kind& kind)
{
    const bool cellStart = isOneOf(name, {"caption", "col", "colgroup", "tbody", "td", "tfoot", "th", "thead", "tr"});
    switch (mode_) {
    case mode::in_caption:
        if (cellStart) {
            const std::size_t caption = inScope("caption", scope::table);
            if (caption == kNone)
                return true;
            popTo(caption);
            clearFormattingToMarker();
            mode_ = mode::in_table;
            return false;
        }
        kind = bodyStartTag(name, facts);
        return true;
    case mode::in_column_group:
        if (name == "html" || name == "col")
            return true;
        if (name == "template") {
            (void)headStartTag(name, kind);
            return true;
        }
        if (!currentIs("colgroup"))
            return true;
        popTo(open_.size() - 1);
        mode_ = mode::in_table;
        return false;
    case mode::in_table_body:
        if (name == "tr" || name == "td" || name == "th") {
            clearToContext({"tbody", "tfoot", "thead", "template", "html"});
            push("tr");
            mode_ = mode::in_row;
            return name == "tr";
        }
        if (isOneOf(name, {"caption", "col", "colgroup", "tbody", "tfoot", "thead"})) {
            if (inScope("tbody", scope::table) == kNone && inScope("thead", scope::table) == kNone &&
                inScope("tfoot", scope::table) == kNone)
                return true;
            clearToContext({"tbody", "tfoot", "thead", "template", "html"});
            popTo(open_.size() - 1);
            mode_ = mode::in_table;
            return false;
        }
        break;
    case mode::in_row:
        if (name == "td" || name == "th") {
            clearToContext({"tr", "template", "html"});
            push(name);
            mode_ = mode::in_cell;
            formatting_.push_back({});
            return true;
        }
        if (isOneOf(name, {"caption", "col", "colgroup", "tbody", "tfoot", "thead", "tr"})) {
            if (inScope("tr", scope::table) == kNone)
                return true;
            clearToContext({"tr", "template", "html"});
            popTo(open_.size() - 1);
            mode_ = mode::in_table_body;
            return false;
        }
        break;
    case mode::in_cell:
        if (cellStart) {
            if (inScope("td", scope::table) == kNone && inScope("th", scope::table) == kNone)
                return true;
            closeCell();
            return false;
        }
        kind = bodyStartTag(name, facts);
        return true;
    default:
        break;
    }
    // "In table".
    if (name == "caption" || name == "colgroup" || name == "tbody" || name == "tfoot" || name == "thead") {
        clearToContext({"table", "template", "html"});
        if (name == "caption")
            formatting_.push_back({});
        push(name);
        mode_ = name == "caption"    ? mode::in_caption
                : name == "colgroup" ? mode::in_column_group
                                     : mode::in_table_body;
        return true;
    }
    if (name == "col" || name == "td" || name == "th" || name == "tr") {
        clearToContext({"table", "template", "html"});
        push(name == "col" ? "colgroup" : "tbody");
        mode_ = name == "col" ? mode::in_column_group : mode::in_table_body;
        return false;
    }
    if (name == "table") {
        const std::size_t table = inScope("table", scope::table);
        if (table == kNone)
            return true;
        popTo(table);
        resetMode();
        return false;
    }
    if (name == "style" || name == "script" || name == "template") {
        (void)headStartTag(name, kind);
        return true;
    }
    if (name == "input" && facts.hiddenType)
        return true;
    if (name == "form") {
        if (!templateOpen() && form_ == 0)
            form_ = ++lastId_;
        return true;
    }
    kind = bodyStartTag(name, facts);
    return true;
}

void HtmlTree::htmlEndTag(std::string_view name)
{
    for (;;) {
        switch (mode_) {
        case mode::before_head:
            if (!isOneOf(name, {"head", "body", "html", "br"}))
                return;
            if (open_.empty())
                push("html");
            push("head");
            mode_ = mode::in_head;
            continue;
        case mode::in_head:
            if (name == "template") {
                templateEndTag();
                return;
            }
            if (!isOneOf(name, {"head", "body", "html", "br"}))
                return;
            if (currentIs("head"))
                popTo(open_.size() - 1);
            mode_ = mode::after_head;
            if (name == "head")
                return;
            continue;
        case mode::after_head:
            if (name == "template") {
                templateEndTag();
                return;
            }
            if (!isOneOf(name, {"body", "html", "br"}))
                return;
            push("body");
            mode_ = mode::in_body;
            continue;
        case mode::in_body:
            bodyEndTag(name);
            return;
        case mode::in_table:
        case mode::in_caption:
        case mode::in_column_group:
        case mode::in_table_body:
        case mode::in_row:
        case mode::in_cell:
            if (tableEndTag(name))
                return;
            continue;
        case mode::in_template:
            if (name == "template")
                templateEndTag();
            return;
        case mode::after_body:
            if (name == "html")
                return;
            mode_ = mode::in_body;
            continue;
        case mode::in_frameset:
            if (name == "frameset" && open_.size() > 1) {
                popTo(open_.size() - 1);
                if (!currentIs("frameset"))
                    mode_ = mode::after_frameset;
            }
            return;
        case mode::after_frameset:
            return;
        }
    }
}

void HtmlTree::bodyEndTag(std::string_view name)
{
    if (name == "template") {
        templateEndTag();
    } else if (name == "body" || name == "html") {
        if (inScope("body", scope::normal) != kNone)
            mode_ = mode::after_body;
    } else if (closesInScope(name) || isOneOf(name, {"applet", "marquee", "object"})) {
        const std::size_t open = inScope(name, scope::normal);
        if (open == kNone)
            return;
        popTo(open);
        if (isOneOf(name, {"applet", "marquee", "object"}))
            clearFormattingToMarker();
    } else if (name == "form") {
        if (templateOpen()) {
            const std::size_t open = inScope("form", scope::normal);
            if (open != kNone)
                popTo(open);
            return;
        }
        const std::uint32_t form = form_;
        form_ = 0;
        for (std::size_t i = open_.size(); form != 0 && i-- > 0;) {
            if (open_[i].id == form) {
                open_.erase(open_.begin() + static_cast<std::ptrdiff_t>(i));
                return;
            }
            const element& node = open_[i];
            if (node.ns == space::html ? isOneOf(node.name, {"applet", "caption", "html", "table", "td", "th",
                                                             "marquee", "object", "template"})
                                       : node.kind != point::none)
                return;
        }
    } else if (name == "p") {
        if (inScope("p", scope::button) == kNone)
            push("p");
        closeP();
    } else if (name == "li" || name == "dd" || name == "dt") {
        const std::size_t open = inScope(name, name == "li" ? scope::list_item : scope::normal);
        if (open != kNone)
            popTo(open);
    } else if (isHeading(name)) {
        std::size_t open = kNone;
        for (const std::string_view heading : {"h1", "h2", "h3", "h4", "h5", "h6"}) {
            const std::size_t at = inScope(heading, scope::normal);
            if (at != kNone && (open == kNone || at > open))
                open = at;
        }
        if (open != kNone)
            popTo(open);
    } else if (isFormatting(name)) {
        adoptionAgency(name);
    } else if (name == "br") {
        (void)bodyStartTag("br", {});
    } else {
        anyOtherEndTag(name);
    }
}

// The rules of the table modes for an end tag; false when the token is to
// be read again in the mode they switched to.
bool HtmlTree::tableEndTag(std::string_view name)
{
    switch (mode_) {
    case mode::in_caption:
        if (name == "caption" || name == "table") {
            const std::size_t caption = inScope("caption", scope::table);
            if (caption == kNone)
                return true;
            popTo(caption);
            clearFormattingToMarker();
            mode_ = mode::in_table;
            return name == "caption";
        }
        if (isOneOf(name, {"body", "col", "colgroup", "html", "tbody", "td", "tfoot", "th", "thead", "tr"}))
            return true;
        bodyEndTag(name);
        return true;
    case mode::in_column_group:
        if (name == "colgroup") {
            if (currentIs("colgroup")) {
                popTo(open_.size() - 1);
                mode_ = mode::in_table;
            }
            return true;
        }
        if (name == "col")
            return true;
        if (name == "template") {
            templateEndTag();
            return true;
        }
        if (!currentIs("colgroup"))
            return true;
        popTo(open_.size() - 1);
        mode_ = mode::in_table;
        return false;
    case mode::in_table_body:
        if (name == "tbody" || name == "tfoot" || name == "thead") {
            if (inScope(name, scope::table) == kNone)
                return true;
            clearToContext({"tbody", "tfoot", "thead", "template", "html"});
            popTo(open_.size() - 1);
            mode_ = mode::in_table;
            return true;
        }
        if (name == "table") {
            if (inScope("tbody", scope::table) == kNone && inScope("thead", scope::table) == kNone &&
                inScope("tfoot", scope::table) == kNone)
                return true;
            clearToContext({"tbody", "tfoot", "thead", "template", "html"});
            popTo(open_.size() - 1);
            mode_ = mode::in_table;
            return false;
        }
        if (isOneOf(name, {"body", "caption", "col", "colgroup", "html", "td", "th", "tr"}))
            return true;
        break;
    case mode::in_row:
        if (name == "tr" || name == "table" || name == "tbody" || name == "tfoot" || name == "thead") {
            if (name != "tr" && name != "table" && inScope(name, scope::table) == kNone)
                return true;
            if (inScope("tr", scope::table) == kNone)
                return true;
            clearToContext({"tr", "template", "html"});
            popTo(open_.size() - 1);
            mode_ = mode::in_table_body;
            return name == "tr";
        }
        if (isOneOf(name, {"body", "caption", "col", "colgroup", "html", "td", "th"}))
            return true;
        break;
    case mode::in_cell:
        if (name == "td" || name == "th") {
            const std::size_t cell = inScope(name, scope::table);
            if (cell == kNone)
                return true;
            popTo(cell);
            clearFormattingToMarker();
            mode_ = mode::in_row;
            return true;
        }
        if (isOneOf(name, {"body", "caption", "col", "colgroup", "html"}))
            return true;
        if (isOneOf(name, {"table", "tbody", "tfoot", "thead", "tr"})) {
            if (inScope(name, scope::table) == kNone)
                return true;
            closeCell();
            return false;
        }
        bodyEndTag(name);
        return true;
    default:
        break;
    }
    // "In table".
    if (name == "table") {
        const std::size_t table = inScope("table", scope::table);
        if (table != kNone) {
            popTo(table);
            resetMode();
        }
        return true;
    }
    if (isOneOf(name, {"body", "caption", "col", "colgroup", "html", "tbody", "td", "tfoot", "th", "thead", "tr"}))
        return true;
    if (name == "template") {
        templateEndTag();
        return true;
    }
    bodyEndTag(name);
    return true;
}

void HtmlTree::templateEndTag()
{
    std::size_t open = kNone;
    for (std::size_t i = open_.size(); i-- > 0;)
        if (open_[i].ns == space::html && open_[i].name == "template") {
            open = i;
            break;
        }
    if (open == kNone)
        return;
    popTo(open);
    clearFormattingToMarker();
    if (!templateModes_.empty())
        templateModes_.pop_back();
    resetMode();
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
        if (node.ns == space::html ? isSpecialHtml(node.name) : node.kind != point::none)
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
            if (node.ns == space::html ? isOneOf(node.name, {"applet", "caption", "html", "table", "td", "th",
                                                             "marquee", "object", "template"})
                                       : node.kind != point::none)
                break;
        }
        if (!reachable)
            return;
        std::size_t furthest = kNone;
        for (std::size_t i = at + 1; i < open_.size(); ++i) {
            const element& node = open_[i];
            if (node.ns == space::html ? isSpecialHtml(node.name) : node.kind != point::none) {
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

std::uint32_t HtmlTree::push(std::string_view name, space ns, point kind, std::uint64_t attributes)
{
    const std::uint32_t id = ++lastId_;
    if (open_.size() >= kDeepest)
        ++beyond_;
    else
        open_.push_back({std::string(name), ns, kind, id, attributes});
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
            if (isOneOf(node.name, {"applet", "caption", "html", "table", "td", "th", "marquee", "object", "template"}))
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
    while (currentIsOneOf({"dd", "dt", "li", "optgroup", "option", "p", "rb", "rp", "rt", "rtc"}) &&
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
