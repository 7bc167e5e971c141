// The legacy multi-byte decoders of the WHATWG encoding standard (gb18030,
// which also reads gbk, big5, euc-jp, iso-2022-jp, shift_jis and euc-kr),
// step for step as the standard writes them, in its error mode replacement.
//
// Each decoder is the standard's handler run over a queue of bytes until the
// queue's end: a handler's answer is a letter, an error (U+FFFD) or nothing
// yet. Where the standard hands bytes back to the queue ("prepend"), they are
// always the bytes it has just read, in their order, so handing back is
// stepping the queue back. A byte handed back is read again where it starts
// something shorter (at worst an ASCII letter), so each byte is read at most
// three times and decoding stays linear. At the queue's end every decoder gives one U+FFFD
// for a sequence left unfinished, and then stops.
#include "platform/render/cjk_decode_internal.h"

#include "platform/render/cjk_indexes_internal.h"
#include "platform/render/utf8_writer_internal.h"

#include <cassert>
#include <cstdint>

namespace jx_lib {

namespace {

constexpr int kEnd = -1;                 // the queue's end-of-queue
constexpr char32_t kReplacement = 0xFFFD;

class ByteQueue {
public:
    explicit ByteQueue(std::string_view bytes) : bytes_(bytes) {}

    int read()
    {
        if (at_ == bytes_.size())
            return kEnd;
        return static_cast<unsigned char>(bytes_[at_++]);
    }

