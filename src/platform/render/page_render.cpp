// Rendering through libxslt and libxml2. Every file is opened here at its
// literal path and handed to the libraries as a descriptor or as memory,
// and every page is written through the file layer's part file
// (render_files_internal.h); the libraries' messages become lines that name
// their files (render_library_internal.h), so the caller decides what a
// user sees. The stylesheet a page's instruction names is found here, the
// instruction read as libxslt reads it and its href as a URI reference
// against the page, since libxslt would open it by name; only a stylesheet
// the page holds itself, which is no file, is left to libxslt to find.
// The stylesheet is compiled and applied within the reach of the page and
// its own folder, its transformation confined (render_library_internal.h),
// and a refusal ends the rendering there.
// An HTML page goes through neither library: its copy is its own letters
// with its links changed where the tokenizer finds them (html_tokens), so
// no parser's reading of the page can make the copy differ from it.
#include "platform/render/page_render.h"

#include "platform/render/html_tokens_internal.h"
#include "platform/render/page_bytes_internal.h"
#include "platform/render/render_files_internal.h"
#include "platform/render/render_library_internal.h"
#include "udf/jx_files.h"
#include "udf/jx_strings.h"

#include <libxml/encoding.h>
#include <libxml/parser.h>
#include <libxml/xmlIO.h>
#include <libxslt/imports.h>
#include <libxslt/transform.h>
#include <libxslt/xslt.h>
#include <libxslt/xsltInternals.h>
#include <libxslt/xsltutils.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <new>
#include <optional>
#include <set>
#include <system_error>
#include <utility>

#include <unistd.h>

