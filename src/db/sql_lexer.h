// SQL's own rules for quotes and comments, applied one byte at a time:
// string literals ('...'), quoted names ("...", `...`, [...]), line comments
// (--) and block comments (/* */), and in scripts the '#' comment where a
// token may start. The script runner cuts its statements with it, so it
// reads a text the way SQLite does.
#pragma once

namespace jx_lib {

// Where a byte of SQL text stands. The characters that open and close a
// piece belong to it, except the first byte of "--" and "/*" (it cannot be
// told from an operator until the next byte comes) and the line end that
// closes a line comment.
enum class SqlPlace : unsigned char {
    code,            // plain SQL text
    string,          // a '...' literal
    quotedName,      // a "..." name
    backquotedName,  // a `...` name
    bracketedName,   // a [...] name
    lineComment,     // from "--" to the line end
    blockComment,    // from "/*" to "*/"
    hashComment,     // from a '#' where a token may start to the line end
};

class SqlLexer {
public:
    // hashComments: '#' where a token may start opens a comment to the end
    // of the line, as the project's setup scripts write them. SQLite itself
    // knows no such comment.
    explicit SqlLexer(bool hashComments = false) : hashComments_(hashComments) {}

    // The place of the next byte. A doubled quote inside a piece closes it
    // and opens it again, so its bytes stay inside.
    SqlPlace next(char c);
    // The place the next byte starts in: code, or the piece or comment that
    // is open.
    SqlPlace state() const { return state_; }
    // Whether anything but blanks, comments and ';' has come since the
    // start or the last forgetTokens: an empty statement has no token.
    bool sawToken() const { return token_ || opener_; }
    void forgetTokens()
    {
        token_ = false;
        opener_ = false;
    }

private:
    SqlPlace inCode(char c);

    bool hashComments_;
    SqlPlace state_ = SqlPlace::code;  // the place the next byte starts in
    char last_ = '\0';      // the last byte of plain text; '\0' = none yet
    bool opener_ = false;   // last_ is a '-' or '/' that may open a comment
    bool star_ = false;     // inside a block comment, the last byte was '*'
    bool token_ = false;    // a token came since the last forgetTokens
};

} // namespace jx_lib
