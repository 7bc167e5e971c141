// The set of taxa of the loaded studbook. Every animal record refers to one
// entry by a handle; "generic" is always there from construction on, so a
// fresh record has a taxon before the studbook names any.
#pragma once

#include <set>
#include <string>

namespace vek {

class SubTaxa {
public:
    using handle = std::set<std::string>::const_iterator;

    SubTaxa();  // holds "generic"

    // The entry "generic"; taxa.end() when a caller removed it.
    handle getGeneric() const;
    // The entry's name; "" when the set is empty or the handle is taxa.end().
    std::string getName(handle taxon) const;
    // Shows "Taxa defined:" and one "\t[<position>] <name>" line per taxon,
    // then an empty line (only when verbose); true. With no taxa: the error
    // "No taxa have been defined" and false.
    [[nodiscard]] bool listTaxa() const;

    // Taxon names in byte order, each once. Handles stay valid while their
    // entry exists, whatever is inserted.
    std::set<std::string> taxa;
};

// The taxa of the loaded studbook (defined in vekglobal.cpp).
extern SubTaxa Subspecies;

} // namespace vek