namespace jx_lib {
namespace {

namespace fs = std::filesystem;

// The stylesheet every report stylesheet builds on; it shows any report in
// the analysis frame whole.
constexpr const char* kFrame = "frame.xsl";

bool endsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// A name holding a NUL names no file: the system would read it cut short
// there, as another's.
bool isFile(const fs::path& path)
{
    std::error_code ignored;
    return path.native().find('\0') == std::string::npos && fs::is_regular_file(path, ignored);
}

std::string lowerCase(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// A link as the browser's URL parser takes it: without the C0 controls and
// spaces that lead or end it, and without any tab, line feed or carriage
// return inside it. at (when given) := where each letter taken stands in
// the link, so a change to a letter is made to the link as written.
std::string urlLetters(const std::string& link, std::vector<std::size_t>* at = nullptr)
{
    const auto blank = [](char c) { return static_cast<unsigned char>(c) <= 0x20; };
    std::size_t begin = 0;
    std::size_t end = link.size();
    while (begin < end && blank(link[begin]))
        ++begin;
    while (end > begin && blank(link[end - 1]))
        --end;
    std::string letters;
    for (std::size_t i = begin; i < end; ++i) {
        if (link[i] == '\t' || link[i] == '\n' || link[i] == '\r')
            continue;
        letters += link[i];
        if (at)
            at->push_back(i);
    }
    return letters;
}

// The path of a link read as a URI reference: up to its query or fragment,
// still percent-encoded; "" for a link that names no local page relative to
// the page holding it: one with a scheme (a ":" before the first "/"), an
// absolute path, or only a query or fragment.
std::string relativePath(const std::string& link)
{
    const std::string path = link.substr(0, link.find_first_of("?#"));
    const std::size_t colon = path.find(':');
    if (path.empty() || path[0] == '/' || (colon != std::string::npos && colon < path.find('/')))
        return "";
    return path;
}

// The folder a page's relative links lead from, as the browser resolves
// them against its base (page_base): the folder the page is named in, also
// under a base that is the page's own URL ("", a query or a fragment), or
// the folder a relative base names from there, its path up to its last "/"
// (a "\" read as "/", and a last "." or ".." naming a folder, as the URL
// parser reads a file: URL). None under a base with a scheme or an
// absolute path, whose relative links are left as written, as absolute
// links are; under one the page's tree cannot place; and under one whose
// path holds a NUL.
std::optional<fs::path> linkFolder(const fs::path& folder, const page_base& base)
{
    if (base.found != page_base::kind::href)
        return base.found == page_base::kind::none ? std::optional(folder) : std::nullopt;
    std::string letters = urlLetters(base.href);
    std::replace(letters.begin(), letters.end(), '\\', '/');
    if (letters.empty() || letters[0] == '?' || letters[0] == '#')
        return folder;
    const std::string named = percentDecode(relativePath(letters));
    if (named.empty())
        return std::nullopt;
    const std::string last = named.substr(named.rfind('/') + 1);
    if (last == "." || last == "..")
        return folder / named;
    return folder / named.substr(0, named.size() - last.size());
}

// The file a link's path (relativePath's) names from the folder its page's
// links lead from (linkFolder), by the folders' names, as a browser
// resolves a link: ".." leaves the folder named, not the one a link there
// leads to. Empty where it names none: no path or no folder, or a path
// holding a NUL.
fs::path linkedFile(const std::optional<fs::path>& from, const std::string& path)
{
    const std::string file = from && !path.empty() ? percentDecode(path) : "";
    return file.empty() ? fs::path() : (*from / file).lexically_normal();
}

// Calls visit(attribute value holder) for every href and src attribute,
// its name in any case, as an HTML reader takes it.
template <typename Visit>
void eachLink(xmlNodePtr node, Visit&& visit)
{
    for (; node; node = node->next) {
        if (node->type == XML_ELEMENT_NODE) {
            for (xmlAttrPtr attribute = node->properties; attribute; attribute = attribute->next) {
                const std::string name = lowerCase(reinterpret_cast<const char*>(attribute->name));
                if (name == "href" || name == "src")
                    visit(node, attribute);
            }
            eachLink(node->children, visit);
        }
    }
}

std::string attributeValue(xmlNodePtr node, xmlAttrPtr attribute)
{
    xmlChar* value = xmlNodeListGetString(node->doc, attribute->children, 1);
    std::string text = value ? reinterpret_cast<const char*>(value) : "";
    xmlFree(value);
    return text;
}

// A link of an element of no namespace as the HTML writer writes it:
// without the blanks that lead it, and every later blank or control, and
// every "\", as %XX, which the browser's URL parser keeps as a letter of
// the link (as written, a tab or a line break would be dropped and a "\"
// read as "/"; the writer escapes more letters, which read alike either
// way).
std::string htmlWrittenLink(const std::string& value)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string link;
    for (std::size_t i = value.find_first_not_of(" \t\r\n"); i < value.size(); ++i) {
        const auto c = static_cast<unsigned char>(value[i]);
        if (c <= 0x20 || c == '\\') {
            link += '%';
            link += kHex[c >> 4];
            link += kHex[c & 0xF];
        } else {
            link += value[i];
        }
    }
    return link;
}

// What rendering a page leaves for following its links.
struct rendering {
    std::string frame;               // the shared frame beside the stylesheet used; "" when none is there
    std::vector<std::string> links;  // the href and src values of the page written, but a base's href
    page_base base;                  // what they are resolved against
};

// The links (href and src values) of a transformation's result and its
// base, as the page written from it reads them back: no attribute of a
// namespace, and in an HTML result a link of an element of no namespace as
// the HTML writer writes it (htmlWrittenLink); any other is written as it
// is. The base is the first base element's href, of any case and no prefix,
// as the browser reads the page: the written page is HTML by its name.
void resultLinks(xmlDocPtr result, rendering& out)
{
    const bool html = result->type == XML_HTML_DOCUMENT_NODE;
    for (xmlNodePtr node = result->children; node; node = node->next) {
        if (node->type != XML_ELEMENT_NODE)
            continue;
        eachLink(node, [&](xmlNodePtr element, xmlAttrPtr attribute) {
            if (attribute->ns)
                return;
            std::string value = attributeValue(element, attribute);
            if (html && !element->ns)
                value = htmlWrittenLink(value);
            if (xmlStrcasecmp(element->name, BAD_CAST "base") == 0 && (!element->ns || !element->ns->prefix) &&
                xmlStrcasecmp(attribute->name, BAD_CAST "href") == 0) {
                if (out.base.found == page_base::kind::none)
                    out.base = {page_base::kind::href, std::move(value)};
                return;
            }
            out.links.push_back(std::move(value));
        });
    }
}

// libxml2's output into a part file's descriptor. The first failed write
// is kept with its errno and later ones are skipped; libxml2 is told every
// write went through, so it says nothing and the writer's one line says
// why.
struct part_sink {
    int fd;         // the part file's descriptor
    int error = 0;  // errno of the first failed write; 0 while none failed
};

int sinkWrite(void* context, const char* bytes, int size)
{
    auto* sink = static_cast<part_sink*>(context);
    if (sink->error == 0 && !writeAll(sink->fd, bytes, static_cast<std::size_t>(size)))
        sink->error = errno != 0 ? errno : EIO;
    return size;
}

// Writes the page `target` as dump writes it into an output buffer that
// converts through encoder (null for UTF-8; the buffer owns it).
template <typename Dump>
bool writeDocument(const std::string& target, xmlCharEncodingHandlerPtr encoder, std::vector<std::string>& problems,
                   Dump&& dump)
{
    return writePage(
        target,
        [&](int fd) {
            part_sink sink{fd};
            xmlOutputBufferPtr buffer = xmlOutputBufferCreateIO(sinkWrite, nullptr, &sink, encoder);
            if (!buffer) {
                errno = ENOMEM;
                return false;
            }
            dump(buffer);
            // With every write taken, only libxml2's own failure (memory, a
            // conversion) makes the buffer fail.
            const bool whole = xmlOutputBufferClose(buffer) >= 0;
            if (sink.error != 0) {
                errno = sink.error;
                return false;
            }
            if (!whole)
                errno = ENOMEM;
            return whole;
        },
        problems);
}

// The pseudo-attributes of a processing instruction's text (name="value"
// or name='value', blank-separated), up to the first that does not parse.
std::map<std::string, std::string> pseudoAttributes(const std::string& text)
{
    std::map<std::string, std::string> attributes;
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    std::size_t at = 0;
    for (;;) {
        while (at < text.size() && blank(text[at]))
            ++at;
        const std::size_t start = at;
        while (at < text.size() && text[at] != '=' && !blank(text[at]))
            ++at;
        const std::string name = text.substr(start, at - start);
        while (at < text.size() && blank(text[at]))
            ++at;
        if (name.empty() || at >= text.size() || text[at] != '=')
            return attributes;
        ++at;
        while (at < text.size() && blank(text[at]))
            ++at;
        if (at >= text.size() || (text[at] != '"' && text[at] != '\''))
            return attributes;
        const std::size_t close = text.find(text[at], at + 1);
        if (close == std::string::npos)
            return attributes;
        attributes.emplace(name, text.substr(at + 1, close - at - 1));
        at = close + 1;
    }
}

// The href of the page's stylesheet instruction, as libxslt picks it: the
// first xml-stylesheet instruction at the document's top level of type
// text/xsl or text/xml that has one; "" when there is none.
std::string stylesheetReference(xmlDocPtr doc)
{
    for (xmlNodePtr node = doc->children; node; node = node->next) {
        if (node->type != XML_PI_NODE || !node->name || !node->content ||
            std::string(reinterpret_cast<const char*>(node->name)) != "xml-stylesheet")
            continue;
        const auto attributes = pseudoAttributes(reinterpret_cast<const char*>(node->content));
        const auto type = attributes.find("type");
        const auto href = attributes.find("href");
        if (type != attributes.end() && href != attributes.end() && !href->second.empty() &&
            (lowerCase(type->second) == "text/xsl" || lowerCase(type->second) == "text/xml"))
            return href->second;
    }
    return "";
}

// Says that the page could not be read for want of memory, in the
// system's words; false, for the caller to return.
bool shortOfMemory(const std::string& page, std::vector<std::string>& problems)
{
    problems.push_back("cannot read \"" + page + "\": " + std::strerror(ENOMEM));
    return false;
}

// Makes every line said from `from` on one line of a terminal
// (escapeControls): the names in them are any bytes a page, a link or a
// stylesheet chose.
void oneLineEach(std::vector<std::string>& problems, std::size_t from) noexcept
{
    for (std::size_t i = from; i < problems.size(); ++i) {
        try {
            problems[i] = escapeControls(problems[i]);
        } catch (const std::bad_alloc&) {
            // No room for the escapes: each control letter still moves nothing.
            for (char& c : problems[i])
                if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
                    c = '?';
        }
    }
}

// The file a stylesheet reference names, read as a URI reference relative
// to the page; "" for one that names no file of this machine.
std::string stylesheetFile(const std::string& href, const std::string& page)
{
    const std::string file = fileOfUri(href);
    if (file.empty() || file[0] == '/')
        return file;
    return (fs::path(page).parent_path() / file).lexically_normal().string();
}

// The stylesheet at the literal path, compiled; null with why := the reason
// when it cannot be read or does not compile (the libraries' lines then
// say more).
xsltStylesheetPtr loadStylesheet(const std::string& path, std::string& why)
{
    FileAtWork at(path);
    const int fd = openInput(path);
    if (fd < 0) {
        why = inputFault(errno);
        return nullptr;
    }
    xmlDocPtr doc = xmlReadFd(fd, documentUri(path).c_str(), nullptr, XSLT_PARSE_OPTIONS);
    ::close(fd);
    if (!doc) {
        why = "not well-formed XML";
        return nullptr;
    }
    // The document belongs to the compiled stylesheet once it compiles.
    xsltStylesheetPtr sheet = xsltParseStylesheetDoc(doc);
    if (!sheet) {
        xmlFreeDoc(doc);
        why = "it does not compile";
    }
    return sheet;
}

// The converter to the encoding the stylesheet's output names, as
// xsltSaveResultToString picks it: null for UTF-8 or none named.
xmlCharEncodingHandlerPtr outputEncoder(xsltStylesheetPtr sheet)
{
    const xmlChar* encoding = nullptr;
    XSLT_GET_IMPORT_PTR(encoding, sheet, encoding)
    if (!encoding)
        return nullptr;
    xmlCharEncodingHandlerPtr encoder = xmlFindCharEncodingHandler(reinterpret_cast<const char*>(encoding));
    if (encoder && xmlStrEqual(reinterpret_cast<const xmlChar*>(encoder->name), BAD_CAST "UTF-8"))
        return nullptr;
    return encoder;
}

// Renders xml through the stylesheet its instruction names or, when it
// names none that can be read and fallback is given, through fallback;
// out (when given) := what following the page's links needs.
bool renderWith(const std::string& xml, const std::string& html, const std::string& fallback,
                std::vector<std::string>& problems, rendering* out = nullptr)
{
    FileAtWork at(xml);
    const int fd = openPage(xml, problems);
    if (fd < 0)
        return false;
    xmlDocPtr doc = xmlReadFd(fd, documentUri(xml).c_str(), nullptr, XML_PARSE_NONET);
    ::close(fd);
    if (memoryRanOut()) {
        xmlFreeDoc(doc);
        return shortOfMemory(xml, problems);
    }
    if (!doc) {
        problems.push_back("cannot read \"" + xml + "\": not well-formed XML");
        return false;
    }
    const std::string href = stylesheetReference(doc);
    std::string named;  // the file the instruction names; "" for none
    std::string why;    // why it cannot be used; "" when it can or there is none
    std::string used;   // the file of the stylesheet used
    std::string home = xml;  // the file whose folder the stylesheet is named in
    xsltStylesheetPtr sheet = nullptr;
    if (!href.empty() && href[0] == '#') {
        // A stylesheet the page holds itself: libxslt finds it in the page.
        ReadReach reach(xml, home);
        sheet = xsltLoadStylesheetPI(doc);
    } else if (!href.empty()) {
        named = stylesheetFile(href, xml);
        if (named.empty()) {
            named = href;
            why = "it is no file of this machine";
        } else {
            ReadReach reach(xml, named);
            if ((sheet = loadStylesheet(named, why))) {
                used = named;
                home = named;
            }
        }
    }
    if (!sheet && !fallback.empty() && !accessRefused()) {
        if (!why.empty())
            problems.push_back("cannot read \"" + named + "\": " + why);
        std::string ignored;
        ReadReach reach(xml, fallback);
        if ((sheet = loadStylesheet(fallback, ignored))) {
            used = fallback;
            home = fallback;
        }
    }
    if (memoryRanOut()) {
        xmlFreeDoc(doc);
        xsltFreeStylesheet(sheet);
        return shortOfMemory(xml, problems);
    }
    // A refusal is the one line said of the page.
    if (!sheet && accessRefused()) {
        xmlFreeDoc(doc);
        return false;
    }
    if (!sheet) {
        xmlFreeDoc(doc);
        problems.push_back("cannot render \"" + xml + "\": it names no stylesheet that can be read" +
                           (why.empty() ? "" : " (\"" + named + "\": " + why + ")"));
        return false;
    }
    if (out && !used.empty()) {
        const fs::path beside = fs::path(used).parent_path() / kFrame;
        out->frame = isFile(beside) ? beside.string() : "";
    }
    const char* parameters[] = {"ext", "'html'", nullptr};
    xmlDocPtr result = nullptr;
    {
        ReadReach reach(xml, home);
        xsltTransformContextPtr context = xsltNewTransformContext(sheet, doc);
        if (context && confine(context))
            result = xsltApplyStylesheetUser(sheet, doc, parameters, nullptr, nullptr, context);
        if (context)
            xsltFreeTransformContext(context);
    }
    // The source is done with once transformed, and the page streams from
    // the result into its file, so no more is held at once than the
    // transformation itself needs.
    xmlFreeDoc(doc);
    if (accessRefused()) {
        xmlFreeDoc(result);
        xsltFreeStylesheet(sheet);
        return false;
    }
    if (memoryRanOut()) {
        xmlFreeDoc(result);
        xsltFreeStylesheet(sheet);
        return shortOfMemory(xml, problems);
    }
    bool ok = result != nullptr;
    if (!ok) {
        problems.push_back("cannot render \"" + xml + "\": the stylesheet failed");
    } else {
        if (out)
            resultLinks(result, *out);
        ok = writeDocument(html, outputEncoder(sheet), problems,
                           [&](xmlOutputBufferPtr buffer) { (void)xsltSaveResultTo(buffer, result, sheet); });
        xmlFreeDoc(result);
    }
    xsltFreeStylesheet(sheet);
    return ok;
}

// A link of a page that its copy changes.
struct changed_link {
    std::size_t begin;  // where the value stands in the page's text (page_link)
    std::size_t end;
    std::string link;   // what it now is
};

// The value written as a quoted attribute value that reads back as it is:
// it stands where the browser read an attribute's value, and nothing in it
// could read as markup were that ever otherwise. A carriage return, which
// only a reference puts into a value, stays a reference: written as it is,
// the browser would read it as a line feed.
std::string quotedValue(const std::string& value)
{
    std::string quoted = "\"";
    for (const char c : value) {
        switch (c) {
        case '"':
            quoted += "&quot;";
            break;
        case '&':
            quoted += "&amp;";
            break;
        case '<':
            quoted += "&lt;";
            break;
        case '>':
            quoted += "&gt;";
            break;
        case '\r':
            quoted += "&#13;";
            break;
        default:
            quoted += c;
        }
    }
    return quoted + "\"";
}

// Writes the copy of a page: its letters (text, UTF-8) as they are, each
// changed link's value in place, after a UTF-8 byte order mark, which
// declares the copy's encoding above any meta element of the page's. Built
// so, the copy reads to its end as the page does, whatever markup it holds.
bool writeCopy(const std::string& target, const std::string& text, const std::vector<changed_link>& changes,
               std::vector<std::string>& problems)
{
    return writePage(
        target,
        [&](int fd) {
            if (!writeAll(fd, "\xEF\xBB\xBF", 3))
                return false;
            std::size_t from = 0;
            for (const changed_link& change : changes) {
                const std::string value = quotedValue(change.link);
                if (!writeAll(fd, text.data() + from, change.begin - from) ||
                    !writeAll(fd, value.data(), value.size()))
                    return false;
                from = change.end;
            }
            return writeAll(fd, text.data() + from, text.size() - from);
        },
        problems);
}

class Renderer {
public:
    explicit Renderer(std::vector<std::string>& problems) : problems_(problems) {}

