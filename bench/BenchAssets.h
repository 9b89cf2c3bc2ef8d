#pragma once
// Where the benchmarks find the game's data: the asset folder found from the benchmark
// program's own place, so that a run from any folder times the same work as one from the
// checkout. The root is set before the first benchmark runs.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <initializer_list>
#include <string_view>

namespace bench {

// The game's asset folder (beside the program or above it; else the folder it was built from).
std::filesystem::path gameAssets();

// True when every one of `files` (paths below the asset root, with their endings) is there;
// otherwise the benchmark fails with one line naming the first missing file, so that nothing
// is timed on the path that finds no data.
bool needAssets(benchmark::State& state, std::initializer_list<std::string_view> files);

}  // namespace bench
