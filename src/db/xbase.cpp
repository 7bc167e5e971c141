// dBase header, descriptor and record reading.
//
// Layout: a 32-byte header (version, last update as year-1900/month/day,
// record count u32, header length u16, record length u16, little-endian;
// byte 29 the language driver, naming the code page of text),
// then 32-byte field descriptors (name up to the first NUL in bytes 0-10,
// type letter 11, length 16, decimals 17, index flag 31) ended by 0x0D; the
// records start at the header length, each a deletion flag ('*' = deleted)
// followed by the fields without gaps, and a 0x1A byte ends the file.
// Lengths are unsigned; every count read from the file is checked against
// the file before it drives a loop. The records end at the end of the file
// or at the end marker; a record cut short, or fewer records than the header
// counts, is damage that the reader reports and the converter refuses.
//
// A date field holds YYYYMMDD. A value that is no day of the calendar
// (month 13, 29 February 1900, digits with a letter) would reach the
// studbook as a text no date reader takes, an unknown date no one was told
// of; the reader blanks it, so it is an unknown date on purpose, and lists
// it so that its user can say which records lost a date.
#include "db/xbase.h"

#include "db/code_page.h"
#include "udf/file_name.h"
#include "udf/jx_console.h"
#include "udf/jx_datetime.h"
#include "udf/jx_strings.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace jx_lib {
namespace {

constexpr std::size_t blockSize = 32;
constexpr unsigned char headerEnd = 0x0D;
constexpr unsigned char fileEnd = 0x1A;

// Lengths and counts of the file, little-endian, in host order.
std::uint32_t little16(const unsigned char* b)
{
    short value = 0;
    std::memcpy(&value, b, sizeof value);
    return static_cast<unsigned short>(rotate2b(value));
}

std::uint32_t little32(const unsigned char* b)
{
    unsigned value = 0;
    std::memcpy(&value, b, sizeof value);
    return rotate4b(value);
}

// Bytes of a field that is not text are ASCII when sound; anything else
// reads as a blank, so a number or date never carries a stray letter.
bool isPrintable(unsigned char c) { return c >= 32 && c < 127; }

// A byte as "0x" and two upper-case hex digits.
std::string hexByte(unsigned char c)
{
    static const char digits[] = "0123456789ABCDEF";
    return std::string("0x") + digits[c >> 4] + digits[c & 0xF];
}

// A byte as an error line shows it: quoted when printable, else its code.
std::string flagText(unsigned char c)
{
    if (isPrintable(c))
        return std::string("'") + static_cast<char>(c) + "'";
    return "byte " + hexByte(c);
}

// Whether a trimmed date value is a day of the calendar written YYYYMMDD.
bool isCalendarDate(const std::string& text)
{
    if (text.size() != 8)
        return false;
    for (const char c : text)
        if (c < '0' || c > '9')
            return false;
    const auto number = [&text](std::size_t from, std::size_t count) {
        unsigned short value = 0;
        for (std::size_t i = from; i < from + count; ++i)
            value = static_cast<unsigned short>(value * 10 + (text[i] - '0'));
        return value;
    };
    return isValidDate(number(6, 2), number(4, 2), number(0, 4));
}

// How many of a field's impossible dates its warning line names.
constexpr std::size_t kNamedDates = 5;

} // namespace

xBaseTable::xBaseTable() { setDefaults(); }

xBaseTable::xBaseTable(const std::string& name) : FileTable(name) { setDefaults(); }

void xBaseTable::setDefaults()
{
    extension = "dbf";
    binary = true;
    RecordLength = 0;
    FirstRecord = 0;
    RecordDelimiter = 0;
}

xBaseTable::~xBaseTable()
{
    FileTable::close();
    Fields.clearList();
}

bool xBaseTable::skipHeader()
{
    if (!is_open())
        return false;
    return firstRecord();
}

