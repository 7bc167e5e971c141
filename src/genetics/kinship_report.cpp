// The kinship results written out: mean_kinship.csv, mating_table.csv, the
// console summary and the founder report. Each mating-table row is one
// product of the relationship matrix with the female's unit vector, written
// a block of rows at a time, so no table of pairs is ever held. The two files
// read in R with read.delim(file, comment.char = "#") as headed: every
// column named (the table's first one names the females), no separator
// ending a row, NA for a missing number.
#include "genetics/kinship_matrix.h"

#include "base/vekanimals.h"
#include "base/vekerror.h"
#include "base/vekfilter.h"
#include "base/veknames.h"
#include "base/vekusefilter.h"
#include "genetics/founders.h"
#include "genetics/genetics_internal.h"
#include "udf/interrupt.h"
#include "udf/ordered_blocks.h"

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <iostream>
#include <sstream>
#include <string_view>
#include <thread>

namespace vek {

namespace {

std::string plain(double value)
{
    std::ostringstream s;
    s << value;
    return s.str();
}

std::string fixed4(double value)
{
    std::ostringstream s;
    s << std::fixed << std::setprecision(4) << value;
    return s.str();
}

// Threads for the mating table: one for a small table, where starting
// threads costs more than it saves, else one per processor up to eight.
std::size_t matingWorkers(std::size_t females, std::size_t males)
{
    if (females * males < 250000)
        return 1;
    const std::size_t processors = std::thread::hardware_concurrency();
    return std::clamp<std::size_t>(processors, 1, 8);
}

// Mating-table rows handed to the file at once: about a megabyte, few
// enough writes and waits, and small enough that the first block comes
// soon and the buffers of all threads stay a few dozen megabytes.
std::size_t matingRowsPerBlock(std::size_t males)
{
    constexpr std::size_t kBlockBytes = std::size_t{1} << 20;
    // A cell is 7 bytes ("0.0312" and its tab) for every kinship below 10.
    return std::max<std::size_t>(1, kBlockBytes / (males * 7 + 16));
}

} // namespace

bool KinshipMatrix::kinshipList()
{
    if (!computed_)
        return false;
    if (list.size() > 1)
        std::stable_sort(list.begin() + 1, list.end(), [](const kinship_record& a, const kinship_record& b) {
            if (a.meanKinship != b.meanKinship)
                return a.meanKinship < b.meanKinship;
            return a.animal->id < b.animal->id;
        });
    jx_lib::CsvReport file;
    if (!openExport(file, exportPath, "mean_kinship.csv"))
        return false;
    file.write("###");
    file.write("# Total size                 : " + std::to_string(populationSize) + "\n");
    file.write("# Descendants                : " + std::to_string(descendants) + "\n");
    file.write("# Mean kinship               : " + plain(groupKinship) + "\n");
    file.write("# Gene diversity             : " + plain(1.0 - groupKinship) + "\n");
    file.write("# Observed heterozygosity    : " + plain(1.0 - averageInbreeding) + "\n");
    file.write("# Average inbreeding         : " + plain(averageInbreeding) + "\n");
    file.write("# Founder Genome Equivalents : " + plain(0.5 / groupKinship) + "\n");
    file.write("###\n");
    file.writeHeader("ID|SEX|SIRE|DAM|F|MK");
    for (const SEX sex : {SEX_MALE, SEX_FEMALE})
        for (const kinship_record& entry : list) {
            // Left open, the cut file is given up and never takes the name.
            if (jx_lib::interrupted())
                return false;
            if (entry.row == 0 || !inAnalysis_[entry.row] || pseudo_[entry.row] || entry.animal->sex != sex)
                continue;
            const master_data& animal = *entry.animal;
            file.cell(animal.id, true);
            file.cell(getEnumName(animal.sex), true);
            file.cell(animal.sire, true);
            file.cell(animal.dam, true);
            std::string numbers;
            file.appendCellOrMissing(numbers, animal.inbreeding, 4, true);
            file.appendCellOrMissing(numbers, entry.meanKinship, 4, false);
            numbers += '\n';
            file.writeRow(numbers);
        }
    return file.fileClose();
}

bool KinshipMatrix::matingMatrix()
{
    if (!computed_)
        return false;
    jx_lib::CsvReport file;
    if (!openExport(file, exportPath, "mating_table.csv"))
        return false;
    std::vector<const kinship_record*> males, females;
    for (const kinship_record& entry : list) {
        if (entry.row == 0 || !inAnalysis_[entry.row] || pseudo_[entry.row])
            continue;
        if (entry.animal->sex == SEX_MALE)
            males.push_back(&entry);
        else if (entry.animal->sex == SEX_FEMALE)
            females.push_back(&entry);
    }
    std::string head = "# Kinship of every female (row) with every male (column)\n";
    file.appendCell(head, "FEMALES", !males.empty());
    for (std::size_t m = 0; m < males.size(); ++m)
        file.appendCell(head, males[m]->animal->id, m + 1 < males.size());
    head += '\n';
    file.writeRow(head);
    // Rows are independent: a block of them is made on one of several
    // threads, each with its own unit vector and product, while the blocks
    // before are written, in the females' order, each with one write.
    std::vector<std::size_t> maleRows(males.size());
    for (std::size_t m = 0; m < males.size(); ++m)
        maleRows[m] = males[m]->row;
    const std::size_t workers = matingWorkers(females.size(), males.size());
    const std::size_t rowsPerBlock = matingRowsPerBlock(males.size());
    const std::size_t blocks = (females.size() + rowsPerBlock - 1) / rowsPerBlock;
    struct scratch {
        std::vector<double> unit, column;
        std::string cell, id;
    };
    std::vector<scratch> workspace(workers);
    const auto makeRows = [&](std::size_t block, std::size_t worker, jx_lib::byte_block& out) {
        scratch& work = workspace[worker];
        work.unit.resize(relationship_.size(), 0.0);
        // A buffer only grows, so a cell is written straight into it.
        std::size_t used = 0;
        const std::size_t end = std::min(females.size(), (block + 1) * rowsPerBlock);
        for (std::size_t f = block * rowsPerBlock; f < end; ++f) {
            // A block cut short is never written: the stop comes within a row.
            if (jx_lib::interrupted())
                break;
            const kinship_record* female = females[f];
            work.unit[female->row] = 1.0;
            relationship_.multiply(work.unit, work.column);
            work.unit[female->row] = 0.0;
            work.id.clear();
            file.appendCell(work.id, female->animal->id, !males.empty());
            const std::size_t room = work.id.size() + males.size() * jx_lib::CsvReport::kNumberCellRoom + 1;
            if (out.bytes.size() < used + room)
                out.bytes.resize(used + room);
            char* at = std::copy(work.id.begin(), work.id.end(), out.bytes.data() + used);
            for (std::size_t m = 0; m < maleRows.size(); ++m) {
                const double kinship = 0.5 * work.column[maleRows[m]];
                const bool separator = m + 1 < maleRows.size();
                char* next = file.writeNumberCell(at, kinship, 4, separator);
                if (next == nullptr) {
                    work.cell.clear();
                    file.appendCellOrMissing(work.cell, kinship, 4, separator);
                    const std::size_t written = static_cast<std::size_t>(at - out.bytes.data());
                    out.bytes.resize(out.bytes.size() + work.cell.size());
                    next = std::copy(work.cell.begin(), work.cell.end(), out.bytes.data() + written);
                }
                at = next;
            }
            *at++ = '\n';
            used = static_cast<std::size_t>(at - out.bytes.data());
        }
        out.length = used;
    };
    const auto writeRows = [&file](const jx_lib::byte_block& rows) {
        file.writeRow(std::string_view(rows.bytes.data(), rows.length));
    };
    // Left open, the cut table is given up and never takes the name.
    if (!jx_lib::makeBlocksInOrder(blocks, workers, makeRows, writeRows))
        return false;
    return file.fileClose();
}

void KinshipMatrix::reportSex(SEX sex)
{
    std::ostringstream out;
    out << "** " << getEnumName(sex) << '\n';
    int shown = 0;
    for (const kinship_record& entry : list) {
        if (shown == 10)
            break;
        if (entry.row == 0 || entry.row >= inAnalysis_.size() || !inAnalysis_[entry.row] || pseudo_[entry.row])
            continue;
        const master_data& animal = *entry.animal;
        if (sex != SEX_ALL && animal.sex != sex)
            continue;
        out << std::left << std::setw(6) << animal.id << " | " << std::setw(6) << animal.dam << " | "
            << std::setw(7) << animal.sire << " | " << std::fixed << std::setprecision(3) << std::setw(5)
            << animal.inbreeding << " | " << std::setw(5) << entry.meanKinship << '\n';
        ++shown;
    }
    out << '\n';
    std::cout << out.str();
}

void KinshipMatrix::reportConsole()
{
    std::ostringstream out;
    out << std::fixed << std::setprecision(4);
    out << "[Summary]\n"
        << "Population size            : " << populationSize << '\n'
        << "Living descendants         : " << descendants << '\n'
        << "Mean kinship group         : " << groupKinship << '\n'
        << "Gene diversity             : " << 1.0 - groupKinship << '\n'
        << "Observed heterozygosity    : " << 1.0 - averageInbreeding << '\n'
        << "Average inbreeding         : " << averageInbreeding << '\n'
        << "Founder Genome Equivalents : " << 0.5 / groupKinship << "\n\n"
        << "[Top ranked individuals]\n"
        << "ID     | dam ID | sire ID | F     | mk\n"
        << "-------+--------+---------+-------+-----\n";
    std::cout << out.str();
    reportSex(SEX_MALE);
    reportSex(SEX_FEMALE);
    std::cout << '\n';
    std::cout.flush();
    (void)Founders.listFounders();
}

void KinshipMatrix::reportXml()
{
    title = "Founder representation";
    if (!openReport(writer, reportPath, "founders", title))
        return;
    writer.writeView(false, false);
    writer.writeUserView();
    for (const founder_data& founder : Founders.list) {
        writer.openTag("FOUNDER");
        writer.createTag("ID", "describe", "Studbook ID", founder.id);
        writer.createTag("CONTRIBUTION", "describe", "Contribution in living population", fixed4(founder.contribution));
        writer.createTag("FRACTION", "describe", "Fraction in living population", fixed4(founder.fraction));
        writer.createTag("DESCENDANTS", "describe", "Living descendants", std::to_string(founder.descendants));
        writer.createTag("LIVING", "describe", "Living at date of monitoring",
                         isLiving(*founder.animal, View.monitorDate) ? "true" : "false");
        writer.closeTag("FOUNDER");
    }
    writer.openTag("FOUNDER");
    writer.createTag("ID", "describe", "Studbook ID", "UNKNOWN");
    writer.createTag("FRACTION", "describe", "Fraction in living population", fixed4(1.0));
    writer.createTag("LIVING", "describe", "Living at date of monitoring", "n/a");
    writer.closeTag("FOUNDER");
    writer.openTag("SUMMARY");
    writer.createTag("FOUNDERS", "describe", "Number of founders", "0");
    writer.createTag("POTENTIAL", "describe", "Number of potential founders", "0");
    writer.closeTag("SUMMARY");
    (void)writer.endReport(secondsUsed());
}

} // namespace vek
