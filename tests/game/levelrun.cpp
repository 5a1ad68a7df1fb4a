#include "game/levelrun.h"

#include <cmath>

#include "game/gamebehavior.h"
#include "game/level/levelcatalog.h"
#include "game/level/levelclass.h"
#include "input/ovinput.h"
#include "sound/sound.h"
#include "support/sdlsession.h"

namespace looptest {

namespace {

constexpr unsigned kPlayerCell = 9;
constexpr unsigned kBossCell = 11;

GameObject* SpawnBody(const levelcatalog::SpawnArgs& args) {
    ProbeBody body;
    body.box = {args.x, args.y, 8, 16};
    body.hp = 3;
    return SpawnInCurrentState(body);
}

GameObject* SpawnBoss(const levelcatalog::SpawnArgs& args) {
    ProbeBoss boss;
    boss.box = {args.x, args.y, 16, 16};
    boss.hp = 10;
    return SpawnInCurrentState(boss);
}

void BindDefaultKeys() {
    // The two arrays are paired by index, so their order must agree.
    for (int i = 0; i < 7; ++i)
        GameLevel::g_input.RegisterInput(SettingsBindingOrder[i], InputMethod("keyboard", GameBehavior::DefaultKeys[i]));
}

}  // namespace

void ProvideProbes() {
    levelcatalog::Provide(levelcatalog::kPlayer, PoolOf<ProbeBody>, SpawnBody);
    levelcatalog::Provide("MoleNinja", PoolOf<ProbeBoss>, SpawnBoss);
}

content::MapDescription PlayMap(bool boss) {
    content::MapDescription map = content::MapDescription::Blank(10, 9, 1);
    map.Cell(2, 5).value = kPlayerCell;
    if (boss) map.Cell(6, 5).value = kBossCell;
    return map;
}

LevelRun::LevelRun(int flags) : rig(flags) {
    builder.folder.Enter();
    rig.behavior.onLoad = BindDefaultKeys;
    Sound::onPlayOnce = [this](const char* file) { played.emplace_back(file); };
    ProvideProbes();
}

LevelRun::~LevelRun() {
    rig.Close();
    // The hook captures this, so it must not outlive the run.
    Sound::onPlayOnce = nullptr;
}

void LevelRun::Start(bool restart, int slot) {
    rig.Init();
    Game::AddState(builder.Build(restart, slot), -1);
    rig.game.Begin();
    Frame();
}

void LevelRun::Frame(float dt, const std::vector<SDL_Keycode>& keys) {
    // A key given in two frames running is released and pressed again, not held down.
    for (SDL_Keycode key : held) testkit::PushKey(key, false);
    held = keys;
    for (SDL_Keycode key : held) testkit::PushKey(key, true);
    // One unit is 100 ms, rounded to whole milliseconds: a dt of 1/6 adds 17.
    rig.now += static_cast<Uint32>(std::lround(dt * 100));
    rig.Frame();
}

void LevelRun::Frames(int count, float dt) {
    for (int i = 0; i < count; ++i) Frame(dt);
}

int LevelRun::PlayedCount(const std::string& file) const {
    int count = 0;
    for (const std::string& name : played)
        if (name == file) ++count;
    return count;
}

// The small subtraction keeps a quotient just above a whole number, such as 10.0001, from costing
// an extra frame; 3.33 still gives 4.
int FramesFor(float units, float dt) { return static_cast<int>(std::ceil(units / dt - 1e-3f)); }

}  // namespace looptest