    // fallback: the stylesheet for an XML page that names none (a report
    // kept without one is still linked from its index), "" for none.
    bool page(const fs::path& source, std::string& rendered, const std::string& fallback = "")
    {
        const fs::path target = renderedPath(source.string());
        if (!done_.insert(source.lexically_normal().string()).second) {
            rendered = target.string();
            return true;
        }
        // Each page is told apart: memory that ran out before was said for
        // the page it ran out on.
        (void)memoryRanOut();
        rendering made;
        bool written = true;
        bool ok = false;
        try {
            ok = endsWith(source.string(), ".xml")
                     ? renderWith(source.string(), target.string(), fallback, problems_, &made)
                     : htmlPage(source, target, written, made);
        } catch (const std::bad_alloc&) {
            // What the page held is given back by now, and no page of it
            // was written: a part file goes with the writer that made it.
            return shortOfMemory(source.string(), problems_);
        }
        if (!ok)
            return false;
        rendered = written ? target.string() : source.string();
        follow(linkFolder(source.parent_path(), made.base), made.links, made.frame.empty() ? fallback : made.frame);
        return true;
    }

private:
    // The links of a rendered page, leading from the folder `from`
    // (linkFolder), to ".html" pages whose ".xml" exists.
    void follow(const std::optional<fs::path>& from, const std::vector<std::string>& links,
                const std::string& fallback)
    {
        std::vector<fs::path> linked;
        for (const std::string& link : links) {
            const std::string file = linkedFile(from, relativePath(urlLetters(link))).string();
            if (!endsWith(file, ".html"))
                continue;
            const fs::path xml = file.substr(0, file.size() - 5) + ".xml";
            if (isFile(xml))
                linked.push_back(xml);
        }
        for (const fs::path& xml : linked) {
            if (accessRefused())
                return;
            std::string ignored;
            (void)page(xml, ignored, fallback);
        }
    }

