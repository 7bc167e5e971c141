// The documents headless Chromium builds from many pages in one load: a
// driver page holds each page in a frame of its own and, once all are
// loaded, writes what it reads of every document as text (its tree, or
// where its links lead), so a test compares the browser's reading of
// thousands of pages in seconds.
#pragma once

#include "support/headless_browser.h"
#include "support/test_home.h"

#include <cstddef>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace vek_test {

// The text that encodeURIComponent wrote as the text.
inline std::string percentDecoded(const std::string& text)
{
    std::string decoded;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            decoded += static_cast<char>(std::strtol(text.substr(i + 1, 2).c_str(), nullptr, 16));
            i += 2;
        } else {
            decoded += text[i];
        }
    }
    return decoded;
}

// What the script's function read(document), which gives a text, reads
// from each page at the absolute paths pages, in their order (none when
// Chromium did not run): each page loaded in a frame of its own, read
// once all are loaded; "" for a frame that holds no document.
inline std::vector<std::string> readInFrames(const std::vector<std::string>& pages, const std::string& script)
{
    TempDir folder;
    std::string frames;
    for (const std::string& page : pages)
        frames += "<iframe src=\"file://" + page + "\"></iframe>\n";
    const std::string driver = folder.file("driver.html");
    std::ofstream(driver) << R"(<!DOCTYPE html><html><body>
)" << frames << "<script>\n" << script << R"(
window.onload = () => {
  const lines = [];
  for (const frame of document.querySelectorAll('iframe'))
    lines.push('read ' + encodeURIComponent(frame.contentDocument ? read(frame.contentDocument) : ''));
  const pre = document.createElement('pre');
  pre.id = 'read';
  pre.textContent = lines.join('\n') + '\nend\n';
  document.body.appendChild(pre);
};
</script></body></html>
)";
    const std::string dom = dumpDom(driver, "--allow-file-access-from-files");
    std::vector<std::string> texts;
    const std::string open = "<pre id=\"read\">";
    const std::size_t start = dom.find(open);
    if (start == std::string::npos || dom.find("\nend\n", start) == std::string::npos)
        return texts;
    for (std::size_t at = start + open.size(); dom.compare(at, 5, "read ") == 0;) {
        const std::size_t end = dom.find('\n', at);
        texts.push_back(percentDecoded(dom.substr(at + 5, end - at - 5)));
        at = end + 1;
    }
    return texts.size() == pages.size() ? texts : std::vector<std::string>{};
}

// The trees of the pages at the absolute paths pages, in their order (none
// when Chromium did not run). A tree lists each node on a line of its own,
// indented by its depth: an element with its namespace, its attributes in
// the order they stand, a text or comment as a JSON string, a template's
// content below it.
inline std::vector<std::string> browserTrees(const std::vector<std::string>& pages)
{
    return readInFrames(pages, R"(const spaces = {'http://www.w3.org/1999/xhtml': '', 'http://www.w3.org/2000/svg': 'svg ',
                'http://www.w3.org/1998/Math/MathML': 'math '};
function tree(parent, depth, out) {
  for (let node = parent.firstChild; node; node = node.nextSibling) {
    const pad = '  '.repeat(depth);
    if (node.nodeType === Node.ELEMENT_NODE) {
      const space = node.namespaceURI in spaces ? spaces[node.namespaceURI] : node.namespaceURI + ' ';
      out.push(pad + '<' + space + node.localName + '>');
      for (const a of node.attributes) {
        out.push(pad + '  ' + (a.prefix ? a.prefix + ':' : '') + a.localName + '=' + JSON.stringify(a.value));
      }
      if (node.localName === 'template' && node.content) {
        out.push(pad + '  content');
        tree(node.content, depth + 2, out);
      }
      tree(node, depth + 1, out);
    } else if (node.nodeType === Node.TEXT_NODE) {
      out.push(pad + JSON.stringify(node.data));
    } else if (node.nodeType === Node.COMMENT_NODE) {
      out.push(pad + '<!-- ' + JSON.stringify(node.data) + ' -->');
    } else if (node.nodeType === Node.DOCUMENT_TYPE_NODE) {
      out.push(pad + '<!DOCTYPE ' + node.name + '>');
    }
  }
}
function read(doc) {
  const out = [];
  tree(doc, 0, out);
  return out.join('\n');
})");
}

// The URLs the links (a elements with an href) of the pages at the absolute
// paths pages lead to, as the browser resolves them against each page's
// base; one list for each page, in their order (none when Chromium did
// not run).
inline std::vector<std::vector<std::string>> browserLinks(const std::vector<std::string>& pages)
{
    std::vector<std::vector<std::string>> links;
    for (const std::string& text : readInFrames(pages, R"(function read(doc) {
  return [...doc.querySelectorAll('a[href]')].map(a => a.href + '\n').join('');
})")) {
        std::vector<std::string>& page = links.emplace_back();
        for (std::size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1)
            page.push_back(text.substr(at, end - at));
    }
    return links;
}

} // namespace vek_test
