// The standard's decoders of UTF-8, UTF-16, the single-byte encodings,
// x-user-defined and replacement, and its label lookup; the legacy
// multi-byte encodings are decoded in cjk_decode.cpp. Every decoder reads
// to the last byte and puts U+FFFD for what it cannot read, as the
// standard's error mode "replacement" says, so a page is never cut short.
#include "platform/render/text_decode_internal.h"

#include "platform/render/ascii_letters_internal.h"
#include "platform/render/encoding_tables_internal.h"
#include "platform/render/utf8_writer_internal.h"
#include "udf/jx_strings.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstring>

namespace jx_lib {
namespace {

constexpr std::uint32_t kReplacement = 0xFFFD;

// Whether the 8 bytes at `at` are all ASCII.
bool asciiWord(std::string_view bytes, std::size_t at)
{
    std::uint64_t word;
    std::memcpy(&word, bytes.data() + at, 8);
    return (word & 0x8080808080808080ULL) == 0;
}

void decodeUtf8(std::string_view bytes, std::string& out)
{
    // Each run of whole letters goes over in one piece.
    for (std::size_t at = 0; at < bytes.size();) {
        std::size_t end = at;
        bool whole = true;
        std::size_t length = 0;
        while (end < bytes.size()) {
            if (end + 8 <= bytes.size() && asciiWord(bytes, end)) {
                end += 8;
                continue;
            }
            length = utf8Sequence(bytes, end, whole);
            if (!whole)
                break;
            end += length;
        }
        out.append(bytes.substr(at, end - at));
        at = end;
        if (!whole) {
            appendUtf8(out, kReplacement);
            at += length;
        }
    }
}

// The most UTF-8 the units make, close to what they do make: one, two or
// three bytes as each unit's letter takes (a surrogate three, for its
// pair's four or a U+FFFD), three for a last odd byte, and four over, the
// room the writer asks for each letter. One cheap pass.
std::size_t utf16Room(std::string_view bytes, bool bigEndian)
{
    std::size_t size = 0;
    for (std::size_t at = 0; at + 1 < bytes.size(); at += 2) {
        const auto first = static_cast<unsigned char>(bytes[at]);
        const auto second = static_cast<unsigned char>(bytes[at + 1]);
        const std::uint32_t unit = bigEndian ? (first << 8) | second : (second << 8) | first;
        size += unit < 0x80 ? 1 : unit < 0x800 ? 2 : 3;
    }
    return size + 3 * (bytes.size() % 2) + 4;
}

void decodeUtf16(std::string_view bytes, bool bigEndian, Utf8Writer& out)
{
    std::uint32_t leadSurrogate = 0;
    std::size_t at = 0;
    for (; at + 1 < bytes.size(); at += 2) {
        const auto first = static_cast<unsigned char>(bytes[at]);
        const auto second = static_cast<unsigned char>(bytes[at + 1]);
        const std::uint32_t unit = bigEndian ? (first << 8) | second : (second << 8) | first;
        const bool trail = unit >= 0xDC00 && unit <= 0xDFFF;
        if (leadSurrogate != 0) {
            const std::uint32_t lead = leadSurrogate;
            leadSurrogate = 0;
            if (trail) {
                out.letter(0x10000 + ((lead - 0xD800) << 10) + (unit - 0xDC00));
                continue;
            }
            // The unit after a lead that no trail follows is read afresh.
            out.letter(kReplacement);
        }
        if (unit >= 0xD800 && unit <= 0xDBFF)
            leadSurrogate = unit;
        else
            out.letter(trail ? kReplacement : unit);
    }
    // A lead surrogate or a byte the page ends on is one letter cut short.
    if (leadSurrogate != 0 || at < bytes.size())
        out.letter(kReplacement);
}

// A byte's letter in UTF-8, padded to four bytes so that it is copied in
// one move whatever its length.
struct byte_letter {
    char bytes[4] = {};
    std::size_t length = 0;
};

// The letters of the 256 bytes of a single-byte encoding.
using byte_letters = std::array<byte_letter, 256>;

// The table of an encoding whose bytes from 0x80 on are letter(byte), each
// in the Basic Multilingual Plane; ASCII stays itself.
template <typename Letter>
byte_letters byteLetters(Letter letter)
{
    byte_letters table;
    for (std::uint32_t byte = 0; byte < 256; ++byte) {
        std::string encoded;
        appendUtf8(encoded, static_cast<char32_t>(byte < 0x80 ? byte : letter(byte)));
        assert(encoded.size() <= 3);
        std::memcpy(table[byte].bytes, encoded.data(), encoded.size());
        table[byte].length = encoded.size();
    }
    return table;
}

// The bytes read through the table a block at a time; see decodeByTable.
constexpr std::size_t kBlock = 4096;

// What the bytes make through the table, to the byte, and the room that
// decodeByTable asks beyond it for its last block (three bytes a byte and
// one over): a page's copy is reserved at its size, not at three times the
// page, so the page renders wherever the copy itself fits. One cheap pass,
// ASCII a word at a time.
std::size_t tableRoom(const byte_letters& table, std::string_view bytes)
{
    std::size_t size = 0;
    std::size_t at = 0;
    for (; at + 8 <= bytes.size(); at += 8) {
        if (asciiWord(bytes, at)) {
            size += 8;
            continue;
        }
        for (std::size_t i = at; i < at + 8; ++i)
            size += table[static_cast<unsigned char>(bytes[i])].length;
    }
    for (; at < bytes.size(); ++at)
        size += table[static_cast<unsigned char>(bytes[at])].length;
    return size + 3 * kBlock + 1;
}

// Each byte as the table's letter, into room reserved by tableRoom. The
// room is asked for a block at a time, three bytes a byte and one over,
// since each letter is copied as four.
void decodeByTable(const byte_letters& table, std::string_view bytes, Utf8Writer& out)
{
    for (std::size_t at = 0; at < bytes.size();) {
        const std::size_t end = std::min(bytes.size(), at + kBlock);
        char* to = out.room(3 * (end - at) + 1);
        while (at < end) {
            // ASCII, the markup of most pages, a word at a time.
            if (at + 8 <= end && asciiWord(bytes, at)) {
                std::memcpy(to, bytes.data() + at, 8);
                to += 8;
                at += 8;
                continue;
            }
            const byte_letter& letter = table[static_cast<unsigned char>(bytes[at++])];
            std::memcpy(to, letter.bytes, 4);
            to += letter.length;
        }
        out.wrote(to);
    }
}

// The letters of a single-byte encoding's bytes, each the standard leaves
// undefined as U+FFFD.
byte_letters singleByteLetters(const std::uint16_t* letters)
{
    return byteLetters([letters](std::uint32_t byte) -> std::uint32_t {
        return letters[byte - 0x80] != 0 ? letters[byte - 0x80] : kReplacement;
    });
}

// x-user-defined's letters: the private use letters U+F780 to U+F7FF,
// made once for every page.
const byte_letters& userDefinedLetters()
{
    static const byte_letters kTable = byteLetters([](std::uint32_t byte) { return 0xF780 + byte - 0x80; });
    return kTable;
}

struct cjk_name {
    std::string_view name;
    cjk_encoding encoding;
};

constexpr cjk_name kCjkNames[] = {
    {"gbk", cjk_encoding::gbk},           {"gb18030", cjk_encoding::gb18030},
    {"big5", cjk_encoding::big5},         {"euc-jp", cjk_encoding::euc_jp},
    {"iso-2022-jp", cjk_encoding::iso_2022_jp}, {"shift_jis", cjk_encoding::shift_jis},
    {"euc-kr", cjk_encoding::euc_kr},
};

} // namespace

text_encoding encodingNamed(std::string_view name)
{
    text_encoding encoding;
    encoding.name = name;
    if (name == "utf-8") {
        encoding.kind = encoding_kind::utf8;
    } else if (name == "utf-16le") {
        encoding.kind = encoding_kind::utf16le;
    } else if (name == "utf-16be") {
        encoding.kind = encoding_kind::utf16be;
    } else if (name == "replacement") {
        encoding.kind = encoding_kind::replacement;
    } else if (name == "x-user-defined") {
        encoding.kind = encoding_kind::x_user_defined;
    } else {
        for (const cjk_name& cjk : kCjkNames) {
            if (cjk.name == name) {
                encoding.kind = encoding_kind::cjk;
                encoding.cjk = cjk.encoding;
                return encoding;
            }
        }
        const single_byte_table* end = kSingleByteTables + kSingleByteTableCount;
        const single_byte_table* table =
            std::find_if(kSingleByteTables, end, [&](const single_byte_table& t) { return t.encoding == name; });
        assert(table != end);
        encoding.kind = encoding_kind::single_byte;
        encoding.letters = table->letters.data();
    }
    return encoding;
}

std::optional<text_encoding> encodingOfLabel(std::string_view label)
{
    while (!label.empty() && isBlank(label.front()))
        label.remove_prefix(1);
    while (!label.empty() && isBlank(label.back()))
        label.remove_suffix(1);
    std::string key(label);
    std::transform(key.begin(), key.end(), key.begin(), [](char c) { return lowerAscii(c); });
    const encoding_label* end = kEncodingLabels + kEncodingLabelCount;
    const encoding_label* found = std::lower_bound(
        kEncodingLabels, end, key, [](const encoding_label& entry, const std::string& k) { return entry.label < k; });
    if (found == end || found->label != key)
        return std::nullopt;
    return encodingNamed(found->encoding);
}

utf8_count countUtf8(std::string_view bytes)
{
    utf8_count count;
    for (std::size_t at = 0; at < bytes.size();) {
        // ASCII, the bulk of most pages, a word at a time.
        if (at + 8 <= bytes.size() && asciiWord(bytes, at)) {
            at += 8;
            continue;
        }
        bool whole = false;
        const std::size_t length = utf8Sequence(bytes, at, whole);
        if (!whole)
            ++count.stray;
        else if (length > 1)
            ++count.letters;
        at += length;
    }
    return count;
}

bool isAscii(std::string_view bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

std::size_t decodeRoom(const text_encoding& encoding, std::string_view bytes)
{
    switch (encoding.kind) {
    case encoding_kind::utf8: break;
    case encoding_kind::utf16le:
    case encoding_kind::utf16be: return utf16Room(bytes, encoding.kind == encoding_kind::utf16be);
    case encoding_kind::single_byte: return tableRoom(singleByteLetters(encoding.letters), bytes);
    case encoding_kind::cjk: return cjkRoom(encoding.cjk, bytes);
    case encoding_kind::replacement: return bytes.empty() ? 0 : 3;
    case encoding_kind::x_user_defined: return tableRoom(userDefinedLetters(), bytes);
    }
    return bytes.size();
}

void decodeText(const text_encoding& encoding, std::string_view bytes, std::string& out)
{
    switch (encoding.kind) {
    case encoding_kind::utf8:
        out.reserve(out.size() + bytes.size());
        decodeUtf8(bytes, out);
        break;
    case encoding_kind::utf16le:
    case encoding_kind::utf16be: {
        Utf8Writer writer(out, decodeRoom(encoding, bytes));
        decodeUtf16(bytes, encoding.kind == encoding_kind::utf16be, writer);
        break;
    }
    case encoding_kind::single_byte: {
        Utf8Writer writer(out, decodeRoom(encoding, bytes));
        decodeByTable(singleByteLetters(encoding.letters), bytes, writer);
        break;
    }
    case encoding_kind::cjk:
        decodeCjk(encoding.cjk, bytes, out);
        break;
    case encoding_kind::replacement:
        if (!bytes.empty())
            appendUtf8(out, kReplacement);
        break;
    case encoding_kind::x_user_defined: {
        Utf8Writer writer(out, decodeRoom(encoding, bytes));
        decodeByTable(userDefinedLetters(), bytes, writer);
        break;
    }
    }
}

} // namespace jx_lib
