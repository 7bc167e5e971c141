// The genes file and its frequencies. The element rules are positional (a
// tag's nesting does not matter, only the order tags come in), and every
// locus is completed to a sum of 1 when its LOCUS closes. A number the
// standard conversions would refuse, or a locus with more alleles than a
// byte names, is noted as the file's problem instead of being used, so the
// chromosome flow can refuse the file before any allele is drawn.
#include "genetics/source_genes.h"

#include "base/vekerror.h"
#include "stat/random.h"
#include "udf/jx_console.h"
#include "udf/number_reader.h"

#include <cstring>
#include <iomanip>
#include <limits>
#include <sstream>

namespace vek {

namespace {

// Why a locus of that many alleles cannot be used; "" when it can.
std::string tooManyAlleles(std::uint64_t id, std::size_t alleles)
{
    if (alleles <= kMaxAlleles)
        return "";
    return "locus " + std::to_string(id) + " has " + std::to_string(alleles) + " alleles, at most " +
           std::to_string(kMaxAlleles) + " are possible";
}

} // namespace

void ReadGenes::OnCharacterData(const char* chars, int length)
{
    const std::string text = skipWhiteSpace(chars, length);
    if (text.empty())
        return;
    if (element == "MODEL") {
        model = text;
    } else if (element == "ID") {
        int id = 0;
        if (jx_lib::leadingInteger(text, id))
            locusId = static_cast<std::uint64_t>(id);
        else if (problem.empty())
            problem = "locus id \"" + text + "\" is not a number";
    } else if (element == "ALLELE") {
        double p = 0;
        const double most = std::numeric_limits<double>::max();
        if (jx_lib::leadingReal(text, p, -most, most))
            frequencies.push_back(p);
        else if (problem.empty())
            problem = "allele frequency \"" + text + "\" is not a number";
    }
}

void ReadGenes::OnStartElement(const char* name, const char** /*attributes*/)
{
    element = name;
    if (element == "LOCUS") {
        locusId = 0;
        frequencies.clear();
    }
}

void ReadGenes::OnEndElement(const char* name)
{
    element = name;
    if (element != "LOCUS")
        return;
    (void)validateFrequencies(frequencies);
    if (problem.empty())
        problem = tooManyAlleles(locusId, frequencies.size());
    data[locusId] = frequencies;
}

void ReadGenes::exportData(locus_frequencies& target) const
{
    for (const auto& [id, list] : data)
        target[id] = list;
}

bool SourceGenes::readGenesFile()
{
    jx_lib::ReadXml<ReadGenes> reader;
    reader.setFileName(fileName);
    (void)reader.parseFile();
    // Frequencies of a broken file are not all the loci: the parser has
    // named where it breaks.
    if (reader.parseFailed()) {
        frequencies.clear();
        return false;
    }
    reader.event->exportData(frequencies);
    model = reader.event->model;
    problem = reader.event->problem;
    (void)computeVariation();
    return true;
}

bool SourceGenes::computeVariation()
{
    if (fileName.empty())
        return !vekError("No file with allele frequencies");
    variation = computeGeneticVariation(frequencies);
    return true;
}

bool SourceGenes::checkGenes() const
{
    std::string why = problem;
    for (auto locus = frequencies.begin(); why.empty() && locus != frequencies.end(); ++locus)
        why = tooManyAlleles(locus->first, locus->second.size());
    if (why.empty())
        return true;
    return !vekError("cannot read \"" + fileName + "\": " + why);
}

int SourceGenes::sampleAllele(const allele_frequencies& weights)
{
    const std::uint32_t drawn = jx_lib::Random.getInteger(weights);
    if (!weights.empty() && drawn >= weights.size())
        return static_cast<int>(weights.size() - 1);
    return static_cast<int>(drawn);
}

void SourceGenes::listGenes()
{
    std::ostringstream text;
    text << "\nGenes and allele frequencies\n";
    text << "Model " << model;
    if (!fileName.empty())
        text << " (file: " << fileName << ")";
    text << '\n';
    for (const auto& [id, list] : frequencies) {
        text << std::setw(3) << id << ": " << std::fixed << std::setprecision(2);
        for (double p : list)
            text << p << ' ';
        text << " [" << std::setprecision(3) << computeLocusGeneDiversity(list) << ' '
             << (isPolymorphic(list) ? "+" : "-") << " ]\n";
        text.unsetf(std::ios_base::floatfield);
        text << std::setprecision(6);
    }
    text << "Number of loci                   : " << frequencies.size() << '\n'
         << "Mean number of alleles per locus : " << variation.alleles << '\n'
         << "Proportion of polymorphic loci   : " << variation.polymorphism << '\n';
    jx_lib::display(text.str());
    jx_lib::pauseKey();
}

} // namespace vek
