// The wolf level as the game ships it: built from the made archives and its script, it
// finds every file it names, the wolf's pictures have the sizes its cells need, and its map
// hands the spawner a walk and an arena of the shape the wolf's fight needs.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "core/camera.h"
#include "game/level/gamelevel.h"
#include "game/level/gamemap.h"
#include "game/level/levelcatalog.h"
#include "graphics/smarttileset.h"
#include "resources/xml.h"
#include "sound/sound.h"
#include "support/files.h"
#include "support/levelsim.h"
#include "support/screentarget.h"
#include "support/shippedlevel.h"

namespace {

constexpr char kLevelFile[] = "tolvanu:wolf.xml";

using testkit::kWatchScriptCells;
using testkit::SpawnRecorder;
using testkit::Spawned;

// The map's cells as the spawner got them: walls (blocks, ice, pistons' stubs and solid
// spikes) and one-way platforms with their passing rule; outside the map counts as wall.
// Brittle blocks give way, so they count as open.
class Cells {
public:
    Cells(int w, int h, const SpawnRecorder& spawns) : w(w), h(h), kinds(static_cast<size_t>(w * h), '.') {
        for (const char* solid : {"CollisionBlock", "DeathBlock", "SlipperyBlock", "PistonBlock"})
            for (const Spawned& s : spawns.Of(solid))
                if (std::string(solid) != "DeathBlock" || s.args.n0 != 0) Set(s.args.x, s.args.y, 'W');
        for (const Spawned& s : spawns.Of("PlataformBlock")) {
            Set(s.args.x, s.args.y, '=');
            rules[{Column(s.args.x), Row(s.args.y)}] = s.args.n0;
        }
    }

    bool Wall(int x, int y) const { return At(x, y) == 'W'; }
    bool Platform(int x, int y) const { return At(x, y) == '='; }
    int Rule(int x, int y) const { return rules.at({x, y}); }
    // A body can stand on it: a wall, or a platform not passed from above.
    bool Holds(int x, int y) const { return Wall(x, y) || (Platform(x, y) && Rule(x, y) < 5); }
    // It stops a body rising from below: a wall, or a platform passed from above.
    bool Stops(int x, int y) const { return Wall(x, y) || (Platform(x, y) && Rule(x, y) >= 5); }
    bool Open(int x, int y) const { return At(x, y) == '.'; }

    const int w;
    const int h;

private:
    static int Column(float x) { return static_cast<int>(x) / 16; }
    // A platform's cell is the one its top lies in.
    static int Row(float y) { return static_cast<int>(y) / 16; }
    void Set(float x, float y, char kind) {
        const int cx = Column(x);
        const int cy = Row(y);
        if (cx >= 0 && cy >= 0 && cx < w && cy < h) kinds[static_cast<size_t>(cy * w + cx)] = kind;
    }
    char At(int x, int y) const {
        if (x < 0 || y < 0 || x >= w || y >= h) return 'W';
        return kinds[static_cast<size_t>(y * w + x)];
    }

    std::vector<char> kinds;
    std::map<std::pair<int, int>, int> rules;
};

// The wolf's fight as its map fixes it: the hanging cell, the landing point A below it and
// B 96 to the right, and the view the camera takes at the engagement.
struct Arena {
    float cellX = 0;
    float cellY = 0;
    int column = 0;
    int floorRow = 0;

