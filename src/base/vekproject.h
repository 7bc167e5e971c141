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

// What stands in the way of the project settings file `file` when it is a
// symbolic link whose links loop, lead into a folder that is not there or
// end at something that is no regular file (jx_lib::followLinks):
// "its settings file "<file>" leads nowhere: it is a link to "<target>""
// and why, for the line of the command that met it. "" for a file that is
// no link, and for links that end at a regular file or at a name a save can
// make its file at. Prints nothing.
[[nodiscard]] std::string settingsLinkFault(const std::string& file);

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
    // Where the settings file that opening the name finds is a link to a
    // file not yet there, in a folder that is, the settings are written
    // through it (the link stays) under that file's name.
    // The file takes its name only where nothing has it, and what another
    // run puts at the folder's name meanwhile is looked at as if it had
    // stood before: a link there is never followed.
    // False, leaving this object as it was: after "Project already exists"
    // when the folder holds the project file, or the settings file that
    // opening the name would find instead (<name without its extension>
    // .project: "tiger.old" holding tiger.project), there at the look or
    // placed by another run before this one's (its folders then stay);
    // after one error line
    // naming the folder when its name is taken by no folder (the working
    // folder is then the project path); after one error
    // line when the name is empty or blank or no single folder name
    // (jx_lib::oneNameFault), the project path cannot be entered, such a
    // settings file is a link leading nowhere (settingsLinkFault), a folder
    // cannot be made or the settings cannot be saved (the folders made here
    // are removed again while empty, with nothing of others').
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
