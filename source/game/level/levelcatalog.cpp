/*
 * Answers name lookups from fixed tables, and makes pools and objects by class name through a
 * registry of function pointers. The registry fills itself on the first lookup or outside
 * registration: ProvideBuiltClasses runs the providers of the class list, and each reports back
 * through Provide. RegisterPool and Spawn then reach their maker through Find. The boss, creature
 * and named block finders need no registry and search static tables instead.
 */
#include "game/level/levelcatalog.h"

#include <map>
#include <set>

#include "core/console.h"
#include "game/level/levelclass.h"
#include "script/luaobject.h"

namespace levelcatalog {
namespace {

// Either maker may be null: ProvidePool leaves spawn null, so such a class can get a pool while
// Spawn refuses it.
struct Built {
    PoolMaker pool = nullptr;
    SpawnMaker spawn = nullptr;
};

// Being local to the function, the map is built on first use, so even a registration during static
// initialization finds it alive.
std::map<std::string, Built>& BuiltClasses() {
    static std::map<std::string, Built> classes;
    return classes;
}

SpawnRecorder recorder = nullptr;
// Set while the built classes provide themselves.
bool providingBuilt = false;

// Each missing class is reported once a run, not once a cell.
void NotBuiltYet(const std::string& className) {
    // RegisterPool and Spawn share this set, so a class that fails in both is still logged once.
    static std::set<std::string> reported;
    if (reported.insert(className).second) LogPlain("[Level] %s is not built yet", className);
}

// The pointer stays valid as classes are added, since std::map does not move its entries;
// providing the same name again changes the entry in place.
const Built* Find(const std::string& className) {
    ProvideBuiltClasses();
    const auto found = BuiltClasses().find(className);
    return found == BuiltClasses().end() ? nullptr : &found->second;
}

enum class List { Unlisted, Creatures, Blocks };

struct BuiltClass {
    const char* name;
    void (*provide)();
    List list;
};

// CLASS(Bomb, Creatures) becomes {"Bomb", ProvideBomb, List::Creatures}, so the name, provider and
// list of a class come from one line.
#define TOLVANU_CLASS_ROW(name, list) {#name, Provide##name, List::list},
const BuiltClass kBuiltClasses[] = {TOLVANU_BUILT_CLASSES(TOLVANU_CLASS_ROW)};
#undef TOLVANU_CLASS_ROW

// The names an instance list of that type may give; each is its class's name.
std::vector<std::string> Listed(List list) {
    std::vector<std::string> names;
    for (const BuiltClass& built : kBuiltClasses)
        if (built.list == list) names.push_back(built.name);
    return names;
}

// Counts from 1 without padding: a count of 10 gives front + "1.png" up to front + "10.png".
std::vector<std::string> Numbered(const std::string& front, int count) {
    std::vector<std::string> names;
    for (int i = 1; i <= count; ++i) names.push_back(front + std::to_string(i) + ".png");
    return names;
}

// FindBoss hands out pointers into this vector, so it is built once and kept const.
const std::vector<BossKind>& Bosses() {
    static const std::vector<BossKind> bosses = {
        {"mole ninja", "MoleNinja", {{"MoleNinja", 1}}, {"tolvanu:moleninja.png"}},
        {"wolfang",
         "Wolfang",
         {{"Wolfang", 1}, {"Chakramwolf", 22}},
         {"tolvanu:cold/wolfang.png", "tolvanu:cold/fx wolfang 1.png", "tolvanu:cold/fx wolfang 2.png",
          "tolvanu:cold/fx wolfang 3.png"}},
        {"thundeer",
         "ThunderDurr",
         {{"ThunderDurr", 1}, {"DurrBullet", 22}, {"DurrWave", 4}, {"DurrDummy", 8}},
         {"tolvanu:aqua/thundeer.png", "tolvanu:aqua/fx thundeer 1.png", "tolvanu:aqua/fx thundeer 2.png",
          "tolvanu:aqua/fx thundeer 3.png"}},
        {"flaming flamingo",
         "FlamingFlamingo",
         {{"FlamingFlamingo", 1}, {"FlamingoBall", 16}, {"FlamingoHuricane", 16}},
         {"tolvanu:fogo/flaming flamingo.png", "tolvanu:fogo/fx flamingo 1.png", "tolvanu:fogo/fx flamingo 2.png",
          "tolvanu:fogo/fx flamingo 3.png"}},
        {"blast rara",
         "BlastRara",
         {{"BlastRara", 1}, {"Lazor", 2}, {"BlastBomb", 10}},
         Numbered("tolvanu:blastbear/fx blastbear", 10)},
    };
    return bosses;
}

// Keys match exactly, case included; "ice" and "slippery" are two spellings of one block.
const std::map<std::string, NamedBlock>& NamedBlocks() {
    static const std::map<std::string, NamedBlock> names = {
        {"beltright", NamedBlock::BeltRight}, {"beltleft", NamedBlock::BeltLeft},
        {"brittle", NamedBlock::Brittle},     {"slippery", NamedBlock::Slippery},
        {"ice", NamedBlock::Slippery},        {"piston", NamedBlock::Piston},
        {"moving", NamedBlock::Moving},       {"movingsmall", NamedBlock::MovingSmall},
        {"floater", NamedBlock::Floater},     {"fading", NamedBlock::Fading},
    };
    return names;
}

}  // namespace

const std::vector<std::string> kFixedImages = {
    "tolvanu:fx dog.png",          "tolvanu:numeros_1.png",  "tolvanu:dogsheet.png",  "tolvanu:fx dead mobs big.png",
    "tolvanu:fx explosao peq.png", "tolvanu:item hp.png",    "tolvanu:setas.png",     "tolvanu:shoot.png",
    "tolvanu:warning.png",         "tolvanu:shuriken.png",   "tolvanu:qzlogo.png",    "tolvanu:fx tiro corte.png",
    "tolvanu:credits.png",         "tolvanu:bossbar.png",    "tolvanu:select.png",    "tolvanu:title.png",
    "tolvanu:fx dead mobs.png",    "tolvanu:doge death.png", "tolvanu:item vida.png", "tolvanu:letras.png",
};

// The built classes come first, so that a class provided later (a test's stand-in) wins.
void Provide(const std::string& className, PoolMaker pool, SpawnMaker spawn) {
    // While the providers run, this call must be skipped: it would re-enter the initialization of
    // the static in ProvideBuiltClasses, which C++ leaves undefined.
    if (!providingBuilt) ProvideBuiltClasses();
    BuiltClasses()[className] = Built{pool, spawn};
}

int RegisterPool(PoolManager& pools, const std::string& className, int capacity) {
    const Built* built = Find(className);
    if (built == nullptr || built->pool == nullptr) {
        NotBuiltYet(className);
        return -1;
    }
    return built->pool(pools, capacity);
}

GameObject* Spawn(const std::string& className, const SpawnArgs& args) {
    // The recorder comes before the lookup, so a recorded spawn needs no built class or pool and
    // logs nothing.
    if (recorder != nullptr) return recorder(className, args);
    const Built* built = Find(className);
    if (built == nullptr || built->spawn == nullptr) {
        NotBuiltYet(className);
        return nullptr;
    }
    return built->spawn(args);
}

// Passing null turns real spawning back on.
void RecordSpawns(SpawnRecorder newRecorder) { recorder = newRecorder; }

const char* ListedClass(const std::string& name, int type) {
    const List list = type == 1 ? List::Creatures : type == 2 ? List::Blocks : List::Unlisted;
    // Without this exit, a type such as 3 would match the Unlisted rows and let a list name
    // "Player".
    if (list == List::Unlisted) return nullptr;
    // The result is the table's own literal, not the caller's string, so it outlives the argument.
    // "Bomb" is found with type 1 but gives null with type 2.
    for (const BuiltClass& built : kBuiltClasses)
        if (built.list == list && name == built.name) return built.name;
    return nullptr;
}

const BossKind* FindBoss(const std::string& type) {
    for (const BossKind& boss : Bosses())
        if (type == boss.type) return &boss;
    return nullptr;
}

const CreatureKind* FindCreature(const std::string& mobString) {
    for (const CreatureKind& creature : kCreatures)
        if (mobString == creature.mobString) return &creature;
    return nullptr;
}

const CreatureKind* FindCreatureById(int mobId) {
    // The first row of an id is its mob string ("heavy1" for 4).
    for (const CreatureKind& creature : kCreatures)
        if (creature.mobId == mobId) return &creature;
    return nullptr;
}

NamedBlock FindNamedBlock(const std::string& text) {
    const auto found = NamedBlocks().find(text);
    return found == NamedBlocks().end() ? NamedBlock::None : found->second;
}

// Blocks that share a class, such as the two belts, can be told apart only by the NamedBlock
// value, so a caller has to keep it.
const char* NamedBlockClass(NamedBlock block) {
    switch (block) {
        case NamedBlock::BeltRight:
        case NamedBlock::BeltLeft: return "ConveyourBelt";
        case NamedBlock::Brittle: return "BrittleBlock";
        case NamedBlock::Slippery: return "SlipperyBlock";
        case NamedBlock::Piston: return "PistonBlock";
        case NamedBlock::Moving:
        case NamedBlock::MovingSmall:
        case NamedBlock::Floater: return "MovingBlock";
        case NamedBlock::Fading: return "FadingBlock";
        case NamedBlock::None: break;
    }
    return nullptr;
}

// Reads the same tables the finders search, so a new row appears here by itself. The named blocks
// come in the map's sorted order, the rest in table order.
AnsweredNames EveryAnsweredName() {
    AnsweredNames names;
    names.listedCreatures = Listed(List::Creatures);
    names.listedBlocks = Listed(List::Blocks);
    for (const BossKind& boss : Bosses()) names.bossTypes.push_back(boss.type);
    for (const CreatureKind& creature : kCreatures) names.mobStrings.push_back(creature.mobString);
    for (const auto& entry : NamedBlocks()) names.namedBlocks.push_back(entry.first);
    return names;
}

// Script objects are placed by scripts, never by a map cell: their pool only.
void ProvideLuaObject() { ProvidePool<LuaObject>("LuaObject"); }

void ProvideBuiltClasses() {
    // The static's initializer runs the lambda once, however often this is called. A provider may
    // call Provide, but not RegisterPool or Spawn, whose lookup would come back here before the
    // static is ready.
    static const bool provided = [] {
        providingBuilt = true;
        for (const BuiltClass& built : kBuiltClasses) built.provide();
        providingBuilt = false;
        return true;
    }();
    (void)provided;
}

}  // namespace levelcatalog
