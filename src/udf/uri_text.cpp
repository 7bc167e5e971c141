// Percent-encoding over one test of the characters kept. A path reference
// keeps what RFC 3986 lets a path segment hold, so an ordinary path is
// written as it is and only what would change its meaning as a URI is
// encoded.
#include "udf/uri_text.h"

namespace jx_lib {
namespace {

bool unreserved(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

// Path characters besides the unreserved ones, without "&" and "'" (see
// pathReference); the first segment of a relative path keeps no ":".
const char* const kPathKept = "/!$()*+,;=:@";
const char* const kFirstSegmentKept = "!$()*+,;=@";

} // namespace

std::string percentEncode(const std::string& text, const std::string& kept)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (unreserved(u) || (c != '\0' && kept.find(c) != std::string::npos)) {
            out += c;
        } else {
            out += '%';
            out += hex[u >> 4];
            out += hex[u & 0x0F];
        }
    }
    return out;
}

std::string pathReference(const std::string& path)
{
    if (!path.empty() && path[0] == '/') {
        // The last of the leading slashes: the same folder, and never a host.
        const std::size_t first = path.find_first_not_of('/');
        const std::size_t from = first == std::string::npos ? path.size() - 1 : first - 1;
        return percentEncode(path.substr(from), kPathKept);
    }
    const std::size_t slash = path.find('/');
    if (slash == std::string::npos)
        return percentEncode(path, kFirstSegmentKept);
    return percentEncode(path.substr(0, slash), kFirstSegmentKept) + percentEncode(path.substr(slash), kPathKept);
}

} // namespace jx_lib