bool xBaseTable::readHeader()
{
    if (!is_open())
        return false;
    Fields.clearList();
    auto malformed = [this](const std::string& why) {
        Fields.clearList();
        RecordLength = 0;  // so that no record can be fetched
        errorMessage("cannot read the header of table \"" + TableName + "\": " + why);
        return false;
    };
    dateFields_.clear();
    ImpossibleDates.clear();
    passEnded_ = false;
    if (!beginFile())
        return malformed("the file cannot be read from its start");

    std::array<unsigned char, blockSize> block{};
    TableFile.read(reinterpret_cast<char*>(block.data()), blockSize);
    if (static_cast<std::size_t>(TableFile.gcount()) < blockSize)
        return malformed("the file is shorter than 32 bytes");
    Version = block[0];
    LanguageDriver = block[29];
    LastUpdate = std::to_string(1900 + block[1]) + std::to_string(block[2]) + std::to_string(block[3]);
    RecordCount = little32(&block[4]);
    FirstRecord = little16(&block[8]);
    RecordLength = little16(&block[10]);
    if (RecordLength == 0)
        return malformed("record length 0");
    const CodePage page = codePageOfDriver(LanguageDriver);

    // The header length bounds the descriptor slots; the terminator usually
    // ends them earlier (some writers keep more bytes before the records).
    const std::uint64_t slots = FirstRecord / blockSize > 0 ? FirstRecord / blockSize - 1 : 0;
    std::int32_t offset = 1;
    for (std::uint64_t i = 0; i < slots; ++i) {
        const int first = TableFile.get();
        if (first == std::char_traits<char>::eof())
            return malformed("field descriptors run past the end of the file");
        if (first == headerEnd)
            break;
        block[0] = static_cast<unsigned char>(first);
        TableFile.read(reinterpret_cast<char*>(block.data() + 1), blockSize - 1);
        if (static_cast<std::size_t>(TableFile.gcount()) < blockSize - 1)
            return malformed("field descriptors run past the end of the file");
        std::string bytes;
        for (std::size_t k = 0; k < 11 && block[k] != 0; ++k)
            bytes += static_cast<char>(block[k]);
        // A name is written in the table's code page like its text, and a
        // column name must be UTF-8 as every other text of the studbook.
        const std::string name = decodeText(bytes, page);
        TableField field(name, convertXbaseFieldType(block[11]), offset, block[16], block[17], block[31] == 1);
        if (field.getType() == FIELD_DATE)
            dateFields_.push_back({Fields.size(), name});
        Fields.add(field);
        offset += block[16];
    }
    if (Fields.empty())
        return malformed("no field descriptors");
    // A record is its flag byte and the fields without gaps: any other sum
    // means a length was damaged, and every value would be read shifted.
    if (static_cast<std::uint64_t>(offset) != RecordLength)
        return malformed("the fields need " + std::to_string(offset) + " bytes but a record has " +
                         std::to_string(RecordLength));
    TableFile.clear();
    if (!endFile())
        return malformed("the file cannot be measured");
    if (static_cast<std::uint64_t>(TableFile.tellg()) < FirstRecord)
        return malformed("the header length " + std::to_string(FirstRecord) + " runs past the end of the file");
    // Records start at the header length, not after the terminator: bytes
    // kept between the two would otherwise be read as the first records.
    if (!firstRecord())
        return malformed("its first record cannot be reached");
    // A header length that misses the records shows in the flag byte: a
    // counted first record must start with one (the end marker there is
    // the damaged flag fetchRecord deals with).
    const int flag = TableFile.peek();
    if (RecordCount > 0 && flag != std::char_traits<char>::eof() && flag != ' ' && flag != '*' && flag != fileEnd) {
        TableFile.clear();
        return malformed("the first record at byte " + std::to_string(FirstRecord) + " starts with " +
                         flagText(static_cast<unsigned char>(flag)) + ", not a deletion flag (blank or *)");
    }
    TableFile.clear();
    if (!isDecodedDriver(LanguageDriver))
        warningMessage("table \"" + TableName + "\": language driver " + hexByte(LanguageDriver) +
                       " names a code page the reader has no table for; its text is read as DOS 437");
    return true;
}

bool xBaseTable::fetchRecord()
{
    if (!is_open()) {
        errorMessage("Table is not open");  // the system's own text
        return false;
    }
    readFailed_ = false;
    if (RecordLength == 0)
        return false;  // no header read, or a malformed one
    if (passEnded_) {
        ImpossibleDates.clear();
        passEnded_ = false;
    }
    std::string record;
    for (;;) {
        const std::uint64_t got = readBlock(record);
        if (TableFile.bad()) {
            readFailed_ = true;
            errorMessage("cannot read table \"" + TableName + "\": the file cannot be read");
            return endPass();
        }
        if (got == 0)
            return endOfRecords(0);
        if (static_cast<unsigned char>(record[0]) == fileEnd) {
            if (got < RecordLength)
                return endOfRecords(got);
            if (pastCount())
                return endPass();
        }
        if (got < RecordLength) {
            readFailed_ = true;
            reportCutRecord(got);
            return endPass();
        }
        if (IncludeDeleted || record[0] != '*')
            break;
    }
    extractContent(record);
    takeImpossibleDates();
    return true;
}

