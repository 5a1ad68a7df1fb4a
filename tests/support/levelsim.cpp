#include "support/levelsim.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/app/gamebase.h"
#include "core/camera.h"
#include "game/api/registration.h"
#include "game/gamebehavior.h"
#include "game/level/gamelevel.h"
#include "game/level/gamemap.h"
#include "game/level/levelclass.h"
#include "game/player/player.h"
#include "objects/particles.h"
#include "objects/spp.h"
#include "resources/resourcemanager.h"
#include "settings/configmanager.h"
#include "sound/sound.h"
#include "support/sdlsession.h"

namespace testkit {
namespace {

constexpr int kServices = StartFlag::Sdl | StartFlag::Screen | StartFlag::Input | StartFlag::Audio;

SimRecord* running = nullptr;

void HearSound(const char* file) {
    if (running != nullptr) running->sounds.emplace_back(file != nullptr ? file : "");
}

void HearStart(const std::string& file) {
    if (running != nullptr) running->started.push_back(file);
}

GameObject* SpawnStillBoss(const levelcatalog::SpawnArgs& a) { return SpawnInCurrentState(StillBoss::Live(a.x, a.y)); }

}  // namespace

int SimRecord::Played(const std::string& name) const {
    return static_cast<int>(std::count(sounds.begin(), sounds.end(), name));
}

int SimRecord::Started(const std::string& name) const {
    return static_cast<int>(std::count(started.begin(), started.end(), name));
}

std::vector<int> SimRecord::DamageTo(const GameObject* receiver) const {
    std::vector<int> amounts;
    for (const Damage& entry : damage)
        if (entry.receiver == receiver) amounts.push_back(entry.amount);
    return amounts;
}

void SimRecord::Clear() {
    sounds.clear();
    started.clear();
    damage.clear();
}

SimRecord* CurrentRecord() { return running; }

StillBoss::StillBoss() { OBJ_REGISTER(StillBoss); }

StillBoss StillBoss::Live(float x, float y) {
    StillBoss boss;
    boss.box = {x, y, 16, 16};
    boss.hp = 100;
    return boss;
}

void StillBoss::NotifyDamage(GameObject* source, int amount) {
    if (running != nullptr) running->damage.push_back({this, source, amount});
}

SDL_Keycode DefaultKey(OVKeyBinds action) {
    for (int i = 0; i < 7; ++i)
        if (SettingsBindingOrder[i] == action) return GameBehavior::DefaultKeys[i];
    return SDLK_UNKNOWN;
}

content::MapEntry Cell(unsigned kind, uint32_t a, uint32_t b, const std::string& text) {
    content::MapEntry cell;
    cell.value = kind;
    cell.properties = {content::MapProperty::Number(a), content::MapProperty::Number(b)};
    if (!text.empty()) cell.properties.push_back(content::MapProperty::Text(text));
    return cell;
}

LevelSim::LevelSim() : LevelSim(kServices, "") {}

// The shipped level's script needs the script runtime, which starts from the game
// folder's "lua/main.lua" as the program's does.
LevelSim::LevelSim(const std::string& shippedLevel) : LevelSim(kServices | StartFlag::Lua, shippedLevel) {}

LevelSim::LevelSim(int services, const std::string& shippedLevel) : rig(services), shipped(shippedLevel) {
    if (!shipped.empty()) inGame.emplace(GameFolder());
    bossPool = PoolOf<StillBoss>;
    bossSpawn = SpawnStillBoss;
    legend['#'] = Cell(1);
    legend['-'] = Cell(4, 0, 0);
    legend['1'] = Cell(4, 0, 1);
    legend['5'] = Cell(4, 0, 5);
    legend['X'] = Cell(8, 0);
    legend['x'] = Cell(8, 3);
    legend['P'] = Cell(9);
    legend['B'] = Cell(11);
    instances = {{"CollisionBlock", 2, 0}, {"PlataformBlock", 2, 0}, {"DeathBlock", 1, 0}};
    running = &record;
    Sound::onPlayOnce = HearSound;
    Sound::onPlay = HearStart;
}

LevelSim::~LevelSim() {
    rig.Close();
    Sound::onPlayOnce = nullptr;
    Sound::onPlay = nullptr;
    running = nullptr;
    if (gameMounted) {
        ResourceManager::GetInstance()->Erase("tolvanu");
        ResourceManager::GetInstance()->Erase("pallet");
    }
}

LevelSim& LevelSim::Rows(const std::vector<std::string>& mapRows) {
    rows = mapRows;
    return *this;
}

LevelSim& LevelSim::Legend(char c, const content::MapEntry& cell) {
    legend[c] = cell;
    return *this;
}

LevelSim& LevelSim::Instance(const std::string& name, int type, int count) {
    instances.push_back({name, type, count});
    return *this;
}

LevelSim& LevelSim::Instances(const std::vector<content::InstanceEntry>& entries) {
    instances = entries;
    return *this;
}

LevelSim& LevelSim::StandInBoss(levelcatalog::PoolMaker pool, levelcatalog::SpawnMaker spawn) {
    bossPool = pool;
    bossSpawn = spawn;
    return *this;
}

LevelSim& LevelSim::NoBoss() {
    withBoss = false;
    return *this;
}

void LevelSim::Start() {
    for (int i = 0; i < 7; ++i)
        GameLevel::g_input.RegisterInput(SettingsBindingOrder[i],
                                         InputMethod("keyboard", GameBehavior::DefaultKeys[i]));
    level = shipped.empty() ? BuildFromRows() : BuildShipped();
    ASSERT_NE(level, nullptr);
    Game::AddState(level, -1);
    // Pushed and begun, its map spawned; the intro is cut short, so that the test's
    // first frame is a frame of play.
    for (int i = 0; i < 2; ++i) {
        rig.now += 100;
        rig.Frame();
    }
    level->introTimer = 0;
}

GameLevel* LevelSim::BuildFromRows() {
    EXPECT_FALSE(rows.empty());
    if (rows.empty()) return nullptr;
    const unsigned width = static_cast<unsigned>(rows[0].size());
    const unsigned height = static_cast<unsigned>(rows.size());
    content::MapDescription map = content::MapDescription::Blank(width, height, 1);
    for (unsigned y = 0; y < height; ++y) {
        EXPECT_EQ(rows[y].size(), width) << "row " << y;
        if (rows[y].size() != width) return nullptr;
        for (unsigned x = 0; x < width; ++x) {
            const char c = rows[y][x];
            if (c == ' ') continue;
            const auto found = legend.find(c);
            EXPECT_NE(found, legend.end()) << "no legend for '" << c << "'";
            if (found == legend.end()) return nullptr;
            map.Cell(x, y) = found->second;
        }
    }
    // The stand-in boss is the table's first boss, played by a still one.
    if (withBoss) {
        levelcatalog::Provide("MoleNinja", bossPool, bossSpawn);
        builder.Set("boss", "mole ninja");
        bool placed = false;
        for (const std::string& row : rows) placed = placed || row.find('B') != std::string::npos;
        if (!placed) map.Cell(0, 0) = legend['B'];
    }
    // Every pool as large as the level needs.
    std::vector<content::InstanceEntry> entries = instances;
    for (content::InstanceEntry& entry : entries)
        if (entry.count == 0) entry.count = static_cast<int>(width * height);
    builder.Map(map).Instances(entries);
    rig.Start();
    return builder.Build();
}

GameLevel* LevelSim::BuildShipped() {
    ResourceManager* archives = ResourceManager::GetInstance();
    gameMounted = true;
    EXPECT_TRUE(archives->Load(GameFolder() + "/data.krat", "tolvanu"));
    EXPECT_TRUE(archives->Load(GameFolder() + "/pallet.krat", "pallet"));
    rig.Start();
    // The level's script sees the tables the game gives it.
    static AdapterOwner::Adapter collector = &GameApi::CollectQuickTimeEventBlock;
    GameApi::Register(LuaManager::L, &collector);
    GameApi::RegisterCameraExtras(LuaManager::L);
    return new GameLevel(shipped, false, -1);
}

void LevelSim::Frame(const std::set<OVKeyBinds>& held, float dt) {
    std::set<SDL_Keycode> wanted;
    for (OVKeyBinds action : held) wanted.insert(DefaultKey(action));
    for (SDL_Keycode key : down)
        if (!wanted.count(key)) PushKey(key, false);
    for (SDL_Keycode key : wanted)
        if (!down.count(key)) PushKey(key, true);
    down = wanted;
    rig.now += static_cast<Uint32>(dt * 100.0f + 0.5f);
    rig.Frame();
}

void LevelSim::Frames(int count, const std::set<OVKeyBinds>& held, float dt) {
    for (int i = 0; i < count; ++i) Frame(held, dt);
}

void LevelSim::Frames(const std::vector<float>& dts, const std::set<OVKeyBinds>& held) {
    for (float dt : dts) Frame(held, dt);
}

Player* LevelSim::Body() const {
    auto bodies = Live<Player>();
    return bodies.empty() ? nullptr : bodies.front();
}

PoolManager& LevelSim::Pools() const { return *level->GetStatePoolManager(); }

StillBoss* LevelSim::Boss() const {
    auto bosses = Live<StillBoss>();
    return bosses.empty() ? nullptr : bosses.front();
}

int LevelSim::LiveParticles() const {
    if (level->particlePool == nullptr) return 0;
    std::vector<GameObject*> live;
    level->particlePool->AppendLive(live);
    return static_cast<int>(live.size());
}

}  // namespace testkit