    float LandingY() const { return 16.0f * static_cast<float>(floorRow) - 21; }
    // The camera's target (x + 48, y + 64, 16, 16), centred on the 160 x 144 screen.
    SDL_FRect View() const { return {cellX + 56 - 80, cellY + 72 - 72, 160, 144}; }
    // The wolf wakes when the dog is not more than 111 below it and within 196.
    bool Wakes(float x, float y) const {
        const double dx = static_cast<double>(x) - cellX;
        const double dy = static_cast<double>(y) - cellY;
        return y <= cellY + 111 && static_cast<float>(std::sqrt(dx * dx + dy * dy)) <= 196.0f;
    }
};

// The dog's box, 8 x 16; a jump rises 37.5 and a second one in the air as much again.
constexpr float kDogW = 8;
constexpr float kDogH = 16;
constexpr int kHighestJump = 75;
constexpr int kJumpRows = 4;
constexpr int kJumpColumns = 3;
constexpr int kAirColumns = 5;

using Spot = std::pair<int, int>;

// Where the dog can stand: the cell above something that holds it.
bool Stands(const Cells& cells, int x, int y) { return !cells.Wall(x, y) && cells.Holds(x, y + 1); }

// Falls from the cell down to the first place to stand.
std::optional<Spot> Fall(const Cells& cells, int x, int y) {
    for (; y < cells.h; ++y) {
        if (cells.Wall(x, y)) return std::nullopt;
        if (Stands(cells, x, y)) return Spot{x, y};
    }
    return std::nullopt;
}

// Every place to stand that the walk reaches from the start: walking, falling off edges,
// dropping through platforms passed from below, and jumping up to four rows.
std::set<Spot> Reachable(const Cells& cells, Spot start) {
    std::set<Spot> seen;
    std::vector<Spot> todo;
    auto visit = [&](std::optional<Spot> spot) {
        if (spot && seen.insert(*spot).second) todo.push_back(*spot);
    };
    visit(Fall(cells, start.first, start.second));
    while (!todo.empty()) {
        const auto [x, y] = todo.back();
        todo.pop_back();
        for (int side : {-1, 1})
            if (!cells.Wall(x + side, y)) visit(Fall(cells, x + side, y));
        if (cells.Platform(x, y + 1) && cells.Rule(x, y + 1) == 0) visit(Fall(cells, x, y + 2));
        for (int up = 1; up <= kJumpRows; ++up) {
            if (cells.Stops(x, y - up)) break;
            for (int side = -kJumpColumns; side <= kJumpColumns; ++side) {
                bool clear = true;
                for (int step = 0; step != side; step += side > 0 ? 1 : -1)
                    clear = clear && !cells.Wall(x + step + (side > 0 ? 1 : -1), y - up);
                if (clear && Stands(cells, x + side, y - up)) visit(Spot{x + side, y - up});
            }
        }
    }
    return seen;
}

// How high the dog's top gets over the spot: a jump's height, cut by a ceiling.
float Highest(const Cells& cells, Spot spot) {
    const float top = 16.0f * static_cast<float>(spot.second) - kHighestJump;
    for (int y = spot.second - 1; y >= 0 && 16.0f * static_cast<float>(y + 1) > top; --y)
        if (cells.Stops(spot.first, y)) return 16.0f * static_cast<float>(y + 1);
    return top;
}

bool ClearOfWalls(const Cells& cells, int column, float top) {
    const int first = static_cast<int>(std::floor(top / 16));
    const int last = static_cast<int>(std::floor((top + kDogH - 1) / 16));
    for (int y = first; y <= last; ++y)
        if (cells.Wall(column, y)) return false;
    return true;
}

// The dog at that height in the column, reached across from the spot's column at that height.
bool Across(const Cells& cells, Spot spot, int column, float top) {
    const int step = column < spot.first ? -1 : 1;
    for (int x = spot.first;; x += step) {
        if (!ClearOfWalls(cells, x, top)) return false;
        if (x == column) return true;
    }
}

bool Inside(const SDL_FRect& view, float x, float y) {
    return x >= view.x && y >= view.y && x + kDogW <= view.x + view.w && y + kDogH <= view.y + view.h;
}

std::string SheetSize(const GameLevel& level, const std::string& name) {
    const auto found = level.assetManager.textures.find(name);
    if (found == level.assetManager.textures.end() || !found->second.loaded()) return "missing";
    int w = 0;
    int h = 0;
    SDL_QueryTexture(found->second.get(), nullptr, nullptr, &w, &h);
    return std::to_string(w) + " x " + std::to_string(h);
}

// Seconds of a made WAV: its data chunk over the bytes of a second.
double WavSeconds(const std::string& bytes) {
    const size_t data = bytes.find("data");
    if (bytes.size() < 44 || data == std::string::npos || data + 8 > bytes.size()) return -1;
    auto u32 = [&](size_t at) {
        return static_cast<uint32_t>(static_cast<unsigned char>(bytes[at])) |
               static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 8 |
               static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 2])) << 16 |
               static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 3])) << 24;
    };
    const uint32_t bytesPerSecond = u32(28);
    return bytesPerSecond == 0 ? -1 : static_cast<double>(u32(data + 4)) / bytesPerSecond;
}

class WolfLevel : public testkit::ShippedLevelTest {
protected:
    WolfLevel() : ShippedLevelTest(kLevelFile) {}

