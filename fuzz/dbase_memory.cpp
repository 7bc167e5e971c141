// Fuzz target of dBase memory-variable files: the listing reads every
// 32-byte variable header the file holds and writes one line, ended by
// "|", for each; a file too short for one header lists nothing.
#include "fuzz/fuzz_support.h"

#include "db/xbase_memory.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz_support::QuietConsole quiet;
    fuzz_support::writeFile("VARS.MEM", fuzz_support::text(data, size));
    jx_lib::xBaseMemory memory;
    memory.DatabaseName = fuzz_support::workFolder().string();
    memory.extension = "MEM";
    if (!memory.open("VARS"))
        return 0;
    const std::size_t opened = quiet.out().size();  // the "Table: " line
    fuzz_support::check(memory.read(), "an open memory file is listed");
    const std::string listing = quiet.out().substr(opened);
    if (size < 32)
        fuzz_support::check(listing.empty(), "a file shorter than a header lists nothing");
    else
        fuzz_support::check(listing.size() >= 2 && listing.compare(listing.size() - 2, 2, "|\n") == 0,
                            "every variable's line ends with \"|\"");
    return 0;
}
