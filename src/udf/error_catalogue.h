// Numbered error messages kept in an XML catalogue file: reading a catalogue
// into a map owned by the caller, reporting one message or the whole list,
// and reporting the operating system's last error. Everything is printed
// through the console functions, so it shows only when output is verbose.
//
// Catalogue format: any root element holding, at any depth, elements
//   <ERROR><ID>17</ID><MESSAGE>File not found</MESSAGE></ERROR>
// Other elements are ignored.
#pragma once

#include "udf/jx_xmlparser.h"

#include <cstdint>
#include <map>
#include <string>

namespace jx_lib {

// Ascending error numbers.
struct error_order {
    bool operator()(std::int32_t a, std::int32_t b) const { return a < b; }
};

using error_map = std::map<std::int32_t, std::string, error_order>;

// The reader of a catalogue. The ID and MESSAGE texts are taken whole (runs
// joined, white space at both ends removed); an ERROR without an ID adds
// nothing, nor does one whose ID does not fit in 32 bits (after one error
// line), one without a MESSAGE gives an empty message; a later entry of the
// same number wins.
class ErrorEvent final : public XmlEvent<error_map> {
public:
    void OnStartElement(const char* name, const char** attributes) override;
    void OnEndElement(const char* name) override;
    void OnCharacterData(const char* text, int length) override;

    // target[number] = message for every entry read.
    void exportData(error_map& target) const;

    std::string tag;        // element of the last start or end tag; "" at construction
    std::int32_t id = 0;    // number of the entry being read; 0 when none
    std::string message;    // message of the entry being read; "" when none

private:
    bool m_hasId = false;   // the entry being read has a usable ID
    std::string m_text;     // text of the open ID or MESSAGE so far
};

// Reads the catalogue file (full name, a leading "~" allowed) and merges its
// entries into errors, each replacing the message the map held for its
// number. Always true; a missing file merges nothing, a broken one the
// entries before the error (after the reader's error line).
[[nodiscard]] bool readErrorFile(const std::string& file, error_map& errors);

// Reports "#", the number, a tab and its message through errorMessage. An
// unknown number is added to the map with an empty message.
void showErrorMessage(error_map& errors, int id);

// Shows "Error list", a rule of 70 '-', one line per entry (number, blank,
// message) and another rule, through display.
void showErrorList(const error_map& errors);

// Reports "System error #", errno, ". " and the system's text for it
// through errorMessage.
void systemError();

} // namespace jx_lib