    // Builds the level and walks its map; the arena is found from the boss cell.
    void Spawn() {
        Build();
        level->map->CreateThings(level->bossType, false, false);
        const std::vector<Spawned> bosses = recorder.Of("Wolfang");
        ASSERT_EQ(bosses.size(), 1u) << "one boss cell";
        arena.cellX = bosses[0].args.x;
        arena.cellY = bosses[0].args.y;
        arena.column = static_cast<int>(arena.cellX) / 16;
        cells.emplace(level->map->size.x, level->map->size.y, recorder);
        arena.floorRow = static_cast<int>(arena.cellY) / 16;
        while (arena.floorRow < cells->h && !cells->Wall(arena.column, arena.floorRow)) ++arena.floorRow;
    }

    Arena arena;
    std::optional<Cells> cells;
};

TEST_F(WolfLevel, FindsEveryFileAndElementItNames) {
    Build();
    const testkit::LogCapture& log = lua.log;
    EXPECT_FALSE(log.Mentions("Cannot locate"));
    EXPECT_FALSE(log.Mentions("[Level] missing"));
    EXPECT_FALSE(log.Mentions("Unknow name called"));
    EXPECT_FALSE(log.Mentions("Lua error"));
    EXPECT_FALSE(log.Mentions("Cannot load ")) << "a sound or another file the level names";
    EXPECT_TRUE(log.Has("Loading script: lua/levels/wolf.lua"));
    EXPECT_TRUE(log.Has("[Lua]: wolf: loaded"));
    EXPECT_TRUE(log.Has("Boss is:[wolfang]"));
    EXPECT_EQ(level->bossType, "wolfang");

    EXPECT_TRUE(level->map->tileset->sheet.IsLoaded());
    EXPECT_TRUE(level->background.IsLoaded());
    EXPECT_TRUE(level->fancyEffect.IsLoaded());
    ASSERT_NE(level->levelMusic, nullptr);
    ASSERT_NE(level->bossMusic, nullptr);
    EXPECT_TRUE(level->levelMusic->bufferData.loaded());
    EXPECT_TRUE(level->bossMusic->bufferData.loaded());
    EXPECT_EQ(level->saveLocation, 0) << "the opening level marks no stage";
    EXPECT_EQ(GameLevel::LastPallete, "pallet:2.txt");
}

// The boss's images, made by the level as its boss table names them: each the size that
// holds every cell the wolf, its slash, its blade, its impact and its remains clip.
TEST_F(WolfLevel, MakesTheWolfsImagesInTheSizesOfTheirCells) {
    Build();
    const std::pair<const char*, const char*> sizes[] = {
        {"tolvanu:cold/wolfang.png", "256 x 480"},      // 8 frames of 32 x 32 in 15 rows
        {"tolvanu:cold/fx wolfang 1.png", "192 x 32"},  // the slash: 4 frames of 48 x 32
        {"tolvanu:cold/fx wolfang 2.png", "64 x 16"},   // the blade: 4 frames of 16 x 16
        {"tolvanu:cold/fx wolfang 3.png", "172 x 32"},  // the impact: 2 frames of 86 x 32
        {"tolvanu:fx dead mobs big.png", "96 x 320"},   // the remains: 3 pieces in 10 rows
    };
    for (const auto& [name, size] : sizes) EXPECT_EQ(SheetSize(*level, name), size) << name;
}

// The two slashes are effects: short, and not the same sound.
TEST_F(WolfLevel, ItsSlashSoundsAreShortAndDistinct) {
    Build();
    std::vector<std::string> made;
    for (const char* name : {"data/slash.wav", "data/slash2.wav"}) {
        made.push_back(testkit::ReadWholeFile(testkit::BuiltContent(name)));
        const double seconds = WavSeconds(made.back());
        EXPECT_GT(seconds, 0.05) << name;
        EXPECT_LT(seconds, 0.5) << name;
        EXPECT_TRUE(level->assetManager.makeSound(false, std::string("tolvanu:") + (name + 5)).loaded()) << name;
    }
    EXPECT_NE(made[0], made[1]);
}

