// The insertion modes of the WHATWG HTML standard's tree construction, for
// what their rules do to the stack of open elements, the list of active
// formatting elements and the frameset-ok flag (html_tree.cpp holds the
// design, the dispatcher, foreign content and the stack itself): the
// document's head and body, the table modes, templates and the frameset.
#include "platform/render/html_tree_internal.h"

namespace jx_lib {
namespace {

bool isHeading(std::string_view name) { return (elementFlags(name) & kHeading) != 0; }

bool isFormatting(std::string_view name) { return (elementFlags(name) & kFormatting) != 0; }

bool closesP(std::string_view name) { return (elementFlags(name) & kClosesP) != 0; }

bool closesInScope(std::string_view name) { return (elementFlags(name) & kClosesInScope) != 0; }

bool isHeadElement(std::string_view name) { return (elementFlags(name) & kHeadElement) != 0; }

bool isTablePart(std::string_view name) { return (elementFlags(name) & kTablePart) != 0; }

} // namespace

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
            if (isSpecial(node) && !(node.ns == space::html && isOneOf(node.name, {"address", "div", "p"})))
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
            if (boundsScope(node))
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

} // namespace jx_lib
