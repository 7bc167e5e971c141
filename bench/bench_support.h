// What the timing programs share: generated animals put into Animals as one
// selected deme, and running a step with its console output discarded so
// the timings and counters stay readable.
#pragma once

#include "base/vekanimals.h"
#include "base/vekpopulation.h"

#include <iostream>
#include <sstream>
#include <vector>

namespace bench_support {

// Replaces the studbook in Animals by `records`, each born at the one deme
// "World" of a one-level metapopulation with every member selected, so the
// views take every animal; the index is by studbook id.
inline void loadAnimals(std::vector<vek::master_data>& records)
{
    vek::MetaPop.clear();
    vek::MetaPop.addLevel("REGION");
    const long long deme = vek::MetaPop.addMember("1", "World");
    vek::MetaPop.selectMembers(true);
    vek::Animals.clearStudbook();
    (void)vek::Animals.initialize(records.size());
    for (vek::master_data& m : records) {
        m.birth.location = deme;
        vek::Animals.addMaster(m);
    }
    (void)vek::Animals.createIndex(vek::SORT_ID);
}

// Runs fn with standard output discarded: the analyses' own lines and the
// progress bar, which ends its line whatever the verbose flag.
template <typename Fn>
void quietly(Fn fn)
{
    std::ostringstream sink;
    std::streambuf* saved = std::cout.rdbuf(sink.rdbuf());
    fn();
    std::cout.rdbuf(saved);
}

} // namespace bench_support
