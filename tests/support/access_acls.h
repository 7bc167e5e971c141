// Test support for files with ACLs: an ACL written as getfacl's short text
// ("user::rw-,group::---,group:5103:r--,mask::r--,other::---") set on a
// file or a folder and read back as such text, through the attributes the
// system keeps them in, so the tests need no ACL tools.
#pragma once

#include <cerrno>
#include <cstdint>
#include <string>

#include <sys/xattr.h>

namespace vek_test {

// Which of a file's ACLs: the one that rules its access, or a folder's
// default for what is made in it.
enum class AclKind { ACCESS, DEFAULT };

namespace acl_detail {

inline const char* attributeOf(AclKind kind)
{
    return kind == AclKind::ACCESS ? "system.posix_acl_access" : "system.posix_acl_default";
}

struct tag_name {
    unsigned tag;      // the system's tag of the entry
    const char* name;  // its word in the text
    bool named;        // whether the entry carries an id
};

// The kernel's tags (linux/posix_acl.h), in the order it keeps them.
constexpr tag_name kTags[] = {
    {0x01, "user", false}, {0x02, "user", true}, {0x04, "group", false},
    {0x08, "group", true}, {0x10, "mask", false}, {0x20, "other", false},
};

inline void putLittle(std::string& bytes, std::uint32_t value, int width)
{
    for (int i = 0; i < width; ++i)
        bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFFU));
}

inline std::uint32_t getLittle(const std::string& bytes, std::size_t at, int width)
{
    std::uint32_t value = 0;
    for (int i = width; i-- > 0;)
        value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    return value;
}

// The attribute's bytes of an ACL text; "" when the text is not one. The
// entries must come in the kernel's order, as getfacl lists them.
inline std::string bytesOf(const std::string& text)
{
    std::string bytes;
    putLittle(bytes, 2, 4);
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(',', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string entry = text.substr(start, end - start);
        start = end + 1;
        const std::size_t first = entry.find(':');
        const std::size_t second = first == std::string::npos ? first : entry.find(':', first + 1);
        if (second == std::string::npos || entry.size() != second + 4)
            return "";
        const std::string word = entry.substr(0, first);
        const std::string id = entry.substr(first + 1, second - first - 1);
        const std::string rights = entry.substr(second + 1);
        unsigned perm = 0;
        for (int i = 0; i < 3; ++i) {
            if (rights[static_cast<std::size_t>(i)] == "rwx"[i])
                perm |= 4U >> i;
            else if (rights[static_cast<std::size_t>(i)] != '-')
                return "";
        }
        unsigned tag = 0;
        for (const tag_name& t : kTags)
            if (word == t.name && t.named == !id.empty())
                tag = t.tag;
        if (tag == 0)
            return "";
        putLittle(bytes, tag, 2);
        putLittle(bytes, perm, 2);
        putLittle(bytes, id.empty() ? 0xFFFFFFFFU : static_cast<std::uint32_t>(std::stoul(id)), 4);
    }
    return bytes;
}

// The text of an attribute's bytes; "<not an ACL>" when they are not one.
inline std::string textOf(const std::string& bytes)
{
    if (bytes.size() < 4 || (bytes.size() - 4) % 8 != 0 || getLittle(bytes, 0, 4) != 2)
        return "<not an ACL>";
    std::string text;
    for (std::size_t at = 4; at < bytes.size(); at += 8) {
        const std::uint32_t tag = getLittle(bytes, at, 2);
        const std::uint32_t perm = getLittle(bytes, at + 2, 2);
        const char* word = "?";
        bool named = false;
        for (const tag_name& t : kTags)
            if (t.tag == tag) {
                word = t.name;
                named = t.named;
            }
        text += std::string(text.empty() ? "" : ",") + word + ":" +
                (named ? std::to_string(getLittle(bytes, at + 4, 4)) : "") + ":" + ((perm & 4) ? "r" : "-") +
                ((perm & 2) ? "w" : "-") + ((perm & 1) ? "x" : "-");
    }
    return text;
}

} // namespace acl_detail

// Sets the ACL `text` on `path`: 0 when set, else the system's errno
// (EOPNOTSUPP where the file system keeps no ACLs, EINVAL for a text that
// is no ACL).
inline int setAcl(const std::string& path, const std::string& text, AclKind kind = AclKind::ACCESS)
{
    const std::string bytes = acl_detail::bytesOf(text);
    if (bytes.empty())
        return EINVAL;
    return ::setxattr(path.c_str(), acl_detail::attributeOf(kind), bytes.data(), bytes.size(), 0) == 0 ? 0 : errno;
}

// The ACL of `path` as text; "" when it has none beyond its bits, or its
// file system keeps none.
inline std::string aclOf(const std::string& path, AclKind kind = AclKind::ACCESS)
{
    std::string bytes(1024, '\0');
    const ssize_t size = ::getxattr(path.c_str(), acl_detail::attributeOf(kind), bytes.data(), bytes.size());
    if (size < 0)
        return errno == ENODATA || errno == EOPNOTSUPP ? "" : "<unreadable>";
    bytes.resize(static_cast<std::size_t>(size));
    return acl_detail::textOf(bytes);
}

} // namespace vek_test
