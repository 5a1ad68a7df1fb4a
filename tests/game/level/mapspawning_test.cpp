// Spawning from the map: what each kind of collision cell makes, with which arguments,
// in which order, and what the level's statics and the script hear of it.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/camera.h"
#include "game/bosses/boss.h"
#include "game/level/gamelevel.h"
#include "game/level/gamemap.h"
#include "game/level/levelcatalog.h"
#include "game/level/levelclass.h"
#include "game/player/genericplayer.h"
#include "support/files.h"
#include "support/logcapture.h"
#include "support/luasession.h"
#include "support/pushedstate.h"
#include "support/spawnrecorder.h"
#include "support/standins.h"
#include "writers/mapwriter.h"

namespace {

using content::MapProperty;
using levelcatalog::SpawnArgs;
using testkit::BossStandin;
using testkit::PlayerStandin;
using testkit::Spawned;
using testkit::SpawnRecorder;

// A wall as a class's file would provide it.
class Wall : public GameObject {
public:
    // A wall made without a place is dead, since alive starts out false. The pool test below
    // relies on this when it passes over dead slots.
    Wall() { OBJ_REGISTER(Wall); }
    Wall(float x, float y) {
        OBJ_REGISTER(Wall);
        box = {x, y, 16, 16};
        alive = true;
    }
    bool IsDead() override { return !alive; }
    bool alive = false;
};

// Spawn arguments as a row names them: the place, then only what differs from the defaults.
class Args {
public:
    // The setters return the object itself, so a row can chain them in one expression, as in
    // Args(kX, kY).N0(20).N1(30).
    Args(float x, float y) {
        args.x = x;
        args.y = y;
    }
    Args& N0(int v) { return Set(args.n0, v); }
    Args& N1(int v) { return Set(args.n1, v); }
    Args& Mob(int v) { return Set(args.mobId, v); }
    Args& Facing(int v) { return Set(args.facing, v); }
    Args& Flag(bool v) { return Set(args.flag, v); }
    Args& Time(float v) { return Set(args.time, v); }
    Args& Velocity(float x, float y) { return Set(args.velocity, GenericPoint<float>(x, y)); }
    Args& Text(const std::string& v) { return Set(args.text, v); }
    // The conversion is implicit so that a chain can stand directly where a Spawned takes its
    // SpawnArgs. It hands out a copy.
    operator SpawnArgs() const { return args; }

private:
    // T is deduced from both parameters, so the value must have exactly the field's type. That is
    // why Velocity builds a GenericPoint<float> before it calls this.
    template <class T>
    Args& Set(T& field, const T& value) {
        field = value;
        return *this;
    }
    SpawnArgs args;
};

// Spawns are compared as text, so a failed expectation prints every argument. std::to_string
// writes floats with six decimals, which makes 80 read as 80.000000 and hides smaller differences.
// The brackets keep an empty text visible.
std::string Describe(const Spawned& s) {
    const SpawnArgs& a = s.args;
    return s.className + " at (" + std::to_string(a.x) + "," + std::to_string(a.y) + ") n0 " + std::to_string(a.n0) +
           " n1 " + std::to_string(a.n1) + " mob " + std::to_string(a.mobId) + " facing " + std::to_string(a.facing) +
           " flag " + std::to_string(a.flag) + " time " + std::to_string(a.time) + " velocity (" +
           std::to_string(a.velocity.x) + "," + std::to_string(a.velocity.y) + ") text [" + a.text + "]";
}

// Keeps the order of the spawns, so comparing two of these lists also checks the order.
std::vector<std::string> Describe(const std::vector<Spawned>& spawns) {
    std::vector<std::string> lines;
    for (const Spawned& s : spawns) lines.push_back(Describe(s));
    return lines;
}

// The script's side: every call of onMakeObject is written down with its argument types.
const char* const kRecordingScript = R"lua(
made = {}
function onMakeObject(x, y, text, n0, n1)
    assert(type(x) == "number" and type(y) == "number" and type(text) == "string")
    assert(type(n0) == "number" and type(n1) == "number")
    made[#made + 1] = string.format("%d,%d,%s,%d,%d", x, y, text, n0, n1)
end
)lua";

// Reads back what kRecordingScript collected, one string for each call, such as "80,32,door,1,2".
// The script must have run in this session first, since the table made comes from it. Lua counts
// from 1, hence the bounds of the loop.
std::vector<std::string> ScriptCalls(testkit::LuaSession& lua) {
    std::vector<std::string> calls;
    const int count = std::stoi(lua.Eval("#made"));
    for (int i = 1; i <= count; ++i) calls.push_back(lua.Eval("made[" + std::to_string(i) + "]"));
    return calls;
}

struct PlacedCell {
    unsigned x, y, type;
    std::vector<MapProperty> properties;
};

// A map of the cells on an otherwise empty collision layer, without tile layers.
class SpawnMap {
public:
    // Writes the map and an empty rules file into the folder and loads the map from there. Cells
    // that are not listed stay as the blank description has them, and the order of the list has no
    // influence on the order of the walk.
    SpawnMap(unsigned width, unsigned height, const std::vector<PlacedCell>& placed) {
        content::MapDescription description = content::MapDescription::Blank(width, height, 0);
        for (const PlacedCell& cell : placed) description.Cell(cell.x, cell.y) = {cell.type, cell.properties};
        map = std::make_unique<GameMap>(folder.Write("map.ovm", content::WriteMap(description)),
                                        folder.Write("rules.txt", ""));
    }

