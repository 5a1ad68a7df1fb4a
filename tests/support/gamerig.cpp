/*
 * Drives the global game frame by frame under a test's control and gathers what happens into one
 * ordered log. The rig installs its own clock, delay and behaviour on the game, and the states it
 * makes write to the same log, so state calls, waits and frame marks interleave in the order they
 * occur. Start must precede Frame or Loop, and StartAgain repeats the cycle on the same game
 * object.
 */
#include "support/gamerig.h"

#include <cstdlib>

#include "core/gamerand.h"
#include "core/screenmanager.h"

namespace testkit {

std::string EventLog::NameOf(const GenericState* state) const {
    if (state == nullptr) return "null";
    auto found = names.find(state);
    return found != names.end() ? found->second : "?";
}

std::string EventLog::Joined() const {
    std::string all;
    for (const std::string& entry : entries) {
        if (!all.empty()) all += ' ';
        all += entry;
    }
    return all;
}

ScriptedState::ScriptedState(std::string stateName, EventLog& eventLog)
    : name(std::move(stateName)), log(eventLog) {
    // Names are keyed by address, so a state later built at the same address replaces the old
    // name.
    log.Name(this, name);
}

ScriptedState::~ScriptedState() { log.Add(name + ".~"); }

void ScriptedState::Update(float dt) {
    dts.push_back(dt);
    log.Add(name + ".Update");
    // The entry was pushed above, so the first update passes 1.
    if (onUpdate) onUpdate(*this, static_cast<int>(dts.size()));
}

void ScriptedState::Render() {
    log.Add(name + ".Render");
    if (onRender) onRender();
}
void ScriptedState::Begin() { log.Add(name + ".Begin"); }
void ScriptedState::End() { log.Add(name + ".End"); }
void ScriptedState::Pause(GenericState* incoming) { log.Add(name + ".Pause(" + log.NameOf(incoming) + ")"); }
// NameOf only looks up the address and never dereferences it, so a state already deleted can still
// be named.
void ScriptedState::Resume(GenericState* removed) { log.Add(name + ".Resume(" + log.NameOf(removed) + ")"); }

bool TestBehavior::OnLoad() {
    if (onLoad) onLoad();
    return loadResult;
}

void TestBehavior::OnClose() {
    log.Add("OnClose");
    DefaultBehavior::OnClose();
}

GameRig::GameRig(int flags) {
    Game::startFlags = flags;
    // The program seeds its draws with the time; a test's runs all meet the same ones.
    orvik::FixDrawSeed(kDrawSeed);
    // Whole scales draw through the screen texture; TOLVANU_DIRECT_DRAWING runs a suite
    // on the direct path instead, to show both give the same read-backs.
    ScreenManager::GetInstance()->stretchWholeScales = std::getenv("TOLVANU_DIRECT_DRAWING") == nullptr;
    game.SetBehavior(&behavior);
    game.ticks = [this] { return now; };
    // A wait does not move now: after a wait of 16 the clock still reads 1000 until the test
    // changes it.
    game.delay = [this](Uint32 ms) {
        if (!recording) return;
        waits.push_back(ms);
        log.Add("wait " + std::to_string(ms));
    };
}

GameRig::~GameRig() {
    // Closing comes first, while the game still has its behaviour.
    Close();
    game.SetBehavior(nullptr);
    game.frameHook = nullptr;
    // Lets another rig start in the same process when the binary is run by hand.
    Game::instance = nullptr;
}

ScriptedState* GameRig::Make(const std::string& name) { return new ScriptedState(name, log); }

void GameRig::Init() { game.init("Tolvanu test"); }

void GameRig::Start() {
    Init();
    game.Begin();
}

bool GameRig::Frame() {
    if (game.CanStop()) {
        log.Add("stop");
        return false;
    }
    ++frames;
    if (recording) log.Add("#" + std::to_string(frames));
    game.Run();
    return true;
}

int GameRig::Loop(int maxFrames) {
    // With maxFrames 3, a stop seen before the third frame returns 2 and logs "stop"; reaching the
    // limit returns 3 without asking CanStop again.
    int ran = 0;
    while (ran < maxFrames && Frame()) ++ran;
    return ran;
}

void GameRig::StartAgain() {
    Close();
    Game::instance = nullptr;
    // Without this reset the next Close would return early. The log, waits and now carry over,
    // while frame marks restart at #1.
    closed = false;
    frames = 0;
    Start();
}

void GameRig::Close() {
    if (closed || Game::instance != &game) return;
    // Set before game.Close, so a nested or repeated call does nothing.
    closed = true;
    log.Add("Close");
    game.Close();
}

}  // namespace testkit