    // An HTML page: its links to XML pages that exist now name their
    // rendered copies, and nothing else of it changes (writeCopy). A page with no such link opens as it is, and nothing
    // is written beside it (written := false), so a page in a folder the
    // user cannot write to, like the shipped manual, still opens; so does an
    // empty or blank page, and any file that is no page, read no further
    // than its head: the opener shows it as what it is. made := the page's
    // links as they now are, and its base. The links are resolved once the
    // whole page is read, since a base after them is theirs too.
    bool htmlPage(const fs::path& source, const fs::path& target, bool& written, rendering& made)
    {
        FileAtWork at(source.string());
        const int fd = openPage(source.string(), problems_);
        if (fd < 0)
            return false;
        std::string bytes;
        bool read = readPage(fd, source.string(), bytes, kPageHeadBytes, problems_);
        const bool page = read && isHtmlPage(source.filename().string(), bytes);
        if (page)
            read = readPage(fd, source.string(), bytes, std::string::npos, problems_);
        ::close(fd);
        if (!read)
            return false;
        written = false;
        if (!page)
            return true;
        // Read in the encoding the page declares, else as its bytes show,
        // as a browser reads it: a page the user edited may be in any.
        const page_text text = pageText(std::move(bytes));
        std::vector<std::pair<std::size_t, std::size_t>> spans;  // where each link's value stands (page_link)
        made.base = eachPageLink(text.text, [&](const page_link& found) {
            made.links.push_back(found.value);
            spans.emplace_back(found.begin, found.end);
        });
        const std::optional<fs::path> from = linkFolder(source.parent_path(), made.base);
        std::vector<changed_link> changes;
        std::vector<std::size_t> places;  // where each letter of a link stands in its value
        for (std::size_t i = 0; i < made.links.size(); ++i) {
            std::string& link = made.links[i];
            places.clear();
            const std::string path = relativePath(urlLetters(link, &places));
            if (endsWith(path, ".xml") && isFile(linkedFile(from, path))) {
                // ".xml" becomes ".html" by its "x" alone, so every blank of
                // the link stays as it was written.
                link.replace(places[path.size() - 3], 1, "ht");
                changes.push_back({spans[i].first, spans[i].second, link});
            }
        }
        written = !changes.empty();
        return !written || writeCopy(target.string(), text.text, changes, problems_);
    }

