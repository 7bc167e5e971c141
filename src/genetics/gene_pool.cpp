// The gene pool's homologues and the genotype text of a pair of homologue
// ids.
#include "genetics/gene_pool.h"

#include "udf/jx_console.h"

namespace vek {

int GenePool::addHomologue()
{
    homologues.emplace_back();
    // Ids are consecutive from 0 in the order of calls across all three overloads.
    return static_cast<int>(homologues.size() - 1);
}

int GenePool::addHomologue(unsigned long n)
{
    homologues.emplace_back(n, static_cast<unsigned char>(0));
    return static_cast<int>(homologues.size() - 1);
}

int GenePool::addHomologue(std::vector<unsigned char> alleles)
{
    // The by-value parameter is moved in, so the caller's vector is copied at most once, at the
    // call.
    homologues.push_back(std::move(alleles));
    return static_cast<int>(homologues.size() - 1);
}

// Reads exactly two ints, so pair must point to at least two.
std::string genotypeString(const int* pair) { return std::to_string(pair[0]) + "|" + std::to_string(pair[1]); }

void listHomologue(const homologue& alleles)
{
    if (alleles.empty())
        return;
    std::string line;
    // Two characters per allele plus the newline is the exact final length.
    line.reserve(2 * alleles.size() + 1);
    for (unsigned char allele : alleles) {
        // The byte goes out as a raw character, not as its decimal number.
        line += static_cast<char>(allele);
        line += ' ';
    }
    line += '\n';
    jx_lib::display(line);
}

} // namespace vek
