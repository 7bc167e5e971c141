// The readers of the fecundity, mortality and age distribution reports, and
// the names under which they are found.
//
// The parser may hand over the text of one element in several pieces (at
// the 8,192-byte blocks it is fed in, around character references), so the
// readers gather the text up to the next tag and convert it only then: a
// number cut in two by a block boundary is still one number. Text belongs to
// the element last started or ended, as the parser sees it; between the
// tags of the reports this system writes there is only white space, which
// is ignored.
#include "demography/vekreadback.h"
#include "demography/vekagedist.h"

#include "base/vekfilter.h"
#include "base/veknames.h"
#include "udf/number_reader.h"

namespace vek {

void GatheredText::add(const char* text, int length)
{
    if (length > 0)
        text_.append(text, static_cast<std::size_t>(length));
}

std::string GatheredText::take()
{
    const std::size_t start = text_.find_first_not_of(" \t\n\v\f\r");
    std::string value = start == std::string::npos ? std::string() : text_.substr(start);
    text_.clear();
    return value;
}

double readBackNumber(const std::string& text)
{
    // A text without a number leaves the value as it was: 0.
    double value = 0;
    (void)jx_lib::leadingReal(text, value);
    return value;
}

ReadFecundity::ReadFecundity() = default;

void ReadFecundity::OnStartElement(const char* name, const char** /*attributes*/)
{
    takeText();
    element = name;
    if (element == "GROUP")
        row = life_table{};
}

void ReadFecundity::OnEndElement(const char* name)
{
    takeText();
    element = name;
    if (element == "GROUP")
        data.push_back(row);
}

void ReadFecundity::OnCharacterData(const char* text, int length)
{
    text_.add(text, length);
}

void ReadFecundity::takeText()
{
    const std::string value = text_.take();
    if (value.empty())
        return;
    if (element == "CLASS_WIDTH")
        classWidth = readBackNumber(value);
    else if (element == "ID")
        row.id = value;
    else if (element == "AT_RISK")
        atRiskOf(row) = readBackNumber(value);
    else if (element == valueElement)
        rateOf(row) = readBackNumber(value);
}

double& ReadFecundity::rateOf(life_table& target) const
{
    return target.mx;
}

double& ReadFecundity::atRiskOf(life_table& target) const
{
    return target.atRiskMx;
}

void ReadFecundity::exportData(std::vector<life_table>& table)
{
    for (std::size_t i = 0; i < data.size(); ++i) {
        if (i >= table.size()) {
            table.push_back(data[i]);
            continue;
        }
        atRiskOf(table[i]) = atRiskOf(data[i]);
        rateOf(table[i]) = rateOf(data[i]);
    }
}

ReadMortality::ReadMortality()
{
    valueElement = "QX";
    classWidth = 0;
}

double& ReadMortality::rateOf(life_table& target) const
{
    return target.qx;
}

double& ReadMortality::atRiskOf(life_table& target) const
{
    return target.atRiskQx;
}

void ReadAgeDistribution::OnStartElement(const char* name, const char** /*attributes*/)
{
    takeText();
    elementName = name;
}

void ReadAgeDistribution::OnEndElement(const char* name)
{
    takeText();
    elementName = name;
}

void ReadAgeDistribution::OnCharacterData(const char* text, int length)
{
    text_.add(text, length);
}

void ReadAgeDistribution::takeText()
{
    const std::string value = text_.take();
    if (value.empty())
        return;
    if (elementName == "CLASS_WIDTH")
        classWidth = readBackNumber(value);
    else if (elementName == valueElement)
        data.push_back(readBackNumber(value));
}

void ReadAgeDistribution::exportData(std::vector<double>& values) const
{
    values.insert(values.end(), data.begin(), data.end());
}

std::string readBackName(const std::string& reportPath, const std::string& reportName)
{
    return reportPath + "/" + reportName + "-" + getEnumName(View.sex) + ".xml";
}

std::string ageReadBackName(const std::string& reportPath)
{
    return reportPath + "/" + datedReportName(kAgeReportName) + ".xml";
}

} // namespace vek
