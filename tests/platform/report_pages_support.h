// Report pages written by hand for the renderer's tests: the shipped page
// template, reports in the frame every analysis writes, and their
// stylesheet instruction.
#pragma once

#include "support/test_home.h"

#include <filesystem>
#include <string>

namespace vek_test {

// The report page template as the build ships it (index.html, vek.js, xsl/).
inline const std::string kTemplate = std::string(VEK_BINARY_DIR) + "/Resources/report";

// Writes the file, making its folders first.
inline void writePage(const std::string& path, const std::string& text)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    writeFile(path, text);
}

// The XML declaration and the instruction naming the stylesheet.
inline std::string stylesheetInstruction(const std::string& sheet)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n"
           "<?xml-stylesheet type=\"text/xsl\" href=\"" + sheet + "\"?>\n";
}

// A report in the frame every analysis writes, one result row.
inline std::string report(const std::string& sheet, const std::string& title)
{
    return stylesheetInstruction(sheet) + "<ANALYSIS>\n<TITLE describe=\"Report title\">" + title +
           "</TITLE>\n<PROJECT>\n<STUDBOOK describe=\"Studbook\">LEOPARD</STUDBOOK>\n</PROJECT>\n"
           "<VIEW system=\"system\">\n<SEX describe=\"Sex\">all</SEX>\n</VIEW>\n<RECORDS>12</RECORDS>\n"
           "<RESULTS group_name=\"result\">\n<GROUP>\n<ID describe=\"Age class\">0</ID>\n"
           "<OBSERVED describe=\"Animals\">41</OBSERVED>\n<RATE describe=\"Rate\">0.125</RATE>\n</GROUP>\n"
           "<GROUP>\n<ID describe=\"Age class\">1</ID>\n<OBSERVED describe=\"Animals\">7</OBSERVED>\n"
           "<RATE describe=\"Rate\">0.5</RATE>\n</GROUP>\n</RESULTS>\n"
           "<STATISTICS>\n<TEST>Chi-square</TEST>\n<VALUE describe=\"Statistic\">3.25</VALUE>\n</STATISTICS>\n"
           "<FOOTER>\n<TIMEUSED describe=\"Time used\">0.0100</TIMEUSED>\n</FOOTER>\n</ANALYSIS>\n";
}

} // namespace vek_test
