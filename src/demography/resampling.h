// The bootstrap behind the confidence limits of the fecundity and mortality
// tables: the pool a resample draws from, the sample file that keeps the rate
// of every class in every resample, the summary of one class's values and the
// gzip-compressed export of all values for R.
//
// Design notes. The callers draw: per resample they take, with replacement,
// as many pool entries as the pool holds, recompute their table and write one
// record per class, in class order, through writeRecord. A record is 16 bytes
// in the machine's order: the class index (u16), six bytes of padding (zero),
// the rate (binary64). The values go to disk, not memory, and each class is
// summarised by one pass over the file (reset, classId, readResamplingFile,
// analyse); a trailing piece shorter than a record is ignored.
//
// The file is made exclusively, under a unique name below ~/tmp (the folder
// is made when missing), so two runs never share or clobber one file, and it
// is removed when the object goes. When it cannot be made, fileOpen says so
// on the error stream and the caller leaves its bootstrap fields unfilled;
// the report is still written, and the command fails as for a lost file.
// Its name carries the program's name and the run's process id, and the
// file is held (an flock) while its object has it (jx_lib::makeRunFile), so
// the sample files that a killed run left are told from a live run's and
// from anyone else's file: making a new one removes them first, and nothing
// else in ~/tmp.
//
// A file that was made but not written whole (a full disk) is worse: limits
// over the records that fit would be reported as limits over every resample.
// So every write is checked, writeRecord stops the caller at the first lost
// record and fileClose says why; and every pass reading the file back counts
// the whole records it found against those written, and says so when they
// differ. Either way the caller gives no result at all.
//
// The template is header-only, so each library that uses it compiles its own
// instances.
#pragma once

#include "base/vekglobal.h"
#include "platform/compress/gzip.h"
#include "report/csv_report.h"
#include "stat/frequency.h"
#include "udf/file_name.h"
#include "udf/interrupt.h"
#include "udf/jx_console.h"
#include "udf/jx_files.h"
#include "udf/leftovers.h"
#include "udf/write_stream.h"

#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace jx_lib {

// The summary of one class's resampled values; all 0 when fewer than two
// values (or too few for the statistics) were collected.
struct resampling_result {
    double mean = 0;           // mean of the values
    double median = 0;         // median
    double standardError = 0;  // standard error of the mean
    double variance = 0;       // sample variance
    double cv = 0;             // coefficient of variation (ratio)
    double lower = 0;          // percentile 100 x significance / 2
    double upper = 0;          // percentile 100 - 100 x significance / 2
};

template <typename T>
class Resampling : public Frequency, public FileName {
public:
    static constexpr std::size_t kRecordSize = 16;
    // The text handed to the compressor at a time.
    static constexpr std::size_t kTextPiece = 65536;

    // Sample file ~/tmp/results.resample until fileOpen makes it unique;
    // empty pool, no class chosen, empty sample.
    Resampling()
    {
        FileName::setFileName(std::string("~/tmp"), "results", "resample");
        reset();
    }
    ~Resampling() override { removeSampleFile(); }
    Resampling(const Resampling&) = delete;
    Resampling& operator=(const Resampling&) = delete;

    // Empties the pool and reserves room for n entries.
    void reservePool(unsigned long n)
    {
        pool.clear();
        pool.reserve(n);
    }
    void addToPool(T entry) { pool.push_back(std::move(entry)); }

    // Makes a new sample file, exclusively, named
    // vekengine-results-<pid>-XXXXXX.resample in the folder `path` (made when
    // missing), holds it and opens it for binary writing; an earlier sample
    // file of this object is removed first, and so are the sample files there
    // whose run is gone and that nobody holds. False after
    // "ERROR: Could not create temporary file "<template>": <reason>" on the
    // error stream (always, whatever the verbose flag), the file counted in
    // failedWrites: the analysis may go on without its limits, but the
    // command fails as for any file it could not write.
    [[nodiscard]] bool fileOpen()
    {
        if (sampleStream.is_open())
            sampleStream.close();
        removeSampleFile();
        std::string folder = path;
        checkHomePath(folder);
        if (!folder.empty())
            (void)makeFolder(folder);
        const std::string head = std::string(vek::kProgramName) + "-results";
        const std::string tail = ".resample";
        removeDeadRunFiles(folder, head, tail);
        const std::string made = makeRunFile(folder, head, tail, held_);
        if (made.empty()) {
            errorMessage("Could not create temporary file \"" + runTemplate(folder, head, tail) +
                         "\": " + std::strerror(errno));
            countFailedWrite();
            return false;
        }
        FileName::setFileName(made);
        registerTemporaryFile(made);
        created_ = true;
        // Written through the descriptor it was made with: a umask that
        // takes the owner's write bit leaves its name closed to writing.
        errno = 0;
        sampleStream.borrow(held_.descriptor());
        if (!sampleStream.is_open()) {
            const int error = errno;
            errorMessage("Could not create temporary file \"" + made +
                         "\": " + (error != 0 ? std::strerror(error) : "the file cannot be opened"));
            countFailedWrite();
            return false;
        }
        return true;
    }
    // Closes the sample file. False, after `cannot write "<file>": not every
    // bootstrap sample could be written; the disk may be full`, when a
    // record, the flush or the close failed; true otherwise, also when
    // nothing was open.
    [[nodiscard]] bool fileClose()
    {
        if (!sampleStream.is_open())
            return true;
        sampleStream.close();
        if (sampleStream.fail()) {
            errorMessage("cannot write \"" + getFileName() +
                         "\": not every bootstrap sample could be written; the disk may be full");
            return false;
        }
        return true;
    }
    // Appends one record to the open sample file. False, saying nothing,
    // when no file is open or this or an earlier record could not be written
    // (fileClose says why).
    [[nodiscard]] bool writeRecord(std::uint16_t classIndex, double value)
    {
        if (!sampleStream.is_open() || !sampleStream.good())
            return false;
        std::array<char, kRecordSize> record{};
        std::memcpy(record.data(), &classIndex, sizeof classIndex);
        std::memcpy(record.data() + 8, &value, sizeof value);
        sampleStream.write(record.data(), kRecordSize);
        if (!sampleStream.good())
            return false;
        ++written_;
        return true;
    }

