// The readers of the fecundity, mortality and age distribution reports, and
// the names under which they are found.
//
// The parser hands over the text between two tags whole, wherever its
// blocks end, so a number is read in one piece. Text belongs to the element
// last started or ended, as the parser sees it; between the tags of the
// reports this system writes there is only white space, which is ignored.
#include "demography/vekreadback.h"
#include "demography/vekagedist.h"

#include "base/vekfilter.h"
#include "base/veknames.h"
#include "udf/number_reader.h"

#include <cmath>

namespace vek {

double readBackNumber(const std::string& text)
{
    // A text without a number leaves the value as it was: 0.
    double value = 0;
    (void)jx_lib::leadingReal(text, value);
    return value;
}

bool classWidthsDiffer(double first, double second)
{
    const double difference = first - second;
    return !std::isnan(difference) && difference != 0;
}

ReadFecundity::ReadFecundity() = default;

void ReadFecundity::OnStartElement(const char* name, const char** attributes)
{
    view.start(name, attributes);
    element = name;
    if (element == "GROUP")
        row = life_table{};
}

void ReadFecundity::OnEndElement(const char* name)
{
    view.end(name);
    element = name;
    if (element == "GROUP")
        data.push_back(row);
}

void ReadFecundity::OnCharacterData(const char* text, int length)
{
    view.text(text, length);
    const std::string value = skipWhiteSpace(text, length);
    if (value.empty())
        return;
    if (element == "CLASS_WIDTH")
        classWidth = readBackNumber(value);
    else if (element == "STAGE_FILE")
        stageFile = value;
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
    elementName = name;
}

void ReadAgeDistribution::OnEndElement(const char* name)
{
    elementName = name;
}

void ReadAgeDistribution::OnCharacterData(const char* text, int length)
{
    const std::string value = skipWhiteSpace(text, length);
    if (value.empty())
        return;
    if (elementName == "CLASS_WIDTH")
        classWidth = readBackNumber(value);
    else if (elementName == "STAGE_FILE")
        stageFile = value;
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
