// The error catalogue: its XML reader, reading a catalogue file into the
// caller's map, and the reports of one numbered message, of the whole list
// and of the operating system's last error.
//
// The reader gathers the whole text of an ID or MESSAGE before using it,
// because expat may hand one text over in several runs (around references,
// at line ends and at block boundaries). Each ERROR starts afresh, so an
// incomplete entry never borrows the number or message of the one before.
#include "udf/error_catalogue.h"

#include "udf/jx_console.h"
#include "udf/jx_strings.h"

#include <cerrno>
#include <cstring>

namespace jx_lib {

namespace {

// The number at the start of text as the catalogue reads it; 0 when there
// is none. False when the number does not fit in 32 bits.
bool readNumber(const std::string& text, std::int32_t& number)
{
    const number_read found = leadingInteger(text, number);
    if (!found.ok)
        number = 0;
    return !found.outOfRange;
}

} // namespace

void ErrorEvent::OnStartElement(const char* name, const char** /*attributes*/)
{
    tag = name;
    m_text.clear();
    if (tag == "ERROR") {
        id = 0;
        m_hasId = false;
        message.clear();
    }
}

void ErrorEvent::OnCharacterData(const char* text, int length)
{
    if (length > 0 && (tag == "ID" || tag == "MESSAGE"))
        m_text.append(text, static_cast<std::size_t>(length));
}

void ErrorEvent::OnEndElement(const char* name)
{
    const std::string ended = name;
    if (ended == tag) {
        if (tag == "ID") {
            const std::string number = allTrim(m_text);
            m_hasId = readNumber(number, id);
            if (!m_hasId)
                errorMessage("cannot read error number \"" + number + "\": it does not fit in 32 bits; entry skipped");
        } else if (tag == "MESSAGE") {
            message = allTrim(m_text);
        }
    }
    if (ended == "ERROR" && m_hasId)
        data[id] = message;
    tag = ended;
    m_text.clear();
}

void ErrorEvent::exportData(error_map& target) const
{
    for (const auto& [number, text] : data)
        target[number] = text;
}

bool readErrorFile(const std::string& file, error_map& errors)
{
    ReadXml<ErrorEvent> reader;
    reader.setFileName(file);
    if (reader.parseFile())
        reader.event->exportData(errors);
    return true;
}

void showErrorMessage(error_map& errors, int id)
{
    errorMessage("#" + std::to_string(id) + "\t" + errors[id]);  // the system's own text
}

void showErrorList(const error_map& errors)
{
    const std::string rule(70, '-');
    std::string text = "Error list\n" + rule + "\n";
    for (const auto& [number, message] : errors)
        text += std::to_string(number) + " " + message + "\n";
    text += rule + "\n";
    display(text);
}

void systemError()
{
    const int error = errno;
    errorMessage("System error #" + std::to_string(error) + ". " + std::strerror(error));  // the system's own text
}

} // namespace jx_lib
