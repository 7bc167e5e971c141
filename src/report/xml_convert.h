// Handlers that turn an XML report into another form while it is read:
// TextEvent writes an indented plain-text outline of the elements and their
// texts; CsvEvent and HtmlEvent hold a CSV and an HTML file with their
// framing and row writers. A whole file is converted by reading it through
// ReadXml<TextEvent> after opening the handler's export file.
#pragma once

#include "report/csv_report.h"
#include "report/html_report.h"
#include "report/report.h"
#include "udf/jx_xmlparser.h"

#include <string>
#include <vector>

namespace jx_lib {

class TextEvent : public XmlEvent<std::vector<std::string>> {
public:
    // One line part per element: the indentation of its depth (two blanks
    // per level, the root at level 1), its name and ": "; attributes are
    // left out.
    void OnStartElement(const char* name, const char** attributes) override;
    void OnEndElement(const char* name) override;
    // The run without its leading white space, then a line end.
    void OnCharacterData(const char* text, int length) override;

    // Opens name + "." + the export file's extension ("txt") from empty.
    // False, after one error line, when it cannot be opened.
    [[nodiscard]] virtual bool openExportFile(const std::string& name);
    // Closes the export file; false, after one error line, when its writing failed.
    [[nodiscard]] virtual bool closeExportFile();

    Report exportFile; // the text outline
};

class CsvEvent : public XmlEvent<std::vector<std::string>> {
public:
    // Writes the headings as quoted cells joined by the separator, then a
    // line end (only the line end when there are none).
    void writeHeader();
    // The same for the row values.
    void writeRow();

    std::vector<std::string> headings; // column names; empty none
    std::vector<std::string> values;   // cells of the row being built; empty none
    CsvReport exportFile;              // opened and closed by the caller
    bool headerPending = true;         // for callers that write the header once; unused here
    bool rowPending = true;            // for callers that collect a row; unused here

private:
    void writeCells(const std::vector<std::string>& cells);
};

class HtmlEvent : public XmlEvent<std::vector<std::string>> {
public:
    // Opens name + ".html" from empty and writes "<!DOCTYPE HTML><html>".
    // False, after one error line, when it cannot be opened.
    [[nodiscard]] bool openExportFile(const std::string& name);
    // Writes "</html>" and closes the file; false, after one error line,
    // when its writing failed.
    [[nodiscard]] bool closeExportFile();

    HtmlReport exportFile; // the page
};

} // namespace jx_lib
