// The links of a rendered page as a browser follows them: every href and
// src value, read as a URI reference relative to the page holding it.
#pragma once

#include "support/test_home.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace vek_test {

// The links (href and src values) of a page, as written.
inline std::vector<std::string> pageLinks(const std::string& page)
{
    static const std::regex link(R"re(\s(?:href|src)="([^"]*)")re");
    const std::string text = readFile(page);
    std::vector<std::string> links;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), link); it != std::sregex_iterator(); ++it)
        links.push_back((*it)[1].str());
    return links;
}

// The file a link names, read as a URI reference (the parse of RFC 3986,
// appendix B) relative to the page holding it: its path, percent-decoded,
// against the page's folder. "" for a link with a scheme (about:blank).
inline std::string linkedFile(const std::string& page, const std::string& link)
{
    static const std::regex reference(R"(^(([^:/?#]+):)?(//([^/?#]*))?([^?#]*)(\?([^#]*))?(#(.*))?)");
    std::smatch parts;
    if (!std::regex_match(link, parts, reference) || parts[2].matched)
        return "";
    const std::string path = parts[5].str();
    std::string file;
    for (std::size_t i = 0; i < path.size(); ++i) {
        if (path[i] == '%' && i + 2 < path.size() && std::isxdigit(static_cast<unsigned char>(path[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(path[i + 2]))) {
            file += static_cast<char>(std::stoi(path.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            file += path[i];
        }
    }
    return (std::filesystem::path(page).parent_path() / file).lexically_normal().string();
}

// Every rendered page reached from `index` by following links, as a browser
// would; each link that names a file must lead to a regular file (a failed
// expectation otherwise, naming the page and the link).
inline std::set<std::string> visitLinkedPages(const std::string& index)
{
    std::set<std::string> visited;
    std::vector<std::string> pages = {index};
    while (!pages.empty()) {
        const std::string page = pages.back();
        pages.pop_back();
        if (!visited.insert(page).second)
            continue;
        for (const std::string& link : pageLinks(page)) {
            const std::string file = linkedFile(page, link);
            if (file.empty())
                continue;
            EXPECT_TRUE(std::filesystem::is_regular_file(file)) << page << " links \"" << link << "\"";
            if (std::filesystem::path(file).extension() == ".html" && std::filesystem::is_regular_file(file))
                pages.push_back(file);
        }
    }
    return visited;
}

} // namespace vek_test
