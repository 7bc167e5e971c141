// The gene pool of a gene-flow simulation: every homologue made during one
// simulation, known by its position. A homologue is one allele byte per
// locus of its chromosome (an index into the genes file's list for that
// locus, so at most 256 alleles a locus); the gene drop keeps its
// homologues empty, since there the id alone is the founder allele.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vek {

// The alleles of one homologue, one byte per locus in ascending gene id.
using homologue = std::vector<unsigned char>;

class GenePool {
public:
    // Each appends one homologue and returns its id, the position it takes:
    // empty, n alleles 0, or a copy of the given alleles.
    int addHomologue();
    int addHomologue(unsigned long n);
    int addHomologue(std::vector<unsigned char> alleles);

    std::vector<homologue> homologues;  // by id; only ever appended to during a simulation
};

// The two ids in decimal joined by "|" ("3|10", "-1|4").
std::string genotypeString(const int* pair);
// Every allele byte unchanged followed by a blank, then a newline, through
// display (verbose only); nothing for an empty homologue.
void listHomologue(const homologue& alleles);

} // namespace vek
