// The ordered pedigree list every relationship analysis works on, each entry
// knowing the list positions of its two parents, and the inbreeding
// analysis that computes every animal's inbreeding coefficient over the
// whole studbook.
#pragma once

#include "genetics/genetics.h"
#include "genetics/relationship.h"

#include <cstdint>
#include <vector>

namespace vek {

struct master_data;

// One entry of the relationship list.
struct kinship_record {
    master_data* animal = nullptr;  // the entry's record; nullptr only for a placeholder without a WILD record
    std::uint64_t lower = 0;        // smaller parent position; 0 = unknown
    std::uint64_t higher = 0;       // larger parent position; 0 = unknown
    double meanKinship = 0;         // mean kinship with the living descendants; 0 until computed
    std::uint64_t row = 0;          // position the entry was given; parent positions refer to it
};

class AdditiveMatrix : public Genetics {
public:
    AdditiveMatrix() = default;
    ~AdditiveMatrix() override;

    // Genetics::initialize (false after "No animals in list"), then
    // selectedOnly := true and the list emptied.
    [[nodiscard]] bool initialize() override;
    // Builds the list along the pedigree in birth order (ties by studbook
    // id): position 0 is always the WILD record, the unknown-parent
    // placeholder, whether or not it is selected; then every record (only the
    // selected ones with selectedOnly), each once, with the positions of
    // its sire and dam among the entries made before it (0 = not found, a
    // parent born after its offspring included). One pseudo record as both
    // parents counts once, the other parent unknown; one real animal as both
    // parents is a selfing. Prints an empty line whatever the verbose flag.
    // Always true.
    bool createList();
    // Appends an entry with the two positions sorted; its row is its position.
    void add(master_data* animal, std::uint64_t sire, std::uint64_t dam);
    // Position of the first entry of that record; 0 when none.
    std::uint64_t findParent(const master_data* animal) const;
    // False after "No data" when the list holds no entry besides the
    // placeholder, after "Error p or q > larger than number of animals in
    // list" or "Error p > q" for a damaged entry; else true.
    [[nodiscard]] bool validate();
    [[nodiscard]] virtual bool computeMatrix() = 0;

    std::vector<kinship_record> list;  // the ordered pedigree list
    bool selectedOnly = true;          // createList takes only selected records

protected:
    // The parent positions of the entries by row, for the relationship core.
    std::vector<parent_index> parentsByRow() const;
};

// The inbreeding coefficients of the whole studbook, by tracing each
// animal's ancestors (memory linear in the number of animals).
class InbreedingMatrix : public AdditiveMatrix {
public:
    InbreedingMatrix() = default;
    ~InbreedingMatrix() override;

    // AdditiveMatrix::initialize, then selectedOnly := false.
    [[nodiscard]] bool initialize() override;
    // Stores F in every record of the list from position 1 on: 0 when a
    // parent is unknown. False after "Relationship matrix has no data" for
    // an empty list, and false, storing nothing, when an interrupt stopped
    // it.
    [[nodiscard]] bool computeMatrix() override;
};

} // namespace vek
