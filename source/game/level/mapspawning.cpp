// The map's collision layer becomes the level's objects when the level begins.
#include "core/orvik.h"
#include "game/bosses/boss.h"
#include "game/level/gamelevel.h"
#include "game/level/gamemap.h"
#include "game/level/levelcatalog.h"
#include "game/player/genericplayer.h"
#include "script/luacaller.h"
#include "script/luamanager.h"

namespace {

orvik::outstream out;

using levelcatalog::SpawnArgs;

// The numbers are the values a collision cell's type holds in the map. A type not listed here
// falls to the default case of SpawnCell and makes nothing.
enum CellType {
    kEmpty = 0,
    kWall = 1,
    kPickup = 2,
    kPlatform = 4,
    kNamedBlocks = 7,
    kDamageZone = 8,
    kPlayer = 9,
    kCreature = 10,
    kBoss = 11,
    kScriptObject = 12,
    kEventBlock = 15,
};

// Map numbers above 100 stand for negative values: 101 is -1, 150 is -50.
int Signed(int n) { return n <= 100 ? n : 100 - n; }

SpawnArgs At(int px, int py) {
    SpawnArgs args;
    args.x = static_cast<float>(px);
    args.y = static_cast<float>(py);
    return args;
}

// A cell without texts yields an empty string, so callers need not check stringCount first.
std::string FirstText(const MapCell& cell) { return cell.stringCount > 0 ? cell.strings[0] : std::string(); }

// Hands the cell to the script's onMakeObject. Both numbers go over as stored, without Signed, so
// 101 reaches the script as 101 and not as -1.
void MakeScriptObject(int px, int py, const std::string& text, const MapCell& cell) {
    LuaCaller::CallGlobalField(LuaManager::L, "onMakeObject", px, py, text, static_cast<int>(cell.numbers[0]),
                               static_cast<int>(cell.numbers[1]));
}

// kEmpty counts as an actor so that empty cells pass the actorsOnly filters quietly; otherwise
// SpawnCell would log a line for each of them.
bool IsActor(int type) {
    return type == kEmpty || type == kPlayer || type == kCreature || type == kBoss || type == kScriptObject;
}

}  // namespace

// Goes column by column, top to bottom, so with several player cells the leftmost column is tried
// first. The grid takes the row before the column, hence At(y, x).
void GameMap::CreateThings(std::string bossType, bool actorsOnly, bool skipCreatures) {
    for (int x = 0; x < size.x; ++x)
        for (int y = 0; y < size.y; ++y) SpawnCell(x, y, cells.At(y, x), bossType, actorsOnly, skipCreatures);
}

// Turns one cell into its object. The flags combine: actorsOnly drops the cells IsActor rejects,
// and adding skipCreatures also logs each one dropped. skipCreatures alone holds back only the
// creatures.
void GameMap::SpawnCell(int x, int y, MapCell& cell, const std::string& bossType, bool actorsOnly, bool skipCreatures) {
    const int px = 16 * x;
    const int py = 16 * y;
    const int n0 = cell.numbers[0];
    const int n1 = cell.numbers[1];
    // This test must come before the plain actorsOnly one, which would return without the log
    // line.
    if (actorsOnly && skipCreatures && !IsActor(cell.type)) {
        out << " ??" << static_cast<int>(cell.type) << " at position (" << x << "," << y << ")\n";
        return;
    }
    if (actorsOnly && !IsActor(cell.type)) return;
    switch (cell.type) {
        case kWall:
            // The numbers adjust the wall after it is made, so they apply only when Spawn returned
            // one. A first number of 4 makes the box 4 pixels shorter, while 104 is -4 and makes
            // it 4 taller. A second number of 108 is -8 and moves the box 8 pixels down.
            if (GameObject* wall = levelcatalog::Spawn(levelcatalog::kWall, At(px, py))) {
                if (n0 != 0) wall->box.h -= static_cast<float>(Signed(n0));
                if (n1 != 0) wall->box.y -= static_cast<float>(Signed(n1));
            }
            break;
        case kPickup: {
            SpawnArgs args = At(px, py);
            args.n0 = n0;
            levelcatalog::Spawn(levelcatalog::kPickup, args);
            break;
        }
        case kPlatform: {
            // The first number shifts the platform down in pixels and is taken unsigned: 101 means
            // 101 pixels lower. The second number takes the n0 place in the arguments.
            SpawnArgs args = At(px, py + n0);
            args.n0 = n1;
            levelcatalog::Spawn(levelcatalog::kPlatform, args);
            break;
        }
        case kNamedBlocks: SpawnNamedBlocks(px, py, cell); break;
        case kDamageZone: {
            SpawnArgs args = At(px, py);
            args.n0 = n0;
            levelcatalog::Spawn(levelcatalog::kDamageZone, args);
            break;
        }
        case kPlayer:
            // The level keeps one player slot: a second player cell finds it full.
            if (auto* body = dynamic_cast<GenericPlayer*>(levelcatalog::Spawn(levelcatalog::kPlayer, At(px, py)))) {
                // Set only when the cast gave a player, so a cell that made none leaves the
                // current player and the followed object as they were.
                GameLevel::PlayerInstance = body;
                GameLevel::SetFollowObject(body, false);
            }
            break;
        case kCreature:
            // The empty text is tested before skipCreatures, so the warning appears even when
            // creatures are skipped.
            if (cell.stringCount == 0)
                out << "[Warning] Empty string creature block at " << x << "," << y << "\n";
            else if (!skipCreatures)
                CreateCreature(x, y, cell.strings[0]);
            break;
        case kBoss:
            // A bossType that FindBoss does not know leaves the cell without a boss and without a
            // log line.
            if (const levelcatalog::BossKind* boss = levelcatalog::FindBoss(bossType)) {
                // A boss cell that finds the boss's slot taken must not take the level's boss
                // away: a level without one is won without its fight.
                if (auto* made = dynamic_cast<Boss*>(levelcatalog::Spawn(boss->className, At(px, py)))) {
                    Boss::instance = made;
                    // The home is read from the box after the spawn, not from px and py, so it
                    // holds the position the boss really has.
                    bossHome = {made->box.x, made->box.y};
                    hasBossHome = true;
                } else {
                    out << "[Warning] Boss cell at " << x << "," << y << " made no boss; the level keeps its boss\n";
                }
            }
            break;
        case kScriptObject: MakeScriptObject(px, py, FirstText(cell), cell); break;
        case kEventBlock: {
            SpawnArgs args = At(px, py);
            args.text = FirstText(cell);
            levelcatalog::Spawn(levelcatalog::kEventBlock, args);
            break;
        }
        default: break;
    }
}

