// Text as characters of a URI: the one percent-encoder of the system, for
// the file URLs handed to viewers and the file references written into
// reports. A byte that is not kept becomes %XX with upper-case hex digits,
// so a non-ASCII character becomes the %XX of each of its UTF-8 bytes.
#pragma once

#include <string>

namespace jx_lib {

// The text with every byte but the unreserved characters (letters, digits,
// "-._~") and those in `kept` written as %XX.
std::string percentEncode(const std::string& text, const std::string& kept = "");

// A file path as a URI reference to the same file, resolved against the
// same base as the path (the folder of the document that holds it, for a
// relative path): the characters a path segment may hold stay as they are
// ("/", letters, digits, "-._~!$()*+,;=:@"), every other byte is %XX. "&"
// and "'" are encoded too: XML-escaped they would become references, which
// a browser resolves in a processing instruction and libxslt does not. A
// ":" before the first "/" of a relative path is encoded, so it is never
// read as a scheme, and leading slashes are one, so the first folder is
// never read as a host. The result needs no XML escaping.
std::string pathReference(const std::string& path);

} // namespace jx_lib
