// The settings store: key handling, loading a settings file through the
// XML reader, writing it back in the store's own format, and the console
// listing.
//
// Design notes:
// - Writing escapes every text and refuses texts XML cannot carry at all
//   (invalid UTF-8, control characters), so a saved file always loads again,
//   and the reader takes a value's text exactly (runs joined, nothing
//   trimmed), so loading gives back every byte that was saved.
// - One exception keeps hand-written files readable: a value typed on a line
//   of its own between its tags is text that starts with a line end. That
//   line end with the indentation after it, and a last line end with the
//   blanks after it, are layout, not value. The reader cannot tell a written
//   line end (a reference) from a typed one, so the writer puts a value that
//   itself starts with a line end into such layout, which the reader then
//   takes off again.
// - A file that loads broken gives none of its settings: the keys before
//   the error may be half of a change, so the settings in force stay whole.
// - A file that was broken when loaded may hold settings after the error
//   that were never read, and a backup of it would be replaced by the next
//   save: the store never writes over it. Only the user can mend it, so
//   the line naming the break carries the owner's advice, and the file is
//   written again only after a load reads it or finds it gone.
// - The settings file exists at every moment of a save: the backup is a
//   link to (or a copy of) the file, and the new text is renamed straight
//   over it. A program killed between the two steps, or one started while
//   another saves, finds the old file or the new one, never none.
// - A settings file may be a symbolic link, into a folder of the user's
//   dotfiles, say. A save writes through it: the links are followed one by
//   one to the file at their end, the new text is made beside that file
//   and renamed over it, so the link stays and what it leads to holds the
//   new settings. The backup stays beside the name the program knows, as a
//   file of its own holding the old settings (a link to the link would show
//   the new ones). A link that leads nowhere a file can be made, or to
//   something that is no regular file, is said and not replaced.
#include "udf/jx_setcfg.h"

#include "udf/file_name.h"
#include "udf/jx_console.h"
#include "udf/jx_datetime.h"
#include "udf/jx_files.h"
#include "udf/jx_strings.h"
#include "udf/xml_text.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <sstream>
#include <system_error>

#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace jx_lib {

