// The renderer's files: pages opened at their literal paths through the file
// layer's openInput, base URIs made from paths and read back, and pages
// written through the file layer's part file like every other output.
#include "platform/render/render_files_internal.h"

#include "platform/render/page_render.h"
#include "udf/jx_files.h"
#include "udf/uri_text.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace jx_lib {
namespace {

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Whether the reference starts with a scheme ("name:" before any "/", "?"
// or "#", the name a letter followed by letters, digits, "+", "-" or ".").
bool hasScheme(const std::string& uri)
{
    const std::size_t colon = uri.find(':');
    if (colon == std::string::npos || colon == 0 || colon > uri.find_first_of("/?#"))
        return false;
    if (!std::isalpha(static_cast<unsigned char>(uri[0])))
        return false;
    for (std::size_t i = 1; i < colon; ++i)
        if (!std::isalnum(static_cast<unsigned char>(uri[i])) && std::strchr("+-.", uri[i]) == nullptr)
            return false;
    return true;
}

} // namespace

std::string percentDecode(const std::string& text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            const int high = hexValue(text[i + 1]);
            const int low = hexValue(text[i + 2]);
            if (high == 0 && low == 0)
                return "";  // a NUL: no name at all, where the system would read the one before it
            if (high >= 0 && low >= 0) {
                out += static_cast<char>(high * 16 + low);
                i += 2;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

std::string documentUri(const std::string& path) { return pathReference(path); }

std::string fileOfUri(const std::string& uri)
{
    if (uri.rfind("file:", 0) == 0)
        return urlPath(uri);
    if (hasScheme(uri))
        return "";
    return percentDecode(uri.substr(0, uri.find_first_of("?#")));
}

int openPage(const std::string& page, std::vector<std::string>& problems)
{
    // No file's name holds a NUL: the system would open the name cut short
    // there, another file.
    const bool named = page.find('\0') == std::string::npos;
    const int fd = named ? openInput(page) : -1;
    if (fd < 0)
        problems.push_back("cannot render \"" + page +
                           "\": " + (!named || errno == ENOENT ? "no such file" : inputFault(errno)));
    return fd;
}

bool writeAll(int fd, const char* bytes, std::size_t size)
{
    while (size > 0) {
        const ssize_t done = ::write(fd, bytes, size);
        if (done < 0 && errno == EINTR)
            continue;
        if (done <= 0)
            return false;
        bytes += done;
        size -= static_cast<std::size_t>(done);
    }
    return true;
}

bool readPage(int fd, const std::string& page, std::string& bytes, std::size_t upTo,
              std::vector<std::string>& problems)
{
    constexpr std::size_t kBlock = 65536;
    // Room for the file's whole size at once, one byte over for the read
    // that finds its end: a page grown by doubling would be held twice over,
    // and its last step would take up to twice its size, while it is read.
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && static_cast<std::size_t>(info.st_size) >= bytes.size())
        bytes.reserve(std::min(upTo, static_cast<std::size_t>(info.st_size) + 1));
    while (bytes.size() < upTo) {
        const std::size_t had = bytes.size();
        // Within the room while it lasts; a file grown since is read on,
        // the bytes then growing as they must.
        const std::size_t room = bytes.capacity() > had ? bytes.capacity() - had : kBlock;
        const std::size_t want = std::min({kBlock, upTo - had, room});
        bytes.resize(had + want);
        const ssize_t got = ::read(fd, bytes.data() + had, want);
        const int error = errno;
        bytes.resize(had + static_cast<std::size_t>(std::max<ssize_t>(got, 0)));
        if (got < 0 && error == EINTR)
            continue;
        if (got < 0) {
            problems.push_back("cannot render \"" + page + "\": " + std::strerror(error));
            return false;
        }
        if (got == 0)
            break;
    }
    return true;
}

bool writePage(const std::string& target, const std::function<bool(int fd)>& fill, std::vector<std::string>& problems)
{
    PartFile part(target);
    if (part.name().empty()) {
        problems.push_back("cannot write \"" + target + "\": " + std::strerror(part.error()));
        return false;
    }
    // The part is written through the descriptor it was made with, which
    // the part keeps and closes.
    errno = 0;
    const bool written = fill(part.descriptor());
    const int error = errno != 0 ? errno : EIO;
    if (!written) {
        // The part goes with `part`, quietly: this line says why.
        problems.push_back("cannot write \"" + target + "\": " + std::strerror(error));
        return false;
    }
    return part.commit();
}

} // namespace jx_lib