// The hooks called as the level loop calls them, each on the engine's script API alone.
TEST_F(WolfLevel, ItsHooksRunOnTheEngineScriptApi) {
    sim.EngineTablesOnly();
    Build();
    ASSERT_TRUE(lua.Run("begin(123, 321, 'oiq')\nfor i = 1, 310 do update(1) end\nfinish()")) << lua.lastError;
    EXPECT_TRUE(lua.log.Has("[Lua]: wolf: begins (123, 321, oiq)"));
    EXPECT_TRUE(lua.log.Has("[Lua]: wolf: 30 s in the snow")) << "ten frame-time units to a second";
    EXPECT_TRUE(lua.log.Has("[Lua]: wolf: finished after 31.0 s"));
    EXPECT_FALSE(lua.log.Mentions("Lua error"));
}

// Three layers, and the lanterns flicker by the rule file.
TEST_F(WolfLevel, HasItsLayersAndAnimatedLanterns) {
    Build();
    GameMap& map = *level->map;
    EXPECT_EQ(map.layers, 3);
    ASSERT_FALSE(map.animatedCells.empty());
    for (const GenericPoint3<int>& cell : map.animatedCells) {
        const int tile = map.tiles.At(cell.z, cell.y, cell.x).tile;
        bool animated = false;
        for (const AnimationRule& rule : map.rules) animated = animated || rule.from == tile;
        EXPECT_TRUE(animated) << cell.x << "," << cell.y;
    }
}

TEST_F(WolfLevel, ItsMapHandsTheSpawnerItsCells) {
    Build();
    ASSERT_TRUE(lua.Run(kWatchScriptCells)) << lua.lastError;
    level->map->CreateThings(level->bossType, false, false);

    const std::map<std::string, int> counts = recorder.Counts();
    for (const char* kind : {"CollisionBlock", "HealthItem", "PlataformBlock", "DeathBlock", "QuickTimeEventBlock",
                             "Player", "Wolfang"})
        EXPECT_GT(counts.count(kind), 0u) << kind;
    EXPECT_EQ(counts.at("Player"), 1);
    EXPECT_EQ(counts.at("Wolfang"), 1);
    EXPECT_EQ(static_cast<GameObject*>(GameLevel::PlayerInstance), recorder.Of("Player").at(0).object);

    std::vector<int> pickupKinds;
    for (const Spawned& s : recorder.Of("HealthItem")) pickupKinds.push_back(s.args.n0);
    EXPECT_EQ(pickupKinds, (std::vector<int>{0, 1})) << "a small heal on the way, a life in the cave";
    for (const Spawned& s : recorder.Of("DeathBlock")) EXPECT_EQ(s.args.n0, 4) << "spikes hurt, they do not kill";
    const std::vector<Spawned> events = recorder.Of("QuickTimeEventBlock");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].args.text, "save");

    EXPECT_EQ(lua.Eval("#scriptCells"), "1");
    EXPECT_EQ(lua.Eval("scriptCells[1]"), "416,208,den,0,0");
    EXPECT_TRUE(lua.log.Has("[Lua]: wolf: tracks lead up to the den from 416, 208"));
    EXPECT_FALSE(lua.log.Mentions("Lua error"));
    EXPECT_FALSE(lua.log.Mentions("Unknow mob-string"));
}

// The arena as the fight reads it: the wolf hangs seven tiles over the floor it lands on,
// B lies 96 to the right of A, the walls stand one tile beyond the wolf at both ends, and
// nothing solid stands between them up to seven tiles.
TEST_F(WolfLevel, ItsArenaHasTheShapeOfTheFight) {
    ASSERT_NO_FATAL_FAILURE(Spawn());
    EXPECT_EQ(arena.cellX, 544);
    EXPECT_EQ(arena.cellY, 48);
    EXPECT_EQ(16 * arena.floorRow - static_cast<int>(arena.cellY), 112) << "the floor seven tiles below";
    EXPECT_EQ(arena.LandingY(), 139) << "A is (544, 139), B (640, 139)";

    const int a = arena.column;
    const int b = a + 6;  // 96 pixels on
    const int f = arena.floorRow;
    for (int x = a; x <= b; ++x) EXPECT_TRUE(cells->Wall(x, f)) << "floor under column " << x;
    // The tiles beyond each end hold the wolf too: walls, or platforms never dropped through.
    for (int x : {a - 1, b + 1})
        EXPECT_TRUE(cells->Wall(x, f) || (cells->Platform(x, f) && cells->Rule(x, f) >= 1 && cells->Rule(x, f) < 5))
            << "floor under column " << x;
    for (int height = 2; height <= 7; ++height) {
        EXPECT_TRUE(cells->Wall(a - 2, f - height)) << "left wall " << height << " tiles up";
        EXPECT_TRUE(cells->Wall(b + 2, f - height)) << "right wall " << height << " tiles up";
    }
    for (int x = a - 1; x <= b + 1; ++x)
        for (int height = 1; height <= 7; ++height)
            EXPECT_TRUE(cells->Open(x, f - height)) << "solid in the arena at " << x << "," << f - height;
}

