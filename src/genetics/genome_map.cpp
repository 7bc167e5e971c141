// The genome map file and its checks. Integers go through the foundation's
// conversion, which names a text that is not a number; a SITE is read from
// the start of its text and is 0 when there is no number. The chromosome
// flow addresses chromosome c as key c + 1 and a chromosome's loci by
// position as gene ids 0, 1, ..., so it refuses a map numbered otherwise
// rather than reading sites that are not there.
#include "genetics/genome_map.h"

#include "base/vekerror.h"
#include "udf/jx_console.h"
#include "udf/jx_strings.h"
#include "udf/number_reader.h"

#include <iomanip>
#include <sstream>

namespace vek {

void ReadGenome::OnCharacterData(const char* chars, int length)
{
    const std::string text = skipWhiteSpace(chars, length);
    if (text.empty())
        return;
    if (element == "PLOIDY") {
        ploidy = static_cast<std::uint16_t>(jx_lib::stringToInt(text));
    } else if (element == "ID") {
        chromosomeId = static_cast<std::uint64_t>(static_cast<std::int64_t>(jx_lib::stringToInt(text)));
        data[chromosomeId] = chromosome_map{};
        inChromosome_ = true;
    } else if (element == "GENE_ID") {
        geneId = static_cast<std::uint64_t>(static_cast<std::int64_t>(jx_lib::stringToInt(text)));
    } else if (element == "SITE" && inChromosome_) {
        double site = 0;
        if (!jx_lib::leadingReal(text, site))
            site = 0;
        chromosome_map& chromosome = data[chromosomeId];
        chromosome.loci[static_cast<std::uint32_t>(geneId)] = site;
        chromosome.length = site;
    }
}

void ReadGenome::OnStartElement(const char* name, const char** /*attributes*/)
{
    element = name;
}

void ReadGenome::exportData(chromosome_list& target) const
{
    for (const auto& [id, chromosome] : data) {
        target[id].length = chromosome.length;
        target[id].loci = chromosome.loci;
    }
}

bool GenomeMap::readGenomeFile()
{
    chromosomes.clear();
    jx_lib::ReadXml<ReadGenome> reader;
    reader.setFileName(fileName);
    (void)reader.parseFile();
    // A broken map is no map: the parser has named where it breaks.
    if (reader.parseFailed())
        return false;
    reader.event->exportData(chromosomes);
    setPloidy(reader.event->ploidy);
    return true;
}

void GenomeMap::setPloidy(std::uint16_t value)
{
    if (value > 2) {
        jx_lib::message("ploidy > 2 not supported");
        value = 2;
    }
    ploidy = value;
}

bool GenomeMap::checkNumbering() const
{
    std::string why;
    if (ploidy != 2) {
        why = "ploidy " + std::to_string(ploidy) + ", the simulation needs 2";
    } else {
        std::uint64_t expected = 1;
        for (const auto& [id, chromosome] : chromosomes) {
            if (id != expected) {
                why = "chromosome ids are not 1 to " + std::to_string(chromosomes.size());
                break;
            }
            std::uint32_t gene = 0;
            for (const auto& [geneId, site] : chromosome.loci)
                if (geneId != gene++) {
                    why = "gene ids of chromosome " + std::to_string(id) + " are not 0 to " +
                          std::to_string(chromosome.loci.size() - 1);
                    break;
                }
            if (!why.empty())
                break;
            ++expected;
        }
    }
    if (why.empty())
        return true;
    return !vekError("cannot read \"" + fileName + "\": " + why);
}

void GenomeMap::listMap() const
{
    std::ostringstream text;
    text << "Chromosomes #: " << chromosomes.size() << '\n'
         << "       Ploidy: " << ploidy << '\n'
         << std::string(40, '-') << '\n';
    for (const auto& [id, chromosome] : chromosomes) {
        text << "chromosome: " << id << '\n'
             << "length    : " << chromosome.length << " cM\n"
             << "loci      : " << chromosome.loci.size() << '\n';
        for (const auto& [gene, site] : chromosome.loci)
            text << std::setw(3) << gene << ": " << std::setw(5) << site << " cM\n";
    }
    std::string shown = text.str();
    shown.pop_back();  // message ends the line itself
    jx_lib::message(shown);
}

} // namespace vek
