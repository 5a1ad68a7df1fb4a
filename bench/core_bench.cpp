#include <benchmark/benchmark.h>

#include <string>

#include "core/utils.h"

// The destructive readers take every level and font file apart.
static void BM_GetNumberList(benchmark::State& state) {
    std::string source;
    for (int i = 0; i < 1000; ++i) source += std::to_string(i * 37) + ",";
    for (auto _ : state) {
        std::string s = source;
        int sum = 0;
        while (!s.empty()) sum += utils::GetNumber(s, true);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_GetNumberList);
