// The benchmarks' main: Google Benchmark's own run, and after every bench a look at what
// the process holds that a later bench reads. A bench that leaves any of it changed is
// named with what it changed, and the run exits 1: a later bench would measure another
// process than the one it measures alone. So does a bench that stopped with an error.
#include <AL/alc.h>
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "core/app/gamebase.h"
#include "core/camera.h"
#include "core/screenmanager.h"
#include "game/bosses/boss.h"
#include "game/level/gamelevel.h"
#include "resources/resourcemanager.h"
#include "script/luamanager.h"
#include "settings/configmanager.h"

namespace {

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::string("=") + value : std::string(" unset");
}

template <class T>
std::string Text(const T& value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

template <class T>
std::string Point(const GenericPoint<T>& p) {
    return Text(p.x) + "," + Text(p.y);
}

template <class T>
std::string Rect(const GenericRect<T>& r) {
    return Text(r.x) + "," + Text(r.y) + "," + Text(r.w) + "," + Text(r.h);
}

// What a bench must give back, as "name value" lines in a fixed order.
std::vector<std::string> Look() {
    std::vector<std::string> lines;
    auto add = [&lines](const char* name, const std::string& value) { lines.push_back(std::string(name) + " " + value); };
    std::error_code error;
    add("current directory", std::filesystem::current_path(error).string());
    for (const char* name : {"SDL_VIDEODRIVER", "SDL_RENDER_DRIVER", "SDL_AUDIODRIVER", "ALSOFT_DRIVERS"})
        add(name, Environment(name));
    add("SDL subsystems on", Text(SDL_WasInit(SDL_INIT_EVERYTHING)));
    add("OpenAL context current", Text(alcGetCurrentContext() != nullptr));
    add("Game::instance", Text(Game::instance));
    add("Game::startFlags", Text(Game::startFlags));
    add("game renderer", Text(g_game.renderer));
    add("game window", Text(g_game.window));
    add("game states on the stack", Text(g_game.StackSize()));
    add("game states queued", Text(g_game.PendingCount()));
    add("game quitting", Text(g_game.IsQuitting()));
    add("game behaviour", Text(g_game.GetBehavior()));
    const ScreenManager* screen = ScreenManager::GetInstance();
    add("screen window", Text(screen->window));
    add("screen renderer", Text(screen->renderer));
    add("screen texture", Text(screen->screenTexture));
    add("screen scale", Point(screen->scale));
    add("screen offset", Point(screen->renderOffset));
    add("screen size", Point(screen->screenSize));
    add("screen stretches whole scales", Text(screen->stretchWholeScales));
    const ConfigManager* config = ConfigManager::GetInstance();
    add("frame-rate limits", Text(ConfigManager::MinFps) + "," + Text(ConfigManager::MaxFps));
    add("command line", Text(config->GetArgs().size()));
    add("logical screen", Point(config->GetScreenSize()));
    add("audio on", Text(config->IsAudioOn()));
    add("script state", Text(LuaManager::L));
    add("level", Text(GameLevel::instance));
    add("player", Text(GameLevel::PlayerInstance));
    add("collision and creature groups", Text(GameLevel::CollisionPool) + "," + Text(GameLevel::CreaturePool));
    add("boss", Text(Boss::instance));
    add("camera", Rect(Camera::pos));
    add("camera update area", Rect(Camera::UpdateArea));
    add("camera effect area", Rect(Camera::EffectArea));
    add("camera focus", Text(Camera::focus));
    for (const char* alias : {"tolvanu", "pallet", "engine", "ui", "bench"})
        add((std::string("archive ") + alias).c_str(), Text(ResourceManager::GetInstance()->IsLoaded(alias)));
    return lines;
}

// The display reporter the flags choose, with the look after each bench.
class CheckingReporter : public benchmark::BenchmarkReporter {
public:
    explicit CheckingReporter(benchmark::BenchmarkReporter* display) : display(display) {}

    bool ReportContext(const Context& context) override {
        before = Look();
        return display->ReportContext(context);
    }

    void ReportRuns(const std::vector<Run>& runs) override {
        display->ReportRuns(runs);
        for (const Run& run : runs)
            if (run.error_occurred) {
                // A bench that measured nothing says so, but the run must not pass for it.
                std::fprintf(stderr, "%s measured nothing: %s\n", run.benchmark_name().c_str(),
                             run.error_message.c_str());
                failed = true;
            }
        const std::vector<std::string> after = Look();
        for (size_t i = 0; i < after.size(); ++i) {
            if (after[i] == before[i]) continue;
            const std::string name = runs.empty() ? std::string("a bench") : runs.front().benchmark_name();
            std::fprintf(stderr, "%s left the process changed: %s (was: %s)\n", name.c_str(), after[i].c_str(),
                         before[i].c_str());
            failed = true;
        }
        // The next bench is held to what it found, not blamed for this one.
        before = after;
    }

    void Finalize() override { display->Finalize(); }

    bool failed = false;

private:
    benchmark::BenchmarkReporter* display;
    std::vector<std::string> before;
};

}  // namespace

int main(int argc, char** argv) {
    // The allocator's own state is the process's too: glibc maps each large block afresh
    // (every page a fault, which costs dearly on a virtual machine) until a freed mapping
    // raises its threshold, so a bench ran warm after others and cold alone. Fixed limits
    // keep large blocks in the heap and freed memory there, for every bench alike.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    // The heap grown and touched once up front, as the first benches of a whole run leave
    // it: a bench's first block of megabytes costs no page faults alone either.
    {
        std::vector<std::vector<char>> blocks;
        for (int i = 0; i < 96; ++i) blocks.emplace_back(1 << 20, '\1');
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    CheckingReporter reporter(benchmark::CreateDefaultDisplayReporter());
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::fflush(nullptr);
    return reporter.failed ? 1 : 0;
}
