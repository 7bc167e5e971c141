// Times the link tokenizer alone (eachPageLink, with the tree builder's
// model it follows) on a tag-dense page of 20 MB held in memory
// (tag_dense_page.h), the links counted so none of the work is left out.
// bench_render times the whole of vekopen on the same page.
//
// Usage: bench_page_links [Google Benchmark options].
#include "tag_dense_page.h"

#include "platform/render/html_tokens_internal.h"

#include <benchmark/benchmark.h>

#include <cstddef>
#include <string>

namespace {

constexpr std::size_t kPageBytes = 20000000;

void BM_TagDensePageLinks(benchmark::State& state)
{
    const std::string page = bench_pages::tagDensePage(kPageBytes, "census.xml");
    std::size_t links = 0;
    for (auto _ : state) {
        links = 0;
        jx_lib::eachPageLink(page, [&links](const jx_lib::page_link& link) { links += link.value.size() > 0; });
        benchmark::DoNotOptimize(links);
    }
    state.counters["links"] = static_cast<double>(links);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * page.size()));
}
BENCHMARK(BM_TagDensePageLinks)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

BENCHMARK_MAIN();
