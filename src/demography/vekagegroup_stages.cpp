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

#include <cerrno>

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

// Why path cannot be opened for reading (errno); 0 when it can.
int openFault(const std::string& path)
{
    if (path.empty())
        return ENOENT;
    const int fd = jx_lib::openInput(path);
    if (fd < 0)
        return errno;
    ::close(fd);
    return 0;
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
    // A name stands on a line of its own where an editor indents the file;
    // the line end and indent after it are layout, not name.
    if (element == "NAME")
        stage_.name = jx_lib::rightTrim(value);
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

STAGE_LOAD AgeGroup::loadModel()
{
    std::string path = stageFile;
    int fault = openFault(path);
    if (fault != 0 && stageFileAsGiven_ != stageFile) {
        // The lower-cased name is a guess at the file; the name as composed
        // is where it is, unless only the guess holds something.
        const int asGiven = openFault(stageFileAsGiven_);
        if (asGiven != ENOENT || fault == ENOENT) {
            path = stageFileAsGiven_;
            fault = asGiven;
        }
    }
    // Each of these ends in the fall-back to the age model, which the
    // analysis then runs: notes of the verbose output, not failures.
    if (fault != 0) {
        jx_lib::message("cannot read \"" + path + "\": " + jx_lib::inputFault(fault));
        return STAGES_UNUSABLE;
    }
    jx_lib::ReadXml<ReadClassEvent> reader;
    reader.setFileName(path);
    if (!reader.parseFile()) {
        const int error = errno;
        jx_lib::message("cannot read \"" + path + "\": " + jx_lib::inputFault(error));
        return STAGES_UNUSABLE;
    }
    // The parser has said where the file breaks; the stages before the
    // break are not the model the file describes.
    if (reader.parseFailed())
        return STAGES_BROKEN;
    // A file without a stage leaves nothing to count into.
    if (reader.event->data.empty()) {
        jx_lib::message("cannot read \"" + path + "\": it defines no stage (no CLASS element)");
        return STAGES_UNUSABLE;
    }
    stageFile = path;
    reader.event->exportData(ageClasses);
    reportWriter.groupName = "Stage";
    return STAGES_LOADED;
}

} // namespace vek
