// What the gene drop shows: the console summary of the means over all runs
// and the bare report frame.
#include "genetics/gene_drop.h"

#include "genetics/genetics_internal.h"

#include <iostream>
#include <string>

namespace vek {

// Calls simulationResult first, so the printed means come from the run file at the time of
// printing; its false is ignored, and an unreadable run file prints the six means as 0.
void GeneDrop::reportConsole()
{
    (void)simulationResult();
    // Kept as a double so the divisions below are floating; e.g. 10 founders give founder
    // diversity 1 - 1/20 = 0.95.
    const double f = static_cast<double>(founderCount);
    // The square of the founder allele count: 10 founders give 20 alleles and 400 potential types,
    // so the founders' own fraction is 20/400 = 0.05.
    const double potential = (2 * f) * (2 * f);
    // Average inbreeding below is printed as one minus the observed heterozygosity.
    const std::string rule(70, '=');
    std::cout << rule << '\n'
              << "Genedrop simulation results\n"
              << rule << '\n'
              << "Gene drop runs            : " << runs << '\n'
              << "Number of founders        : " << founderCount << '\n'
              << "Gene diversity in founders: " << 1.0 - 1.0 / (2 * f) << '\n'
              << "Living animals            : " << living << '\n'
              << "Ancestry known            : " << result.known * 100 << "%\n"
              << "Gene diversity            : " << result.geneDiversity << '\n'
              << "Founder alleles retained  : " << result.alleles << '\n'
              << "Polymorphism              : " << result.polymorphism << '\n'
              << "Observed heterozygosity   : " << result.heterozygosity << '\n'
              << "Average inbreeding        : " << 1.0 - result.heterozygosity << '\n'
              << '\n'
              << "Genome diversity\n"
              << std::string(70, '-') << '\n'
              << "Potential genome types    : " << potential << '\n'
              << "Fraction of potential     : " << 2 * f / potential << '\n'
              << "Genome types descendants  : " << result.genomeTypes << '\n'
              << "Fraction founders genomes : " << result.genomeTypes / (2 * f) << '\n'
              << "Fraction of potential     : " << result.genomeTypes / potential << std::endl;
}

// Nothing is written when openReport fails.
void GeneDrop::reportXml()
{
    if (!openReport(writer, reportPath, reportName, title))
        return;
    // The view part goes before the user view, and endReport closes the frame with the seconds
    // used.
    writer.writeView(true, false);
    writer.writeUserView();
    (void)writer.endReport(secondsUsed());
}

} // namespace vek