// Wherever the walk lets the dog stand, and wherever a jump from there carries it, the wolf only wakes once the dog
// is in the view the camera takes for the fight: the engagement never finds it off screen.
TEST_F(WolfLevel, TheWolfWakesOnlyWithTheDogInTheFightsView) {
    ASSERT_NO_FATAL_FAILURE(Spawn());
    const Spawned player = recorder.Of("Player").at(0);
    const std::set<Spot> spots =
        Reachable(*cells, {static_cast<int>(player.args.x) / 16, static_cast<int>(player.args.y) / 16});
    ASSERT_TRUE(spots.count({arena.column + 3, arena.floorRow - 1})) << "the walk reaches the arena";

    const SDL_FRect view = arena.View();
    int wakes = 0;
    std::vector<std::string> offScreen;
    for (const Spot& spot : spots)
        for (int column = spot.first - kAirColumns; column <= spot.first + kAirColumns; ++column) {
            for (float top = Highest(*cells, spot); top <= 16.0f * static_cast<float>(spot.second); top += 1)
                for (float inCell : {0.0f, 4.0f, 8.0f}) {
                    const float x = 16.0f * static_cast<float>(column) + inCell;
                    if (!Across(*cells, spot, column, top) || !arena.Wakes(x, top)) continue;
                    ++wakes;
                    if (!Inside(view, x, top) && offScreen.size() < 5) {
                        std::ostringstream where;
                        where << "(" << x << ", " << top << ") from the spot " << spot.first << "," << spot.second;
                        offScreen.push_back(where.str());
                    }
                }
        }
    EXPECT_GT(wakes, 0) << "the dog can wake the wolf at all";
    EXPECT_EQ(offScreen, std::vector<std::string>{});
}

// Each class the map spawns into a pool of the instance list finds room for all its cells.
TEST_F(WolfLevel, ItsInstanceListHoldsEveryCell) {
    Build();
    level->map->CreateThings(level->bossType, false, false);
    std::unique_ptr<XmlNode> list(Xml::Parse("tolvanu:wolf/instances.xml"));
    ASSERT_NE(list, nullptr);
    std::map<std::string, int> capacity;
    for (XmlNode* entry : list->children) capacity[entry->Info("name")] += std::stoi(entry->Info("count"));
    for (const auto& [className, count] : recorder.Counts()) {
        // The player and the pickups have the pools every level registers, the wolf its boss's.
        if (className == levelcatalog::kPlayer || className == levelcatalog::kPickup || className == "Wolfang")
            continue;
        EXPECT_GE(capacity[className], count) << className;
    }
}

// The level's palette is grey: whatever one of its objects draws, in the colours of any
// picture it uses, comes out grey. A picture that no list of the level makes through
// the palette keeps the green shades it is drawn in and its white box.
TEST(WolfLevelPalette, EveryObjectItSpawnsDrawsInItsGreys) {
    testkit::LevelSim sim{kLevelFile};
    sim.Start();
    sim.Frames(2);
    testkit::ScreenTarget screen;
    ASSERT_NE(screen.renderer, nullptr);
    std::set<std::string> coloured;
    for (GameObject* object : sim.Pools().ScanList(-1)) {
        if (object == nullptr || object->IsDead()) continue;
        screen.Clear();
        Camera::pos.x = static_cast<int>(object->box.x) - 64;
        Camera::pos.y = static_cast<int>(object->box.y) - 56;
        object->Render();
        for (int y = 0; y < 144; ++y)
            for (int x = 0; x < 160; ++x) {
                const uint32_t p = screen.Pixel(x, y);
                const uint32_t r = p & 0xFF, g = (p >> 8) & 0xFF, b = (p >> 16) & 0xFF;
                if (r != g || g != b || r == 255) coloured.insert(Types::GetInstance()->getTypeName(object->typeId));
            }
    }
    EXPECT_EQ(coloured, std::set<std::string>{});
}

}  // namespace
