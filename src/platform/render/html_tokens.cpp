// The links of a page, found by the tokenizer of the WHATWG HTML standard.
// The renderer copies a page by changing only its link values where they
// stand, so the one thing that must match the browser is which letters it
// reads as a start tag's href or src: a tokenizer that read a comment, a
// script's text or a cut tag otherwise would change letters the browser
// shows as text, or miss a link it follows.
//
// Design. One pass over the text with the standard's states, byte by byte
// (every letter the states tell apart is ASCII, so UTF-8 is read as it
// is). A text run is read up to its first letter that is no blank, and
// from there skipped to its "<" at once. A tag is held only as far as the
// decisions need it: its name, which of the few attribute names that
// matter it has had (a later one of the same name is dropped, as the
// browser drops it), and the values of its href, src, encoding and type;
// the links go out when the tag is emitted, so a tag the end cuts gives
// none. A base's href is kept apart, no link: the tree builder says whether
// that base is the document's first, whose href the links resolve against.
// Character references are decoded only inside those values and a text
// run's blanks, since nowhere else do they change where a token ends or
// what the tree builder makes of it.
//
// The tokenizer's state after a start tag, and whether "<![CDATA[" opens a
// section, are the tree builder's choices, made by everything before: the
// tokens go to a model of it (html_tree) that keeps the stack of open
// elements as the standard's tree construction does. It needs from a tag
// its name, a few attributes (a font's color, face and size, an
// annotation-xml's encoding, an input's type, each decoded) and, for a
// formatting element, a digest of its attributes' names and decoded values,
// and from the text between tags
// only whether it holds blanks, NULs or other letters. The tag states that
// run over many letters (a tag's name, an attribute's name, a value) read
// them in one loop each, a value that is not kept without copying it.
#include "platform/render/html_tokens_internal.h"

#include "platform/render/ascii_letters_internal.h"
#include "platform/render/html_entities_internal.h"
#include "platform/render/html_tree_internal.h"
#include "udf/jx_strings.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

