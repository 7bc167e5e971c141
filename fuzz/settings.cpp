// Fuzz target of settings files: whatever a file holds, the settings
// loaded from it, once saved, load back as they were: saving them, loading
// that file and saving again gives the same bytes.
#include "fuzz/fuzz_support.h"

#include "udf/jx_setcfg.h"

namespace {

// A store on file name.cfg of the work folder that never saves by itself.
void point(jx_lib::Configuration& settings, const std::string& name)
{
    settings.path = fuzz_support::workFolder().string() + "/";
    settings.name = name;
    settings.extension = "cfg";
    settings.backup = false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz_support::QuietConsole quiet;
    fuzz_support::writeFile("input.cfg", fuzz_support::text(data, size));
    fuzz_support::removeFile("input.cfg~");

    jx_lib::Configuration loaded;
    point(loaded, "input");
    (void)loaded.load();
    point(loaded, "first");
    // Texts a settings file cannot carry are refused before anything is
    // written; there is then nothing to compare.
    const bool saved = loaded.save();
    loaded.modified = false;
    if (!saved)
        return 0;

    jx_lib::Configuration again;
    point(again, "first");
    fuzz_support::check(again.load(), "a saved settings file loads");
    fuzz_support::check(again.elements.size() == loaded.elements.size(), "a saved settings file loads every key");
    point(again, "second");
    fuzz_support::check(again.save(), "settings loaded from a saved file save again");
    again.modified = false;
    const std::string first = fuzz_support::readFile(loaded.getConfigurationFile());
    const std::string second = fuzz_support::readFile(again.getConfigurationFile());
    fuzz_support::check(first == second, "saved, loaded and saved, a settings file keeps its bytes");
    return 0;
}