    // Empties the collected sample (values, frequency classes, counters).
    // Pool, classId, file and results stay.
    void reset()
    {
        dataList.clear();
        classList.clear();
        sampleSize = 0;
        dataStart = 0;
        dataEnd = 0;
        sorted = false;
        negative = false;
        resetResult();
    }

    // Collects the value of every whole record of class classId, in file
    // order. False when the sample file cannot be opened (the values are then
    // empty), and after wholeReadBack's line when the file does not give back
    // every record written.
    [[nodiscard]] bool readResamplingFile()
    {
        dataList.clear();
        sampleSize = 0;
        dataEnd = 0;
        sorted = false;
        std::ifstream in(getFileName(), std::ios::binary);
        if (!created_ || !in)
            return false;
        std::uint16_t index = 0;
        double value = 0;
        std::uint64_t found = 0;
        for (; readRecord(in, index, value); ++found)
            if (index == classId)
                add(value);
        return wholeReadBack(in, found);
    }

    // The summary of the collected values into `results`: all 0 for fewer
    // than two values (or when the statistics decline the sample), else
    // mean, median, standard error, sample variance, coefficient of
    // variation and the percentiles at 100 x significance / 2 and its
    // complement. True.
    bool analyse() override
    {
        results = resampling_result{};
        resetResult();
        if (sampleSize < 2 || !BasicStatistics::analyse())
            return true;
        const double p = 100.0 * significance / 2.0;
        results.lower = quantile(p, 100);
        results.upper = quantile(100.0 - p, 100);
        results.mean = result.mean;
        results.median = result.medianValue;
        results.standardError = result.stdError;
        results.variance = result.sampleVariance;
        results.cv = result.cv;
        return true;
    }

    // Writes the comment, the header "ID|VALUE" and one line per whole
    // record ("<class>\t<value, 4 decimals or NaN>") compressed into
    // `file` + ".gz"; no text file is written. False when the sample file
    // cannot be opened, when it does not give back every record written
    // (after wholeReadBack's line; no compressed file is made), or when the
    // compressed file cannot be written (after the writer's line).
    bool exportToR(const std::string& file, const std::string& comment) override
    {
        std::ifstream in(getFileName(), std::ios::binary);
        if (!created_ || !in)
            return false;
        // The text is compressed as it is made, into a part file of this
        // run's own: a text under its final name may be compressed and
        // removed meanwhile by another run of the same bootstrap on the
        // same project.
        GzipWriter twin(file + ".gz", "wb6");
        const CsvReport csv('"', '\t', "csv");
        std::string text = comment;
        csv.appendCell(text, "ID", true);
        csv.appendCell(text, "VALUE", false);
        text += '\n';
        std::uint16_t index = 0;
        double value = 0;
        std::uint64_t found = 0;
        for (; readRecord(in, index, value); ++found) {
            text += std::to_string(index);
            text += '\t';
            csv.appendCell(text, value, 4, false);
            text += '\n';
            if (text.size() >= kTextPiece) {
                (void)twin.write(text);  // a failure is said by the commit
                text.clear();
            }
        }
        if (!wholeReadBack(in, found))
            return false;  // the part file goes with the writer
        (void)twin.write(text);
        return twin.commit();
    }

    std::vector<T> pool;                 // what a resample draws from; empty at construction
    WriteStream sampleStream;            // the sample file between fileOpen and fileClose
    std::uint16_t classId = 65535;       // the class readResamplingFile collects; 65535 = none
    resampling_result results;           // set by analyse

private:
    // True when reading ended at the end of the file with every record
    // written found; false after `cannot read the bootstrap's samples back
    // from "<file>": <found> of <written> records` otherwise.
    bool wholeReadBack(const std::istream& in, std::uint64_t found) const
    {
        if (!in.bad() && found == written_)
            return true;
        errorMessage("cannot read the bootstrap's samples back from \"" + getFileName() + "\": " +
                     std::to_string(found) + " of " + std::to_string(written_) + " records");
        return false;
    }

    static bool readRecord(std::istream& in, std::uint16_t& index, double& value)
    {
        std::array<char, kRecordSize> record;
        if (!in.read(record.data(), kRecordSize))
            return false;
        std::memcpy(&index, record.data(), sizeof index);
        std::memcpy(&value, record.data() + 8, sizeof value);
        return true;
    }

    void removeSampleFile()
    {
        if (sampleStream.is_open())
            sampleStream.close();
        if (created_) {
            std::remove(getFileName().c_str());
            releaseTemporaryFile(getFileName());
        }
        held_.release();
        created_ = false;
        written_ = 0;
    }

    HeldEntry held_;             // the sample file's lock, marking it as this live run's
    bool created_ = false;       // this object made the sample file now named; it removes it
    std::uint64_t written_ = 0;  // records writeRecord wrote into the sample file now named
};

} // namespace jx_lib
