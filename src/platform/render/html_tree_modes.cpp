// The insertion modes of the WHATWG HTML standard's tree construction, for
// what their rules do to the stack of open elements, the list of active
// formatting elements and the frameset-ok flag (html_tree.cpp holds the
// design, the dispatcher, foreign content and the stack itself): the
// document's head and body, the table modes, templates and the frameset.
#include "platform/render/html_tree_internal.h"

namespace jx_lib {
namespace {

// Each predicate tests one bit of the flags tagFlags gives a tag, so one tag may fall into several
// of these groups at once.
bool isHeading(tag name) { return (tagFlags(name) & kHeading) != 0; }

bool isFormatting(tag name) { return (tagFlags(name) & kFormatting) != 0; }

bool closesP(tag name) { return (tagFlags(name) & kClosesP) != 0; }

bool closesInScope(tag name) { return (tagFlags(name) & kClosesInScope) != 0; }

bool isHeadElement(tag name) { return (tagFlags(name) & kHeadElement) != 0; }

bool isTablePart(tag name) { return (tagFlags(name) & kTablePart) != 0; }

} // namespace

// Runs a start tag through the current insertion mode. A rule that switches mode and wants the
// token read again uses continue, so the loop reprocesses it in the new mode. The returned
// text_kind says how the text after the tag is to be read, and stays markup unless a rule picks
// another.
text_kind HtmlTree::htmlStartTag(const tag_name& name, const start_tag_facts& facts)
{
    text_kind kind = text_kind::markup;
    for (;;) {
        switch (mode_) {
        case mode::before_head:
            // With nothing open yet, an html element is created implicitly before the head.
            if (open_.empty())
                push(tag::html);
            // An html start tag is consumed here without implying a head, and the mode stays
            // before_head.
            if (name.id == tag::html)
                return kind;
            // Any other tag implies a head. A head tag is consumed by that push; anything else is
            // read again in in_head.
            push(tag::head);
            mode_ = mode::in_head;
            if (name.id == tag::head)
                return kind;
            continue;
        case mode::in_head:
            // headStartTag consumes the tags that belong in the head. Anything else ends the head,
            // and the tag is read again after_head. The head is popped only when it is the current
            // node.
            if (headStartTag(name.id, kind))
                return kind;
            if (currentIs(tag::head))
                popCurrent(mode::after_head);
            continue;
        case mode::after_head:
            // A second html or head start tag after the head is dropped.
            if (name.id == tag::html || name.id == tag::head)
                return kind;
            if (name.id == tag::body || name.id == tag::frameset) {
                push(name);
                // An explicit body or frameset clears frameset-ok. Because of this, a later
                // frameset tag met in body can no longer replace the body.
                framesetOk_ = false;
                mode_ = name.id == tag::body ? mode::in_body : mode::in_frameset;
                return kind;
            }
            // The head is not reopened. Only the in-head effects are kept: the text kind, a
            // template, or a base.
            if (isHeadElement(name.id)) {
                (void)headStartTag(name.id, kind);
                return kind;
            }
            // Any other tag implies a body, leaving frameset-ok as it was, and is read again in
            // in_body.
            push(tag::body);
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
            // tableStartTag returns false when it switched mode and wants the tag read again.
            if (tableStartTag(name, facts, kind))
                return kind;
            // The part of a table they opened may stand deeper than the
            // stack keeps whole.
            if (!deep_.empty())
                return deepHtmlStartTag(name, facts);
            continue;
        case mode::in_template:
            // Head elements inside a template keep the in-head rules and leave the template mode
            // unchanged.
            if (isHeadElement(name.id)) {
                (void)headStartTag(name.id, kind);
                return kind;
            }
            {
                const tag t = name.id;
                // The first other tag fixes what the template holds. For example, a tr switches to
                // in_table_body, and td or th switch to in_row. The new mode replaces the top of
                // templateModes_, and the tag is read again in it.
                const mode next = isOneOf<tag::caption, tag::colgroup, tag::tbody, tag::tfoot, tag::thead>(t)
                                      ? mode::in_table
                                  : t == tag::col                 ? mode::in_column_group
                                  : t == tag::tr                  ? mode::in_table_body
                                  : t == tag::td || t == tag::th ? mode::in_row
                                                                  : mode::in_body;
                if (!templateModes_.empty())
                    templateModes_.back() = next;
                mode_ = next;
            }
            continue;
        // Any start tag but html after the body reopens in_body and is read there again.
        case mode::after_body:
            if (name.id == tag::html)
                return kind;
            mode_ = mode::in_body;
            continue;
        case mode::in_frameset:
            // Framesets nest by pushing. A frame is not pushed, and any other tag is dropped.
            // noframes only makes the following text raw text.
            if (name.id == tag::frameset)
                push(name);
            else if (name.id == tag::noframes)
                kind = text_kind::rawtext;
            return kind;
        case mode::after_frameset:
            // Only noframes is read; every other start tag is dropped.
            return name.id == tag::noframes ? text_kind::rawtext : kind;
        }
    }
}

// The "in head" rules for a start tag; false for one that ends the head.
bool HtmlTree::headStartTag(tag name, text_kind& kind)
{
    // title, the raw-text elements and script are not pushed; they set only how their content is
    // read.
    if (name == tag::title)
        kind = text_kind::rcdata;
    else if (isOneOf<tag::noscript, tag::noframes, tag::style>(name))
        kind = text_kind::rawtext;
    else if (name == tag::script)
        kind = text_kind::script_data;
    else if (name == tag::template_) {
        // The empty entry in formatting_ is a marker with id 0. The scan for an open a in
        // bodyStartTag stops at such an entry, so it cannot see formatting elements opened outside
        // the template. templateEndTag later clears back to this marker.
        push(name);
        formatting_.push_back({});
        framesetOk_ = false;
        mode_ = mode::in_template;
        // Each template pushes one entry on templateModes_. templateEndTag pops it, and the
        // in_template case rewrites it in place.
        templateModes_.push_back(mode::in_template);
    } else if (name == tag::base) {
        // base is consumed like the other head elements; placeBase only records where the first
        // one counts.
        placeBase();
    } else if (!isOneOf<tag::html, tag::head, tag::basefont, tag::bgsound, tag::link, tag::meta>(name))
        return false;
    return true;
}

// A base element the rules insert, which counts only with an href. While a
// template is open it goes into the template's contents, outside the
// document. Read in a table's modes, it goes before the table (foster
// parented, or into an element foster parented so), after whatever went
// there before it but before everything inserted into the table since the
// table opened: so it comes first where the first so far went in after the
// table opened and not before the table itself.
void HtmlTree::placeBase()
{
    // Nothing is recorded without an href, after the position has already been marked unknown, or
    // while a template is open, whether on open_ or in deep_.
    if (!baseHref_ || baseUnknown_ || templateOpen() || deepCount(tag::template_) > 0)
        return;
    // In these three modes the rules foster-parent the base out of the table.
    const bool fostered = mode_ == mode::in_table || mode_ == mode::in_table_body || mode_ == mode::in_row;
    // When deep_ is in use and the table or the fostering lies there, open_ cannot say where the
    // base goes, so the result is marked unknown for good.
    if (!deep_.empty() && (fostered || deepCount(tag::table) > 0)) {
        baseUnknown_ = true;
        return;
    }
    // table is the id of the innermost html table on open_, or 0 when the base is not fostered.
    std::uint32_t table = 0;
    if (fostered)
        for (std::size_t i = open_.size(); i-- > 0;)
            if (open_[i].ns == space::html && open_[i].name == tag::table) {
                table = open_[i].id;
                break;
            }
    // An earlier base keeps its place unless this one is fostered before a table that opened no
    // later than that base was recorded, and not before the same table. Example: an earlier base
    // recorded at lastId_ 7 outside a table has baseBefore_ 0. A base fostered before table 5 then
    // wins, since 5 is not above 7 and differs from 0.
    if (baseFound_ && (table == 0 || table > baseAfter_ || table == baseBefore_))
        return;
    baseFound_ = true;
    baseTaken_ = true;
    // baseAfter_ is the last id handed out when this base was read; later tables compare against
    // it.
    baseAfter_ = lastId_;
    baseBefore_ = table;
}

text_kind HtmlTree::bodyStartTag(const tag_name& name, const start_tag_facts& facts)
{
    text_kind kind = text_kind::markup;
    // Table parts, frame, head and html start tags are dropped in body.
    if (name.id == tag::html || isTablePart(name.id) || name.id == tag::frame || name.id == tag::head)
        return kind;
    if (isHeadElement(name.id)) {
        (void)headStartTag(name.id, kind);
        return kind;
    }
    if (name.id == tag::body) {
        // The second stack entry being body means the body is the element right under html. A body
        // start tag there only clears frameset-ok, and none is pushed.
        if (open_.size() > 1 && open_[1].name == tag::body && !templateOpen())
            framesetOk_ = false;
        return kind;
    }
    if (name.id == tag::frameset) {
        // While frameset-ok still holds, a frameset replaces the body. popTo(1) cuts the stack
        // back to html alone, then the frameset is pushed.
        if (open_.size() > 1 && open_[1].name == tag::body && framesetOk_) {
            popTo(1);
            push(name);
            mode_ = mode::in_frameset;
        }
        return kind;
    }
    // Block elements and headings close an open p in button scope first.
    if (closesP(name.id) || isHeading(name.id) || isOneOf<tag::pre, tag::listing, tag::plaintext>(name.id)) {
        if (inScope(tag::p, scope::button) != kNone)
            closeP();
        // A heading directly inside another heading closes it, so h1 then h2 become siblings.
        if (isHeading(name.id) && current() && current()->ns == space::html && isHeading(current()->name))
            popTo(open_.size() - 1);
        if (name.id == tag::pre || name.id == tag::listing)
            framesetOk_ = false;
        // plaintext is not pushed; the rest of the input is read as plain text.
        if (name.id == tag::plaintext)
            return text_kind::plaintext;
        push(name);
        return kind;
    }
    if (name.id == tag::form) {
        const bool inTemplate = templateOpen();
        // While a form pointer is set outside a template, a nested form start tag is dropped.
        if (form_ != 0 && !inTemplate)
            return kind;
        if (inScope(tag::p, scope::button) != kNone)
            closeP();
        const std::uint32_t id = push(name);
        // form_ takes the id push returns. Inside a template the pointer is left untouched.
        if (!inTemplate)
            form_ = id;
        return kind;
    }
    if (name.id == tag::li || name.id == tag::dd || name.id == tag::dt) {
        framesetOk_ = false;
        // Walks down from the current node and closes the nearest item of the same family: li for
        // li, and dd or dt for either. The walk stops at a special element other than address, div
        // or p. For example, ul, li, div and then a new li pops both the div and the old li.
        for (std::size_t i = open_.size(); i-- > 0;) {
            const element& node = open_[i];
            const bool item =
                node.ns == space::html &&
                (name.id == tag::li ? node.name == tag::li : node.name == tag::dd || node.name == tag::dt);
            if (item) {
                popTo(i);
                break;
            }
            if (isSpecial(node) && !(node.ns == space::html && isOneOf<tag::address, tag::div, tag::p>(node.name)))
                break;
        }
        // The p check comes after the item is closed, so a p inside the old item was already
        // popped with it.
        if (inScope(tag::p, scope::button) != kNone)
            closeP();
        push(name);
        return kind;
    }
    if (name.id == tag::button) {
        // A button start tag while a button is in scope closes the open one, so buttons never
        // nest.
        const std::size_t open = inScope(tag::button, scope::normal);
        if (open != kNone)
            popTo(open);
        reconstruct();
        push(name);
        framesetOk_ = false;
        return kind;
    }
    if (name.id == tag::a) {
        // The scan stops at the last marker, whose id is 0. An a still in the list there is run
        // through the adoption agency. Then whatever of it survives is removed from both
        // formatting_ and the stack. So "a 1 a 2" gives two sibling links.
        for (std::size_t i = formatting_.size(); i-- > 0 && formatting_[i].id != 0;) {
            if (formatting_[i].name == tag::a) {
                const std::uint32_t id = formatting_[i].id;
                adoptionAgency(tag::a);
                const std::size_t entry = formattingIndexOf(id);
                if (entry != kNone)
                    formatting_.erase(formatting_.begin() + static_cast<std::ptrdiff_t>(entry));
                const std::size_t at = indexOf(id);
                if (at != kNone)
                    eraseAt(at);
                break;
            }
        }
        reconstruct();
        // addFormatting is given the id that push returned, so the list entry and the stack
        // element share one id.
        addFormatting(push(name), name.id, facts.attributes);
        return kind;
    }
    if (name.id == tag::nobr) {
        reconstruct();
        // A nobr already in scope is closed by the adoption agency, and the formatting elements
        // are rebuilt before the new one opens.
        if (inScope(tag::nobr, scope::normal) != kNone) {
            adoptionAgency(tag::nobr);
            reconstruct();
        }
        addFormatting(push(name), name.id, facts.attributes);
        return kind;
    }
    if (isFormatting(name.id)) {
        reconstruct();
        addFormatting(push(name), name.id, facts.attributes);
        return kind;
    }
    // These elements push a marker so formatting opened inside them stays inside them. The
    // matching end tag in bodyEndTag clears back to that marker.
    if (isOneOf<tag::applet, tag::marquee, tag::object>(name.id)) {
        reconstruct();
        push(name);
        formatting_.push_back({});
        framesetOk_ = false;
        return kind;
    }
    if (name.id == tag::table) {
        // In quirks mode a table stays inside an open p.
        if (!quirks_ && inScope(tag::p, scope::button) != kNone)
            closeP();
        push(name);
        framesetOk_ = false;
        mode_ = mode::in_table;
        return kind;
    }
    // Void elements are never pushed; only reconstruction and frameset-ok are affected. An input
    // also closes an open select in scope.
    if (isOneOf<tag::area, tag::br, tag::embed, tag::img, tag::image, tag::keygen, tag::wbr, tag::input>(name.id)) {
        if (name.id == tag::input) {
            const std::size_t select = inScope(tag::select, scope::normal);
            if (select != kNone)
                popTo(select);
        }
        reconstruct();
        // A hidden input is the one case here that leaves frameset-ok as it was.
        if (name.id != tag::input || !facts.hiddenType)
            framesetOk_ = false;
        return kind;
    }
    if (isOneOf<tag::param, tag::source, tag::track>(name.id))
        return kind;
    if (name.id == tag::hr) {
        if (inScope(tag::p, scope::button) != kNone)
            closeP();
        // An hr with a select in scope also calls popImplied.
        if (inScope(tag::select, scope::normal) != kNone)
            popImplied();
        framesetOk_ = false;
        return kind;
    }
    // textarea is not pushed; its content is read as RCDATA.
    if (name.id == tag::textarea) {
        framesetOk_ = false;
        return text_kind::rcdata;
    }
    if (name.id == tag::xmp) {
        if (inScope(tag::p, scope::button) != kNone)
            closeP();
        reconstruct();
        framesetOk_ = false;
        return text_kind::rawtext;
    }
    if (name.id == tag::iframe) {
        framesetOk_ = false;
        return text_kind::rawtext;
    }
    if (name.id == tag::noembed || name.id == tag::noscript)
        return text_kind::rawtext;
    // A select inside a select closes the open one, and the new select is dropped.
    if (name.id == tag::select) {
        const std::size_t open = inScope(tag::select, scope::normal);
        if (open != kNone) {
            popTo(open);
            return kind;
        }
        reconstruct();
        push(name);
        framesetOk_ = false;
        return kind;
    }
    if (name.id == tag::option || name.id == tag::optgroup) {
        if (inScope(tag::select, scope::normal) != kNone)
            popImplied(name.id == tag::option ? tag::optgroup : tag::other);
        else if (currentIs(tag::option))
            popTo(open_.size() - 1);
        reconstruct();
        push(name);
        return kind;
    }
    if (name.id == tag::rb || name.id == tag::rtc || name.id == tag::rp || name.id == tag::rt) {
        // Ruby parts first close implied elements when a ruby is in scope. rp and rt pass rtc to
        // popImplied, and rb and rtc pass other.
        if (inScope(tag::ruby, scope::normal) != kNone)
            popImplied(name.id == tag::rp || name.id == tag::rt ? tag::rtc : tag::other);
        push(name);
        return kind;
    }
    if (name.id == tag::math || name.id == tag::svg) {
        reconstruct();
        // A self-closing math or svg leaves nothing open. Otherwise it is pushed in its own
        // namespace, not as html.
        if (!facts.selfClosing)
            push(name, name.id == tag::svg ? space::svg : space::mathml);
        return kind;
    }
    // Any other tag becomes an ordinary element after the formatting elements are rebuilt.
    reconstruct();
    push(name);
    return kind;
}

// The rules of the table modes for a start tag; false when the token is to
// be read again in the mode they switched to.
bool HtmlTree::tableStartTag(const tag_name& name, const start_tag_facts& facts, text_kind& kind)
{
    // cellStart collects the table-structure tags that end an open caption or cell.
    const bool cellStart = isOneOf<tag::caption, tag::col, tag::colgroup, tag::tbody, tag::td, tag::tfoot, tag::th,
                                   tag::thead, tag::tr>(name.id);
    switch (mode_) {
    case mode::in_caption:
        if (cellStart) {
            const std::size_t caption = inScope(tag::caption, scope::table);
            // With no caption in table scope the tag is dropped and counts as consumed.
            if (caption == kNone)
                return true;
            popTo(caption);
            clearFormattingToMarker();
            mode_ = mode::in_table;
            // Closing the caption also clears formatting back to the marker pushed for it. The tag
            // is then read again in in_table.
            return false;
        }
        kind = bodyStartTag(name, facts);
        return true;
    case mode::in_column_group:
        // html and col tags are consumed here without pushing anything, since col is void.
        if (name.id == tag::html || name.id == tag::col)
            return true;
        if (name.id == tag::template_) {
            (void)headStartTag(name.id, kind);
            return true;
        }
        // With no colgroup as the current node, for example a template on top, the tag is dropped.
        // Otherwise the colgroup closes and the tag is read again in in_table.
        if (!currentIs(tag::colgroup))
            return true;
        popCurrent(mode::in_table);
        return false;
    case mode::in_table_body:
        if (name.id == tag::tr || name.id == tag::td || name.id == tag::th) {
            // td and th imply a row. The stack is cleared back to the section, and a tr is pushed
            // either way. The tr tag is then consumed, while td or th return false and are read
            // again in in_row to open the cell.
            clearToContext<tag::tbody, tag::tfoot, tag::thead, tag::template_, tag::html>();
            push(tag::tr);
            mode_ = mode::in_row;
            return name.id == tag::tr;
        }
        if (isOneOf<tag::caption, tag::col, tag::colgroup, tag::tbody, tag::tfoot, tag::thead>(name.id)) {
            // With no section in table scope the tag is dropped. Otherwise the section closes, and
            // the tag is read again in in_table.
            if (inScope(tag::tbody, scope::table) == kNone && inScope(tag::thead, scope::table) == kNone &&
                inScope(tag::tfoot, scope::table) == kNone)
                return true;
            clearToContext<tag::tbody, tag::tfoot, tag::thead, tag::template_, tag::html>();
            popCurrent(mode::in_table);
            return false;
        }
        break;
    case mode::in_row:
        if (name.id == tag::td || name.id == tag::th) {
            // Each cell pushes a marker so formatting opened in it ends with it.
            clearToContext<tag::tr, tag::template_, tag::html>();
            push(name);
            mode_ = mode::in_cell;
            formatting_.push_back({});
            return true;
        }
        if (isOneOf<tag::caption, tag::col, tag::colgroup, tag::tbody, tag::tfoot, tag::thead, tag::tr>(name.id)) {
            // A structure tag with no tr in table scope is dropped. Otherwise the row closes, and
            // the tag is read again in in_table_body.
            if (inScope(tag::tr, scope::table) == kNone)
                return true;
            clearToContext<tag::tr, tag::template_, tag::html>();
            popCurrent(mode::in_table_body);
            return false;
        }
        break;
    case mode::in_cell:
        if (cellStart) {
            // A structure tag with no td or th in table scope is dropped. Otherwise closeCell ends
            // the cell, and the tag is read again.
            if (inScope(tag::td, scope::table) == kNone && inScope(tag::th, scope::table) == kNone)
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
    if (isOneOf<tag::caption, tag::colgroup, tag::tbody, tag::tfoot, tag::thead>(name.id)) {
        // The stack is cleared back to the table before a section, caption or colgroup opens. Only
        // a caption pushes a formatting marker.
        clearToContext<tag::table, tag::template_, tag::html>();
        if (name.id == tag::caption)
            formatting_.push_back({});
        push(name);
        mode_ = name.id == tag::caption    ? mode::in_caption
                : name.id == tag::colgroup ? mode::in_column_group
                                     : mode::in_table_body;
        return true;
    }
    // col, td, th and tr imply a colgroup or tbody and are read again. For example, table then tr
    // pushes a tbody, and the tr is then read in in_table_body, which pushes the row.
    if (name.id == tag::col || name.id == tag::td || name.id == tag::th || name.id == tag::tr) {
        clearToContext<tag::table, tag::template_, tag::html>();
        push(name.id == tag::col ? tag::colgroup : tag::tbody);
        mode_ = name.id == tag::col ? mode::in_column_group : mode::in_table_body;
        return false;
    }
    // A table start tag inside a table closes the open table, and is read again in the mode
    // resetMode picks. With no table in table scope it is dropped.
    if (name.id == tag::table) {
        const std::size_t table = inScope(tag::table, scope::table);
        if (table == kNone)
            return true;
        popTo(table);
        resetMode();
        return false;
    }
    if (name.id == tag::style || name.id == tag::script || name.id == tag::template_) {
        (void)headStartTag(name.id, kind);
        return true;
    }
    // A hidden input in a table is consumed and never pushed.
    if (name.id == tag::input && facts.hiddenType)
        return true;
    if (name.id == tag::form) {
        // A form tag in a table pushes nothing. Outside a template it still sets form_, to an id
        // taken from lastId_ that no pushed element carries. Further form start tags are then
        // dropped, and a form end tag's search of open_ finds no element with that id.
        if (!templateOpen() && form_ == 0)
            form_ = ++lastId_;
        return true;
    }
    // Other tags follow the body rules from the current table mode.
    kind = bodyStartTag(name, facts);
    return true;
}

// Runs an end tag through the insertion modes. As with start tags, continue reads the token again
// after a mode switch.
void HtmlTree::htmlEndTag(const tag_name& name)
{
    for (;;) {
        switch (mode_) {
        case mode::before_head:
            // Before the head only head, body, html and br imply html and head; every other end
            // tag is dropped.
            if (!isOneOf<tag::head, tag::body, tag::html, tag::br>(name.id))
                return;
            if (open_.empty())
                push(tag::html);
            push(tag::head);
            mode_ = mode::in_head;
            continue;
        case mode::in_head:
            if (name.id == tag::template_) {
                templateEndTag();
                return;
            }
            if (!isOneOf<tag::head, tag::body, tag::html, tag::br>(name.id))
                return;
            // head, body, html and br close the head. Only head is consumed; the others are read
            // again after_head.
            if (currentIs(tag::head))
                popCurrent(mode::after_head);
            if (name.id == tag::head)
                return;
            continue;
        case mode::after_head:
            if (name.id == tag::template_) {
                templateEndTag();
                return;
            }
            // After the head, only body, html and br imply a body and are read again in it.
            if (!isOneOf<tag::body, tag::html, tag::br>(name.id))
                return;
            push(tag::body);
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
            // Inside a template only its own end tag matters.
            if (name.id == tag::template_)
                templateEndTag();
            return;
        case mode::after_body:
            // In after_body an html end tag changes nothing. Any other end tag reopens in_body and
            // is read again.
            if (name.id == tag::html)
                return;
            mode_ = mode::in_body;
            continue;
        case mode::in_frameset:
            // A frameset end tag pops the current node while more than html is open. When no
            // frameset is left as the current node, the mode becomes after_frameset.
            if (name.id == tag::frameset && open_.size() > 1) {
                popTo(open_.size() - 1);
                if (!currentIs(tag::frameset))
                    mode_ = mode::after_frameset;
            }
            return;
        case mode::after_frameset:
            return;
        }
    }
}

void HtmlTree::bodyEndTag(const tag_name& name)
{
    if (name.id == tag::template_) {
        templateEndTag();
    } else if (name.id == tag::body || name.id == tag::html) {
        // body and html end tags pop nothing. They only move to after_body, and only with a body
        // in scope.
        if (inScope(tag::body, scope::normal) != kNone)
            mode_ = mode::after_body;
    } else if (closesInScope(name.id) || isOneOf<tag::applet, tag::marquee, tag::object>(name.id)) {
        // An end tag with no matching element in scope is dropped. Otherwise the stack is cut back
        // to that element, removing it.
        const std::size_t open = inScope(name.id, scope::normal);
        if (open == kNone)
            return;
        popTo(open);
        if (isOneOf<tag::applet, tag::marquee, tag::object>(name.id))
            clearFormattingToMarker();
    } else if (name.id == tag::form) {
        // Inside a template, a form end tag pops to the innermost form in scope and leaves form_
        // untouched.
        if (templateOpen()) {
            const std::size_t open = inScope(tag::form, scope::normal);
            if (open != kNone)
                popTo(open);
            return;
        }
        // Outside a template, form_ is cleared first, even if no element is removed. The element
        // carrying its id is then removed by itself, leaving anything above it open. The search
        // stops at the first node that bounds the scope.
        const std::uint32_t form = form_;
        form_ = 0;
        for (std::size_t i = open_.size(); form != 0 && i-- > 0;) {
            if (open_[i].id == form) {
                eraseAt(i);
                return;
            }
            const element& node = open_[i];
            if (boundsScope(node))
                return;
        }
    } else if (name.id == tag::p) {
        // A p end tag with no p in button scope first pushes a p, so a lone end tag still yields
        // an empty p.
        if (inScope(tag::p, scope::button) == kNone)
            push(tag::p);
        closeP();
    } else if (name.id == tag::li || name.id == tag::dd || name.id == tag::dt) {
        // li looks in list-item scope, while dd and dt look in normal scope.
        const std::size_t open = inScope(name.id, name.id == tag::li ? scope::list_item : scope::normal);
        if (open != kNone)
            popTo(open);
    } else if (isHeading(name.id)) {
        std::size_t open = kNone;
        // Any heading end tag closes the deepest open heading of any level. For example, h1, h2
        // and then an h3 end tag closes h2 and leaves h1 open.
        for (const tag heading : {tag::h1, tag::h2, tag::h3, tag::h4, tag::h5, tag::h6}) {
            const std::size_t at = inScope(heading, scope::normal);
            if (at != kNone && (open == kNone || at > open))
                open = at;
        }
        if (open != kNone)
            popTo(open);
    } else if (isFormatting(name.id)) {
        adoptionAgency(name.id);
    } else if (name.id == tag::br) {
        (void)bodyStartTag({tag::br, "br"}, {});
    } else {
        anyOtherEndTag(name);
    }
}

// The rules of the table modes for an end tag; false when the token is to
// be read again in the mode they switched to.
bool HtmlTree::tableEndTag(const tag_name& name)
{
    switch (mode_) {
    case mode::in_caption:
        // caption and table end tags close the caption and clear to its marker. caption is
        // consumed, while table is read again in in_table and closes the table there.
        if (name.id == tag::caption || name.id == tag::table) {
            const std::size_t caption = inScope(tag::caption, scope::table);
            if (caption == kNone)
                return true;
            popTo(caption);
            clearFormattingToMarker();
            mode_ = mode::in_table;
            return name.id == tag::caption;
        }
        if (isOneOf<tag::body, tag::col, tag::colgroup, tag::html, tag::tbody, tag::td, tag::tfoot, tag::th,
                    tag::thead, tag::tr>(name.id))
            return true;
        bodyEndTag(name);
        return true;
    case mode::in_column_group:
        if (name.id == tag::colgroup) {
            // A colgroup end tag pops only when a colgroup is the current node; otherwise it is
            // dropped.
            if (currentIs(tag::colgroup)) {
                popCurrent(mode::in_table);
            }
            return true;
        }
        if (name.id == tag::col)
            return true;
        if (name.id == tag::template_) {
            templateEndTag();
            return true;
        }
        // Any other end tag closes the colgroup and is read again in in_table.
        if (!currentIs(tag::colgroup))
            return true;
        popCurrent(mode::in_table);
        return false;
    case mode::in_table_body:
        if (name.id == tag::tbody || name.id == tag::tfoot || name.id == tag::thead) {
            // A section end tag closes its section only when that same tag is in table scope.
            if (inScope(name.id, scope::table) == kNone)
                return true;
            clearToContext<tag::tbody, tag::tfoot, tag::thead, tag::template_, tag::html>();
            popCurrent(mode::in_table);
            return true;
        }
        if (name.id == tag::table) {
            // A table end tag first closes whichever section is open, then is read again in
            // in_table.
            if (inScope(tag::tbody, scope::table) == kNone && inScope(tag::thead, scope::table) == kNone &&
                inScope(tag::tfoot, scope::table) == kNone)
                return true;
            clearToContext<tag::tbody, tag::tfoot, tag::thead, tag::template_, tag::html>();
            popCurrent(mode::in_table);
            return false;
        }
        if (isOneOf<tag::body, tag::caption, tag::col, tag::colgroup, tag::html, tag::td, tag::th, tag::tr>(name.id))
            return true;
        break;
    case mode::in_row:
        if (isOneOf<tag::tr, tag::table, tag::tbody, tag::tfoot, tag::thead>(name.id)) {
            // tbody, tfoot and thead must themselves be in table scope, and a tr must be too. The
            // row then closes. A tr end tag is consumed, while the others are read again in
            // in_table_body.
            if (name.id != tag::tr && name.id != tag::table && inScope(name.id, scope::table) == kNone)
                return true;
            if (inScope(tag::tr, scope::table) == kNone)
                return true;
            clearToContext<tag::tr, tag::template_, tag::html>();
            popCurrent(mode::in_table_body);
            return name.id == tag::tr;
        }
        if (isOneOf<tag::body, tag::caption, tag::col, tag::colgroup, tag::html, tag::td, tag::th>(name.id))
            return true;
        break;
    case mode::in_cell:
        if (name.id == tag::td || name.id == tag::th) {
            // A cell end tag closes its own kind of cell, clears formatting to the cell's marker
            // and returns to in_row.
            const std::size_t cell = inScope(name.id, scope::table);
            if (cell == kNone)
                return true;
            popTo(cell);
            clearFormattingToMarker();
            mode_ = mode::in_row;
            return true;
        }
        if (isOneOf<tag::body, tag::caption, tag::col, tag::colgroup, tag::html>(name.id))
            return true;
        if (isOneOf<tag::table, tag::tbody, tag::tfoot, tag::thead, tag::tr>(name.id)) {
            // A structure end tag closes the cell only when that tag is in table scope, and is
            // then read again in in_row.
            if (inScope(name.id, scope::table) == kNone)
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
    if (name.id == tag::table) {
        // A table end tag with no table in table scope is dropped. Otherwise the table closes, and
        // the mode comes from resetMode.
        const std::size_t table = inScope(tag::table, scope::table);
        if (table != kNone) {
            popTo(table);
            resetMode();
        }
        return true;
    }
    if (isOneOf<tag::body, tag::caption, tag::col, tag::colgroup, tag::html, tag::tbody, tag::td, tag::tfoot, tag::th,
                tag::thead, tag::tr>(name.id))
        return true;
    if (name.id == tag::template_) {
        templateEndTag();
        return true;
    }
    bodyEndTag(name);
    return true;
}

void HtmlTree::templateEndTag()
{
    // Finds the innermost html template on the stack; with none open the end tag is dropped.
    std::size_t open = kNone;
    for (std::size_t i = open_.size(); i-- > 0;)
        if (open_[i].ns == space::html && open_[i].name == tag::template_) {
            open = i;
            break;
        }
    if (open == kNone)
        return;
    popTo(open);
    // The stack, formatting_ and templateModes_ are unwound together, since each template pushed
    // one entry on each.
    clearFormattingToMarker();
    if (!templateModes_.empty())
        templateModes_.pop_back();
    resetMode();
}

} // namespace jx_lib
