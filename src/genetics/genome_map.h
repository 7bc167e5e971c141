// The genome map of a gene-flow simulation: the chromosomes by id, each
// with its loci (gene id -> site in centimorgan) and its length, and the
// ploidy, read from a genome map file (XML: PLOIDY, then per chromosome an
// ID followed by GENE_ID and SITE pairs).
#pragma once

#include "udf/jx_xmlparser.h"

#include <cstdint>
#include <map>
#include <string>

namespace vek {

struct chromosome_map {
    double length = 0;                        // centimorgan: the last site given; 0 when none
    std::map<std::uint32_t, double> loci;     // gene id -> site (centimorgan), ascending gene id
};

using chromosome_list = std::map<std::uint64_t, chromosome_map>;

// The reader of a genome map file. Text is taken whole, leading white
// space removed, for the element most recently opened; closing tags do not
// change it.
class ReadGenome final : public jx_lib::XmlEvent<chromosome_list> {
public:
    void OnStartElement(const char* name, const char** attributes) override;
    void OnCharacterData(const char* text, int length) override;

    // For every chromosome read, target's entry of that id takes its length
    // and loci.
    void exportData(chromosome_list& target) const;

    std::uint16_t ploidy = 2;        // PLOIDY; 2 when the file gives none
    std::uint64_t chromosomeId = 0;  // the current chromosome (last ID)
    std::uint64_t geneId = 0;        // the current gene (last GENE_ID)

private:
    bool inChromosome_ = false;  // an ID has come, so SITE has a chromosome to go to
};

class GenomeMap {
public:
    // Empties chromosomes, parses fileName (a missing file reads nothing and
    // says nothing), copies its chromosomes and applies its ploidy. False,
    // with no chromosome, for a file that breaks off.
    bool readGenomeFile();
    // Above 2: "ploidy > 2 not supported" (verbose) and 2.
    void setPloidy(std::uint16_t value);
    // The chromosomes and their loci through message (verbose).
    void listMap() const;
    // What the chromosome flow relies on: ploidy 2, chromosome ids 1 to n,
    // gene ids 0 to m - 1 on each. False after "cannot read "<file>": <why>".
    [[nodiscard]] bool checkNumbering() const;

    chromosome_list chromosomes;  // by ascending chromosome id
    std::string fileName;         // the genome map file; set by the caller before reading
    std::uint16_t ploidy = 0;     // homologous copies of each chromosome; set by the simulations and the file
};

} // namespace vek
