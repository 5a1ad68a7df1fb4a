// A level whose instance list names many pools, built and begun as the frame loop does
// it: the time to its first frame grows with the pools, not with their square.
#include <benchmark/benchmark.h>

#include <string>

#include "benchkit.h"
#include "core/app/gamebase.h"
#include "game/level/gamelevel.h"
#include "writers/mapwriter.h"

namespace {

const std::string kFolder = "/tmp/tolvanu-bench-pools/";

std::string WriteFile(const std::string& name, const std::string& bytes) {
    return benchkit::WriteFile(kFolder, name, bytes);
}

// `pools` entries of one wall each (a pool apiece), on an empty map of 10 x 9 cells.
std::string ManyPoolsLevel(int pools) {
    std::string list = "<list>";
    for (int i = 0; i < pools; ++i) list += "<i type=\"2\" name=\"CollisionBlock\" count=\"1\"/>";
    const std::string instances = WriteFile("instances-" + std::to_string(pools) + ".xml", list + "</list>");
    const std::string map = WriteFile("level.ovm", content::WriteMap(content::MapDescription::Blank(10, 9, 1)));
    const std::string rules = WriteFile("rules.txt", "");
    const std::string tiles = benchkit::ArtFile("pools-tiles", 32, 16, 21);
    const std::string background = benchkit::ArtFile("pools-bg", 160, 144, 22);
    const std::string xml = "<level><tileset file=\"" + tiles + "\"/><background file=\"" + background +
                            "\"/><instances file=\"" + instances + "\"/><bgm file=\"\"/><bossfight file=\"\"/>" +
                            "<map file=\"" + map + "\"/><animation file=\"" + rules + "\"/><lua script=\"\"/></level>";
    return WriteFile("level-" + std::to_string(pools) + ".xml", xml);
}

// From the constructor to the end of Begin (the checkpoint's record of every slot).
void BM_LevelLoadManyPools(benchmark::State& state) {
    const int pools = static_cast<int>(state.range(0));
    benchkit::Headless headless;
    const benchkit::KeptLevel kept;
    const std::string file = ManyPoolsLevel(pools);
    benchkit::Quiet quiet;
    for (auto _ : state) benchkit::LoadLevelOnce(state, file);
    state.SetComplexityN(pools);
}
BENCHMARK(BM_LevelLoadManyPools)
    ->RangeMultiplier(10)
    ->Range(100, 100000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