    // Declared before the map, so it is destroyed after it: the files exist for as long as the map
    // does.
    testkit::TempFolder folder;
    std::unique_ptr<GameMap> map;
};

// A level that only has to exist: the camera follows through it.
class Level : public GameLevel {
public:
    // Becomes the current level on construction. SetFollowObject changes nothing without one, so a
    // test that checks the camera has to make its Level before it spawns the player.
    Level() { instance = this; }
    void Update(float) override {}
    void Render() override {}
    void Begin() override {}
    void End() override {}
};

// Numbers and texts share one property list, yet each kind is counted by itself: in {T("piston"),
// T("big"), N(20), N(30)}, number 0 is 20 and number 1 is 30.
MapProperty N(uint32_t value) { return MapProperty::Number(value); }
MapProperty T(const std::string& text) { return MapProperty::Text(text); }

// The row's cell stands at column 5, row 2 of a 7 x 5 map unless the row says otherwise.
struct Row {
    const char* name;
    unsigned type;
    std::vector<MapProperty> properties;
    // The spawns, the script calls and the log lines are each compared whole and in order. An
    // empty list therefore means that nothing of that kind may happen.
    std::vector<Spawned> spawns;
    std::vector<std::string> scriptCalls;
    std::vector<std::string> lines;
    bool actorsOnly = false;
    bool skipCreatures = false;
    unsigned x = 5;
    unsigned y = 2;
};

// The place of column 5, row 2 at 16 per cell: 5 * 16 = 80 and 2 * 16 = 32.
constexpr float kX = 80;
constexpr float kY = 32;

// One row for each rule of CreateThings with both flags off. Where a number is decoded, values up
// to 100 stay as they are and larger ones become 100 minus the value: 103 gives -3, 150 gives -50,
// while 100 stays 100. A number the cell does not have counts as 0, which is why fading without
// numbers still warns for 10.
std::vector<Row> CellRows() {
    // A cell of type 7 goes through its texts one by one. Each text that names a block spawns it,
    // and each that does not calls the script, always with the cell's first text and first two
    // numbers. So "door" and "key" make two identical calls, and "ice" with "door" spawns a block
    // and then hands "ice" to the script. A piston also takes the text after it as its kind, but
    // that text still gets its own turn, so "big" reaches the script as a call with "piston".
    return {
        {"an empty cell", 0, {}, {}, {}, {}},
        {"a wall takes only its place", 1, {N(3), N(4)}, {{"CollisionBlock", Args(kX, kY)}}, {}, {}},
        {"a pickup of its kind", 2, {N(2)}, {{"HealthItem", Args(kX, kY).N0(2)}}, {}, {}},
        {"a platform lowered by number 0 with the rule of number 1",
         4,
         {N(5), N(7)},
         {{"PlataformBlock", Args(kX, kY + 5).N0(7)}},
         {},
         {}},
        {"a belt to the right", 7, {T("beltright"), N(3)}, {{"ConveyourBelt", Args(kX, kY).N0(3).Flag(true)}}, {}, {}},
        {"a belt to the left", 7, {T("beltleft"), N(3)}, {{"ConveyourBelt", Args(kX, kY).N0(3)}}, {}, {}},
        {"brittle", 7, {T("brittle"), N(9)}, {{"BrittleBlock", Args(kX, kY)}}, {}, {}},
        {"slippery", 7, {T("slippery")}, {{"SlipperyBlock", Args(kX, kY)}}, {}, {}},
        {"ice is slippery", 7, {T("ice")}, {{"SlipperyBlock", Args(kX, kY)}}, {}, {}},
        {"a piston as the last text has no kind",
         7,
         {T("piston"), N(20), N(30)},
         {{"PistonBlock", Args(kX, kY).N0(20).N1(30)}},
         {},
         {}},
        {"a piston of kind big, and big names no block",
         7,
         {T("piston"), T("big"), N(20), N(30)},
         {{"PistonBlock", Args(kX, kY).N0(20).N1(30).Text("big")}},
         {"80,32,piston,20,30"},
         {}},
        {"moving right", 7, {T("moving"), N(3)}, {{"MovingBlock", Args(kX, kY).Velocity(3, 0)}}, {}, {}},
        {"moving left: 103 is -3", 7, {T("moving"), N(103)}, {{"MovingBlock", Args(kX, kY).Velocity(-3, 0)}}, {}, {}},
        {"a small mover: 150 is -50",
         7,
         {T("movingsmall"), N(150)},
         {{"MovingBlock", Args(kX, kY).Velocity(-50, 0).Text("small")}},
         {},
         {}},
        {"a floater: 100 stays 100",
         7,
         {T("floater"), N(100)},
         {{"MovingBlock", Args(kX, kY).Velocity(100, 0).Text("floater")}},
         {},
         {}},
        {"a floater: 101 is -1",
         7,
         {T("floater"), N(101)},
         {{"MovingBlock", Args(kX, kY).Velocity(-1, 0).Text("floater")}},
         {},
         {}},
        {"fading warns for number 0 + 10", 7, {T("fading"), N(5)}, {{"FadingBlock", Args(kX, kY).Time(15)}}, {}, {}},
        {"fading without numbers", 7, {T("fading")}, {{"FadingBlock", Args(kX, kY).Time(10)}}, {}, {}},
        {"brittle and ice: two blocks in one place",
         7,
         {T("brittle"), T("ice")},
         {{"BrittleBlock", Args(kX, kY)}, {"SlipperyBlock", Args(kX, kY)}},
         {},
         {}},
        {"two texts that name no block: the script twice with the first",
         7,
         {T("door"), T("key"), N(1), N(2)},
         {},
         {"80,32,door,1,2", "80,32,door,1,2"},
         {}},
        {"a text after a block: the script gets the first text",
         7,
         {T("ice"), T("door")},
         {{"SlipperyBlock", Args(kX, kY)}},
         {"80,32,ice,0,0"},
         {}},
        {"four texts, each looked at",
         7,
         {T("fading"), T("brittle"), T("moving"), T("beltleft"), N(2)},
         {{"FadingBlock", Args(kX, kY).Time(12)},
          {"BrittleBlock", Args(kX, kY)},
          {"MovingBlock", Args(kX, kY).Velocity(2, 0)},
          {"ConveyourBelt", Args(kX, kY).N0(2)}},
         {},
         {}},
        {"named blocks without a text", 7, {N(4)}, {}, {}, {}},
        {"a damage zone", 8, {N(4)}, {{"DeathBlock", Args(kX, kY).N0(4)}}, {}, {}},
        {"the player", 9, {}, {{"Player", Args(kX, kY)}}, {}, {}},
        {"a creature without text", 10, {N(3)}, {}, {}, {"[Warning] Empty string creature block at 5,2"}},
        {"a creature of an unknown mob string",
         10,
         {T("dragon")},
         {},
         {},
         {"Unknow mob-string on map. Named [dragon] at 5 : 2"}},
        {"the level's boss", 11, {T("ignored"), N(2)}, {{"MoleNinja", Args(kX, kY)}}, {}, {}},
        {"a script object takes its numbers undecoded",
         12,
         {T("lamp"), T("second"), N(3), N(104)},
         {},
         {"80,32,lamp,3,104"},
         {}},
        {"a script object without text", 12, {}, {}, {"80,32,,0,0"}, {}},
        {"an event block of its name",
         15,
         {T("save"), T("more")},
         {{"QuickTimeEventBlock", Args(kX, kY).Text("save")}},
         {},
         {}},
        {"an event block without a name", 15, {}, {{"QuickTimeEventBlock", Args(kX, kY)}}, {}, {}},
        {"type 3", 3, {T("brittle"), N(1)}, {}, {}, {}},
        {"type 5", 5, {T("ranged")}, {}, {}, {}},
        {"type 6", 6, {}, {}, {}, {}},
        {"type 13", 13, {T("lamp")}, {}, {}, {}},
        {"type 14", 14, {}, {}, {}, {}},
        {"type 16", 16, {}, {}, {}, {}},
        {"type 0xffff", 0xffff, {}, {}, {}, {}},
    };
}

// With actorsOnly, skipCreatures or both; the cell stands at column 3, row 4.
std::vector<Row> FlagRows() {
    // Column 3, row 4 at 16 per cell: (48, 64).
    const SpawnArgs at = Args(48, 64);
    std::vector<Row> rows;
    // These types would make a block or call the script without the flag; with actorsOnly they
    // must do neither and log nothing.
    for (unsigned type : {1u, 2u, 4u, 7u, 8u, 15u})
        rows.push_back({"actorsOnly skips a block", type, {T("brittle"), N(1)}, {}, {}, {}, true, false, 3, 4});
    // These types make nothing without the flag either; what the rows check is that actorsOnly
    // adds no log line for them.
    for (unsigned type : {3u, 13u})
        rows.push_back({"actorsOnly skips any other type quietly", type, {}, {}, {}, {}, true, false, 3, 4});
    rows.push_back({"actorsOnly keeps the player", 9, {}, {{"Player", at}}, {}, {}, true, false, 3, 4});
    rows.push_back({"actorsOnly keeps creatures",
                    10,
                    {T("melee")},
                    {{"MeleeBot", Args(48, 64).Mob(1)}},
                    {},
                    {},
                    true,
                    false,
                    3,
                    4});
    rows.push_back({"actorsOnly keeps the boss", 11, {}, {{"MoleNinja", at}}, {}, {}, true, false, 3, 4});
    rows.push_back({"actorsOnly keeps script objects", 12, {T("lamp")}, {}, {"48,64,lamp,0,0"}, {}, true, false, 3, 4});
    rows.push_back({"skipCreatures skips a creature", 10, {T("melee")}, {}, {}, {}, false, true, 3, 4});
    // The warning about a missing text does not depend on the flag: the text is looked at before
    // the creature is skipped.
    rows.push_back({"skipCreatures still warns of a creature without text",
                    10,
                    {},
                    {},
                    {},
                    {"[Warning] Empty string creature block at 3,4"},
                    false,
                    true,
                    3,
                    4});
    rows.push_back({"skipCreatures keeps walls", 1, {}, {{"CollisionBlock", at}}, {}, {}, false, true, 3, 4});
    for (unsigned type : {1u, 2u, 3u, 4u, 7u, 8u, 13u, 15u})
        rows.push_back({"both: anything but an actor is named",
                        type,
                        {T("brittle")},
                        {},
                        {},
                        {" ??" + std::to_string(type) + " at position (3,4)"},
                        true,
                        true,
                        3,
                        4});
    rows.push_back({"both: an empty cell says nothing", 0, {}, {}, {}, {}, true, true, 3, 4});
    // Here skipCreatures wins over actorsOnly, which by itself keeps creatures: nothing is spawned
    // and nothing is logged.
    rows.push_back({"both: a creature says nothing", 10, {T("melee")}, {}, {}, {}, true, true, 3, 4});
    rows.push_back({"both: a creature without text warns",
                    10,
                    {},
                    {},
                    {},
                    {"[Warning] Empty string creature block at 3,4"},
                    true,
                    true,
                    3,
                    4});
    rows.push_back({"both: the player", 9, {}, {{"Player", at}}, {}, {}, true, true, 3, 4});
    rows.push_back({"both: the boss", 11, {}, {{"MoleNinja", at}}, {}, {}, true, true, 3, 4});
    rows.push_back({"both: a script object", 12, {T("lamp")}, {}, {"48,64,lamp,0,0"}, {}, true, true, 3, 4});
    return rows;
}

// What a mob string has to become: the class spawned, and the id, facing and flag passed in its
// arguments. One class can serve several strings, as Succinator does with four of them, told apart
// by these values.
struct Mob {
    const char* mobString;
    const char* className;
    int mobId;
    int facing;
    bool spits;
};

// Kept in ascending order of mobId, because CreateCreatureByIdNamesTheFirstMobStringOfTheId walks
// the ids upwards and expects the spawns in the order of this table. Id 4 stands twice, for
// "heavy1" and "heavywall"; the first is the one the id leads to.
const Mob kMobs[] = {
    {"ranged", "Ranged", 0, 0, false},           {"melee", "MeleeBot", 1, 0, false},
    {"caterpilar", "Caterpilar", 2, 0, false},   {"ranged-still", "StillRanged", 3, 0, false},
    {"heavy1", "HeavyRanged", 4, 0, false},      {"heavywall", "HeavyRanged", 4, 0, false},
    {"turret", "Turret", 5, 0, false},           {"turret1", "Turret", 6, 1, false},
    {"copter", "CopterBot", 7, 0, false},        {"dashbird", "DashBird", 8, 0, false},
    {"blobby", "BlobbyMaker", 9, 0, false},      {"wallie", "RotateTurret", 10, 0, false},
    {"blobby-tube", "BlobbyTube", 11, 0, false}, {"lava-fish", "Arapaima", 12, 0, false},
    {"blobbest", "Blobbest", 13, 0, false},      {"bomber-still", "StillBomber", 14, 0, false},
    {"pyro", "PyroBot", 15, 0, false},           {"engole-left", "Succinator", 16, 1, false},
    {"cospe-left", "Succinator", 17, 1, true},   {"engole-right", "Succinator", 18, 0, false},
    {"cospe-right", "Succinator", 19, 0, true},
};

// Every creature gets the numbers of its cell (wallie's side, the fish's delay and boost);
// "turret1" at column 5, row 2 is a Turret at (80, 32) facing left with mob id 6.
std::vector<Row> MobRows() {
    std::vector<Row> rows;
    for (const Mob& mob : kMobs) {
        // Every creature is expected to carry both numbers, whether or not its class has a use for
        // them. 30 and 5 lie below 100, so these rows say nothing about the decoding of larger
        // numbers. The second text, "ignored", must neither spawn anything nor reach the script.
        const SpawnArgs args = Args(kX, kY).N0(30).N1(5).Mob(mob.mobId).Facing(mob.facing).Flag(mob.spits);
        rows.push_back(
            {mob.mobString, 10, {T(mob.mobString), T("ignored"), N(30), N(5)}, {{mob.className, args}}, {}, {}});
    }
    return rows;
}

// Runs one row in a world of its own: script session, level, recorder and map are made anew, so
// nothing collected for one row can show up in the next. The recorder has to exist before
// CreateThings, since it is what takes the spawns.
void CheckRow(const Row& row) {
    SCOPED_TRACE(row.name + std::string(" (type ") + std::to_string(row.type) + ")");
    testkit::LuaSession lua;
    // A failed assertion leaves only this function; the caller's loop goes on with the next row.
    ASSERT_TRUE(lua.Run(kRecordingScript)) << lua.lastError;
    Level level;
    SpawnRecorder recorder;
    SpawnMap files(7, 5, {{row.x, row.y, row.type, row.properties}});
    // Noted after the script has run, so that the comparison below covers only what CreateThings
    // does to the stack.
    const int top = lua_gettop(lua.L());
    // Starts after the map is loaded, so that lines from loading do not count against the row.
    testkit::LogCapture log;
    // The boss type is the same for every row, which is why each row with a cell of type 11 that
    // spawns expects MoleNinja.
    files.map->CreateThings("mole ninja", row.actorsOnly, row.skipCreatures);
    EXPECT_EQ(Describe(recorder.spawns), Describe(row.spawns));
    EXPECT_EQ(ScriptCalls(lua), row.scriptCalls);
    EXPECT_EQ(log.Lines(), row.lines);
    EXPECT_EQ(lua_gettop(lua.L()), top) << "the script calls leave the stack as they found it";
    // The player and the boss may now point to objects that the recorder made, and the recorder
    // ends with this function. Cleared here, the statics do not carry them into the next row.
    GameLevel::PlayerInstance = nullptr;
    Boss::instance = nullptr;
}

TEST(MapSpawning, EachKindOfCell) {
    for (const Row& row : CellRows()) CheckRow(row);
}

TEST(MapSpawning, TheFlagsLeaveOutBlocksAndCreatures) {
    for (const Row& row : FlagRows()) CheckRow(row);
}

TEST(MapSpawning, EveryMobString) {
    for (const Row& row : MobRows()) CheckRow(row);
}

// The box of the spawned wall, not of the arguments, takes the decoded numbers.
TEST(MapSpawning, WallNumbersTrimTheSpawnedBox) {
    struct Case {
        uint32_t n0, n1;
        GenericRect<float> box;
    };
    // With both numbers decoded, number 0 is taken off the height and number 1 off y. For {3, 101}
    // they are 3 and -1, so the height is 16 - 3 = 13 and y is 32 + 1 = 33. For {150, 100} they
    // are -50 and 100: the height grows to 66 and y goes up to -68. The last case shows that a
    // height of 0 is let through.
    const Case cases[] = {
        {0, 0, {80, 32, 16, 16}},   {8, 0, {80, 32, 16, 8}},    {0, 108, {80, 40, 16, 16}},
        {108, 0, {80, 32, 16, 24}}, {3, 101, {80, 33, 16, 13}}, {150, 100, {80, -68, 16, 66}},
        {16, 16, {80, 16, 16, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.n0) + "/" + std::to_string(c.n1));
        SpawnRecorder recorder;
        SpawnMap files(7, 5, {{5, 2, 1, {N(c.n0), N(c.n1)}}});
        files.map->CreateThings("", false, false);
        ASSERT_EQ(recorder.made.size(), 1u);
        const GenericRect<float> box = recorder.made[0]->box;
        EXPECT_EQ(box.x, c.box.x);
        EXPECT_EQ(box.y, c.box.y);
        EXPECT_EQ(box.w, c.box.w);
        EXPECT_EQ(box.h, c.box.h);
    }
    // A full pool gives no wall to trim.
    SpawnRecorder recorder;
    // With a capacity of 0 the recorder still notes the request in spawns but makes no object. The
    // map therefore gets no wall back and must not try to trim one.
    recorder.capacity["CollisionBlock"] = 0;
    SpawnMap files(7, 5, {{5, 2, 1, {N(8), N(108)}}});
    files.map->CreateThings("", false, false);
    EXPECT_EQ(recorder.spawns.size(), 1u);
    EXPECT_TRUE(recorder.made.empty());
}

TEST(MapSpawning, TheWalkGoesColumnByColumn) {
    SpawnRecorder recorder;
    std::vector<PlacedCell> cells;
    // Each cell carries its own place as number 0, column times ten plus row, so the order of the
    // spawns can be read from n0: 11 is column 1, row 1, at (16, 16). All values stay below 100,
    // clear of the decoding of larger numbers.
    for (unsigned x = 0; x < 3; ++x)
        for (unsigned y = 0; y < 2; ++y) cells.push_back({x, y, 8, {N(10 * x + y)}});
    SpawnMap files(3, 2, cells);
    files.map->CreateThings("", false, false);
    std::vector<std::string> order;
    for (const Spawned& s : recorder.spawns)
        order.push_back(std::to_string(s.args.n0) + " at " + std::to_string(static_cast<int>(s.args.x)) + "," +
                        std::to_string(static_cast<int>(s.args.y)));
    // Both rows of a column come before the next column. Other tests here build on this order when
    // a pool has fewer slots than the map has cells for it.
    const std::vector<std::string> expected = {"0 at 0,0",    "1 at 0,16",  "10 at 16,0",
                                               "11 at 16,16", "20 at 32,0", "21 at 32,16"};
    EXPECT_EQ(order, expected);
}

TEST(MapSpawning, AMapWithoutCellsSpawnsNothing) {
    struct Case {
        const char* name;
        unsigned width, height;
    };
    // A single side of 0 is enough to leave no cells, so each side is tried alone as well as both
    // together.
    for (const Case& c : {Case{"no size", 0, 0}, Case{"no columns", 0, 5}, Case{"no rows", 5, 0}}) {
        SCOPED_TRACE(c.name);
        testkit::LuaSession lua;
        ASSERT_TRUE(lua.Run(kRecordingScript));
        SpawnRecorder recorder;
        SpawnMap files(c.width, c.height, {});
        testkit::LogCapture log;
        files.map->CreateThings("mole ninja", false, false);
        EXPECT_TRUE(recorder.spawns.empty());
        EXPECT_TRUE(ScriptCalls(lua).empty());
        EXPECT_TRUE(log.Lines().empty());
    }
    // The path names a file that was never written. Only the absence of spawns is checked here,
    // not what loading may log.
    SpawnRecorder recorder;
    testkit::TempFolder folder;
    GameMap missing(folder.File("none.ovm"), folder.Write("rules.txt", ""));
    missing.CreateThings("mole ninja", false, false);
    EXPECT_TRUE(recorder.spawns.empty());
}

// The first player cell in walk order is (1,1), before (3,0); the level's one slot is then full.
TEST(MapSpawning, TheFirstPlayerCellIsThePlayerAndTheCameraFollowsIt) {
    // The level must stand before the map is walked: the camera is set through the current level.
    Level level;
    GameLevel::PlayerInstance = nullptr;
    SpawnRecorder recorder;
    recorder.capacity["Player"] = 1;
    // The cells are listed against the walk order on purpose: (3,0) comes first in the list and
    // would win if the list, or a walk row by row, decided.
    SpawnMap files(4, 2, {{3, 0, 9, {}}, {1, 1, 9, {}}});
    files.map->CreateThings("", false, false);
    // Both cells ask for a player, but the capacity of 1 lets only the first request make an
    // object.
    ASSERT_EQ(recorder.spawns.size(), 2u);
    ASSERT_EQ(recorder.made.size(), 1u);
    GameObject* first = recorder.made[0].get();
    EXPECT_EQ(first->box.x, 16);
    EXPECT_EQ(first->box.y, 16);
    // Compared as GameObject pointers, because the static has a type of its own and the two must
    // be brought to the same base first.
    EXPECT_EQ(static_cast<GameObject*>(GameLevel::PlayerInstance), first);
    EXPECT_EQ(level.followObject, first);
    EXPECT_EQ(Camera::focusRect, &level.followRect);
    EXPECT_EQ(level.followRect.x, 16);
    EXPECT_EQ(level.followRect.y, 16);
    EXPECT_FALSE(Camera::Smooth);
    GameLevel::PlayerInstance = nullptr;
}

// A full player pool leaves the player and the camera as they were.
TEST(MapSpawning, APlayerCellThatFindsThePoolFullChangesNothing) {
    Level level;
    PlayerStandin before;
    // A player that is already there, rather than null, so that a pool without room can be seen to
    // keep it and not just to leave the static empty.
    GameLevel::PlayerInstance = &before;
    SpawnRecorder recorder;
    recorder.capacity["Player"] = 0;
    SpawnMap files(2, 2, {{1, 1, 9, {}}});
    files.map->CreateThings("", false, false);
    EXPECT_EQ(recorder.spawns.size(), 1u);
    EXPECT_EQ(GameLevel::PlayerInstance, &before);
    // The new level follows nothing yet, and a player that could not be made must not become what
    // it follows.
    EXPECT_EQ(level.followObject, nullptr);
    GameLevel::PlayerInstance = nullptr;
}

TEST(MapSpawning, TheBossOfTheLevelsType) {
    struct Case {
        const char* bossType;
        const char* className;  // null: no boss
    };
    // The boss type is matched exactly, capitals included: "mole ninja" makes the boss and "Mole
    // Ninja" does not. "thundeer" and the class ThunderDurr are spelled as the game has them. The
    // empty type and "kraken" stand for types without a boss.
    const Case cases[] = {
        {"mole ninja", "MoleNinja"},
        {"blast rara", "BlastRara"},
        {"thundeer", "ThunderDurr"},
        {"flaming flamingo", "FlamingFlamingo"},
        {"wolfang", "Wolfang"},
        {"kraken", nullptr},
        {"", nullptr},
        {"Mole Ninja", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bossType);
        SpawnRecorder recorder;
        // A boss from before tells a static left alone from one set to null, which both would look
        // the same if it started out empty.
        BossStandin before;
        Boss::instance = &before;
        SpawnMap files(7, 5, {{5, 2, 11, {T("ignored"), N(3)}}});
        testkit::LogCapture log;
        files.map->CreateThings(c.bossType, false, false);
        // A type without a boss is passed over without a line, just like one that makes its boss.
        EXPECT_TRUE(log.Lines().empty());
        if (c.className == nullptr) {
            EXPECT_TRUE(recorder.spawns.empty());
            EXPECT_EQ(Boss::instance, &before) << "an unknown boss type leaves the boss as it was";
        } else {
            // The cell's text and its number 3 must not reach the boss: only the place is expected
            // in the arguments.
            const std::vector<Spawned> expected = {{c.className, Args(kX, kY)}};
            EXPECT_EQ(Describe(recorder.spawns), Describe(expected));
            ASSERT_EQ(recorder.made.size(), 1u);
            EXPECT_EQ(static_cast<GameObject*>(Boss::instance), recorder.made[0].get());
        }
        Boss::instance = nullptr;
    }
}

// The boss's slot taken, a second boss cell leaves the level the boss it has, with a line.
TEST(MapSpawning, ASecondBossCellLeavesTheFirstBoss) {
    SpawnRecorder recorder;
    recorder.capacity["Wolfang"] = 1;
    // Column 0 is walked before column 2, so the cell at (0,1) gets the only slot, and the one at
    // (2,0) is the one named in the warning.
    SpawnMap files(4, 2, {{0, 1, 11, {}}, {2, 0, 11, {}}});
    testkit::LogCapture log;
    files.map->CreateThings("wolfang", false, false);
    EXPECT_EQ(recorder.spawns.size(), 2u);
    ASSERT_EQ(recorder.made.size(), 1u);
    EXPECT_EQ(static_cast<GameObject*>(Boss::instance), recorder.made[0].get());
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{"[Warning] Boss cell at 2,0 made no boss; the level keeps its boss"}));
    Boss::instance = nullptr;
}

