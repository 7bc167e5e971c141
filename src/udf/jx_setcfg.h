// The settings store: a sorted map from key to a typed, described text
// value, kept in an XML file of its own format and written back when it
// changed. The program, project, biology and view settings are objects of
// Configuration or of classes derived from it.
//
// File format (UTF-8, one line per key, keys in byte-wise order):
//   <?xml version="1.0" encoding="UTF-8"?>
//   <CONFIGURATION type='SYSTEM'>
//   <KEY data_type='TEXT' describe='Some text'>value</KEY>
//   </CONFIGURATION>
// Texts are escaped on writing (& < > ' " and the line-end and tab
// characters become references) and a value is read back exactly as it was
// written, blanks at either end included, so save, load and save again gives
// the same bytes. A hand-written file may put a value on a line of its own:
//   <KEY data_type='TEXT' describe='Some text'>
//       value
//   </KEY>
// reads as "value" (a text that starts with a line end loses that line end
// with its indentation, and a last line end with the blanks after it).
#pragma once

#include "udf/jx_xmlparser.h"

#include <map>
#include <string>

namespace jx_lib {

// Comparator of the system's text-keyed maps: plain ascending order; for
// texts byte by byte with the bytes taken as unsigned, a shorter text before
// a longer one that starts with it ("PROJECT" < "PROJECT_PATH" < "PROJECTS").
template <typename T>
struct map_key {
    bool operator()(const T& a, const T& b) const { return a < b; }
};

// One setting.
struct ConfigElement {
    std::string value;                // the setting as text; "" by default
    std::string type = "TEXT";        // declared type ("TEXT", "DATE", "INTEGER", ...); never checked
    std::string description;          // human-readable description; "" by default
};

using config_map = std::map<std::string, ConfigElement, map_key<std::string>>;

// The reader of a settings file: every element other than CONFIGURATION, at
// any depth, names a key; its first attribute's value is the type, its
// second the description, its own text (runs joined, exactly but for the
// layout of a value on its own line) the value. An element with neither
// attribute nor text defines no key; an element that holds other elements
// takes no value from its text (that is layout).
class ConfigEvent final : public XmlEvent<config_map> {
public:
    void OnStartElement(const char* name, const char** attributes) override;
    void OnEndElement(const char* name) override;
    void OnCharacterData(const char* text, int length) override;

    // Sets type, description and value of every key read in target
    // (creating the key when absent); other keys of target stay.
    void exportData(config_map& target) const;

private:
    std::string m_text;       // text of the open key element so far
    bool m_hasKey = false;    // the open element had attributes (so it is a key)
};

// The settings store. Derived classes and callers set path, name, extension
// and type directly.
class Configuration {
public:
    // Type "SYSTEM", file config.xml in the working folder.
    Configuration();
    // The given type and file name, extension "cfg", no folder.
    Configuration(const std::string& configType, const std::string& fileName);
    // saveChanged, its result not looked at.
    virtual ~Configuration();
    Configuration(const Configuration&) = delete;
    Configuration& operator=(const Configuration&) = delete;

    // Trims the key in place, turns its letters to upper case and its blanks
    // into "_".
    static void adjustKey(std::string& key);
    // Whether key (as adjusted) can name an element of the settings file:
    // an ASCII letter or "_" first, then letters, digits, "_", "-", "." or ":".
    static bool isValidKey(const std::string& key);

    // The three setters say their own refusal in one line, and most callers
    // store fixed keys with values they made themselves, so their result may
    // be left unread; callers passing a user's key or text should read it.
    //
    // Stores element under the adjusted key, replacing what was there, and
    // marks the store modified. False, after one error line, when the
    // adjusted key cannot name an element (see isValidKey); nothing changes.
    bool set(const std::string& key, const ConfigElement& element);
    // Replaces the value of the adjusted key and keeps its type and
    // description; a new key gets type "TEXT" and, as description, the key as
    // the caller typed it. Marks the store modified. False as above.
    bool set(const std::string& key, const std::string& value);
    // Stores a whole new element under the adjusted key. False as above.
    bool set(const std::string& key, const std::string& dataType, const std::string& value,
             const std::string& description);
    // A copy of the element of the adjusted key; {"", "TEXT", ""} when there
    // is none (nothing is added).
    ConfigElement get(const std::string& key) const;