    // Hands the byte last read back to the queue; the end stays where it is.
    void prepend(int byte)
    {
        if (byte == kEnd)
            return;
        assert(at_ > 0);
        --at_;
    }

private:
    std::string_view bytes_;
    std::size_t at_ = 0; // next byte to read
};

bool inRange(int byte, int low, int high) { return byte >= low && byte <= high; }
bool isAscii(int byte) { return inRange(byte, 0x00, 0x7F); }

void letter(Utf8Writer& out, char32_t code) { out.letter(code); }
void error(Utf8Writer& out) { out.letter(kReplacement); }

// Appends the index's letter for pointer; false where the index has none.
bool indexLetter(const cjk_index_letters& index, std::uint32_t pointer, Utf8Writer& out)
{
    const char32_t code = index[pointer];
    if (code)
        letter(out, code);
    return code != 0;
}

// A lead and trail that gave no letter are an error; the trail, when it is
// ASCII, is read again as itself.
void pairFailed(int trail, ByteQueue& queue, Utf8Writer& out)
{
    if (isAscii(trail))
        queue.prepend(trail);
    error(out);
}

void decodeGb18030(std::string_view bytes, Utf8Writer& out)
{
    const cjk_index_letters index = cjkIndexLetters(cjk_index::gb18030);
    ByteQueue queue(bytes);
    int first = 0, second = 0, third = 0;
    for (;;) {
        const int byte = queue.read();
        if (byte == kEnd) {
            if (first != 0 || second != 0 || third != 0)
                error(out);
            return;
        }
        if (third != 0) {
            if (!inRange(byte, 0x30, 0x39)) {
                queue.prepend(byte);
                queue.prepend(third);
                queue.prepend(second);
                first = second = third = 0;
                error(out);
                continue;
            }
            const auto pointer = static_cast<std::uint32_t>((first - 0x81) * (10 * 126 * 10) +
                                                            (second - 0x30) * (10 * 126) + (third - 0x81) * 10 +
                                                            byte - 0x30);
            first = second = third = 0;
            const char32_t code = gb18030RangesLetter(pointer);
            code ? letter(out, code) : error(out);
            continue;
        }
        if (second != 0) {
            if (inRange(byte, 0x81, 0xFE)) {
                third = byte;
                continue;
            }
            queue.prepend(byte);
            queue.prepend(second);
            first = second = 0;
            error(out);
            continue;
        }
        if (first != 0) {
            if (inRange(byte, 0x30, 0x39)) {
                second = byte;
                continue;
            }
            const int lead = first;
            first = 0;
            const int offset = byte < 0x7F ? 0x40 : 0x41;
            if ((inRange(byte, 0x40, 0x7E) || inRange(byte, 0x80, 0xFE)) &&
                indexLetter(index, static_cast<std::uint32_t>((lead - 0x81) * 190 + byte - offset), out))
                continue;
            pairFailed(byte, queue, out);
            continue;
        }
        if (isAscii(byte))
            letter(out, static_cast<char32_t>(byte));
        else if (byte == 0x80)
            letter(out, 0x20AC);
        else if (inRange(byte, 0x81, 0xFE))
            first = byte;
        else
            error(out);
    }
}

// The four pointers big5 gives two letters, a base and a combining mark.
bool big5Pair(std::uint32_t pointer, Utf8Writer& out)
{
    struct pair { std::uint32_t pointer; char32_t base, mark; };
    static constexpr pair kPairs[] = {
        {1133, 0x00CA, 0x0304}, {1135, 0x00CA, 0x030C}, {1164, 0x00EA, 0x0304}, {1166, 0x00EA, 0x030C}};
    for (const pair& p : kPairs) {
        if (p.pointer == pointer) {
            letter(out, p.base);
            letter(out, p.mark);
            return true;
        }
    }
    return false;
}

// What a double-byte decoder does with a byte that is not a pair's trail.
enum class single_byte { letter, lead, error };

// The loop big5, shift_jis and euc-kr share: a lead byte is read with the
// byte after it as a pair, and a pair that gives no letter (pairLetters
// false) is an error whose trail, when ASCII, is read again as itself; a
// lead the page ends on is one error. single(byte, code) says what a byte
// outside a pair is, its letter in code.
template <typename Single, typename Pair>
void decodeDoubleByte(std::string_view bytes, Utf8Writer& out, Single single, Pair pairLetters)
{
    ByteQueue queue(bytes);
    for (;;) {
        const int byte = queue.read();
        if (byte == kEnd)
            return;
        char32_t code = 0;
        switch (single(byte, code)) {
        case single_byte::letter: letter(out, code); continue;
        case single_byte::error: error(out); continue;
        case single_byte::lead: break;
        }
        const int trail = queue.read();
        if (trail == kEnd) {
            error(out);
            return;
        }
        if (!pairLetters(byte, trail, out))
            pairFailed(trail, queue, out);
    }
}

// ASCII as itself and every lead 0x81 to 0xFE: big5's and euc-kr's single bytes.
single_byte asciiOrLead(int byte, char32_t& code)
{
    if (isAscii(byte)) {
        code = static_cast<char32_t>(byte);
        return single_byte::letter;
    }
    return inRange(byte, 0x81, 0xFE) ? single_byte::lead : single_byte::error;
}

void decodeBig5(std::string_view bytes, Utf8Writer& out)
{
    const cjk_index_letters index = cjkIndexLetters(cjk_index::big5);
    decodeDoubleByte(bytes, out, asciiOrLead, [&index](int first, int byte, Utf8Writer& letters) {
        if (!inRange(byte, 0x40, 0x7E) && !inRange(byte, 0xA1, 0xFE))
            return false;
        const int offset = byte < 0x7F ? 0x40 : 0x62;
        const auto pointer = static_cast<std::uint32_t>((first - 0x81) * 157 + byte - offset);
        return big5Pair(pointer, letters) || indexLetter(index, pointer, letters);
    });
}

void decodeEucJp(std::string_view bytes, Utf8Writer& out)
{
    const cjk_index_letters jis0208 = cjkIndexLetters(cjk_index::jis0208);
    const cjk_index_letters jis0212 = cjkIndexLetters(cjk_index::jis0212);
    ByteQueue queue(bytes);
    bool inJis0212 = false;  // the pair after 0x8F is read in jis0212
    int lead = 0;
    for (;;) {
        const int byte = queue.read();
        if (byte == kEnd) {
            if (lead != 0)
                error(out);
            return;
        }
        if (lead == 0x8E && inRange(byte, 0xA1, 0xDF)) {
            lead = 0;
            letter(out, static_cast<char32_t>(0xFF61 - 0xA1 + byte));
            continue;
        }
        if (lead == 0x8F && inRange(byte, 0xA1, 0xFE)) {
            inJis0212 = true;
            lead = byte;
            continue;
        }
        if (lead != 0) {
            const int first = lead;
            lead = 0;
            const cjk_index_letters& index = inJis0212 ? jis0212 : jis0208;
            inJis0212 = false;
            if (inRange(first, 0xA1, 0xFE) && inRange(byte, 0xA1, 0xFE) &&
                indexLetter(index, static_cast<std::uint32_t>((first - 0xA1) * 94 + byte - 0xA1), out))
                continue;
            pairFailed(byte, queue, out);
            continue;
        }
        if (isAscii(byte))
            letter(out, static_cast<char32_t>(byte));
        else if (byte == 0x8E || byte == 0x8F || inRange(byte, 0xA1, 0xFE))
            lead = byte;
        else
            error(out);
    }
}

enum class iso_state { ascii, roman, katakana, lead_byte, trail_byte, escape_start, escape };

void decodeIso2022Jp(std::string_view bytes, Utf8Writer& out)
{
    const cjk_index_letters jis0208 = cjkIndexLetters(cjk_index::jis0208);
    ByteQueue queue(bytes);
    iso_state state = iso_state::ascii;
    iso_state outputState = iso_state::ascii;
    int lead = 0;
    // Set by an escape sequence, cleared by any letter: two escape sequences
    // with nothing between them are an error.
    bool output = false;
    for (;;) {
        const int byte = queue.read();
        switch (state) {
        case iso_state::ascii:
        case iso_state::roman:
        case iso_state::katakana:
        case iso_state::lead_byte:
            if (byte == 0x1B) {
                state = iso_state::escape_start;
                continue;
            }
            if (byte == kEnd)
                return;
            output = false;
            if (state == iso_state::ascii && isAscii(byte) && byte != 0x0E && byte != 0x0F)
                letter(out, static_cast<char32_t>(byte));
            else if (state == iso_state::roman && byte == 0x5C)
                letter(out, 0x00A5);
            else if (state == iso_state::roman && byte == 0x7E)
                letter(out, 0x203E);
            else if (state == iso_state::roman && isAscii(byte) && byte != 0x0E && byte != 0x0F)
                letter(out, static_cast<char32_t>(byte));
            else if (state == iso_state::katakana && inRange(byte, 0x21, 0x5F))
                letter(out, static_cast<char32_t>(0xFF61 - 0x21 + byte));
            else if (state == iso_state::lead_byte && inRange(byte, 0x21, 0x7E)) {
                lead = byte;
                state = iso_state::trail_byte;
            } else
                error(out);
            continue;
        case iso_state::trail_byte:
            if (byte == 0x1B) {
                state = iso_state::escape_start;
                error(out);
                continue;
            }
            state = iso_state::lead_byte;
            if (inRange(byte, 0x21, 0x7E)) {
                const char32_t code = jis0208[static_cast<std::uint32_t>((lead - 0x21) * 94 + byte - 0x21)];
                code ? letter(out, code) : error(out);
                continue;
            }
            // The end is handed back too, and read again in the lead state.
            error(out);
            continue;
        case iso_state::escape_start:
            if (byte == 0x24 || byte == 0x28) {
                lead = byte;
                state = iso_state::escape;
                continue;
            }
            queue.prepend(byte);
            output = false;
            state = outputState;
            error(out);
            continue;
        case iso_state::escape: {
            const int first = lead;
            lead = 0;
            bool known = true;
            iso_state next = iso_state::ascii;
            if (first == 0x28 && byte == 0x42)
                next = iso_state::ascii;
            else if (first == 0x28 && byte == 0x4A)
                next = iso_state::roman;
            else if (first == 0x28 && byte == 0x49)
                next = iso_state::katakana;
            else if (first == 0x24 && (byte == 0x40 || byte == 0x42))
                next = iso_state::lead_byte;
            else
                known = false;
            if (known) {
                state = outputState = next;
                const bool twice = output;
                output = true;
                if (twice)
                    error(out);
                continue;
            }
            queue.prepend(byte);
            queue.prepend(first);
            output = false;
            state = outputState;
            error(out);
            continue;
        }
        }
    }
}

void decodeShiftJis(std::string_view bytes, Utf8Writer& out)
{
    const auto single = [](int byte, char32_t& code) {
        if (isAscii(byte) || byte == 0x80) {
            code = static_cast<char32_t>(byte);
            return single_byte::letter;
        }
        if (inRange(byte, 0xA1, 0xDF)) {
            code = static_cast<char32_t>(0xFF61 - 0xA1 + byte);
            return single_byte::letter;
        }
        return inRange(byte, 0x81, 0x9F) || inRange(byte, 0xE0, 0xFC) ? single_byte::lead : single_byte::error;
    };
    const cjk_index_letters jis0208 = cjkIndexLetters(cjk_index::jis0208);
    decodeDoubleByte(bytes, out, single, [&jis0208](int first, int byte, Utf8Writer& letters) {
        if (!inRange(byte, 0x40, 0x7E) && !inRange(byte, 0x80, 0xFC))
            return false;
        const int offset = byte < 0x7F ? 0x40 : 0x41;
        const int leadOffset = first < 0xA0 ? 0x81 : 0xC1;
        const auto pointer = static_cast<std::uint32_t>((first - leadOffset) * 188 + byte - offset);
        // The user-defined rows: the private use area, not the index.
        if (pointer >= 8836 && pointer <= 10715) {
            letter(letters, 0xE000 - 8836 + pointer);
            return true;
        }
        return indexLetter(jis0208, pointer, letters);
    });
}

void decodeEucKr(std::string_view bytes, Utf8Writer& out)
{
    const cjk_index_letters index = cjkIndexLetters(cjk_index::euc_kr);
    decodeDoubleByte(bytes, out, asciiOrLead, [&index](int first, int byte, Utf8Writer& letters) {
        return inRange(byte, 0x41, 0xFE) &&
               indexLetter(index, static_cast<std::uint32_t>((first - 0x81) * 190 + byte - 0x41), letters);
    });
}

// The most UTF-8 a double-byte decoder makes of the bytes, close to what
// it does make, in one cheap pass: ASCII a byte each; a lead with the byte
// after it, as the decoder reads them, three bytes (one letter of the Basic
// Multilingual Plane or one U+FFFD, a trail above ASCII going with it) and
// one more for a trail of ASCII (read again after a U+FFFD), `highPair`
// for a trail above ASCII (big5's letters beyond that plane and its pairs
// of two letters take four); any other byte, or a lead the page ends on,
// three at most. A decoder that steps back reads a byte again only as
// something shorter (euc-jp's 0x8F and gb18030's four bytes included), so
// no page makes more; and four over, the room the writer asks for a letter.
template <typename Lead>
std::size_t pairRoom(std::string_view bytes, Lead isLead, std::size_t highPair)
{
    std::size_t size = 4;
    for (std::size_t at = 0; at < bytes.size();) {
        const auto byte = static_cast<unsigned char>(bytes[at]);
        if (byte < 0x80) {
            ++size;
            ++at;
        } else if (!isLead(byte) || at + 1 == bytes.size()) {
            size += 3;
            ++at;
        } else {
            size += static_cast<unsigned char>(bytes[at + 1]) < 0x80 ? 4 : highPair;
            at += 2;
        }
    }
    return size;
}

} // namespace

std::size_t cjkRoom(cjk_encoding encoding, std::string_view bytes)
{
    const auto leadAbove80 = [](int byte) { return inRange(byte, 0x81, 0xFE); };
    switch (encoding) {
    case cjk_encoding::gbk:
    case cjk_encoding::gb18030:
    case cjk_encoding::euc_kr: return pairRoom(bytes, leadAbove80, 3);
    case cjk_encoding::big5: return pairRoom(bytes, leadAbove80, 4);
    case cjk_encoding::euc_jp:
        return pairRoom(bytes, [](int byte) { return byte == 0x8E || byte == 0x8F || inRange(byte, 0xA1, 0xFE); }, 3);
    case cjk_encoding::shift_jis:
        return pairRoom(bytes, [](int byte) { return inRange(byte, 0x81, 0x9F) || inRange(byte, 0xE0, 0xFC); }, 3);
    case cjk_encoding::iso_2022_jp: break;
    }
    // iso-2022-jp's katakana take three bytes for one.
    return 3 * bytes.size() + 4;
}

void decodeCjk(cjk_encoding encoding, std::string_view bytes, std::string& text)
{
    Utf8Writer out(text, cjkRoom(encoding, bytes));
    switch (encoding) {
    case cjk_encoding::gbk:
    case cjk_encoding::gb18030: return decodeGb18030(bytes, out);
    case cjk_encoding::big5: return decodeBig5(bytes, out);
    case cjk_encoding::euc_jp: return decodeEucJp(bytes, out);
    case cjk_encoding::iso_2022_jp: return decodeIso2022Jp(bytes, out);
    case cjk_encoding::shift_jis: return decodeShiftJis(bytes, out);
    case cjk_encoding::euc_kr: return decodeEucKr(bytes, out);
    }
}

} // namespace jx_lib