// A script that fails or is missing stops neither the cell's other texts nor the next cells.
TEST(MapSpawning, ScriptCallsThatCannotRunAreSkipped) {
    struct Case {
        const char* name;
        const char* script;  // null: no script state at all
        bool reportsError;
    };
    // Only the script that raises an error is reported. No function under that name, a value that
    // is not a function, and no script state at all are each passed over without a line.
    const Case cases[] = {
        {"an error in onMakeObject", "function onMakeObject() error('no door here') end", true},
        {"onMakeObject is no function", "onMakeObject = 5", false},
        {"no onMakeObject", "", false},
        {"no script state", nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Left empty when the case has no script, so that no Lua session exists at all while the
        // map is walked. This differs from the case with an empty script, which has a session but
        // no onMakeObject.
        std::optional<testkit::LuaSession> lua;
        if (c.script != nullptr) {
            lua.emplace();
            ASSERT_TRUE(lua->Run(c.script)) << lua->lastError;
        }
        SpawnRecorder recorder;
        // Each cell checks one way of going on. "brittle" comes after "door" in the same cell, so
        // it shows that a failed call does not end the texts. The damage zone in the next column
        // shows that the walk continues after both script cells.
        SpawnMap files(3, 2, {{0, 0, 7, {T("door"), T("brittle")}}, {0, 1, 12, {T("lamp")}}, {1, 0, 8, {}}});
        const int top = lua ? lua_gettop(lua->L()) : 0;
        testkit::LogCapture log;
        files.map->CreateThings("", false, false);
        const std::vector<Spawned> expected = {{"BrittleBlock", Args(0, 0)}, {"DeathBlock", Args(16, 0)}};
        EXPECT_EQ(Describe(recorder.spawns), Describe(expected));
        // Two calls reach the script: one for "door", which names no block, and one for the script
        // object "lamp". "brittle" names a block and calls nothing.
        EXPECT_EQ(log.CountMentions("Lua error: "), c.reportsError ? 2 : 0) << "once for each script call";
        EXPECT_EQ(log.Mentions("no door here"), c.reportsError);
        if (!c.reportsError) {
            EXPECT_TRUE(log.Lines().empty());
        }
        // The stack has to be level again after a call that failed, too, not only after one that
        // was skipped.
        if (lua) {
            EXPECT_EQ(lua_gettop(lua->L()), top);
        }
    }
}

// Called by themselves, with cells outside the map: the position is still 16 per cell,
// and the numbers are 0.
TEST(MapSpawning, CreateCreatureAtAnyCell) {
    SpawnRecorder recorder;
    SpawnMap files(4, 3, {{2, 1, 10, {T("wallie"), N(7), N(9)}}});
    testkit::LogCapture log;
    files.map->CreateCreature(2, 1, "wallie");
    // Outside the map on both axes: -1 * 16 = -16 and 9 * 16 = 144. The map is 4 wide, so column 4
    // in the next call lies just past its right edge, at x 64.
    files.map->CreateCreature(-1, 9, "ranged");
    files.map->CreateCreature(4, 1, "copter");
    files.map->CreateCreature(-1, 9, "nope");
    files.map->CreateCreature(2, 1, "");
    const std::vector<Spawned> expected = {
        {"RotateTurret", Args(32, 16).N0(7).N1(9).Mob(10)},
        {"Ranged", Args(-16, 144).Mob(0)},
        {"CopterBot", Args(64, 16).Mob(7)},
    };
    EXPECT_EQ(Describe(recorder.spawns), Describe(expected));
    // The empty string is reported like any unknown one here. The warning about an empty creature
    // block belongs to CreateThings, which looks at the cell's text itself.
    const std::vector<std::string> lines = {"Unknow mob-string on map. Named [nope] at -1 : 9",
                                            "Unknow mob-string on map. Named [] at 2 : 1"};
    EXPECT_EQ(log.Lines(), lines);
}

TEST(MapSpawning, CreateCreatureByIdNamesTheFirstMobStringOfTheId) {
    SpawnRecorder recorder;
    // The cell is of type 0, an empty one, and still supplies its numbers: creatures made by id
    // take them from the cell whatever its type is.
    SpawnMap files(4, 3, {{2, 1, 0, {N(7), N(9)}}});
    testkit::LogCapture log;
    // The ids in the table run from 0 to 19, so the loop goes one past each end. Neither -1 nor 20
    // may spawn or log anything.
    for (int id = -1; id <= 20; ++id) files.map->CreateCreatureById(2, 1, id);
    std::vector<Spawned> expected;
    for (const Mob& mob : kMobs) {
        // "heavy1" comes earlier with the same id 4, so the id gives one creature, not two.
        if (std::string(mob.mobString) == "heavywall") continue;
        expected.push_back({mob.className, Args(32, 16).N0(7).N1(9).Mob(mob.mobId).Facing(mob.facing).Flag(mob.spits)});
    }
    EXPECT_EQ(Describe(recorder.spawns), Describe(expected));
    EXPECT_TRUE(log.Lines().empty()) << "ids without a creature say nothing";
}

// Passes on only the place from the arguments. The trim is applied by the map to the wall it gets
// back, which is why the pool tests below look at the box in the slot.
GameObject* SpawnWall(const SpawnArgs& args) { return SpawnInCurrentState(Wall(args.x, args.y)); }

// Through a real pool: walls fill the slots in walk order, the trim lands on the slot,
// and the wall that finds the pool full is reported by it and left out.
TEST(MapSpawningIntoPools, WallsFillTheCurrentStatesPoolInWalkOrder) {
    // The class is provided before a pool is registered under its name, and the state is pushed
    // before the walk, because SpawnWall puts its wall into the current state.
    levelcatalog::Provide(levelcatalog::kWall, PoolOf<Wall>, SpawnWall);
    testkit::PushedState pushed(new testkit::IdleState);
    PoolManager& pools = *pushed.state->GetStatePoolManager();
    const int id = levelcatalog::RegisterPool(pools, levelcatalog::kWall, 3);
    ASSERT_GE(id, 0);
    // Four walls for three slots. In walk order they are (0,1), (1,0), (2,0) and (2,1), so the
    // last one finds the pool full.
    SpawnMap files(3, 2, {{2, 0, 1, {N(8)}}, {0, 1, 1, {}}, {1, 0, 1, {N(0), N(104)}}, {2, 1, 1, {}}});
    testkit::LogCapture log;
    files.map->CreateThings("", false, false);

    std::vector<GenericRect<float>> boxes;
    // Reads the slots in index order, which is what ties a slot to a step of the walk. Empty and
    // dead slots are passed over, so only walls that were really placed are counted.
    for (int slot = 0; slot < pools.GetMaxInstancesGlobal(static_cast<int16_t>(id)); ++slot) {
        GameObject* object = pools.GetInstanceGlobal(slot, static_cast<int16_t>(id));
        if (object != nullptr && !object->IsDead()) boxes.push_back(object->box);
    }
    // At (1,0), 104 is -4 and moves y from 0 down to 4 with the height unchanged. At (2,0), 8
    // takes the height from 16 to 8. The wall at (0,1) has no numbers and keeps its full box.
    const std::vector<GenericRect<float>> expected = {{0, 16, 16, 16}, {16, 4, 16, 16}, {32, 0, 16, 8}};
    ASSERT_EQ(boxes.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(boxes[i].x, expected[i].x) << "slot " << i;
        EXPECT_EQ(boxes[i].y, expected[i].y) << "slot " << i;
        EXPECT_EQ(boxes[i].h, expected[i].h) << "slot " << i;
    }
    EXPECT_EQ(log.CountMentions("[ERROR] Maximum pool reached - "), 1);
    // The wall that found no slot must not end up among the state's own copies either; that way is
    // for a class without a pool, as in the next test.
    EXPECT_TRUE(pools.unregistered.empty());
}

// No pool is registered here, so the wall lands in the state's list of unregistered objects. The
// trim has to reach that copy as well: 108 is -8, and the height becomes 16 + 8 = 24.
TEST(MapSpawningIntoPools, WithoutAPoolTheStateKeepsItsOwnCopy) {
    levelcatalog::Provide(levelcatalog::kWall, PoolOf<Wall>, SpawnWall);
    testkit::PushedState pushed(new testkit::IdleState);
    PoolManager& pools = *pushed.state->GetStatePoolManager();
    SpawnMap files(2, 2, {{1, 1, 1, {N(108)}}});
    files.map->CreateThings("", false, false);
    ASSERT_EQ(pools.unregistered.size(), 1u);
    EXPECT_EQ(pools.unregistered[0]->box.x, 16);
    EXPECT_EQ(pools.unregistered[0]->box.h, 24);
}

TEST(MapSpawningIntoPools, AClassNotBuiltYetIsReportedOnce) {
    // Both are built now: here they stand for classes that are not.
    levelcatalog::Provide("ConveyourBelt", nullptr, nullptr);
    // Neither a pool function nor a spawn function is given for these two names, so a cell that
    // asks for one of them has nothing to call.
    levelcatalog::Provide("BrittleBlock", nullptr, nullptr);
    testkit::PushedState pushed(new testkit::IdleState);
    SpawnMap files(3, 1, {{0, 0, 7, {T("beltright")}}, {1, 0, 7, {T("beltright")}}, {2, 0, 7, {T("brittle")}}});
    testkit::LogCapture log;
    files.map->CreateThings("", false, false);
    // The second walk is part of the check: over both, the belt is asked for four times and the
    // brittle block twice, yet each class may be reported only once.
    files.map->CreateThings("", false, false);
    EXPECT_EQ(log.Count("[Level] ConveyourBelt is not built yet"), 1);
    EXPECT_EQ(log.Count("[Level] BrittleBlock is not built yet"), 1);
    // Classes that cannot be built must not leave a pool behind in the state.
    EXPECT_EQ(pushed.state->GetStatePoolManager()->GetMaxInstances(), 0);
}

}  // namespace