namespace jx_lib {
namespace {

// The longest name of a named character reference, its ";" included.
constexpr std::size_t kLongestReference = 32;

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool isAlnum(char c) { return isAsciiLetter(c) || isDigit(c); }

bool isHexDigit(char c) { return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// The letter a numeric character reference stands for: none and
// surrogates as U+FFFD, the C1 range as windows-1252 reads it.
std::uint32_t numericLetter(std::uint32_t code)
{
    static constexpr std::uint16_t kC1[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return 0xFFFD;
    if (code >= 0x80 && code <= 0x9F)
        return kC1[code - 0x80];
    return code;
}

// The named reference that name is, if any.
const named_reference* namedReference(std::string_view name)
{
    const named_reference* end = kNamedReferences + kNamedReferenceCount;
    const named_reference* found = std::lower_bound(
        kNamedReferences, end, name, [](const named_reference& entry, std::string_view key) { return entry.name < key; });
    return found != end && found->name == name ? found : nullptr;
}

// Which attribute a tag's attribute is, of those that matter.
enum attribute_kind : unsigned {
    kOther = 0,
    kHref = 1,
    kSrc = 2,
    kColor = 4,
    kFace = 8,
    kSize = 16,
    kEncoding = 32,
    kType = 64,
};

// The longest value of an encoding or type attribute kept: longer ones
// match none of the values that matter.
constexpr std::size_t kLongestKeptValue = 32;

// One step of the digest of a tag's attributes (FNV-1a).
std::uint64_t digestStep(std::uint64_t digest, unsigned char c) { return (digest ^ c) * 0x100000001b3ULL; }

std::uint64_t digestStep(std::uint64_t digest, std::string_view letters)
{
    for (const char c : letters)
        digest = digestStep(digest, static_cast<unsigned char>(c));
    return digest;
}

// An attribute's digest as it joins the tag's, in any order.
std::uint64_t mixed(std::uint64_t x)
{
    x ^= x >> 30;
    x *= 0xbf58476d1ce4e5b9ULL;
    x ^= x >> 27;
    x *= 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
}

// What a letter ends, as the tag states read it.
enum letter_class : unsigned char {
    kEndsTagName = 1,         // a blank, "/", ">" or NUL
    kEndsAttributeName = 2,   // a blank, "/", ">" or "="
    kEndsUnquotedValue = 4,   // a blank or ">"
    kReadInValue = 8,         // "&", NUL or carriage return: a value kept reads it otherwise
};

constexpr std::array<unsigned char, 256> letterClasses()
{
    std::array<unsigned char, 256> classes{};
    for (const char blank : {'\t', '\n', '\f', '\r', ' '})
        classes[static_cast<unsigned char>(blank)] = kEndsTagName | kEndsAttributeName | kEndsUnquotedValue;
    classes['/'] = kEndsTagName | kEndsAttributeName;
    classes['>'] = kEndsTagName | kEndsAttributeName | kEndsUnquotedValue;
    classes['\0'] = kEndsTagName;
    classes['='] = kEndsAttributeName;
    classes['&'] |= kReadInValue;
    classes['\0'] |= kReadInValue;
    classes['\r'] |= kReadInValue;
    return classes;
}

constexpr std::array<unsigned char, 256> kLetterClasses = letterClasses();

unsigned char letterClass(char c) { return kLetterClasses[static_cast<unsigned char>(c)]; }

std::string lowered(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), lowerAscii);
    return text;
}

// What one letter of text, no reference, adds to what the tree builder
// is told of the text.
void noteLetter(text_facts& facts, char c)
{
    if (isBlank(c))
        facts.blank = true;
    else if (c == '\0')
        facts.nul = true;
    else
        facts.letters = true;
}

// What a run of text without references holds, for the tree builder.
text_facts lettersOf(std::string_view text)
{
    text_facts facts;
    for (const char c : text)
        noteLetter(facts, c);
    return facts;
}

// Whether every letter of a decoded text is a blank.
bool allBlank(std::string_view letters)
{
    return !letters.empty() && std::all_of(letters.begin(), letters.end(), isBlank);
}

enum class state {
    data,
    rcdata,
    rawtext,
    script_data,
    plaintext,
    tag_open,
    end_tag_open,
    tag_name,
    text_less_than,      // "<" in RCDATA, RAWTEXT, script data or escaped script data (back_)
    text_end_tag_open,   // "</" there
    text_end_tag_name,   // "</name" there, compared with the element's name
    script_escape_start,
    script_escape_start_dash,
    script_escaped,
    script_escaped_dash,
    script_escaped_dash_dash,
    script_double_escape_start,
    script_double_escaped,
    script_double_escaped_dash,
    script_double_escaped_dash_dash,
    script_double_escaped_less_than,
    script_double_escape_end,
    before_attribute_name,
    attribute_name,
    after_attribute_name,
    before_attribute_value,
    attribute_value_double,
    attribute_value_single,
    attribute_value_unquoted,
    after_attribute_value_quoted,
    self_closing_start_tag,
    markup_declaration_open,
    bogus_comment,
    comment_start,
    comment_start_dash,
    comment,
    comment_end_dash,
    comment_end,
    comment_end_bang,
};

class LinkTokenizer {
public:
    LinkTokenizer(std::string_view text, const std::function<void(const page_link&)>& visit)
        : text_(text), visit_(visit)
    {
    }

    // The loop and each step of it stand inline in eachPageLink: a call for
    // each step costs the tokenizer a sixth of its time, and the compiler's
    // limits on a function's growth leave them out of line as soon as the
    // tokenizer or the tree builder it holds grows a member (bench_page_links).
    [[gnu::always_inline]] page_base run()
    {
        while (at_ < text_.size())
            step();
        // The end of the text: a tag or a value still open is dropped,
        // and a comment or text still open simply ends.
        if (tree_.baseUnknown())
            return {page_base::kind::unknown, {}};
        return std::move(base_);
    }

private:
    char next() const { return text_[at_]; }

    // Goes past the next c; false, at the end of the text, when there is none.
    bool skipPast(char c)
    {
        const std::size_t found = text_.find(c, at_);
        at_ = found == std::string_view::npos ? text_.size() : found + 1;
        return found != std::string_view::npos;
    }