namespace {

const char* const rootElement = "CONFIGURATION";
const char* const updateKey = "UPDATE";

bool isAsciiLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool isNameChar(char c)
{
    return isAsciiLetter(c) || (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.' || c == ':';
}

// Whether a key of the map can be written as an element name. Keys read
// from a file may hold non-ASCII letters, which expat accepted, so bytes of
// valid UTF-8 count as name characters here.
bool isWritableKey(const std::string& key)
{
    if (key.empty() || key == rootElement || !isXmlText(key))
        return false;
    for (std::size_t i = 0; i < key.size(); ++i) {
        const char c = key[i];
        if (static_cast<unsigned char>(c) >= 0x80)
            continue;
        if (i == 0 ? !(isAsciiLetter(c) || c == '_') : !isNameChar(c))
            return false;
    }
    return true;
}

bool isBlankOrTab(char c)
{
    return c == ' ' || c == '\t';
}

// The value of a key element's text: the text itself, unless it starts with
// a line end (see the design notes).
std::string withoutLayout(const std::string& text)
{
    if (text.empty() || text.front() != '\n')
        return text;
    std::size_t begin = 1;
    while (begin < text.size() && isBlankOrTab(text[begin]))
        ++begin;
    std::size_t end = text.size();
    std::size_t last = end;
    while (last > begin && isBlankOrTab(text[last - 1]))
        --last;
    if (last > begin && text[last - 1] == '\n')
        end = last - 1;
    return text.substr(begin, end - begin);
}

// One text of the file, escaped by the exact policy. False, after naming
// the text in bad, when a settings file cannot carry it.
bool exactText(const std::string& text, XML_PLACE place, const std::string& what, std::string& escaped,
               std::string& bad)
{
    if (xmlExactText(text, place, escaped))
        return true;
    bad = what;
    return false;
}

// A value as element content that withoutLayout turns back into the value.
std::string valueText(const std::string& value, const std::string& escaped)
{
    return !value.empty() && value.front() == '\n' ? "\n" + escaped + "\n" : escaped;
}

// The whole settings file. False, text incomplete, with the first text a
// settings file cannot carry named in bad ("the value of key "X"" and so
// on).
bool composeFile(const config_map& elements, const std::string& type, std::string& text, std::string& bad)
{
    std::string rootType;
    if (!exactText(type, XML_ATTRIBUTE, "the configuration type", rootType, bad))
        return false;
    text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    text += "<CONFIGURATION type='" + rootType + "'>\n";
    for (const auto& [key, element] : elements) {
        const std::string quoted = "key \"" + key + "\"";
        if (!isWritableKey(key)) {
            bad = "the " + quoted;
            return false;
        }
        std::string dataType, description, value;
        if (!exactText(element.type, XML_ATTRIBUTE, "the type of " + quoted, dataType, bad) ||
            !exactText(element.description, XML_ATTRIBUTE, "the description of " + quoted, description, bad) ||
            !exactText(element.value, XML_CONTENT, "the value of " + quoted, value, bad))
            return false;
        text += "<" + key + " data_type='" + dataType + "' describe='" + description + "'>" +
                valueText(element.value, value) + "</" + key + ">\n";
    }
    text += "</CONFIGURATION>\n";
    return true;
}

bool fileExists(const std::string& file)
{
    std::error_code error;
    return std::filesystem::exists(file, error);
}

// Only a file that is not there is missing: a path that cannot be followed
// to it (a folder that may not be searched, a link that loops, a file in
// the place of a folder) may still hold the user's settings.
bool isMissing(const std::string& file)
{
    struct stat info {};
    return ::stat(file.c_str(), &info) != 0 && errno == ENOENT;
}

// Why the file cannot be read as a settings file: "" when it is missing or
// a regular file that opens for reading; else the system's reason, or what
// stands in its place. A folder, a pipe or a device is never opened (a pipe
// would hold the start until some writer came): it holds no settings, and
// the user must clear the place before one is written there.
std::string readFault(const std::string& file)
{
    const int handle = openInput(file);
    if (handle < 0)
        return errno == ENOENT ? std::string() : inputFault(errno);
    ::close(handle);
    return std::string();
}

// Writes text as the whole content of the empty part `part`, through the
// descriptor it was made with: its name, given the owner and bits of the
// file it replaces, need not let this process in again. False, with the
// system's error number in error, when not every byte lands.
bool writeWholeFile(const PartFile& part, const std::string& text, int& error)
{
    const int fd = part.descriptor();
    if (fd < 0) {
        error = EBADF;
        return false;
    }
    for (std::size_t done = 0; done < text.size();) {
        const ssize_t wrote = ::write(fd, text.data() + done, text.size() - done);
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0) {
            error = wrote < 0 ? errno : EIO;
            return false;
        }
        done += static_cast<std::size_t>(wrote);
    }
    return true;
}

// Whether this process may take a name of the file `file` (as lstat
// describes it) out of `folder` again: anyone who may write the folder,
// but in a sticky folder (/tmp) only the file's owner, the folder's, or a
// process that may act as any owner (CAP_FOWNER).
bool mayRemoveFrom(const std::string& folder, const struct stat& file)
{
    struct stat info {};
    if (::stat(folder.empty() ? "." : folder.c_str(), &info) != 0)
        return false;
    const uid_t self = ::geteuid();
    if ((info.st_mode & S_ISVTX) == 0 || self == file.st_uid || self == info.st_uid)
        return true;
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
    return ::syscall(SYS_capget, &header, data) == 0 && (data[0].effective & (1U << CAP_FOWNER)) != 0;
}

// The start of the line that says why a save cannot write through `file`,
// a link leading to `target`.
std::string linkLine(const std::string& file, const std::string& target)
{
    return "cannot write \"" + file + "\": it is a link to \"" + target + "\"";
}

// Where a save of `file` writes (see followLinks). False after one line
// naming `file` when its links lead nowhere a file can be made, or to
// something that is no regular file: a save never writes settings in place.
bool saveTarget(const std::string& file, std::string& target)
{
    const link_end end = followLinks(file);
    target = end.target;
    if (end.fault.empty())
        return true;
    errorMessage(end.atLink ? "cannot write \"" + file + "\"" + end.fault : linkLine(file, target) + end.fault);
    return false;
}

// Makes `file` + "~" hold what `source` holds (`file` itself, or the file
// its links lead to) while `source` stays in place, so the settings file
// exists at every moment of a save, for a program started meanwhile as
// after a kill. The backup is linked to `source` (copied where the file
// system has no links, or none between the two folders) under a part name
// of this save's own and renamed over the older backup, so two saves never
// share it. The part name stays held as every part is: a link carries the
// file's own lock, taken before the link is made, and a copy is written into
// its held part in place, a part that has the owner, group, ACL and bits of
// `source` from its making. A link is made only where this process may
// take it away again: in a sticky folder a link to another's file could
// be neither renamed nor removed, and would stay as a second name of the
// settings. False, saying nothing, when there is no file or neither link
// nor copy can be made.
bool keepAsBackup(const std::string& file, const std::string& source)
{
    struct stat kept {};
    if (!fileExists(source) || ::stat(source.c_str(), &kept) != 0)
        return false;
    const std::string backup = file + "~";
    if (mayRemoveFrom(std::filesystem::path(backup).parent_path().string(), kept)) {
        PartFile spare(backup);
        if (spare.name().empty())
            return false;
        HeldEntry fileLock;
        (void)fileLock.hold(source);
        // A link needs its name free; the name stays this process's own.
        if (std::remove(spare.name().c_str()) == 0 && ::link(source.c_str(), spare.name().c_str()) == 0) {
            // Renaming one link of a file over another link of it changes
            // nothing: the spare name may then still be there, and goes with
            // the PartFile.
            return std::rename(spare.name().c_str(), backup.c_str()) == 0;
        }
    }
    // The copy holds the same settings: its part is as private as the file,
    // and has its owner and group, before it holds a byte.
    PartFile copy(backup, source);
    std::ifstream in(source, std::ios::in | std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    int error = 0;
    if (copy.name().empty() || !in || !writeWholeFile(copy, text.str(), error))
        return false;
    // Its set-id bits, where they may stay, and no more than the file's own
    // bits for its writer; a copy that cannot have the file's access is no
    // backup of it.
    if (!copyPermissions(source, copy.name()))
        return false;
    if (!syncFile(copy.descriptor()) && errno != EINVAL)
        return false;
    return std::rename(copy.name().c_str(), backup.c_str()) == 0;
}

} // namespace

void ConfigEvent::OnStartElement(const char* name, const char** attributes)
{
    // A new element starts: text collected for an enclosing one was layout.
    element = name;
    m_text.clear();
    m_hasKey = false;
    if (element.empty() || element == rootElement)
        return;
    if (attributes != nullptr && attributes[0] != nullptr) {
        ConfigElement& collected = data[element];
        collected.type = attributes[1];
        if (attributes[2] != nullptr)
            collected.description = attributes[3];
        m_hasKey = true;
    }
}

void ConfigEvent::OnCharacterData(const char* text, int length)
{
    if (length < 1 || element.empty() || element == rootElement)
        return;
    m_text.append(text, static_cast<std::size_t>(length));
}

void ConfigEvent::OnEndElement(const char* name)
{
    // element is "" when a child element ended in between: the enclosing
    // element's remaining text is layout too. Without attributes, an element
    // holding only layout has no text and so names no key.
    const std::string value = withoutLayout(m_text);
    if (!element.empty() && element != rootElement && element == name && (m_hasKey || !value.empty()))
        data[element].value = value;
    element.clear();
    m_text.clear();
    m_hasKey = false;
}

void ConfigEvent::exportData(config_map& target) const
{
    for (const auto& [key, element] : data) {
        ConfigElement& entry = target[key];
        entry.type = element.type;
        entry.description = element.description;
        entry.value = element.value;
    }
}

Configuration::Configuration() : name("config"), extension("xml") {}

Configuration::Configuration(const std::string& configType, const std::string& fileName)
    : name(fileName), extension("cfg"), type(configType)
{
}

Configuration::~Configuration() { (void)saveChanged(); }

bool Configuration::saveChanged()
{
    // An unreadable file was said once, when it was loaded; the settings in
    // force go with the program.
    if (!modified || unreadable())
        return true;
    // A save of these very settings to this file failed and said so; saying
    // it again would tell nothing new.
    const bool saidBefore = !m_failedSave.empty() && m_failedSave == getConfigurationFile();
    if (!saidBefore && save())
        return true;
    modified = false;
    return false;
}

void Configuration::adjustKey(std::string& key)
{
    key = replaceChar(stringToUpper(allTrim(key)), ' ', '_');
}

bool Configuration::isValidKey(const std::string& key)
{
    if (key.empty() || key == rootElement || !(isAsciiLetter(key[0]) || key[0] == '_'))
        return false;
    return std::all_of(key.begin(), key.end(), isNameChar);
}

namespace {

// Adjusts a copy of key; "" after one error line when it cannot be stored.
std::string storableKey(const std::string& key)
{
    std::string adjusted = key;
    Configuration::adjustKey(adjusted);
    if (!Configuration::isValidKey(adjusted)) {
        errorMessage("cannot store setting \"" + adjusted +
                     "\": a key starts with a letter or \"_\", holds only letters, digits, \"_\", \"-\", \".\" "
                     "and \":\", and is not CONFIGURATION");
        return std::string();
    }
    return adjusted;
}

} // namespace

bool Configuration::set(const std::string& key, const ConfigElement& element)
{
    const std::string adjusted = storableKey(key);
    if (adjusted.empty())
        return false;
    elements[adjusted] = element;
    modified = true;
    m_failedSave.clear();
    return true;
}

bool Configuration::set(const std::string& key, const std::string& value)
{
    const std::string adjusted = storableKey(key);
    if (adjusted.empty())
        return false;
    const auto found = elements.find(adjusted);
    if (found != elements.end()) {
        found->second.value = value;
    } else {
        ConfigElement element;
        element.value = value;
        element.description = key;
        elements.emplace(adjusted, element);
    }
    modified = true;
    m_failedSave.clear();
    return true;
}

bool Configuration::set(const std::string& key, const std::string& dataType, const std::string& value,
                        const std::string& description)
{
    return set(key, ConfigElement{value, dataType, description});
}

ConfigElement Configuration::get(const std::string& key) const
{
    std::string adjusted = key;
    adjustKey(adjusted);
    const auto found = elements.find(adjusted);
    return found != elements.end() ? found->second : ConfigElement();
}

std::string Configuration::getConfigurationFile() const
{
    if (name.empty())
        return std::string();
    std::string file = createFileName(path, name, extension);
    checkHomePath(file);
    return file;
}

bool Configuration::load()
{
    const std::string file = getConfigurationFile();
    if (file.empty())
        return false;
    ReadXml<ConfigEvent> reader;
    reader.setFileName(file);
    reader.advice = advice;
    if (!reader.parseFile()) {
        // A file that cannot be opened for any cause but its absence is no
        // missing file: its settings would be lost to the first save. Nor is
        // something else in its place, which the first save could not replace.
        const std::string fault = readFault(file);
        if (!fault.empty()) {
            errorMessage("cannot read \"" + file + "\": " + fault + (advice.empty() ? std::string() : "; " + advice));
            m_unreadableFile = file;
            return false;
        }
        m_unreadableFile.clear();
        m_failedSave.clear();
        modified = false;
        return true;
    }
    if (reader.parseFailed()) {
        // The reader has said where the file broke. The settings in force
        // stay whole, and the file stays as the user has it.
        m_unreadableFile = file;
        return false;
    }
    reader.event->exportData(elements);
    m_unreadableFile.clear();
    m_failedSave.clear();
    modified = false;
    return true;
}

bool Configuration::unreadable() const
{
    return !m_unreadableFile.empty() && m_unreadableFile == getConfigurationFile() && !isMissing(m_unreadableFile);
}

bool Configuration::save()
{
    bool taken = false;
    return write(true, taken);
}

bool Configuration::saveNew(bool& taken) { return write(false, taken); }

bool Configuration::write(bool replace, bool& taken)
{
    taken = false;
    if (name.empty())
        return false;
    const std::string file = getConfigurationFile();
    // Cleared by the good end below, by a set and by a load.
    m_failedSave = file;
    if (unreadable()) {
        errorMessage("cannot save \"" + file + "\": the file could not be read; repair or remove it");
        return false;
    }
    const bool addUpdate = elements.find(updateKey) == elements.end();
    if (addUpdate) {
        // The update stamp always carries the time, whatever the display says.
        elements[updateKey] = ConfigElement{getTodayAsISO(true), "DATE", "Date of update in ISO9601"};
    }
    std::string text;
    std::string bad;
    if (!composeFile(elements, type, text, bad)) {
        if (addUpdate)
            elements.erase(updateKey);
        errorMessage("cannot save \"" + file + "\": " + bad +
                     " is not UTF-8 text that XML can hold (no control characters)");
        return false;
    }

    // A folder in the file's place is the user's, not a settings file: it is
    // neither moved aside as a backup nor written over. A new file's place
    // is taken by anything, which the placing finds.
    std::error_code folderCheck;
    if (replace && std::filesystem::is_directory(file, folderCheck)) {
        if (addUpdate)
            elements.erase(updateKey);
        errorMessage("cannot write \"" + file + "\": it is a folder");
        return false;
    }

    // A link stays: what it leads to is written.
    std::string target;
    if (!saveTarget(file, target)) {
        if (addUpdate)
            elements.erase(updateKey);
        return false;
    }

    // The new text goes into a part file first and replaces the old file
    // only when complete, so a full disk never leaves the settings
    // half-written, with or without a backup.
    PartFile part(target, target, target, file);
    int error = part.error();
    if (error != 0 || !writeWholeFile(part, text, error)) {
        if (addUpdate)
            elements.erase(updateKey);
        part.discard(std::strerror(error));
        return false;
    }

    if (!replace) {
        const auto unsaved = [&] {
            if (addUpdate)
                elements.erase(updateKey);
            return false;
        };
        // PartFile::place keeps whatever took the name first without a word.
        if (!part.place())
            return unsaved();
        taken = !part.placed();
        if (taken)
            return unsaved();
        modified = false;
        m_failedSave.clear();
        return true;
    }

    if (backup)
        (void)keepAsBackup(file, target);  // no file yet is no failure

    // The file itself stayed in place: a failed commit leaves it as it was.
    if (!part.commit()) {
        if (addUpdate)
            elements.erase(updateKey);
        return false;
    }
    modified = false;
    m_failedSave.clear();
    return true;
}

void Configuration::listConfiguration() const
{
    std::size_t longest = 0;
    for (const auto& entry : elements)
        longest = std::max(longest, entry.second.description.size());
    const int width = static_cast<int>(longest + 1);

    std::ostream& out = std::cout;
    const std::ios_base::fmtflags flags = out.flags();
    out << '\n' << "[ " << type << " ]" << '\n';
    out << std::left << std::setw(width) << "Description" << "Value" << '\n';
    out << std::left << std::setw(width) << "-----------" << "-----" << '\n';
    for (const auto& entry : elements)
        out << std::left << std::setw(width) << entry.second.description << entry.second.value << '\n';
    out << '\n';
    out.flush();
    out.flags(flags);
}

} // namespace jx_lib