    std::vector<std::string>& problems_;
    std::set<std::string> done_;  // sources rendered in this run, so a loop of links ends
};

} // namespace

std::string urlPath(const std::string& url)
{
    if (url.rfind("file:", 0) != 0)
        return "";
    std::string path = url.substr(5);
    const std::size_t cut = path.find_first_of("?#");
    if (cut != std::string::npos)
        path.erase(cut);
    if (path.rfind("//", 0) == 0) {
        // file://host/path: only the local host is a file of this machine.
        const std::size_t slash = path.find('/', 2);
        const std::string host = path.substr(2, slash == std::string::npos ? std::string::npos : slash - 2);
        if (!host.empty() && host != "localhost")
            return "";
        path = slash == std::string::npos ? "" : path.substr(slash);
    }
    return percentDecode(path);
}

std::string renderedPath(const std::string& page)
{
    if (endsWith(page, ".xml"))
        return page.substr(0, page.size() - 4) + ".html";
    const std::size_t dot = page.find_last_of("./");
    if (dot != std::string::npos && page[dot] == '.')
        return page.substr(0, dot) + ".rendered" + page.substr(dot);
    return page + ".rendered.html";
}

bool renderXml(const std::string& xml, const std::string& html, std::vector<std::string>& problems)
{
    const std::size_t from = problems.size();
    bool ok = false;
    try {
        LibraryGuard guard(problems);
        ok = renderWith(xml, html, "", problems);
    } catch (const std::bad_alloc&) {
        ok = shortOfMemory(xml, problems);
    }
    oneLineEach(problems, from);
    return ok;
}

bool renderPage(const std::string& page, std::string& rendered, std::vector<std::string>& problems)
{
    const std::size_t from = problems.size();
    bool ok = false;
    try {
        LibraryGuard guard(problems);
        Renderer renderer(problems);
        // A refusal on any page ends the run, so what a stylesheet was kept
        // from doing is never passed over.
        ok = renderer.page(fs::path(page), rendered) && !accessRefused();
    } catch (const std::bad_alloc&) {
        ok = shortOfMemory(page, problems);
    }
    oneLineEach(problems, from);
    return ok;
}

} // namespace jx_lib