    // The tag just read goes to the tree builder, which says the text
    // state a start tag leaves the tokenizer in.
    void tagEmitted()
    {
        state_ = state::data;
        if (end_) {
            // The end tag of a text element ends its text, as the tree
            // builder's "text" mode pops it: it was never kept open.
            if (!closesText_)
                tree_.endTag(nameTag_, name_);
            return;
        }
        start_tag_facts facts;
        facts.selfClosing = selfClosing_;
        facts.fontAttribute = (seen_ & (kColor | kFace | kSize)) != 0;
        if (!encoding_.empty()) {
            const std::string encoding = lowered(encoding_);
            facts.htmlEncoding = encoding == "text/html" || encoding == "application/xhtml+xml";
        }
        facts.hiddenType = !type_.empty() && lowered(type_) == "hidden";
        facts.attributes = digesting_ ? attributesDigest() : 0;
        facts.href = (seen_ & kHref) != 0;
        const text_kind kind = tree_.startTag(nameTag_, name_, facts);
        if (nameTag_ == tag::base && tree_.baseTaken())
            base_ = {page_base::kind::href, baseHref_.value};
        switch (kind) {
        case text_kind::markup:
            return;
        case text_kind::rcdata:
            state_ = state::rcdata;
            break;
        case text_kind::rawtext:
            state_ = state::rawtext;
            break;
        case text_kind::script_data:
            state_ = state::script_data;
            break;
        case text_kind::plaintext:
            state_ = state::plaintext;
            break;
        }
        element_ = name_;
    }

    // The text from here to the next "<", told to the tree builder; past
    // the first letter that is no blank nothing more of it matters.
    void dataText()
    {
        text_facts facts;
        while (at_ < text_.size() && next() != '<' && !facts.letters) {
            const char c = next();
            if (c == '&') {
                std::string letters;
                reference(letters, false);
                (allBlank(letters) ? facts.blank : facts.letters) = true;
                continue;
            }
            noteLetter(facts, c);
            ++at_;
        }
        tree_.text(facts);
        if (skipPast('<'))
            state_ = state::tag_open;
    }

    // The DOCTYPE at the current letter, past "<!": only whether its name is
    // html matters.
    void doctype()
    {
        std::size_t at = at_ + 7;
        while (at < text_.size() && isBlank(text_[at]))
            ++at;
        std::string name;
        while (at < text_.size() && !isBlank(text_[at]) && text_[at] != '>' && name.size() < 5)
            name += lowerAscii(text_[at++]);
        tree_.doctype(name == "html" && (at == text_.size() || isBlank(text_[at]) || text_[at] == '>'));
        // Every DOCTYPE state ends the token at the first ">".
        const std::size_t close = text_.find('>', at_);
        at_ = close == std::string_view::npos ? text_.size() : close + 1;
    }

    // A new tag whose name starts at the current letter.
    void startTag(bool end)
    {
        end_ = end;
        selfClosing_ = false;
        name_.clear();
        seen_ = 0;
        links_ = 0;
        capture_ = nullptr;
        attribute_ = kOther;
        encoding_.clear();
        type_.clear();
        closesText_ = false;
        nameTag_ = tag::other;
        digesting_ = false;
        attributeDigests_.clear();
        attributeDigest_ = 0;
        inAttribute_ = false;
    }

    // The name of the tag is read: which element the tree builder takes it
    // for, and whether its attributes are digested, which matters only for
    // a formatting element's start tag (the list of active formatting
    // elements tells such elements apart by their attributes).
    void nameRead()
    {
        nameTag_ = tagOf(name_);
        digesting_ = !end_ && (tagFlags(nameTag_) & kFormatting) != 0;
    }

    void emitTag()
    {
        endAttribute();
        if (!end_)
            for (unsigned i = 0; i < links_; ++i)
                visit_(link_[i]);
        tagEmitted();
    }

    // An attribute begins at the current letter.
    void beginAttribute()
    {
        endAttribute();
        inAttribute_ = true;
        attributeNameSize_ = 0;
        attributeNameLong_ = false;
    }

    void endAttribute()
    {
        if (inAttribute_ && digesting_)
            attributeDigests_.push_back(
                {nameDigest_, static_cast<std::uint32_t>(attributeDigests_.size()), attributeDigest_});
        inAttribute_ = false;
        attributeDigest_ = 0xcbf29ce484222325ULL;
    }