// Every text of the cell is looked at, one that is another's parameter too.
void GameMap::SpawnNamedBlocks(int px, int py, const MapCell& cell) {
    using levelcatalog::NamedBlock;
    const int n0 = cell.numbers[0];
    const int n1 = cell.numbers[1];
    // The count comes from the file and may go up to 255, but a cell has room for four texts.
    const int texts = cell.stringCount < 4 ? cell.stringCount : 4;
    for (int j = 0; j < texts; ++j) {
        const NamedBlock block = levelcatalog::FindNamedBlock(cell.strings[j]);
        if (block == NamedBlock::None) {
            // An unknown text makes a script object under the cell's first text, not its own. With
            // a piston's name followed by an unknown parameter, the first pass spawns the piston
            // and the second calls the script with the piston's name.
            MakeScriptObject(px, py, FirstText(cell), cell);
            continue;
        }
        SpawnArgs args = At(px, py);
        switch (block) {
            case NamedBlock::BeltRight:
            case NamedBlock::BeltLeft:
                args.n0 = n0;
                args.flag = block == NamedBlock::BeltRight;
                break;
            case NamedBlock::Piston:
                args.n0 = n0;
                args.n1 = n1;
                // The piston takes the text after its own as parameter, or an empty one when it is
                // the last.
                args.text = j + 1 < texts ? cell.strings[j + 1] : std::string();
                break;
            case NamedBlock::Moving:
            case NamedBlock::MovingSmall:
            case NamedBlock::Floater:
                // Only the horizontal speed comes from the map: 3 gives 3, and 103 gives -3.
                args.velocity = GenericPoint<float>(static_cast<float>(Signed(n0)), 0);
                args.text = block == NamedBlock::Moving ? "" : (block == NamedBlock::MovingSmall ? "small" : "floater");
                break;
            // The 10 is added to whatever the map says, so a cell with number 0 still gets a time
            // of 10.
            case NamedBlock::Fading: args.time = static_cast<float>(n0 + 10); break;
            default: break;
        }
        levelcatalog::Spawn(levelcatalog::NamedBlockClass(block), args);
    }
}

// Takes cell coordinates, not pixels, and multiplies them by 16 itself. An unknown text is logged
// and makes nothing.
void GameMap::CreateCreature(int x, int y, std::string mobString) {
    const levelcatalog::CreatureKind* kind = levelcatalog::FindCreature(mobString);
    if (kind == nullptr) {
        out << "Unknow mob-string on map. Named [" << mobString << "] at " << x << " : " << y << "\n";
        return;
    }
    SpawnArgs args = At(16 * x, 16 * y);
    // The position may lie outside the map; the creature is still made there, but without numbers
    // from a cell.
    if (x >= 0 && y >= 0 && x < size.x && y < size.y) {
        const MapCell& cell = cells.At(y, x);
        args.n0 = cell.numbers[0];
        args.n1 = cell.numbers[1];
    }
    args.mobId = kind->mobId;
    args.facing = kind->facing;
    args.flag = kind->spits;
    levelcatalog::Spawn(kind->className, args);
}

// Goes through the kind's text, so the creature is made exactly as from a map cell, numbers of the
// cell at x, y included. An unknown id does nothing.
void GameMap::CreateCreatureById(int x, int y, int mobId) {
    if (const levelcatalog::CreatureKind* kind = levelcatalog::FindCreatureById(mobId))
        CreateCreature(x, y, kind->mobString);
}
