// The pseudo-id patterns. They are compiled once, when the library is
// loaded, and every test is a whole-string match, so "XWILD" is a real
// animal while "wild12" and "Panda" are pseudo individuals.
#include "base/veknames.h"

#include <regex>

namespace vek {

namespace {

constexpr auto kFlags = std::regex::ECMAScript | std::regex::icase;

const std::regex pseudoAnimal("^(COLONY|GROUP|HERD|MULT(I)?|UNK(N|M|F)?|WILD|P)(.+)?", kFlags);
const std::regex multiParent("^(COLONY|GROUP|HERD|MULT(I)?)(.+?)", kFlags);
const std::regex sameLitter("^(COLONY|GROUP|HERD|MULT(I)?|UNK(N|M|F)?|WILD|P)(\\s+)?(\\d+)", kFlags);
const std::regex pseudoFounder("^(P|WILD)(\\s+)?(\\d+)", kFlags);

} // namespace

bool isPseudoIndividual(const std::string& id) { return std::regex_match(id, pseudoAnimal); }
bool isMultiParent(const std::string& id) { return std::regex_match(id, multiParent); }
bool isSameLitterParent(const std::string& id) { return std::regex_match(id, sameLitter); }
bool isPseudoFounder(const std::string& id) { return std::regex_match(id, pseudoFounder); }

} // namespace vek