    // The attribute whose name was just read, as the tag keeps it.
    void attributeNamed()
    {
        capture_ = nullptr;
        attribute_ = kOther;
        unsigned kind = kOther;
        if (!attributeNameLong_) {
            const std::string_view name(attributeName_, attributeNameSize_);
            kind = name == "href"       ? kHref
                   : name == "src"      ? kSrc
                   : name == "color"    ? kColor
                   : name == "face"     ? kFace
                   : name == "size"     ? kSize
                   : name == "encoding" ? kEncoding
                   : name == "type"     ? kType
                                        : kOther;
        }
        if (digesting_) {
            nameDigest_ = attributeDigest_;
            attributeDigest_ = digestStep(attributeDigest_, '=');
        }
        if (kind == kOther || (seen_ & kind) != 0)
            return;  // a later attribute of a name the tag has is dropped
        seen_ |= kind;
        attribute_ = kind;
        if (kind == kHref && nameTag_ == tag::base) {
            capture_ = &baseHref_;
            capture_->value.clear();
        } else if (kind == kHref || kind == kSrc) {
            capture_ = &link_[links_++];
            capture_->begin = capture_->end = at_;
            capture_->value.clear();
        }
    }

    void beginValue()
    {
        if (capture_)
            capture_->begin = at_;
    }

    void endValue(std::size_t end)
    {
        if (capture_)
            capture_->end = end;
    }

    // Whether the value of the attribute being read is kept: a link's, an
    // encoding's or a type's.
    bool keepsValue() const { return capture_ || attribute_ == kEncoding || attribute_ == kType; }

    // The letters of a value that is not kept, up to end: only the digest
    // reads them, decoded as valueLetter reads them.
    void skipValue(std::size_t end)
    {
        if (!digesting_) {
            at_ = end;
            return;
        }
        while (at_ < end) {
            std::size_t run = at_;
            while (run < end && (letterClass(text_[run]) & kReadInValue) == 0)
                ++run;
            attributeDigest_ = digestStep(attributeDigest_, text_.substr(at_, run - at_));
            at_ = run;
            if (at_ < end) {
                decoded_.clear();
                decodedLetter(decoded_);
                attributeDigest_ = digestStep(attributeDigest_, decoded_);
            }
        }
    }

    // The digest of the tag's attributes, their names and decoded values in
    // any order, as the list of active formatting elements compares them: a
    // later attribute of a name the tag has is dropped, as the browser drops
    // it. 0 for none.
    std::uint64_t attributesDigest()
    {
        if (attributeDigests_.size() == 1)
            return mixed(attributeDigests_.front().whole);
        std::sort(attributeDigests_.begin(), attributeDigests_.end(),
                  [](const attribute_digest& a, const attribute_digest& b) {
                      return a.name != b.name ? a.name < b.name : a.order < b.order;
                  });
        std::uint64_t digest = 0;
        for (std::size_t i = 0; i < attributeDigests_.size(); ++i)
            if (i == 0 || attributeDigests_[i].name != attributeDigests_[i - 1].name)
                digest += mixed(attributeDigests_[i].whole);
        return digest;
    }

    // The letters of a value that is kept, up to end, none of which it reads
    // otherwise: as valueLetter would read them one by one, and so they join
    // the digest as they stand.
    void keptLetters(std::size_t end)
    {
        std::string& out = capture_ ? capture_->value : attribute_ == kEncoding ? encoding_ : type_;
        std::string_view letters = text_.substr(at_, end - at_);
        if (digesting_)
            attributeDigest_ = digestStep(attributeDigest_, letters);
        at_ = end;
        if (!capture_)
            letters = letters.substr(0, kLongestKeptValue + 1 - std::min(out.size(), kLongestKeptValue + 1));
        out.append(letters);
    }

    // One letter of an attribute's value, at the current place, read into
    // the value kept of a link, an encoding or a type: a character
    // reference decoded, a NUL as U+FFFD, a carriage return (and a line
    // feed after it) as a line feed, as the browser reads the page.
    void valueLetter()
    {
        std::string* out = capture_                  ? &capture_->value
                           : attribute_ == kEncoding ? &encoding_
                           : attribute_ == kType     ? &type_
                                                     : nullptr;
        if (!out) {
            skipValue(at_ + 1);
            return;
        }
        const std::size_t before = out->size();
        decodedLetter(*out);
        if (digesting_)
            attributeDigest_ = digestStep(attributeDigest_, std::string_view(*out).substr(before));
        if (!capture_ && out->size() > kLongestKeptValue)
            out->resize(kLongestKeptValue + 1);
    }

    // The letter of a value at the current place, decoded onto out; at_
    // goes past what it took.
    void decodedLetter(std::string& out)
    {
        const char c = next();
        if (c == '&') {
            reference(out, true);
        } else if (c == '\0') {
            out += kReplacement;
            ++at_;
        } else if (c == '\r') {
            out += '\n';
            ++at_;
            if (at_ < text_.size() && next() == '\n')
                ++at_;
        } else {
            out += c;
            ++at_;
        }
    }

