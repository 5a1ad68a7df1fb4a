#include "game/level/levelcatalog.h"

#include <iterator>
#include <map>
#include <set>

#include "core/console.h"
#include "game/level/levelclass.h"
#include "script/luaobject.h"

namespace levelcatalog {
namespace {

struct Built {
    PoolMaker pool = nullptr;
    SpawnMaker spawn = nullptr;
};

std::map<std::string, Built>& BuiltClasses() {
    static std::map<std::string, Built> classes;
    return classes;
}

SpawnRecorder recorder = nullptr;
// Set while the built classes provide themselves.
bool providingBuilt = false;

// Each missing class is reported once a run, not once a cell.
void NotBuiltYet(const std::string& className) {
    static std::set<std::string> reported;
    if (reported.insert(className).second) LogPlain("[Level] %s is not built yet", className);
}

const Built* Find(const std::string& className) {
    ProvideBuiltClasses();
    const auto found = BuiltClasses().find(className);
    return found == BuiltClasses().end() ? nullptr : &found->second;
}

// The instance list's names; each is its class's name.
const char* const kCreatureClasses[] = {
    "Ranged",       "Caterpilar",   "StillRanged", "HeavyRanged", "MeleeBot",     "CopterBot",  "DashBird",
    "BlobbyMaker",  "BlobbyTube",   "Blobby",      "BlobbyHead",  "RotateTurret", "Arapaima",   "BikePlayer",
    "DogRobot",     "Missile",      "BulletBig",   "DeathBlock",  "Turret",       "Shuriken",   "Blobbest",
    "BlobbestHead", "BlobbestBlob", "PyroBot",     "StillBomber", "Bomb",         "Succinator", "LuaObject",
};
const char* const kBlockClasses[] = {
    "CollisionBlock",      "FadingBlock",    "MovingBlock", "ConveyourBelt", "BrittleBlock",
    "QuickTimeEventBlock", "PlataformBlock", "PistonBlock", "SlipperyBlock",
};

std::vector<std::string> Numbered(const std::string& front, int count) {
    std::vector<std::string> names;
    for (int i = 1; i <= count; ++i) names.push_back(front + std::to_string(i) + ".png");
    return names;
}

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

const CreatureKind kCreatures[] = {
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
    if (recorder != nullptr) return recorder(className, args);
    const Built* built = Find(className);
    if (built == nullptr || built->spawn == nullptr) {
        NotBuiltYet(className);
        return nullptr;
    }
    return built->spawn(args);
}

void RecordSpawns(SpawnRecorder newRecorder) { recorder = newRecorder; }

const char* ListedClass(const std::string& name, int type) {
    if (type == 1) {
        for (const char* listed : kCreatureClasses)
            if (name == listed) return listed;
    } else if (type == 2) {
        for (const char* listed : kBlockClasses)
            if (name == listed) return listed;
    }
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

AnsweredNames EveryAnsweredName() {
    AnsweredNames names;
    names.listedCreatures.assign(std::begin(kCreatureClasses), std::end(kCreatureClasses));
    names.listedBlocks.assign(std::begin(kBlockClasses), std::end(kBlockClasses));
    for (const BossKind& boss : Bosses()) names.bossTypes.push_back(boss.type);
    for (const CreatureKind& creature : kCreatures) names.mobStrings.push_back(creature.mobString);
    for (const auto& entry : NamedBlocks()) names.namedBlocks.push_back(entry.first);
    return names;
}

// The bosses' files define these too.
void ProvideMoleNinja();
void ProvideThunderDurr();
void ProvideDurrBullet();
void ProvideDurrWave();
void ProvideDurrDummy();

// One line per built class; each class's file defines what it provides.
void ProvideBuiltClasses() {
    static const bool provided = [] {
        providingBuilt = true;
        // Script objects are placed by scripts, never by a map cell.
        ProvidePool<LuaObject>("LuaObject");
        ProvidePlayer();
        ProvideHealthItem();
        ProvideCollisionBlock();
        ProvidePlataformBlock();
        ProvideDeathBlock();
        ProvideQuickTimeEventBlock();
        ProvideMovingBlock();
        ProvideConveyourBelt();
        ProvideSlipperyBlock();
        ProvideBrittleBlock();
        ProvideFadingBlock();
        ProvidePistonBlock();
        ProvideWolfang();
        ProvideChakramwolf();
        ProvideShuriken();
        ProvideBulletBig();
        ProvideBomb();
        ProvideHalfDead();
        ProvideRanged();
        ProvideStillRanged();
        ProvideRotateTurret();
        ProvideTurret();
        ProvideStillBomber();
        ProvideSuccinator();
        ProvideMoleNinja();
        ProvideThunderDurr();
        ProvideDurrBullet();
        ProvideDurrWave();
        ProvideDurrDummy();
        ProvideBlobby();
        ProvideBlobbyHead();
        ProvideBlobbyMaker();
        ProvideBlobbyTube();
        ProvideBlobbest();
        ProvideBlobbestHead();
        ProvideBlobbestBlob();
        ProvideBikePlayer();
        ProvideDogRobot();
        providingBuilt = false;
        return true;
    }();
    (void)provided;
}

}  // namespace levelcatalog