void xBaseTable::takeImpossibleDates()
{
    for (const date_field& date : dateFields_) {
        TableField* field = Fields.get(static_cast<unsigned long>(date.index));
        if (field == nullptr)
            continue;  // the caller emptied the list
        const std::string value = allTrim(field->getValue());
        if (value.empty() || isCalendarDate(value))
            continue;
        // Blank as a field of that width reads, so the value is what an
        // empty date would have been.
        field->setValue(TrimValues ? std::string() : std::string(field->getValue().size(), ' '));
        const TableField* keyField = RecordKey.empty() ? nullptr : Fields.get(RecordKey);
        const std::streamoff end = TableFile.tellg();
        ImpossibleDates.push_back({TableName, date.name, keyField ? allTrim(keyField->getValue()) : std::string(),
                                   end < 0 ? 0 : recordsBefore(static_cast<std::uint64_t>(end)), value});
    }
}

void xBaseTable::reportImpossibleDates() const
{
    for (std::size_t f = 0; f < dateFields_.size(); ++f) {
        const date_field& date = dateFields_[f];
        // Fields of one name share their list entries and their one line.
        const auto sameName = [&date](const date_field& other) { return other.name == date.name; };
        if (std::any_of(dateFields_.begin(), dateFields_.begin() + static_cast<std::ptrdiff_t>(f), sameName))
            continue;
        std::size_t count = 0;
        std::string named;
        for (const impossible_date& d : ImpossibleDates) {
            if (d.field != date.name)
                continue;
            if (++count > kNamedDates)
                continue;
            named += (count > 1 ? ", " : "") + (d.key.empty() ? "record " + std::to_string(d.record) : d.key) +
                     " \"" + d.value + "\"";
        }
        if (count == 0)
            continue;
        warningMessage("table \"" + TableName + "\", field \"" + date.name + "\": " + std::to_string(count) +
                       (count == 1 ? " impossible date" : " impossible dates") + " read as unknown: " + named +
                       (count > kNamedDates ? ", ..." : ""));
    }
}

bool xBaseTable::endPass()
{
    passEnded_ = true;
    if (!readFailed_)
        reportImpossibleDates();
    return false;
}

bool xBaseTable::extractContent(const std::string& record)
{
    const CodePage page = codePageOfDriver(LanguageDriver);
    for (TableField* field : Fields) {
        const auto offset = static_cast<std::size_t>(std::max(field->getOffset(), 0));
        const auto length = static_cast<std::size_t>(std::max(field->getLength(), 0));
        std::string part = offset < record.size() ? record.substr(offset, length) : std::string();
        if (field->getType() == FIELD_CHAR) {
            part = decodeText(part, page);
        } else {
            for (char& c : part)
                if (!isPrintable(static_cast<unsigned char>(c)))
                    c = ' ';
        }
        field->setValue(TrimValues ? rightTrim(part) : part);
    }
    return true;
}

std::uint64_t xBaseTable::recordsBefore(std::uint64_t position) const
{
    return position > FirstRecord ? (position - FirstRecord) / RecordLength : 0;
}

bool xBaseTable::pastCount()
{
    // Called just after a whole record was read, so the stream is good.
    const std::streamoff end = TableFile.tellg();
    return end < 0 || recordsBefore(static_cast<std::uint64_t>(end)) > RecordCount;
}

bool xBaseTable::endOfRecords(std::uint64_t got)
{
    TableFile.clear();
    const std::streamoff end = TableFile.tellg();
    const std::uint64_t present =
        end < 0 ? RecordCount : recordsBefore(static_cast<std::uint64_t>(end) - std::min<std::uint64_t>(got, end));
    if (present < RecordCount) {
        readFailed_ = true;
        errorMessage("cannot read table \"" + TableName + "\": it ends after " + std::to_string(present) +
                     " of the " + std::to_string(RecordCount) + " records its header counts");
    }
    return endPass();
}

void xBaseTable::showHeader()
{
    display("Header information\n"
            "------------------\n"
            "Database      : " + DatabaseName + "\n"
            "Table         : " + TableName + "\n"
            "xBase version : " + std::to_string(Version) + "\n"
            "Header length : " + std::to_string(FirstRecord) + "\n"
            "Fields        : " + std::to_string(Fields.size()) + "\n"
            "Last update   : " + LastUpdate + "\n"
            "Records       : " + std::to_string(RecordCount) + "\n");
    Fields.show();
    message("\n");
}

FIELD_TYPE xBaseTable::convertXbaseFieldType(unsigned char letter)
{
    switch (letter) {
    case 'C': return FIELD_CHAR;
    case 'D': return FIELD_DATE;
    case 'F': return FIELD_FLOAT;
    case 'L': return FIELD_BOOLEAN;
    case 'M': return FIELD_MEMO;
    case 'N': return FIELD_INTEGER;
    case 'P': return FIELD_BLOB;
    default: return FIELD_UNKNOWN;
    }
}

bool xBaseTable::convertBoolean(const std::string& text)
{
    if (text.empty())
        return true;
    const char c = text[0];
    return c != 'N' && c != 'n' && c != 'F' && c != 'f';
}

} // namespace jx_lib
