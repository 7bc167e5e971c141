// Text as XML character data: the one check of what XML 1.0 can carry
// (UTF-8 of allowed characters) and the escaping of markup, under two
// policies. The settings store needs every byte back exactly, so it takes
// a text as it is or refuses it (xmlExactText); reports carry texts from old
// studbooks and users and must always come out well-formed, so they repair
// what XML cannot hold (xmlRepairedText).
//
//                       exact (settings files)       repaired (reports)
//   & < >               &amp; &lt; &gt;              &amp; &lt; &gt;
//   " ' (attribute)     &quot; &#39;                 &quot; &#39;
//   tab (attribute)     &#9;                         &#9;
//   line feed           &#10;                        &#10; in attributes, kept in content
//   carriage return     &#13;                        &#13;
//   other control char  refused                      '?'
//   NUL                 refused                      ends the text
//   invalid UTF-8       refused                      each stray byte taken as Latin-1
//
// The settings store writes line ends in content as references because its
// reader takes a line end at the very start of a value as layout.
#pragma once

#include <cstddef>
#include <string>

namespace jx_lib {

// Where an escaped text will stand.
enum XML_PLACE : int {
    XML_CONTENT = 0,    // element content
    XML_ATTRIBUTE = 1   // an attribute value, in single or double quotes
};

// The decoder: the length (1 to 4) of the UTF-8 sequence at text[i] when it
// encodes one character XML 1.0 allows (tab, line feed, carriage return,
// U+0020 upwards without surrogates, U+FFFE and U+FFFF); 0 for anything
// else (a control character, a stray or overlong byte, a cut sequence).
std::size_t xmlCharacterLength(const std::string& text, std::size_t i);
// Whether every byte of the text belongs to such a character.
bool isXmlText(const std::string& text);

// Exact policy: the text escaped for its place so that an XML reader gives
// back exactly these bytes. False, escaped unchanged, when the text holds
// anything XML cannot carry (see isXmlText).
[[nodiscard]] bool xmlExactText(const std::string& text, XML_PLACE place, std::string& escaped);

// Repair policy: the text escaped for its place, up to its first NUL, with
// control characters XML cannot carry written as '?' and bytes that are no
// valid UTF-8 taken as the Latin-1 characters they most likely were. The
// result is always well-formed.
std::string xmlRepairedText(const std::string& text, XML_PLACE place);

} // namespace jx_lib