    // The character reference at "&", decoded onto out as the browser
    // decodes it in an attribute value or, not inAttribute, in text; at_
    // goes past what it took.
    void reference(std::string& out, bool inAttribute)
    {
        const std::size_t start = at_++;
        if (at_ < text_.size() && next() == '#') {
            ++at_;
            const bool hex = at_ < text_.size() && (next() == 'x' || next() == 'X');
            if (hex)
                ++at_;
            const std::size_t digits = at_;
            std::uint32_t code = 0;
            while (at_ < text_.size() && (hex ? isHexDigit(next()) : isDigit(next()))) {
                const char d = next();
                const std::uint32_t value = isDigit(d) ? d - '0' : lowerAscii(d) - 'a' + 10;
                code = std::min<std::uint32_t>(code * (hex ? 16 : 10) + value, 0x110000);
                ++at_;
            }
            if (at_ == digits) {
                // No digits: what was read stays as it was written.
                out.append(text_.substr(start, at_ - start));
                return;
            }
            if (at_ < text_.size() && next() == ';')
                ++at_;
            appendUtf8(out, static_cast<char32_t>(numericLetter(code)));
            return;
        }
        std::size_t run = 0;
        while (at_ + run < text_.size() && run < kLongestReference && isAlnum(text_[at_ + run]))
            ++run;
        const named_reference* found = nullptr;
        std::size_t took = 0;
        if (at_ + run < text_.size() && text_[at_ + run] == ';' && run + 1 <= kLongestReference) {
            char name[kLongestReference];
            std::memcpy(name, text_.data() + at_, run);
            name[run] = ';';
            found = namedReference(std::string_view(name, run + 1));
            took = run + 1;
        }
        for (std::size_t length = run; !found && length > 0; --length) {
            found = namedReference(text_.substr(at_, length));
            took = length;
        }
        if (!found) {
            out += '&';
            return;
        }
        at_ += took;
        // A name without its ";" followed by "=" or a letter or digit is no
        // reference in a value: old pages wrote "?a=1&copy=2".
        if (inAttribute && found->name.back() != ';' && at_ < text_.size() && (next() == '=' || isAlnum(next()))) {
            out.append(text_.substr(start, at_ - start));
            return;
        }
        out.append(found->text);
    }

    // Where a text state leaves a "<" or "</" that opens no end tag.
    void backToText() { state_ = back_; }

    // One letter of an end tag's name in RCDATA, RAWTEXT or script data.
    void endTagNameLetter(char c)
    {
        const char lower = lowerAscii(c);
        if (matched_ < element_.size() && element_[matched_] == lower && !mismatched_)
            ++matched_;
        else
            mismatched_ = true;
    }

    bool appropriateEndTag() const { return !mismatched_ && matched_ == element_.size(); }

