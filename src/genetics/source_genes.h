// The source genes of the chromosome flow: the allele frequencies of every
// locus read from a genes file (XML: MODEL, then LOCUS elements each with an
// ID and its ALLELE frequencies), the variation those frequencies imply,
// and the weighted draw of one allele from a locus.
#pragma once

#include "genetics/genetic_variation.h"

#include "udf/jx_xmlparser.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace vek {

// Alleles one locus may carry: a homologue stores an allele in one byte.
inline constexpr std::size_t kMaxAlleles = 256;

// The reader of a genes file. Text is taken whole, leading white space
// removed, for the element most recently opened or closed; empty text is
// ignored.
class ReadGenes final : public jx_lib::XmlEvent<locus_frequencies> {
public:
    void OnStartElement(const char* name, const char** attributes) override;
    void OnEndElement(const char* name) override;
    void OnCharacterData(const char* text, int length) override;

    // target[id] = frequencies for every locus read; other loci of target stay.
    void exportData(locus_frequencies& target) const;

    std::string model;                 // MODEL text; "" when none
    std::uint64_t locusId = 0;         // ID of the locus being read; 0 at each LOCUS
    allele_frequencies frequencies;    // ALLELEs of the locus being read
    std::string problem;               // first reason the file cannot be used; "" when none
};

class SourceGenes {
public:
    // Parses fileName (a missing file reads nothing and says nothing),
    // merges its loci into frequencies, takes its model and its problem,
    // then computeVariation. False, with no frequencies, for a file that
    // breaks off.
    bool readGenesFile();
    // variation := computeGeneticVariation(frequencies); false after
    // "No file with allele frequencies" when fileName is empty.
    bool computeVariation();
    // The loci with their frequencies, diversity and polymorphism (display),
    // then waits for a key.
    void listGenes();
    // An allele index drawn with the frequencies as weights: 0 without a draw
    // for one allele, else one counted draw of jx_lib::Random. Never past
    // the last allele of a non-empty list, so a draw at the very top of the
    // range cannot name an allele that is not there.
    int sampleAllele(const allele_frequencies& weights);
    // False after "cannot read "<file>": <why>" when the file gave a locus id
    // or frequency that is not a number, or a locus has more alleles than a
    // byte can name.
    [[nodiscard]] bool checkGenes() const;

    locus_frequencies frequencies;   // by ascending locus id
    genetic_variation variation;     // of frequencies (computeVariation)
    std::string model;               // MODEL text of the file; "" when none
    std::string fileName;            // the genes file; set by the caller before reading
    std::string problem;             // what made the file unusable; "" when it read cleanly
};

} // namespace vek
