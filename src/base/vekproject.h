// The settings of one project: a configuration of type "PROJECT" kept in the
// project's own folder as <name>.project, with the folders its reports,
// exports, views and graphics go to. The engine owns the one project in use;
// the command interpreter creates projects through it.
#pragma once

#include "udf/jx_setcfg.h"

#include <string>

namespace vek {

// The name a project is made and opened by: the given name trimmed, its
// blanks turned to "_". It names the project's folder and, as create writes
// it, the settings file in it, so a project opens by the text it was made
// with.
[[nodiscard]] std::string projectFolderName(const std::string& name);

class Project : public jx_lib::Configuration {
public:
    // Type "PROJECT", extension "project", folder $HOME/vek/projects (the
    // working folder when HOME is not set), no name, not modified, backup on.
    Project();
    // Saves a named, modified project whose file is not unreadable; an
    // unnamed one is never saved.
    ~Project() override;

    // For a non-empty name: projectName and the configuration's file name
    // become the name and the key NAME holds it. An empty name changes nothing.
    void setName(const std::string& name);

    // Makes <projectPath>/<name> with its folders views, reports, export and
    // graphics, turns this object into that project's configuration (only the
    // keys a new project gets) and saves it there. The name is taken as
    // projectFolderName gives it. A folder of that name without the project
    // file <name>.project is completed: the missing folders are made and
    // the file written, and nothing it holds is removed. The process's working
    // folder ends in the folder this configuration named before (the
    // project path when that cannot be entered).
    // False, leaving this object as it was: after "Project already exists"
    // when the folder holds the project file, or the settings file that
    // opening the name would find instead (<name without its extension>
    // .project: "tiger.old" holding tiger.project), or the name is taken by
    // no folder (the working folder is then the project path); after one error
    // line when the name is empty or blank or no single folder name
    // (jx_lib::oneNameFault), the project path cannot be entered, a folder
    // cannot be made or the settings cannot be saved (the folders made here
    // are removed again).
    [[nodiscard]] bool create(const std::string& name, const std::string& projectPath);

    // Configuration::save for a named project; false after "cannot save the
    // project: no project is open" for an unnamed one, which has no file.
    [[nodiscard]] bool save() override;

    // Removes nothing and changes nothing: false after one line naming the
    // project's folder for the user to delete ("no project is open" when
    // none is named).
    [[nodiscard]] bool remove();

    std::string projectName;  // the project's name; "" until setName gets one
};

} // namespace vek
