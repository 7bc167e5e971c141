// Rendering through libxslt and libxml2. Their messages go to a collector
// while a page is worked on, never to the terminal, so the caller decides
// what a user sees; the collector is per thread because libxml2 keeps its
// error handlers per thread.
#include "platform/render/page_render.h"

#include <libxml/HTMLparser.h>
#include <libxml/HTMLtree.h>
#include <libxml/parser.h>
#include <libxml/xmlerror.h>
#include <libxslt/transform.h>
#include <libxslt/xslt.h>
#include <libxslt/xsltInternals.h>
#include <libxslt/xsltutils.h>

#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <set>
#include <system_error>

namespace jx_lib {
namespace {

namespace fs = std::filesystem;

// The stylesheet every report stylesheet builds on; it shows any report in
// the analysis frame whole.
constexpr const char* kFrame = "frame.xsl";

thread_local std::vector<std::string>* collector = nullptr;
thread_local std::string pending;

// libxml2 and libxslt hand a message over in pieces; a line is complete at
// its line end.
void collect(void*, const char* format, ...)
{
    char buffer[1024];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(buffer, sizeof buffer, format, arguments);
    va_end(arguments);
    pending += buffer;
    std::size_t end;
    while ((end = pending.find('\n')) != std::string::npos) {
        if (collector && end > 0)
            collector->push_back(pending.substr(0, end));
        pending.erase(0, end + 1);
    }
}

// Routes the libraries' messages into problems for as long as it lives.
class Collecting {
public:
    explicit Collecting(std::vector<std::string>& problems)
    {
        collector = &problems;
        pending.clear();
        xmlSetGenericErrorFunc(nullptr, collect);
        xsltSetGenericErrorFunc(nullptr, collect);
    }
    ~Collecting()
    {
        if (collector && !pending.empty())
            collector->push_back(pending);
        pending.clear();
        collector = nullptr;
        xmlSetGenericErrorFunc(nullptr, nullptr);
        xsltSetGenericErrorFunc(nullptr, nullptr);
    }
    Collecting(const Collecting&) = delete;
    Collecting& operator=(const Collecting&) = delete;
};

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

std::string percentDecode(const std::string& text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            const int high = hexValue(text[i + 1]);
            const int low = hexValue(text[i + 2]);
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

// The file a loaded document's URL names: libxml2 keeps the URI it was
// loaded by, percent-encoded as the instruction that named it.
std::string uriFile(const std::string& url)
{
    return url.rfind("file:", 0) == 0 ? urlPath(url) : percentDecode(url);
}

bool endsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

bool isFile(const fs::path& path)
{
    std::error_code ignored;
    return fs::is_regular_file(path, ignored);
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

// Calls visit(attribute value holder) for every href and src attribute.
template <typename Visit>
void eachLink(xmlNodePtr node, Visit&& visit)
{
    for (; node; node = node->next) {
        if (node->type == XML_ELEMENT_NODE) {
            for (xmlAttrPtr attribute = node->properties; attribute; attribute = attribute->next) {
                const std::string name = reinterpret_cast<const char*>(attribute->name);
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

// Renders xml through the stylesheet its instruction names or, when it
// names none and frame is given, through frame. frame := the shared frame
// beside the stylesheet used, so pages linked from this one can fall back
// on it.
bool renderWith(const std::string& xml, const std::string& html, const std::string& fallback,
                std::vector<std::string>& problems, std::string* frame = nullptr)
{
    Collecting collecting(problems);
    xmlDocPtr doc = xmlReadFile(xml.c_str(), nullptr, XML_PARSE_NONET);
    if (!doc) {
        problems.push_back("cannot read \"" + xml + "\": not well-formed XML");
        return false;
    }
    // The stylesheet document belongs to the compiled stylesheet once loaded.
    xsltStylesheetPtr sheet = xsltLoadStylesheetPI(doc);
    if (!sheet && !fallback.empty())
        sheet = xsltParseStylesheetFile(reinterpret_cast<const xmlChar*>(fallback.c_str()));
    if (!sheet) {
        xmlFreeDoc(doc);
        problems.push_back("cannot render \"" + xml + "\": it names no stylesheet that can be read");
        return false;
    }
    if (frame && sheet->doc && sheet->doc->URL) {
        const std::string used = uriFile(reinterpret_cast<const char*>(sheet->doc->URL));
        const fs::path beside = fs::path(used).parent_path() / kFrame;
        *frame = isFile(beside) ? beside.string() : "";
    }
    const char* parameters[] = {"ext", "'html'", nullptr};
    xmlDocPtr result = xsltApplyStylesheet(sheet, doc, parameters);
    bool ok = result != nullptr;
    if (!ok)
        problems.push_back("cannot render \"" + xml + "\": the stylesheet failed");
    else if (xsltSaveResultToFilename(html.c_str(), result, sheet, 0) < 0) {
        problems.push_back("cannot write \"" + html + "\": the file cannot be created");
        ok = false;
    }
    xmlFreeDoc(result);
    xsltFreeStylesheet(sheet);
    xmlFreeDoc(doc);
    return ok;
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
        std::string frame;
        bool written = true;
        const bool ok = endsWith(source.string(), ".xml")
                            ? renderWith(source.string(), target.string(), fallback, problems_, &frame)
                            : htmlPage(source, target, written);
        if (!ok)
            return false;
        rendered = written ? target.string() : source.string();
        follow(fs::path(rendered), frame.empty() ? fallback : frame);
        return true;
    }

private:
    // The rendered page's links to ".html" pages whose ".xml" exists.
    void follow(const fs::path& rendered, const std::string& fallback)
    {
        htmlDocPtr doc = htmlReadFile(rendered.c_str(), "UTF-8", HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING |
                                                                   HTML_PARSE_NONET);
        if (!doc)
            return;
        std::vector<fs::path> linked;
        eachLink(xmlDocGetRootElement(doc), [&](xmlNodePtr node, xmlAttrPtr attribute) {
            const std::string file = percentDecode(relativePath(attributeValue(node, attribute)));
            if (!endsWith(file, ".html"))
                return;
            const fs::path xml = rendered.parent_path() / (file.substr(0, file.size() - 5) + ".xml");
            if (isFile(xml))
                linked.push_back(xml);
        });
        xmlFreeDoc(doc);
        for (const fs::path& xml : linked) {
            std::string ignored;
            (void)page(xml, ignored, fallback);
        }
    }

    // An HTML page: its links to XML pages that exist now name their
    // rendered copies. A page with no such link opens as it is, and nothing
    // is written beside it (written := false), so a page in a folder the
    // user cannot write to, like the shipped manual, still opens.
    bool htmlPage(const fs::path& source, const fs::path& target, bool& written)
    {
        htmlDocPtr doc = htmlReadFile(source.c_str(), "UTF-8", HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING |
                                                                 HTML_PARSE_NONET);
        if (!doc) {
            problems_.push_back("cannot read \"" + source.string() + "\": not an HTML page");
            return false;
        }
        written = false;
        eachLink(xmlDocGetRootElement(doc), [&](xmlNodePtr node, xmlAttrPtr attribute) {
            const std::string link = attributeValue(node, attribute);
            const std::string path = relativePath(link);
            if (endsWith(path, ".xml") && isFile(source.parent_path() / percentDecode(path))) {
                const std::string html = path.substr(0, path.size() - 4) + ".html" + link.substr(path.size());
                xmlSetProp(node, attribute->name, reinterpret_cast<const xmlChar*>(html.c_str()));
                written = true;
            }
        });
        if (!written) {
            xmlFreeDoc(doc);
            return true;
        }
        const bool saved = htmlSaveFileEnc(target.c_str(), doc, "UTF-8") >= 0;
        xmlFreeDoc(doc);
        if (!saved)
            problems_.push_back("cannot write \"" + target.string() + "\": the file cannot be created");
        return saved;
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
    return renderWith(xml, html, "", problems);
}

bool renderPage(const std::string& page, std::string& rendered, std::vector<std::string>& problems)
{
    if (!isFile(page)) {
        problems.push_back("cannot render \"" + page + "\": no such file");
        return false;
    }
    Renderer renderer(problems);
    return renderer.page(fs::path(page), rendered);
}

} // namespace jx_lib
