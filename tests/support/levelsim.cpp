/*
 * Runs a whole level frame by frame under a test's control. The test describes the level with
 * chained setters, as rows of characters or by the name of a shipped level; Start loads it, hands
 * it to the game and runs it up to play. Each frame call then turns held actions and taps into key
 * events, moves the rig's clock and runs one frame. The sound and spawn hooks are plain functions
 * that reach the simulation through pointers shared by this code, so only one simulation can run
 * at a time.
 */
#include "support/levelsim.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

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
#include "support/headlessgraphics.h"
#include "support/sdlsession.h"

namespace testkit {
namespace {

constexpr int kServices = StartFlag::Sdl | StartFlag::Screen | StartFlag::Input | StartFlag::Audio;

// The record the sound hooks write to; set by the constructor and null again once the simulation
// has gone.
SimRecord* running = nullptr;
// The stand-in boss the running level spawns.
const BossStandin* runningBoss = nullptr;

void HearSound(const char* file) {
    // A null name still counts as a sound, under the empty name.
    if (running != nullptr) running->sounds.emplace_back(file != nullptr ? file : "");
}

void HearStart(const std::string& file) {
    if (running != nullptr) running->started.push_back(file);
}

GameObject* SpawnBossStandin(const levelcatalog::SpawnArgs& a) {
    // Null unless a level built from rows asked for a boss.
    if (runningBoss == nullptr) return nullptr;
    // A copy, so that each spawn starts from the test's prototype; only the position comes from
    // the map.
    BossStandin boss = *runningBoss;
    boss.box.x = a.x;
    boss.box.y = a.y;
    return SpawnInCurrentState(boss);
}

GameObject* SpawnPlayerStandin(const levelcatalog::SpawnArgs& a) {
    PlayerStandin body = PlayerStandin::Live();
    body.box = {a.x, a.y, 8, 16};
    return SpawnInCurrentState(body);
}

}  // namespace

int SimRecord::Played(const std::string& name) const {
    return static_cast<int>(std::count(sounds.begin(), sounds.end(), name));
}

int SimRecord::Started(const std::string& name) const {
    return static_cast<int>(std::count(started.begin(), started.end(), name));
}

std::vector<int> SimRecord::DamageTo(const GameObject* receiver) const {
    std::vector<int> amounts;
    // Receivers are compared by address and not read, so the object may be long gone. Amounts keep
    // the order in which they were recorded.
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

SDL_Keycode DefaultKey(OVKeyBinds action) {
    // The two tables run in parallel: the action at index i has its default key at index i. An
    // action outside the seven gives SDLK_UNKNOWN.
    for (int i = 0; i < 7; ++i)
        if (SettingsBindingOrder[i] == action) return GameBehavior::DefaultKeys[i];
    return SDLK_UNKNOWN;
}

// Each character becomes one cell: the single row "#P" under the default legend makes a 2 x 1 map
// with kind 1 at x = 0 and kind 9 at x = 1. A space leaves the blank cell. The first row sets the
// width, and no rows, a row of another length or an unknown character fails the test and returns
// nothing.
std::optional<content::MapDescription> MapOfRows(const std::vector<std::string>& rows,
                                                 const std::map<char, content::MapEntry>& legend) {
    EXPECT_FALSE(rows.empty());
    if (rows.empty()) return std::nullopt;
    const unsigned width = static_cast<unsigned>(rows[0].size());
    const unsigned height = static_cast<unsigned>(rows.size());
    content::MapDescription map = content::MapDescription::Blank(width, height, 1);
    for (unsigned y = 0; y < height; ++y) {
        EXPECT_EQ(rows[y].size(), width) << "row " << y;
        if (rows[y].size() != width) return std::nullopt;
        for (unsigned x = 0; x < width; ++x) {
            const char c = rows[y][x];
            if (c == ' ') continue;
            const auto found = legend.find(c);
            EXPECT_NE(found, legend.end()) << "no legend for '" << c << "'";
            if (found == legend.end()) return std::nullopt;
            map.Cell(x, y) = found->second;
        }
    }
    return map;
}

// Rounds up to whole frames, less a small allowance for float error: 3 units at 0.5 are 6 frames,
// and a quotient of 6.0005 still gives 6, while 3.1 units need 7.
int FramesFor(float units, float dt) { return static_cast<int>(std::ceil(units / dt - 1e-3f)); }

content::MapEntry Cell(unsigned kind, uint32_t a, uint32_t b, const std::string& text) {
    content::MapEntry cell;
    cell.value = kind;
    // Both numbers are always stored, so a text is always the third property.
    cell.properties = {content::MapProperty::Number(a), content::MapProperty::Number(b)};
    if (!text.empty()) cell.properties.push_back(content::MapProperty::Text(text));
    return cell;
}

LevelSim::LevelSim() : LevelSim(kServices, "") {}

// The shipped level's script needs the script runtime, which starts from the game
// folder's "lua/main.lua" as the program's does.
LevelSim::LevelSim(const std::string& shippedLevel) : LevelSim(kServices | StartFlag::Lua, shippedLevel) {}

LevelSim::LevelSim(int services, const std::string& shippedLevel) : rig(services), shipped(shippedLevel) {
    // A level made from rows runs in the builder's own folder, so relative names resolve among the
    // files written for it.
    workingFolder.emplace(shipped.empty() ? builder.folder.Path() : GameFolder());
    bossPrototype = BossStandin::Live();
    bossPrototype.hp = 100;
    // The default characters; Legend can replace any of them. The three variants of kind 4 differ
    // only in their second number.
    legend['#'] = Cell(1);
    legend['-'] = Cell(4, 0, 0);
    legend['1'] = Cell(4, 0, 1);
    legend['5'] = Cell(4, 0, 5);
    legend['X'] = Cell(8, 0);
    legend['x'] = Cell(8, 3);
    legend['P'] = Cell(9);
    legend['B'] = Cell(11);
    // A count of 0 is filled in later from the size of the map.
    instances = {{"CollisionBlock", 2, 0}, {"PlataformBlock", 2, 0}, {"DeathBlock", 1, 0}};
    running = &record;
    Sound::onPlayOnce = HearSound;
    Sound::onPlay = HearStart;
}

LevelSim::~LevelSim() {
    // A level never pushed is the sim's own; a pushed one the game's.
    if (unpushed) delete level;
    // The hooks stay set while the rig closes, so sounds from closing still land in a live record;
    // the pointers are cleared before the record itself is destroyed.
    rig.Close();
    Sound::onPlayOnce = nullptr;
    Sound::onPlay = nullptr;
    running = nullptr;
    runningBoss = nullptr;
    if (gameMounted) {
        ResourceManager::GetInstance()->Erase("tolvanu");
        ResourceManager::GetInstance()->Erase("pallet");
    }
}

LevelSim& LevelSim::Rows(const std::vector<std::string>& mapRows) {
    // Only stored here. The rows are read when the level is loaded, so a call after that changes
    // nothing.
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

LevelSim& LevelSim::BossAs(const BossStandin& prototype) {
    bossPrototype = prototype;
    return *this;
}

LevelSim& LevelSim::StandInPlayer() {
    standInPlayer = true;
    return *this;
}

LevelSim& LevelSim::KeepIntro() {
    keepIntro = true;
    return *this;
}

LevelSim& LevelSim::SaveSlot(int slot) {
    saveSlot = slot;
    return *this;
}

LevelSim& LevelSim::WithScripts() {
    // This has to come before the level is loaded, since loading starts the rig's services.
    Game::startFlags |= StartFlag::Lua;
    return *this;
}

LevelSim& LevelSim::EngineTablesOnly() {
    // Matters to a shipped level only; one made from rows gets the game's tables through
    // WithGameTables.
    gameTables = false;
    return *this;
}

LevelSim& LevelSim::Instances(const std::vector<content::InstanceEntry>& entries) {
    // Replaces the default blocks as well, whereas Instance adds to them.
    instances = entries;
    return *this;
}

LevelSim& LevelSim::WithGameTables() {
    // The tables are registered in the Lua state, so asking for them turns scripts on too.
    rowsGameTables = true;
    return WithScripts();
}

LevelSim& LevelSim::NoBoss() {
    withBoss = false;
    return *this;
}

GameLevel* LevelSim::Load() {
    // Loading is done once, so a test may call this to inspect the level before Start.
    if (level != nullptr) return level;
    // Binds the actions to the same default keys that DefaultKey returns; the key events sent
    // later depend on that match.
    for (int i = 0; i < 7; ++i)
        GameLevel::g_input.RegisterInput(SettingsBindingOrder[i],
                                         InputMethod("keyboard", GameBehavior::DefaultKeys[i]));
    level = shipped.empty() ? BuildFromRows() : BuildShipped();
    unpushed = level != nullptr;
    return level;
}

void LevelSim::Start() {
    ASSERT_NE(Load(), nullptr);
    // The flag drops once the game has the level, so a second Start fails here instead of adding
    // it twice.
    ASSERT_TRUE(unpushed) << "started twice";
    Game::AddState(level, -1);
    // From here the game owns the level and the destructor leaves it alone.
    unpushed = false;
    // Pushed and begun, its map spawned; the intro is cut short unless kept, so that
    // the test's first frame is a frame of play.
    for (int i = 0; i < 2; ++i) {
        // 100 ms is a frame time of 1. The simulation's own time does not count these two frames.
        rig.now += 100;
        rig.Frame();
    }
    if (!keepIntro) level->introTimer = 0;
}

void LevelSim::RegisterGameTables() {
    // Static because its address is handed over and must outlive this call.
    static AdapterOwner::Adapter collector = &GameApi::CollectQuickTimeEventBlock;
    GameApi::Register(LuaManager::L, &collector);
    GameApi::RegisterCameraExtras(LuaManager::L);
}

GameLevel* LevelSim::BuildFromRows() {
    std::optional<content::MapDescription> made = MapOfRows(rows, legend);
    if (!made) return nullptr;
    content::MapDescription& map = *made;
    const unsigned width = map.width;
    const unsigned height = map.height;
    // The stand-in boss plays the table's first boss.
    if (withBoss) {
        runningBoss = &bossPrototype;
        levelcatalog::Provide("MoleNinja", PoolOf<BossStandin>, SpawnBossStandin);
        builder.Set("boss", "mole ninja");
        bool placed = false;
        for (const std::string& row : rows) placed = placed || row.find('B') != std::string::npos;
        // With no 'B' in the rows the boss takes the top left cell, replacing whatever the rows
        // put there. A test that needs that cell places a 'B' itself or calls NoBoss.
        if (!placed) map.Cell(0, 0) = legend['B'];
    }
    if (standInPlayer) levelcatalog::Provide(levelcatalog::kPlayer, PoolOf<PlayerStandin>, SpawnPlayerStandin);
    // Every pool as large as the level needs.
    std::vector<content::InstanceEntry> entries = instances;
    // One object per cell is the most a single-layer map can place: a 20 x 15 map gets 300.
    for (content::InstanceEntry& entry : entries)
        if (entry.count == 0) entry.count = static_cast<int>(width * height);
    builder.Map(map).Instances(entries);
    rig.Start();
    if (rowsGameTables) RegisterGameTables();
    return builder.Build(false, saveSlot);
}

GameLevel* LevelSim::BuildShipped() {
    ResourceManager* archives = ResourceManager::GetInstance();
    // Set ahead of the loads, so the destructor erases both aliases even if just one was mounted.
    gameMounted = true;
    EXPECT_TRUE(archives->Load(GameFolder() + "/data.krat", "tolvanu"));
    EXPECT_TRUE(archives->Load(GameFolder() + "/pallet.krat", "pallet"));
    rig.Start();
    // The level's script sees the tables the game gives it, unless only the engine's are asked for.
    if (gameTables) RegisterGameTables();
    return new GameLevel(shipped, false, saveSlot);
}

void LevelSim::Frame(const std::set<OVKeyBinds>& held, float dt) {
    std::set<SDL_Keycode> wanted;
    for (OVKeyBinds action : held) wanted.insert(DefaultKey(action));
    Push(wanted, {});
    Advance(dt);
}

void LevelSim::Tap(const std::vector<SDL_Keycode>& keys, float dt) {
    // Passing no held keys releases those held in the frame before; HoldAndTap keeps them down.
    Push({}, keys);
    Advance(dt);
}

void LevelSim::HoldAndTap(const std::set<OVKeyBinds>& held, const std::vector<SDL_Keycode>& keys, float dt) {
    std::set<SDL_Keycode> wanted;
    for (OVKeyBinds action : held) wanted.insert(DefaultKey(action));
    Push(wanted, keys);
    Advance(dt);
}

// The last frame's taps go up first, then the held keys change, then the new taps go down.
void LevelSim::Push(const std::set<SDL_Keycode>& held, const std::vector<SDL_Keycode>& taps) {
    for (SDL_Keycode key : tapped) PushKey(key, false);
    for (SDL_Keycode key : down)
        if (!held.count(key)) PushKey(key, false);
    // Only changes are sent: a key held over ten frames gives one press, and going from {A} to {A,
    // B} sends just B's.
    for (SDL_Keycode key : held)
        if (!down.count(key)) PushKey(key, true);
    for (SDL_Keycode key : taps) PushKey(key, true);
    down = held;
    // Remembered so that the next call releases them, which makes a tap last one frame.
    tapped = taps;
}

void LevelSim::Advance(float dt) {
    // Refilled before each frame, so the player's invulnerability does not run out while the
    // shield is on.
    if (shielded)
        if (Player* body = Body()) body->invulnTimer = 100;
    // Frame time is in tenths of a second: 0.16 moves the clock by 16 ms. The clock takes whole
    // milliseconds, while the simulation's time adds the exact value.
    rig.now += static_cast<Uint32>(std::lround(dt * 100.0f));
    rig.Frame();
    time += dt;
    // A restart puts a new level in the place of the one that ended.
    if (level != nullptr) level = GameLevel::instance;
}

void LevelSim::Frames(int count, const std::set<OVKeyBinds>& held, float dt) {
    // The keys stay down between the frames, so the whole run is one press.
    for (int i = 0; i < count; ++i) Frame(held, dt);
}

void LevelSim::Frames(const std::vector<float>& dts, const std::set<OVKeyBinds>& held) {
    for (float dt : dts) Frame(held, dt);
}

// Null when the game's current state is something other than a level.
GameLevel* LevelSim::CurrentLevel() const { return dynamic_cast<GameLevel*>(Game::GetCurrentState()); }

// Needs a loaded level; the pointer is not checked.
PoolManager& LevelSim::Pools() const { return *level->GetStatePoolManager(); }

BossStandin* LevelSim::Boss() const {
    auto bosses = Live<BossStandin>();
    // The first of the live bosses, or null when none is left.
    return bosses.empty() ? nullptr : bosses.front();
}

int LevelSim::LiveParticles() const {
    // A level without a particle pool counts as having none.
    if (level->particlePool == nullptr) return 0;
    std::vector<GameObject*> live;
    level->particlePool->AppendLive(live);
    return static_cast<int>(live.size());
}

Sprite LevelSim::Picture(const std::string& name, int width, int height, const std::vector<uint32_t>& pixels,
                         int frames) const {
    // The stream reads straight from this string without copying it, so the string has to live
    // until the stream is closed.
    const std::string png = EncodePng(width, height, pixels);
    // The cache reads the stream but leaves it open.
    SDL_RWops* stream = SDL_RWFromConstMem(png.data(), static_cast<int>(png.size()));
    chain_ptr<SDL_Texture> texture = level->assetManager.makeTexture(false, stream, "test:" + name, false);
    SDL_RWclose(stream);
    EXPECT_TRUE(texture.loaded());
    return Sprite(texture, name, frames, 1, 1, false);
}

}  // namespace testkit
