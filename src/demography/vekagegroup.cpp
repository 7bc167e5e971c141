// The class list of the age-class analyses: building it in either model, the
// class of an animal at a date, the automatic class width, and the model's
// description in the report.
#include "demography/vekagegroup.h"

#include "base/vekerror.h"
#include "base/vekfilter.h"
#include "udf/jx_console.h"
#include "udf/jx_strings.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <stdexcept>

namespace vek {

bool refuseClassCount(std::uint64_t count)
{
    return !vekError("cannot build \"age classes\": " + std::to_string(count) + " classes do not fit in memory");
}

AgeGroup::AgeGroup()
{
    title = "Age distribution";
    reportName = "age_distribution";
    defaultSet();
    records = 0;
}

AgeGroup::~AgeGroup() = default;

void AgeGroup::defaultSet()
{
    ageBased = true;
    classWidth = View.classWidth;
    classCount = View.classCount;
}

bool AgeGroup::initialize()
{
    if (!Analysis::initialize() || !initializeClasses())
        return false;
    classCount = ageClasses.size();
    return true;
}

bool AgeGroup::initializeClasses()
{
    // Every age is divided by the width, in either model: a width of 0 or
    // below (or NaN, which a view file can carry) would put every animal in
    // one class or none.
    if (!(classWidth > 0))
        return !vekError("cannot build \"age classes\": the class width (" + jx_lib::realToString(classWidth, 2) +
                         " days) is not above 0");
    if (!ageBased) {
        const STAGE_LOAD loaded = loadModel();
        if (loaded == STAGES_LOADED)
            return true;
        // The user meant this file to be the model: counting by ages instead
        // would pass for an answer to a question nobody asked.
        if (loaded == STAGES_BROKEN)
            return false;
        jx_lib::message("Switch to fixed model");
        ageBased = true;
    }
    return createAgeClasses();
}

bool AgeGroup::createAgeClasses()
{
    if (classCount == 0)
        return !vekError("No maximum class defined");
    // The class count is the user's; a count the memory cannot hold is a
    // refusal, never an exception out of the analysis.
    try {
        ageClasses.reserve(ageClasses.size() + classCount);
        for (std::uint64_t i = 0; i < classCount; ++i)
            addGroup(std::to_string(i), 0, 0);
    } catch (const std::bad_alloc&) {
        return refuseClassCount(classCount);
    } catch (const std::length_error&) {
        return refuseClassCount(classCount);
    }
    for (age_group& group : ageClasses)
        group.count = 0;
    initialized = true;
    return true;
}

std::uint64_t AgeGroup::autoClasses(unsigned int span)
{
    if (span == 0)
        return 0;
    if (span <= 40)
        classWidth = 1;
    else if (span <= 280)
        classWidth = 7;
    else if (span <= 1095)
        classWidth = 30.6001;
    else if (span <= 3652)
        classWidth = 182.625;
    else if (span <= 9131)
        classWidth = 365.25;
    else
        classWidth = 730.5;
    classCount = static_cast<std::uint64_t>(std::ceil(span / classWidth));
    return classCount;
}

void AgeGroup::addGroup(const std::string& name, double lower, double upper)
{
    ageClasses.push_back(age_group{name, lower, upper, 0});
}

void AgeGroup::addGroup(age_group group)
{
    ageClasses.push_back(std::move(group));
}

age_class AgeGroup::computeClass(unsigned int from, unsigned int to) const
{
    if (from == 0 || to < from)
        return age_class{0, noClass, 0};
    return ageBased ? computeAgeClass(from, to) : computeStage(from, to);
}

age_class AgeGroup::computeAgeClass(unsigned int from, unsigned int to) const
{
    age_class result;
    result.age = to - from;
    const double x = result.age / classWidth;
    const double whole = std::trunc(x);
    result.index = static_cast<std::uint64_t>(whole);
    result.fraction = x - whole;
    return result;
}

age_class AgeGroup::computeStage(unsigned int from, unsigned int to) const
{
    const double a = std::trunc(static_cast<std::uint32_t>(to - from) / classWidth);
    const auto holds = [a](const age_group& stage) { return stage.lower <= a && a < stage.upper; };
    age_class result;
    result.index = static_cast<std::uint64_t>(std::find_if(ageClasses.begin(), ageClasses.end(), holds) -
                                              ageClasses.begin());
    return result;
}

std::uint64_t AgeGroup::classIndex(unsigned int from, unsigned int to) const
{
    const std::uint64_t index = computeClass(from, to).index;
    if (index == noClass || ageClasses.empty())
        return noClass;
    return std::min<std::uint64_t>(index, ageClasses.size() - 1);
}

void AgeGroup::modelInformation()
{
    if (ageBased) {
        reportWriter.createTag("AGE_MODEL", "describe", "Model used", "AGE-BASED MODEL");
        reportWriter.createTag("CLASS_WIDTH", "describe", "Width of age class", jx_lib::realToString(classWidth, 2));
    } else {
        reportWriter.createTag("AGE_MODEL", "describe", "Model used", "STAGE-BASED MODEL");
        reportWriter.createTag("STAGE_FILE", "describe", "File with definitions", stageFile);
    }
}

} // namespace vek
