// The kinship results written out: mean_kinship.csv, mating_table.csv, the
// console summary and the founder report. Each mating-table row is one
// product of the relationship matrix with the female's unit vector, written
// as soon as it is made, so no table of pairs is ever held. The two files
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

#include <algorithm>
#include <cmath>
#include <functional>
#include <iomanip>
#include <iostream>
#include <sstream>
#include <string_view>
#include <system_error>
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
    // Rows are independent: a batch of them is made on several threads, each
    // with its own unit vector and product, while the batch before is
    // written, in the females' order. A row's buffer only grows, so a cell
    // is written straight into it.
    struct row_buffer {
        std::string bytes;       // holds the row in its first `length` bytes
        std::size_t length = 0;
    };
    const std::size_t workers = matingWorkers(females.size(), males.size());
    const std::size_t batch = std::min(females.size(), workers * 4);
    // Two sets of rows: the threads fill one while the other is written.
    std::vector<row_buffer> sets[2] = {std::vector<row_buffer>(batch), std::vector<row_buffer>(batch)};
    const auto makeRows = [&](std::vector<row_buffer>& rows, std::size_t start, std::size_t count,
                              std::size_t worker) {
        std::vector<double> unit(relationship_.size(), 0.0), column;
        std::string cell, id;
        for (std::size_t i = worker; i < count; i += workers) {
            const kinship_record* female = females[start + i];
            unit[female->row] = 1.0;
            relationship_.multiply(unit, column);
            unit[female->row] = 0.0;
            id.clear();
            file.appendCell(id, female->animal->id, !males.empty());
            std::string& bytes = rows[i].bytes;
            const std::size_t room = id.size() + males.size() * jx_lib::CsvReport::kNumberCellRoom + 1;
            if (bytes.size() < room)
                bytes.resize(room);
            char* out = std::copy(id.begin(), id.end(), bytes.data());
            for (std::size_t m = 0; m < males.size(); ++m) {
                const double kinship = 0.5 * column[males[m]->row];
                const bool separator = m + 1 < males.size();
                char* end = file.writeNumberCell(out, kinship, 4, separator);
                if (end == nullptr) {
                    cell.clear();
                    file.appendCellOrMissing(cell, kinship, 4, separator);
                    const std::size_t used = static_cast<std::size_t>(out - bytes.data());
                    bytes.resize(bytes.size() + cell.size());
                    end = std::copy(cell.begin(), cell.end(), bytes.data() + used);
                }
                out = end;
            }
            *out++ = '\n';
            rows[i].length = static_cast<std::size_t>(out - bytes.data());
        }
    };
    // Starts the rows from `start` into the set; the threads are returned
    // to be joined. A worker's share is made here and now when there is one
    // worker, or when the system refuses another thread.
    const auto startRows = [&](std::vector<row_buffer>& rows, std::size_t start) {
        const std::size_t count = std::min(batch, females.size() - start);
        std::vector<std::thread> threads;
        for (std::size_t w = 0; w < workers; ++w) {
            if (workers > 1) {
                try {
                    threads.emplace_back(makeRows, std::ref(rows), start, count, w);
                    continue;
                } catch (const std::system_error&) {
                    // made below, on this thread
                }
            }
            makeRows(rows, start, count, w);
        }
        return threads;
    };
    std::vector<std::thread> running;
    if (!females.empty())
        running = startRows(sets[0], 0);
    for (std::size_t start = 0, set = 0; start < females.size(); start += batch, set ^= 1) {
        for (std::thread& t : running)
            t.join();
        running.clear();
        // Left open, the cut table is given up and never takes the name.
        if (jx_lib::interrupted())
            return false;
        if (start + batch < females.size())
            running = startRows(sets[set ^ 1], start + batch);
        const std::size_t count = std::min(batch, females.size() - start);
        for (std::size_t i = 0; i < count; ++i)
            file.writeRow(std::string_view(sets[set][i].bytes.data(), sets[set][i].length));
    }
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
