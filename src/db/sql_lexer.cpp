// The quote and comment state machine of SQL text. An unclosed piece runs to
// the end of the text, as SQLite reads it; a '#' right after a name or number
// byte is part of that token, never a comment, and a '#' inside any quoted
// piece is text.
#include "db/sql_lexer.h"

#include "db/sql_text.h"

namespace jx_lib {
namespace {

// Bytes that continue a name or a number, so that a '#' after them does not
// stand where a token may start.
bool isNameByte(char c)
{
    const auto u = static_cast<unsigned char>(c);
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$' ||
           u >= 0x80;
}

// The quoted pieces: the character that opens each and the one that closes it.
struct Piece {
    char open;
    char close;
    SqlPlace place;
};

constexpr Piece pieces[] = {
    {'\'', '\'', SqlPlace::string},
    {'"', '"', SqlPlace::quotedName},
    {'`', '`', SqlPlace::backquotedName},
    {'[', ']', SqlPlace::bracketedName},
};

} // namespace

SqlPlace SqlLexer::next(char c)
{
    const SqlPlace place = state_;
    switch (state_) {
    case SqlPlace::code:
        return inCode(c);
    case SqlPlace::string:
    case SqlPlace::quotedName:
    case SqlPlace::backquotedName:
    case SqlPlace::bracketedName:
        for (const Piece& piece : pieces) {
            if (piece.place == state_ && piece.close == c) {
                state_ = SqlPlace::code;
                last_ = c;
            }
        }
        return place;
    case SqlPlace::lineComment:
    case SqlPlace::hashComment:
        if (c != '\n')
            return place;
        state_ = SqlPlace::code;
        last_ = c;
        return SqlPlace::code;
    case SqlPlace::blockComment:
        if (star_ && c == '/') {
            state_ = SqlPlace::code;
            last_ = ' ';  // a comment separates tokens like a blank
        }
        star_ = c == '*';
        return place;
    }
    return place;
}

SqlPlace SqlLexer::inCode(char c)
{
    const char before = last_;
    if (opener_ && ((before == '-' && c == '-') || (before == '/' && c == '*'))) {
        opener_ = false;
        star_ = false;
        state_ = c == '-' ? SqlPlace::lineComment : SqlPlace::blockComment;
        return state_;
    }
    if (opener_) {
        // The '-' or '/' opened no comment: it was an operator.
        token_ = true;
        opener_ = false;
    }
    last_ = c;
    for (const Piece& piece : pieces) {
        if (piece.open == c) {
            state_ = piece.place;
            token_ = true;
            return state_;
        }
    }
    switch (c) {
    case '#':
        if (hashComments_ && !isNameByte(before)) {
            state_ = SqlPlace::hashComment;
            last_ = before;
            return state_;
        }
        break;
    case '-':
    case '/':
        opener_ = true;
        return SqlPlace::code;
    case ';':
        return SqlPlace::code;
    default:
        if (isSqlBlank(c))
            return SqlPlace::code;
        break;
    }
    token_ = true;
    return SqlPlace::code;
}

} // namespace jx_lib
