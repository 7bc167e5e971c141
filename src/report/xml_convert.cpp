// Conversion of XML reports into a text outline, and the framing of CSV and
// HTML conversions. The outline is the plain concatenation of what the three
// element handlers write: a line ends only after a run of character data.
#include "report/xml_convert.h"

#include "udf/jx_console.h"

namespace jx_lib {
namespace {

// name + "." + extension as the report's file name, written from empty. A
// file that cannot be opened is said aloud: the conversion would otherwise
// write nowhere and look as if it had worked.
bool openFresh(WriteFile& file, const std::string& name, const std::string& extension)
{
    file.setFileName(name + "." + extension);
    file.setAppend(false);
    if (file.fileOpen())
        return true;
    errorMessage("cannot write \"" + file.getFileName() + "\": the export file cannot be opened");
    return false;
}

} // namespace

void TextEvent::OnStartElement(const char* name, const char** /*attributes*/)
{
    ++level;
    exportFile.fileStream << tagIndent() << name << ": ";
}

void TextEvent::OnEndElement(const char* /*name*/)
{
    if (level > 0)
        --level;
}

void TextEvent::OnCharacterData(const char* text, int length)
{
    exportFile.fileStream << skipWhiteSpace(text, length) << '\n';
}

bool TextEvent::openExportFile(const std::string& name)
{
    return openFresh(exportFile, name, exportFile.extension);
}

bool TextEvent::closeExportFile()
{
    return exportFile.fileClose();
}

void CsvEvent::writeCells(const std::vector<std::string>& cells)
{
    for (std::size_t i = 0; i < cells.size(); ++i)
        exportFile.cell(cells[i], i + 1 < cells.size());
    exportFile.writeEol();
}

void CsvEvent::writeHeader()
{
    writeCells(headings);
}

void CsvEvent::writeRow()
{
    writeCells(values);
}

bool HtmlEvent::openExportFile(const std::string& name)
{
    if (!openFresh(exportFile, name, "html"))
        return false;
    exportFile.fileStream << "<!DOCTYPE HTML><html>";
    return true;
}

bool HtmlEvent::closeExportFile()
{
    exportFile.fileStream << "</html>";
    return exportFile.fileClose();
}

} // namespace jx_lib
