// Reading the user-defined fields of a SPARKS studbook from table udf: the
// column "taxon" fills the taxon set and each animal's taxon, the column
// "stud_id" names the animal, and every other column is a user field.
//
// Names and values are taken from the same columns - all but "taxon" and
// "stud_id", wherever these stand - so position i of an animal's user_data
// always holds the value of field i of user_field_list.
#include "studbook/veksparks.h"

#include "base/vekanimals.h"
#include "base/vektaxon.h"
#include "base/vekuserdata.h"
#include "udf/jx_strings.h"

namespace vek {

std::uint64_t SPARKS::loadUdfData()
{
    const std::int64_t rows = database.getRecords("udf");
    if (rows <= 0)
        return 0;
    if (!query("SELECT * FROM udf;"))
        return 0;
    analyseUdf(database.QueryFields);
    if (user_field_list.empty()) {
        endRows();
        return 0;
    }
    if (taxonColumn >= 0) {
        while (nextRow())
            readTaxonRecord(database.QueryFields);
        if (readFailed() || !database.resetResults()) {
            endRows();
            return 0;
        }
    }
    std::uint64_t count = 0;
    nearAnimal_ = 0;
    while (nextRow()) {
        readUdfRecord(database.QueryFields);
        ++count;
    }
    endRows();
    return readFailed() ? 0 : count;
}

void SPARKS::analyseUdf(jx_lib::TableFields fields)
{
    user_field_list.clear();
    taxonColumn = -1;
    studIdColumn_ = -1;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const std::string& name = fields[i]->getName();
        if (name == "taxon")
            taxonColumn = static_cast<std::int32_t>(i);
        else if (name == "stud_id")
            studIdColumn_ = static_cast<std::int32_t>(i);
        else
            user_field_list.push_back(user_field{name, fields[i]->getType()});
    }
}

bool SPARKS::readTaxonRecord(const jx_lib::TableFields& row)
{
    if (taxonColumn < 0)
        return true;
    const jx_lib::TableField* field = row.get(static_cast<unsigned long>(taxonColumn));
    const std::string name = field ? jx_lib::allTrim(field->getValue()) : std::string();
    if (!name.empty())
        Subspecies.taxa.insert(name);
    return true;
}

bool SPARKS::readUdfRecord(const jx_lib::TableFields& row)
{
    if (row.size() < 2)
        return false;
    bool anyValue = false;
    for (std::size_t i = 0; i < row.size() && !anyValue; ++i)
        anyValue = static_cast<std::int32_t>(i) != studIdColumn_ && !jx_lib::allTrim(row[i]->getValue()).empty();
    if (!anyValue)
        return false;
    // A result's column names are unique, so the column analyseUdf found is
    // the one a search by name would find.
    const jx_lib::TableField* studId =
        studIdColumn_ < 0 ? nullptr : row.get(static_cast<unsigned long>(studIdColumn_));
    master_data* animal =
        Animals.findMaster(studId ? jx_lib::allTrim(studId->getValue()) : std::string(), nearAnimal_);
    if (!animal)
        return false;
    for (std::size_t i = 0; i < row.size(); ++i) {
        const std::string value = jx_lib::allTrim(row[i]->getValue());
        const auto column = static_cast<std::int32_t>(i);
        if (column == taxonColumn)
            animal->taxon = value.empty() ? Subspecies.getGeneric() : Subspecies.taxa.insert(value).first;
        else if (column != studIdColumn_)
            animal->user_data.push_back(value);
    }
    return true;
}

} // namespace vek
