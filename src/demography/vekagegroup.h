// Age classes, the base of every analysis that sorts animals by age: the age
// distribution and the fecundity, mortality and life tables. Two models give
// the classes: equal classes of the view's class width (the age model) or the
// named stages of the project's stage file, whose ages count in class widths
// (the stage model); a stage file that cannot be used falls back to the age
// model, and one that breaks off fails the analysis. The class of an animal
// at a date comes from computeClass.
#pragma once

#include "demography/vekdemography.h"
#include "udf/jx_xmlparser.h"

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace vek {

// One age class or stage: an element of the class list.
struct age_group {
    std::string name;   // the stage's NAME, or the class index in decimal in the age model
    double lower = 0;   // first age (class widths) in the stage; unused by the age model
    double upper = 0;   // first age (class widths) past the stage; unused by the age model
    double count = 0;   // what the analysis counted into the class; 0 when made
};

// Where an age falls.
struct age_class {
    std::uint32_t age = 0;    // age in days (age model)
    std::uint64_t index = 0;  // position in the class list, or past it; noClass for no age
    double fraction = 0;      // part of the class already lived; 0 in the stage model
};

// The class index of an animal that has no age at the date: its birth date
// is unknown (0) or later than the date.
inline constexpr std::uint64_t noClass = std::numeric_limits<std::uint64_t>::max();

// Reads the stages of a stage file: each CLASS element with its NAME,
// LOWER_AGE and UPPER_AGE becomes one age_group, in file order; each text
// is taken whole, without its leading white space, and a NAME without its
// trailing white space too.
class ReadClassEvent final : public jx_lib::XmlEvent<std::vector<age_group>> {
public:
    void OnStartElement(const char* name, const char** attributes) override;
    void OnCharacterData(const char* text, int length) override;
    void OnEndElement(const char* name) override;
    // Appends the stages read to groups.
    void exportData(std::vector<age_group>& groups) const;

private:
    age_group stage_;  // the stage under construction
};

// What loadModel made of the stage file.
enum STAGE_LOAD : std::uint32_t {
    STAGES_LOADED,    // its stages are appended to the class list
    STAGES_UNUSABLE,  // it cannot be opened or defines no stage: the age model takes over
    STAGES_BROKEN,    // the document breaks off: none of its stages is kept
};

// False after the one line saying that `count` age classes do not fit in
// memory; the age tables' answer to a failed allocation of their classes.
[[nodiscard]] bool refuseClassCount(std::uint64_t count);

class AgeGroup : public Demography {
public:
    // Title "Age distribution", report "age_distribution", the view's class
    // settings, no classes, no records.
    AgeGroup();
    ~AgeGroup() override;

    // The base test ("No animals in list"), then initializeClasses; the class
    // count becomes the number of classes built.
    [[nodiscard]] bool initialize() override;
    // Age model, class width and count from the view.
    void defaultSet() override;

    // Builds the class list: the stages of the stage file in the stage
    // model, falling back to the age model after the note "Switch to fixed
    // model" (verbose only) when the file is unusable;
    // classCount equal classes in the age model. False after a message for a
    // class width not above 0 (NaN included), for a class count of 0 and for
    // a stage file that breaks off (the parser's line).
    [[nodiscard]] virtual bool initializeClasses();
    // AGE_MODEL with CLASS_WIDTH, or with STAGE_FILE, into the open report.
    virtual void modelInformation();

    // Stores the stage file: leading blanks dropped, "~" made the home
    // folder, then lower-cased; the path as composed is kept too, since file
    // names are case-sensitive and projects may carry capitals.
    void setStageModelFile(const std::string& path);
    // Appends the stages of the stage file, looked for at the lower-cased
    // path and then at the path as composed; stageFile names the file read,
    // and the result table's group name becomes "Stage". Unusable after the
    // note (verbose only) 'cannot read "<path>": <reason>' when neither
    // opens, naming the file as it is on disk (the path as composed unless
    // only the lower-cased one is there), and after a note when the file
    // holds no stage. Broken after the parser's line, which names the file
    // and where it breaks; nothing is appended.
    [[nodiscard]] STAGE_LOAD loadModel();
    // Appends classCount classes "0", "1", ... False after "No maximum class
    // defined" for a class count of 0.
    [[nodiscard]] bool createAgeClasses();
    // Class width and count for a span of days; returns the count. A span
    // of 0 changes nothing and gives 0.
    std::uint64_t autoClasses(unsigned int span);
    void addGroup(const std::string& name, double lower, double upper);
    void addGroup(age_group group);

    // The class of an animal born on day `from` at day `to`, by the model in
    // use. An unknown birth (from 0) or a day before it gives noClass.
    age_class computeClass(unsigned int from, unsigned int to) const;
    // Age in class widths, whole part as index, the rest as fraction.
    age_class computeAgeClass(unsigned int from, unsigned int to) const;
    // The first stage with lower <= whole class widths lived < upper; the
    // number of stages when none holds the age.
    age_class computeStage(unsigned int from, unsigned int to) const;
    // computeClass's index limited to the last class of the list: the
    // position to count an animal in; noClass when it has no age there or
    // the list is empty.
    std::uint64_t classIndex(unsigned int from, unsigned int to) const;

    std::vector<age_group> ageClasses;  // the classes in order; the index is the position
    bool ageBased = true;               // age model (true) or stage model
    double classWidth = 365.25;         // days of one class; the unit of the stage ages
    std::uint64_t classCount = 25;      // classes of the age model; the list's length after initialize
    std::string stageFile;              // stage file path, lower-cased; the file read after loadModel

private:
    std::string stageFileAsGiven_;  // the stage file path before lower-casing
};

} // namespace vek
