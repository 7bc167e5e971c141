// The stage file of a project: an XML file whose CLASS elements name the
// stages of the stage model with their lower and upper ages in class widths,
// read in file order into the class list. Only a regular file is one: a
// pipe or a folder in its place is a stage file that cannot be opened, never
// waited on.
#include "demography/vekagegroup.h"

#include "udf/file_name.h"
#include "udf/jx_console.h"
#include "udf/jx_files.h"
#include "udf/jx_strings.h"
#include "udf/number_reader.h"

#include <unistd.h>

namespace vek {
namespace {

// The number at the start of the text; 0 when there is none.
double stageAge(const std::string& text)
{
    double value = 0;
    if (!jx_lib::leadingReal(text, value))
        return 0;
    return value;
}

bool readable(const std::string& path)
{
    if (path.empty())
        return false;
    const int fd = jx_lib::openInput(path);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

} // namespace

void ReadClassEvent::OnStartElement(const char* name, const char** /*attributes*/)
{
    element = name;
    if (element == "CLASS")
        stage_ = age_group{};
}

void ReadClassEvent::OnCharacterData(const char* text, int length)
{
    // The parser hands over an element's text whole, however expat cut it.
    const std::string value = skipWhiteSpace(text, length);
    if (value.empty())
        return;
    if (element == "NAME")
        stage_.name = value;
    else if (element == "LOWER_AGE")
        stage_.lower = stageAge(value);
    else if (element == "UPPER_AGE")
        stage_.upper = stageAge(value);
}

void ReadClassEvent::OnEndElement(const char* name)
{
    element = name;
    if (element == "CLASS") {
        stage_.count = 0;
        data.push_back(stage_);
    }
}

void ReadClassEvent::exportData(std::vector<age_group>& groups) const
{
    groups.insert(groups.end(), data.begin(), data.end());
}

void AgeGroup::setStageModelFile(const std::string& path)
{
    stageFileAsGiven_ = path;
    jx_lib::checkHomePath(stageFileAsGiven_);
    stageFile = jx_lib::stringToLower(stageFileAsGiven_);
}

bool AgeGroup::loadModel()
{
    std::string path = stageFile;
    if (!readable(path))
        path = stageFileAsGiven_;
    // Each of these ends in the fall-back to the age model, which the
    // analysis then runs: notes of the verbose output, not failures.
    if (!readable(path)) {
        jx_lib::message("Cannot open " + stageFile);
        return false;
    }
    jx_lib::ReadXml<ReadClassEvent> reader;
    reader.setFileName(path);
    if (!reader.parseFile()) {
        jx_lib::message("Cannot open " + path);
        return false;
    }
    // A file without a stage leaves nothing to count into.
    if (reader.event->data.empty()) {
        jx_lib::message("cannot read \"" + path + "\": it defines no stage (no CLASS element)");
        return false;
    }
    stageFile = path;
    reader.event->exportData(ageClasses);
    reportWriter.groupName = "Stage";
    return true;
}

} // namespace vek