    // path + name + "." + extension, home-expanded; "" when name is empty.
    std::string getConfigurationFile() const;

    // Merges the file into the map (keys as the file spells them) and clears
    // modified. A missing file (no such file) merges nothing and answers
    // true. False, changing no setting and leaving modified as it was:
    // silently when there is no file name; after one error line (with the
    // advice) for a broken file, for something that is no regular file in
    // its place (a folder, a pipe, a device: never opened, so never waited
    // on) or a file that cannot be opened for any other cause (its
    // permissions or its folder's, a link that loops, a file in the place of
    // a folder), which from then on is never written over (see unreadable).
    [[nodiscard]] virtual bool load();
    // Writes the map to the file, adding an UPDATE key (type DATE, today with
    // the time) when there is none, and clears modified. With backup set the
    // old file is first kept as its name + "~" (the file itself stays in
    // place). A file that is a symbolic link stays one: the file its links
    // lead to is written (made, when missing, in its folder there), and the
    // backup beside the link is a file of its own with the old settings.
    // False when there is no file name (silently) or, after one error line,
    // when the file is unreadable (nothing is written, no backup made), when
    // a text holds bytes a settings file cannot carry (nothing is written),
    // when its links loop, lead into a folder that is not there or end at
    // something that is no regular file (nothing is written), or the file
    // cannot be written (the old file stays as it was; the new text is
    // written beside it in a hidden part file and replaces it only when
    // complete and on the disk).
    [[nodiscard]] virtual bool save();
    // As save, for a file that must not be there yet: the text takes the
    // file's name, or the name its links end at, only where nothing has it
    // (PartFile::place), and no backup is made. True when this store's file
    // took the name. False with `taken` set, saying nothing, when something
    // had the name first: that stays as it is, this store stays modified.
    // False with `taken` cleared after save's line when the file cannot be
    // written.
    [[nodiscard]] bool saveNew(bool& taken);
    // Saves when modified and not unreadable, as the end of a run and the
    // destructors do. True when nothing was to be saved or the save went
    // through; false after save's line, modified then cleared so that no
    // later save of the end (a destructor's) says it again. Settings whose
    // save to this file failed, unchanged since (no set, no load), are not
    // tried again: false without a word, the failure said once.
    bool saveChanged();
    // Whether the last load found the file broken, could not open it or
    // found no regular file in its place, and it is not found missing since:
    // save refuses to write over it and the destructors do not try, until a
    // load reads it (or finds it gone). A store named to another file is
    // not held back.
    bool unreadable() const;
    // Prints a table of descriptions and values to standard output.
    void listConfiguration() const;

    config_map elements;          // the settings, by key
    std::string path;             // folder of the file; "" for the working folder
    std::string name;             // file name without extension; "" for no file
    std::string extension;        // file extension without the dot; "" for none
    std::string type = "SYSTEM";  // written as the root element's type attribute
    bool modified = false;        // set by every set, cleared by load and a good save
    bool backup = true;           // save keeps the old file as name + "~"
    std::string advice;           // added to the line naming a broken file, what to do about it; "" for nothing

private:
    // save and saveNew: replacing whatever has the file's name, or only
    // where nothing has it (`taken` then tells whether something had).
    [[nodiscard]] bool write(bool replace, bool& taken);

    std::string m_unreadableFile; // the file the last load found broken; "" when it read or was missing
    std::string m_failedSave;     // the file the last save of these settings failed to write; "" when none failed since a set, a load or a good save
};

} // namespace jx_lib
