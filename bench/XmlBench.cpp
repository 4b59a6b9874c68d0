// xml_bench — parsing XML texts whose end tags match no open element, under deep nesting: the
// time per byte stays flat as the text doubles (the complexity fit reports O(N)). Also a plain
// well-formed document of many small elements for comparison.
// Run: build/release/bench/xml_bench [--benchmark_filter=...]
#include "library/XmlDoc.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// Half the text opens elements, half closes names that were never opened.
std::string UnmatchedEndTags(int64_t bytes)
{
    std::string text = "<r>";
    while (text.size() < size_t(bytes) / 2) text += "<a>";
    while (text.size() < size_t(bytes)) text += "</x>";
    return text;
}

std::string ManyElements(int64_t bytes)
{
    std::string text = "<r>";
    while (text.size() < size_t(bytes)) text += "<t n=\"1\">text</t>";
    return text + "</r>";
}

void Parse(benchmark::State& state, std::string (*make)(int64_t))
{
    const std::string text = make(state.range(0));
    for (auto _ : state) {
        CXmlDoc doc;
        benchmark::DoNotOptimize(doc.SetDocument(text));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
    state.SetComplexityN(int64_t(text.size()));
}

void BM_UnmatchedEndTags(benchmark::State& state)
{
    Parse(state, UnmatchedEndTags);
}
void BM_ManyElements(benchmark::State& state)
{
    Parse(state, ManyElements);
}

BENCHMARK(BM_UnmatchedEndTags)->RangeMultiplier(2)->Range(35 << 10, 2240 << 10)->Complexity();
BENCHMARK(BM_ManyElements)->RangeMultiplier(2)->Range(35 << 10, 2240 << 10)->Complexity();

}  // namespace

BENCHMARK_MAIN();
