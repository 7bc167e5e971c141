// Renders report pages for a browser that applies no stylesheets: an XML
// page goes through the stylesheet its instruction names (libxslt), an HTML
// page has its links to XML pages turned to their rendered copies, and every
// page a rendered page links to, when its XML exists, is rendered too (a
// link read as the browser's URL parser takes it, without the C0 controls
// and spaces around it and the tabs and line breaks inside it, then as a
// URI reference: its path, percent-decoded, resolved against the page's
// base as the browser resolves it, and left as written under a base with
// a scheme or an absolute path); a linked report
// that names no stylesheet goes through the shared frame beside its index's
// stylesheet, so no link of an index leads nowhere. The rendered copies sit
// beside their sources, so relative links keep working; an HTML page that
// links no XML page needs no copy and opens as it is, and so does a file
// that is neither an XML nor an HTML page, read no further than the first
// bytes that tell so. An HTML page is read as a browser reads it: known by
// its name or its first bytes, its letters in the encoding the WHATWG
// encoding standard finds, its links the href and src attributes of the
// start tags the HTML tokenizer finds; its copy is its letters as they are,
// in UTF-8 after a byte order mark, with only those links changed, and of
// each only its own letters, its blanks kept as written.
// Every file, the pages, the stylesheets and what they import, is opened by
// the renderer at its literal path, only when it is a regular file and
// without waiting (a pipe is never read), and every page is written whole
// or not at all through the file layer's part file; no name reaches
// libxml2 or libxslt, which would read it as a URI. A report's stylesheet
// reads only files in the folder the report is named in and the folder it
// is named in itself (its imports, includes, document() and entities),
// writes no file and reaches no network; what it may not do is refused.
#pragma once

#include <string>
#include <vector>

namespace jx_lib {

// The file a "file:" URL names, percent-decoded, without query or anchor;
// "" for any other URL, and for one whose path would hold a NUL (%00),
// which names no file.
std::string urlPath(const std::string& url);

// Where the rendered copy of a page goes: "x.xml" gives "x.html", any other
// page "x.html" gives "x.rendered.html".
std::string renderedPath(const std::string& page);

// Renders one XML page through the stylesheet its instruction names, with
// the stylesheet parameter ext set to "html", into html. Every message of
// the parser or the transformation is appended to problems as a line that
// names its file; false, after a line in problems, when the page or its
// stylesheet cannot be read (`cannot render "<xml>": no such file`, "it is
// not a regular file", "it is a folder"; `cannot render "<xml>": it names
// no stylesheet that can be read`, followed by the stylesheet and why in
// parentheses when it names one) or the output fails (`cannot write
// "<html>": ...`; a failed commit is said by the file layer on standard
// error instead). A refused read or write is the last line and the page is
// not written: `cannot read "<file>": it is outside the folders of the
// report and its stylesheet`, `cannot read "<uri>": it is no file of this
// machine`, `cannot write "<file>": a stylesheet writes no file`. Memory
// that runs out is `cannot read "<xml>": Cannot allocate memory` (the
// system's words), nothing written. Every line has its control letters
// written out (escapeControls), so each is one line on a terminal.
[[nodiscard]] bool renderXml(const std::string& xml, const std::string& html, std::vector<std::string>& problems);

// Renders the page (XML or HTML) and, following their links, every page
// below it whose XML source exists; rendered := the copy to open, the page
// itself for an HTML page that links no XML page, an empty or blank one,
// or a file that is no page at all (nothing is written for it). An XML page
// is one whose name ends in ".xml"; an HTML page one whose name ends in
// ".html" or ".htm", or whose first bytes open an HTML tag. False when
// the page itself could not be rendered (its lines as renderXml says
// them); a linked page that fails only adds its lines to problems, and
// one whose stylesheet cannot be read is rendered through the shared frame
// after the line `cannot read "<stylesheet>": <why>`. A refusal on any
// page (renderXml's lines) renders no further page and gives false. A page
// that memory runs out on, XML or HTML, is `cannot read "<page>": Cannot
// allocate memory`, nothing of it written; every line is one line, as
// renderXml's are.
[[nodiscard]] bool renderPage(const std::string& page, std::string& rendered, std::vector<std::string>& problems);

} // namespace jx_lib