    // Inline in run's loop, as run says why.
    [[gnu::always_inline]] void step()
    {
        const char c = next();
        switch (state_) {
        case state::data:
            dataText();
            return;
        case state::rcdata:
        case state::rawtext:
        case state::script_data:
            if (skipPast('<')) {
                back_ = state_;
                state_ = state::text_less_than;
            }
            return;
        case state::plaintext:
            at_ = text_.size();
            return;
        case state::tag_open:
            if (c == '!') {
                ++at_;
                state_ = state::markup_declaration_open;
            } else if (c == '/') {
                ++at_;
                state_ = state::end_tag_open;
            } else if (isAsciiLetter(c)) {
                startTag(false);
                state_ = state::tag_name;
            } else if (c == '?') {
                state_ = state::bogus_comment;
            } else {
                tree_.text({.letters = true});  // the "<" itself
                state_ = state::data;
            }
            return;
        case state::end_tag_open:
            if (isAsciiLetter(c)) {
                startTag(true);
                state_ = state::tag_name;
            } else if (c == '>') {
                ++at_;
                state_ = state::data;
            } else {
                state_ = state::bogus_comment;
            }
            return;
        case state::tag_name: {
            // The letters up to the first that ends the name or is a NUL, at once.
            const std::size_t from = at_;
            while (at_ < text_.size() && (letterClass(next()) & kEndsTagName) == 0)
                ++at_;
            name_.append(text_.substr(from, at_ - from));
            const auto read = name_.end() - static_cast<std::ptrdiff_t>(at_ - from);
            std::transform(read, name_.end(), read, lowerAscii);
            if (at_ == text_.size())
                return;
            const char end = next();
            ++at_;
            if (end == '\0') {
                name_ += kReplacement;
                return;
            }
            nameRead();
            if (end == '/')
                state_ = state::self_closing_start_tag;
            else if (end == '>')
                emitTag();
            else
                state_ = state::before_attribute_name;
            return;
        }
        case state::text_less_than:
            if (c == '/') {
                ++at_;
                state_ = state::text_end_tag_open;
            } else if (c == '!' && back_ == state::script_data) {
                ++at_;
                state_ = state::script_escape_start;
            } else if (isAsciiLetter(c) && back_ == state::script_escaped) {
                doubleEscape_.clear();
                state_ = state::script_double_escape_start;
            } else {
                backToText();
            }
            return;
        case state::text_end_tag_open:
            if (isAsciiLetter(c)) {
                matched_ = 0;
                mismatched_ = false;
                state_ = state::text_end_tag_name;
            } else {
                backToText();
            }
            return;
        case state::text_end_tag_name:
            if ((isBlank(c) || c == '/' || c == '>') && appropriateEndTag()) {
                startTag(true);
                name_ = element_;
                closesText_ = true;
                ++at_;
                if (c == '>')
                    emitTag();
                else
                    state_ = isBlank(c) ? state::before_attribute_name : state::self_closing_start_tag;
            } else if (isAsciiLetter(c)) {
                endTagNameLetter(c);
                ++at_;
            } else {
                backToText();
            }
            return;
        case state::script_escape_start:
        case state::script_escape_start_dash:
            if (c == '-') {
                ++at_;
                state_ = state_ == state::script_escape_start ? state::script_escape_start_dash
                                                              : state::script_escaped_dash_dash;
            } else {
                state_ = state::script_data;
            }
            return;
        case state::script_escaped:
            ++at_;
            if (c == '-')
                state_ = state::script_escaped_dash;
            else if (c == '<')
                enterText(state::script_escaped);
            return;
        case state::script_escaped_dash:
        case state::script_escaped_dash_dash:
            ++at_;
            if (c == '-')
                state_ = state::script_escaped_dash_dash;
            else if (c == '<')
                enterText(state::script_escaped);
            else if (c == '>' && state_ == state::script_escaped_dash_dash)
                state_ = state::script_data;
            else
                state_ = state::script_escaped;
            return;
        case state::script_double_escape_start:
        case state::script_double_escape_end:
            if (isBlank(c) || c == '/' || c == '>') {
                ++at_;
                const bool script = doubleEscape_ == "script";
                if (state_ == state::script_double_escape_start)
                    state_ = script ? state::script_double_escaped : state::script_escaped;
                else
                    state_ = script ? state::script_escaped : state::script_double_escaped;
            } else if (isAsciiLetter(c)) {
                if (doubleEscape_.size() < 7)
                    doubleEscape_ += lowerAscii(c);
                ++at_;
            } else {
                state_ = state_ == state::script_double_escape_start ? state::script_escaped
                                                                      : state::script_double_escaped;
            }
            return;
        case state::script_double_escaped:
            ++at_;
            if (c == '-')
                state_ = state::script_double_escaped_dash;
            else if (c == '<')
                state_ = state::script_double_escaped_less_than;
            return;
        case state::script_double_escaped_dash:
        case state::script_double_escaped_dash_dash:
            ++at_;
            if (c == '-')
                state_ = state::script_double_escaped_dash_dash;
            else if (c == '<')
                state_ = state::script_double_escaped_less_than;
            else if (c == '>' && state_ == state::script_double_escaped_dash_dash)
                state_ = state::script_data;
            else
                state_ = state::script_double_escaped;
            return;
        case state::script_double_escaped_less_than:
            if (c == '/') {
                ++at_;
                doubleEscape_.clear();
                state_ = state::script_double_escape_end;
            } else {
                state_ = state::script_double_escaped;
            }
            return;
        case state::before_attribute_name:
            if (isBlank(c)) {
                ++at_;
            } else if (c == '/' || c == '>') {
                state_ = state::after_attribute_name;
            } else {
                beginAttribute();
                if (c == '=') {
                    nameLetter(c);
                    ++at_;
                }
                state_ = state::attribute_name;
            }
            return;
        case state::attribute_name:
            while (at_ < text_.size() && (letterClass(next()) & kEndsAttributeName) == 0) {
                nameLetter(next());
                ++at_;
            }
            if (at_ == text_.size())
                return;
            attributeNamed();
            if (next() == '=') {
                ++at_;
                state_ = state::before_attribute_value;
            } else {
                state_ = state::after_attribute_name;
            }
            return;
        case state::after_attribute_name:
            if (isBlank(c)) {
                ++at_;
            } else if (c == '/') {
                ++at_;
                state_ = state::self_closing_start_tag;
            } else if (c == '=') {
                ++at_;
                state_ = state::before_attribute_value;
            } else if (c == '>') {
                ++at_;
                emitTag();
            } else {
                beginAttribute();
                state_ = state::attribute_name;
            }
            return;
        case state::before_attribute_value:
            if (isBlank(c)) {
                ++at_;
            } else if (c == '"' || c == '\'') {
                beginValue();
                ++at_;
                state_ = c == '"' ? state::attribute_value_double : state::attribute_value_single;
            } else if (c == '>') {
                ++at_;
                emitTag();
            } else {
                beginValue();
                state_ = state::attribute_value_unquoted;
            }
            return;
        case state::attribute_value_double:
        case state::attribute_value_single: {
            const char quote = state_ == state::attribute_value_double ? '"' : '\'';
            if (keepsValue()) {
                while (at_ < text_.size() && next() != quote) {
                    std::size_t end = at_;
                    while (end < text_.size() && text_[end] != quote && (letterClass(text_[end]) & kReadInValue) == 0)
                        ++end;
                    if (end > at_)
                        keptLetters(end);
                    else
                        valueLetter();
                }
            } else {
                const std::size_t close = text_.find(quote, at_);
                skipValue(close == std::string_view::npos ? text_.size() : close);
            }
            if (at_ == text_.size())
                return;
            ++at_;
            endValue(at_);
            state_ = state::after_attribute_value_quoted;
            return;
        }
        case state::attribute_value_unquoted: {
            if (keepsValue()) {
                while (at_ < text_.size() && (letterClass(next()) & kEndsUnquotedValue) == 0) {
                    std::size_t end = at_;
                    while (end < text_.size() && (letterClass(text_[end]) & (kEndsUnquotedValue | kReadInValue)) == 0)
                        ++end;
                    if (end > at_)
                        keptLetters(end);
                    else
                        valueLetter();
                }
            } else {
                std::size_t end = at_;
                while (end < text_.size() && (letterClass(text_[end]) & kEndsUnquotedValue) == 0)
                    ++end;
                skipValue(end);
            }
            if (at_ == text_.size())
                return;
            endValue(at_);
            ++at_;
            if (text_[at_ - 1] == '>')
                emitTag();
            else
                state_ = state::before_attribute_name;
            return;
        }
        case state::after_attribute_value_quoted:
            if (isBlank(c)) {
                ++at_;
                state_ = state::before_attribute_name;
            } else if (c == '/') {
                ++at_;
                state_ = state::self_closing_start_tag;
            } else if (c == '>') {
                ++at_;
                emitTag();
            } else {
                state_ = state::before_attribute_name;
            }
            return;
        case state::self_closing_start_tag:
            if (c == '>') {
                ++at_;
                selfClosing_ = true;
                emitTag();
            } else {
                state_ = state::before_attribute_name;
            }
            return;
        case state::markup_declaration_open:
            if (text_.substr(at_, 2) == "--") {
                at_ += 2;
                state_ = state::comment_start;
            } else if (startsWithDoctype()) {
                doctype();
                state_ = state::data;
            } else if (text_.substr(at_, 7) == "[CDATA[" && tree_.foreignContent()) {
                const std::size_t close = text_.find("]]>", at_ + 7);
                const std::size_t end = close == std::string_view::npos ? text_.size() : close;
                tree_.text(lettersOf(text_.substr(at_ + 7, end - at_ - 7)));
                at_ = close == std::string_view::npos ? text_.size() : close + 3;
                state_ = state::data;
            } else {
                state_ = state::bogus_comment;
            }
            return;
        case state::bogus_comment:
            (void)skipPast('>');
            state_ = state::data;
            return;
        case state::comment_start:
        case state::comment_start_dash:
            if (c == '-') {
                ++at_;
                state_ = state_ == state::comment_start ? state::comment_start_dash : state::comment_end;
            } else if (c == '>') {
                ++at_;
                state_ = state::data;
            } else {
                state_ = state::comment;
            }
            return;
        case state::comment:
            // A "<!--" inside a comment changes only what the parser
            // reports, never where the comment ends.
            (void)skipPast('-');
            state_ = state::comment_end_dash;
            return;
        case state::comment_end_dash:
            if (c == '-') {
                ++at_;
                state_ = state::comment_end;
            } else {
                state_ = state::comment;
            }
            return;
        case state::comment_end:
            if (c == '>') {
                ++at_;
                state_ = state::data;
            } else if (c == '!') {
                ++at_;
                state_ = state::comment_end_bang;
            } else if (c == '-') {
                ++at_;
            } else {
                state_ = state::comment;
            }
            return;
        case state::comment_end_bang:
            if (c == '-') {
                ++at_;
                state_ = state::comment_end_dash;
            } else if (c == '>') {
                ++at_;
                state_ = state::data;
            } else {
                state_ = state::comment;
            }
            return;
        }
    }

