// The founder list of the process: the founders of the loaded studbook in
// studbook-id order, each founder in view with its short code ("A0" ... "z9")
// and its bit of the founder-lineage set, and each founder's contribution
// to the living population as the last founder representation measured it.
#pragma once

#include "base/vekanimals.h"
#include "base/vekpopulation.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vek {

struct founder_data {
    std::string id;                 // studbook id
    master_data* animal = nullptr;  // the founder's record in Animals
    std::string code;               // founder code, "?" after it for a bred UNK/UNKM/UNKF/MULT; "" = not coded
    double contribution = 0;        // genome copies in the living descendants
    double fraction = 0;            // contribution / total of the founders shown
    std::uint64_t descendants = 0;  // living descendants carrying its genes
    bool potential = false;         // wild-born, never bred, living at the monitor date
    bool inView = true;             // takes part in the current analysis
};

// Founder codes there are: 52 letters times 10 digits.
inline constexpr std::size_t kFounderCodes = 520;

class FounderList {
public:
    FounderList() = default;
    FounderList(const FounderList&) = delete;
    FounderList& operator=(const FounderList&) = delete;

    // Empties the list; flags the breeders when that is pending. False
    // after "No animals in list" for an empty animal list.
    [[nodiscard]] bool initialize();
    // Appends the founders of Animals (potential founders, founders, pseudo
    // founders and bred pseudo parents; never WILD) and sorts by id. True
    // when the list is not empty.
    [[nodiscard]] bool createList();
    // All founders, or those in view.
    std::uint64_t getNumber(bool inViewOnly);
    // Codes the founders in view in list order, setting lineage bit k of the
    // k-th; resets their contribution, fraction and descendants. False for
    // an empty list, and after "Too many founders to handle" when more than
    // kFounderCodes are in view (those coded keep codes and bits).
    [[nodiscard]] bool createFounderCode();
    // The first founder with exactly that id; list.end() when none.
    std::vector<founder_data>::iterator findFounder(std::string id);
    // In view := the founder's record is selected. False for an empty list.
    [[nodiscard]] bool setView();
    // The founder table (verbose only). False after "No data on founders
    // available" for an empty list.
    bool listFounders();
    // Empties the list and the coded sequence.
    void clear();

    std::vector<founder_data> list;    // the founders, by id once built
    std::vector<std::size_t> coded;    // list positions in coding order; position k has lineage bit k

private:
    // Empties the list when the animal list was cleared since it was built:
    // its handles would point at records that are gone.
    void checkEpoch();

    std::uint64_t epoch_ = 0;  // Animals.listEpoch the entries refer to
};

// One line of the founder table for a founder in view; nothing otherwise.
void listFounder(founder_data& founder);

// Founders are ordered by compare_id<founder_data> (base/vekpopulation.h):
// ids byte by byte, a prefix first ("10" before "9").

// A founder whose id equals the held id.
template <>
struct find_id<founder_data> {
    explicit find_id(std::string wanted) : id(std::move(wanted)) {}
    bool operator()(const founder_data& founder) const { return founder.id == id; }
    std::string id;  // the id looked for
};

// The founder list of the process.
extern FounderList Founders;

} // namespace vek