    // After a "<" in escaped script data.
    void enterText(state back)
    {
        back_ = back;
        state_ = state::text_less_than;
    }

    bool startsWithDoctype() const
    {
        static constexpr std::string_view kDoctype = "doctype";
        if (text_.size() - at_ < kDoctype.size())
            return false;
        for (std::size_t i = 0; i < kDoctype.size(); ++i)
            if (lowerAscii(text_[at_ + i]) != kDoctype[i])
                return false;
        return true;
    }

    // One letter of an attribute's name, kept only as far as the names
    // that matter reach.
    void nameLetter(char c)
    {
        if (digesting_)
            attributeDigest_ = c == '\0' ? digestStep(attributeDigest_, kReplacement)
                                          : digestStep(attributeDigest_, static_cast<unsigned char>(lowerAscii(c)));
        if (attributeNameSize_ == sizeof attributeName_)
            attributeNameLong_ = true;
        else
            attributeName_[attributeNameSize_++] = lowerAscii(c);
    }

    std::string_view text_;
    const std::function<void(const page_link&)>& visit_;
    std::size_t at_ = 0;          // the next letter's offset
    state state_ = state::data;
    state back_ = state::data;    // the text state a "<" there returns to

    // The tag being read.
    bool end_ = false;
    bool selfClosing_ = false;
    std::string name_;            // in lower case, NUL as U+FFFD
    tag nameTag_ = tag::other;    // the element the name is, once read
    bool digesting_ = false;      // its attributes are digested
    unsigned seen_ = 0;           // the attribute_kind names it has had
    char attributeName_[8] = {};  // the attribute name being read, in lower case, as far as it fits
    std::size_t attributeNameSize_ = 0;
    bool attributeNameLong_ = false;  // the name did not fit: none that matters
    unsigned attribute_ = kOther;     // the attribute_kind of the attribute being read
    page_link link_[2];               // its href and src, in the order they stand
    unsigned links_ = 0;
    page_link baseHref_;              // its href where it is a base: the page's base, not a link
    page_link* capture_ = nullptr;    // the link whose value is being read; null for any other attribute
    std::string encoding_;            // its encoding attribute, decoded (annotation-xml)
    std::string type_;                // its type attribute, decoded (input)
    // Each attribute's digest as it ends, with its name's and its place.
    struct attribute_digest {
        std::uint64_t name = 0;
        std::uint32_t order = 0;
        std::uint64_t whole = 0;
    };
    std::vector<attribute_digest> attributeDigests_;
    std::uint64_t attributeDigest_ = 0;  // of the attribute being read: its name in lower case, "=", its value decoded
    std::uint64_t nameDigest_ = 0;       // of its name alone
    std::string decoded_;                // a letter of a value not kept, decoded for the digest
    bool inAttribute_ = false;           // an attribute is being read
    bool closesText_ = false;         // it is the end tag of the text element being read

    // The element whose text is being read as RCDATA, RAWTEXT or script
    // data, and how far an end tag's name has matched it.
    std::string element_;
    std::size_t matched_ = 0;
    bool mismatched_ = false;
    std::string doubleEscape_;  // the name after "<" or "</" in escaped script data, as far as "script" reaches

    HtmlTree tree_;
    page_base base_;  // the page's base, as far as the tags read go
};

} // namespace

page_base eachPageLink(std::string_view text, const std::function<void(const page_link&)>& visit)
{
    return LinkTokenizer(text, visit).run();
}

} // namespace jx_lib
