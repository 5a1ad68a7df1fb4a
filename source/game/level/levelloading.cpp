// A level's construction and its level file: everything is loaded here, before the
// level is handed to the state stack.
#include <lua.hpp>

#include <memory>

#include "core/camera.h"
#include "core/console.h"
#include "core/orvik.h"
#include "core/utils.h"
#include "game/blocks/quicktimeeventblock.h"
#include "game/bosses/boss.h"
#include "game/level/gamelevel.h"
#include "game/level/gamemap.h"
#include "game/level/levelcatalog.h"
#include "game/player/genericplayer.h"
#include "game/save/savestate.h"
#include "graphics/blocktileset.h"
#include "graphics/renderhelp.h"
#include "graphics/smarttileset.h"
#include "objects/particles.h"
#include "objects/spp.h"
#include "resources/xml.h"
#include "script/luacaller.h"
#include "script/luamanager.h"
#include "settings/configmanager.h"
#include "sound/sound.h"

namespace {

orvik::outstream out;

constexpr int kParticles = 100;
constexpr int kTile = 16;
constexpr int kFixedPlayers = 1;
constexpr int kFixedPickups = 40;
constexpr int kFixedRemains = 40;
constexpr int kProgressEntries = 10;

// A level's numbers are the value's leading digits: no sign, a letter first reads 0.
int Number(std::string value) { return utils::GetNumber(value, false); }

// A required element that is missing leaves its part empty; the level goes on.
XmlNode* Required(XmlNode* root, const char* name) {
    XmlNode* node = root->Get(name);
    if (node == nullptr) out << "[Level] missing " << name << "\n";
    return node;
}

// Accepts the null that a missing element gives and turns it into an empty path, so callers can
// pass the result of Required straight in.
std::string FileOf(XmlNode* node, const char* attribute = "file") {
    return node != nullptr ? node->Info(attribute) : std::string();
}

// Null means either that the element is missing or that its file gave no tree; callers skip both
// alike. The caller owns the tree, and the entries it walks live only as long as that pointer.
std::unique_ptr<XmlNode> ParseList(XmlNode* root, const char* element) {
    XmlNode* node = root->Get(element);
    if (node == nullptr) return nullptr;
    return std::unique_ptr<XmlNode>(Xml::Parse(node->Info("file")));
}

// A stale hook of an earlier level must not run for this one.
void ForgetLevelHooks(lua_State* L) {
    for (const char* hook : {"onLoad", "begin", "update", "finish"}) {
        // Key and value are pushed in this order because rawset takes the value from the top and
        // the key below it, then pops both. The stack is level again after each hook.
        lua_pushstring(L, hook);
        lua_pushnil(L);
        lua_rawset(L, LUA_GLOBALSINDEX);
    }
}

void RunLevelScript(const std::string& path) {
    lua_State* L = LuaManager::L;
    if (L == nullptr) return;
    const int top = lua_gettop(L);
    ForgetLevelHooks(L);
    if (path.empty() || !LuaCaller::LoadFile(L, path)) return;
    // Running the chunk is what defines the hooks as globals, so onLoad can only be looked up
    // afterwards.
    LuaManager::Pcall(L, 0, LUA_MULTRET, 0);
    // What the chunk returned is not used; leaving it would grow the stack each level.
    lua_settop(L, top);
    lua_pushstring(L, "onLoad");
    lua_rawget(L, LUA_GLOBALSINDEX);
    if (lua_isfunction(L, -1)) {
        LuaManager::lastCalled = "onLoad";
        LuaManager::Pcall(L, 0, 1, 0);
    }
    // Drops whatever is left above the saved top: onLoad's result, an error value, or the
    // non-function that was found in its place.
    lua_settop(L, top);
}

}  // namespace

// On a restart this runs inside the dying level's own Update, so the statics reset here change
// under that level too. UpdatePlayerAliveStatus therefore calls the old "finish" hook first and
// makes Update return right after.
GameLevel::GameLevel(std::string file, bool restarting, int slot) {
    restart = restarting;
    SaveSlot = slot;
    CanFollowBackOnCombo = true;
    particlePool = new SPP<Particle>(kParticles);
    QuickTimeEventBlock::g_event = "";
    // A refill or finisher that the last level's body died in must not hold this one.
    GenericPlayer::Combo = 0;
    GenericPlayer::CStatus = ComboStatus{};
    // A new level has no boss until its map spawns one.
    Boss::instance = nullptr;
    Camera::speed = 64;
    Camera::UseLimits = false;
    const GenericPoint<int> screen = ConfigManager::GetInstance()->GetScreenSize();
    Camera::Initiate(GenericRect<float>{0, 0, static_cast<float>(screen.x), static_cast<float>(screen.y)}, 64, 64);
    completed = false;
    // Set before LoadLevel, so code reached during loading, the script's onLoad included, already
    // finds this level through instance, with building true.
    instance = this;
    building = true;
    LoadLevel(file);
    building = false;
    paused = false;
    musicSwitch = false;
    // Without a boss this runs down during play: from 0 on, attack or jump ends the level, and at
    // -30 it ends by itself, 80 units or 8 seconds in all. A death cuts it to 20 first.
    endTimer = 50;
    pauseBlinkTimer = 10;
    pauseSelection = 0;
    // One second. Until it is used up Update allows no pause and does not update the state pools;
    // the frame that brings it to 0 or below starts the level music.
    introTimer = 10;
    readyBlinkTimer = 2.5f;
    readyVisible = true;
    quitRequested = false;
}

// The order matters: colour replacements come before the sprites made with them, pool registration
// before the groups, and the map before the script. Without a readable file only the fixed pools
// are set up and the level is marked finished.
void GameLevel::LoadLevel(std::string file) {
    std::unique_ptr<XmlNode> root(Xml::Parse(file));
    c_rep.clear();
    lateralR = 27;
    lateralG = 45;
    lateralB = 9;
    c_rep.AddReplacer(RenderHelp::FormatRGBA(255, 255, 255, 255), RenderHelp::FormatRGBA(0, 0, 0, 0));
    collisionPools.clear();
    creaturePools.clear();
    PoolManager& pools = statePoolManager;
    Sprite tileSheet;

    if (root != nullptr) {
        levelFile = file;
        if (XmlNode* scenario = root->Get("palletscenario")) LoadReplacer(scenario->Info("file"), c_rep, false);
        // The tile sheet and background are made after "palletscenario" is loaded but before
        // "pallet", so only the images made further down are made with the latter's replacements
        // in c_rep.
        tileSheet = assetManager.make<Sprite>(FileOf(Required(root.get(), "tileset")), c_rep);
        background = assetManager.make<Sprite>(FileOf(Required(root.get(), "background")), c_rep);
        if (XmlNode* size = root->Get("parallax")) parallax = static_cast<float>(Number(size->Info("size")));
        if (XmlNode* palette = root->Get("pallet")) {
            LoadReplacer(palette->Info("file"), c_rep, false);
            LastPallete = palette->Info("file");
        }
        if (XmlNode* boss = root->Get("boss")) {
            bossType = boss->Info("type");
            // An unknown type is still kept in bossType, which Begin passes to the map, but it
            // brings no pools or images with it.
            if (const levelcatalog::BossKind* kind = levelcatalog::FindBoss(bossType)) {
                for (const levelcatalog::PoolSize& pool : kind->pools) {
                    const int id = levelcatalog::RegisterPool(pools, pool.className, pool.capacity);
                    if (id >= 0) creaturePools.push_back(id);
                }
                for (const std::string& image : kind->images) assetManager.make<Sprite>(image, c_rep);
            }
            out << "Boss is:[" << bossType << "]\n";
        }
    }
    // Set even when the file could not be read, unlike levelFile; a restart after death builds the
    // next level from this path.
    restartFile = file;
    const int player = levelcatalog::RegisterPool(pools, levelcatalog::kPlayer, kFixedPlayers);
    if (player >= 0) creaturePools.push_back(player);
    // Pickups and remains get pools but join neither group, so their ids are not kept.
    levelcatalog::RegisterPool(pools, levelcatalog::kPickup, kFixedPickups);
    levelcatalog::RegisterPool(pools, "HalfDead", kFixedRemains);
    if (root == nullptr) {
        // Returning here skips the map and everything after it. Begin and Update both test map for
        // null and so get by without one.
        finished = true;
        return;
    }

    if (std::unique_ptr<XmlNode> list = ParseList(root.get(), "instances")) {
        for (XmlNode* entry : list->children) {
            // Only 1 (creature) and 2 (collision) are accepted. A value that starts with a letter
            // reads as 0, so its entry is skipped without a message.
            const int type = Number(entry->Info("type"));
            if (type != 1 && type != 2) continue;
            const std::string name = entry->Info("name");
            const char* className = levelcatalog::ListedClass(name, type);
            if (className == nullptr) {
                out << "Unknow name called: " << name << (type == 1 ? " on type 1\n" : " on type 2\n");
                continue;
            }
            const int id = levelcatalog::RegisterPool(pools, className, Number(entry->Info("count")));
            if (id < 0) continue;
            (type == 1 ? creaturePools : collisionPools).push_back(id);
        }
    }
    // By now the lists hold every id they will get: the boss's and the player's among the
    // creatures, then the listed ones of both types. A pool registered below this point would be
    // in neither group.
    CollisionPool = pools.CreatePoolGroup(collisionPools);
    CreaturePool = pools.CreatePoolGroup(creaturePools);

    if (std::unique_ptr<XmlNode> list = ParseList(root.get(), "sprites"))
        for (XmlNode* entry : list->children) assetManager.make<Sprite>(entry->Info("name"), c_rep);
    // Each pass overwrites letters, so the last image in kFixedImages is the one Begin gives to
    // the font. Reordering that list changes the font's sprite.
    for (const std::string& image : levelcatalog::kFixedImages) letters = assetManager.make<Sprite>(image, c_rep);
    if (XmlNode* effect = root->Get("fancyeffect")) {
        fancyEffect = assetManager.make<Sprite>(effect->Info("file"), c_rep);
        scrollClock = 0;
    }

    // -1 stands for a level that keeps no progress; End checks for it before it reads
    // GameProgress.
    saveLocation = -1;
    if (XmlNode* save = root->Get("save")) {
        const int location = Number(save->Info("location"));
        // Only the upper bound needs a test, since Number reads no sign: 9 is accepted, while 10
        // is reported and leaves -1 in place.
        if (location < kProgressEntries) {
            saveLocation = location;
            completed = SaveState::GameProgress[location];
        } else {
            out << "[Level] save location " << location << " is outside 0 to 9; the level keeps no progress\n";
        }
    }

    out << "Loading sounds\n";
    if (std::unique_ptr<XmlNode> list = ParseList(root.get(), "sfx"))
        for (XmlNode* entry : list->children) assetManager.makeSound(false, entry->Info("name"));
    out << "Loading basic assets\n";
    const std::string bgm = FileOf(Required(root.get(), "bgm"));
    // Without a file name an empty Sound is made all the same, so both music pointers are set once
    // a level file has been read.
    levelMusic = bgm.empty() ? new Sound() : new Sound(bgm.c_str(), 1);
    const std::string fight = FileOf(Required(root.get(), "bossfight"));
    bossMusic = fight.empty() ? new Sound() : new Sound(fight.c_str(), 1);

    playerHp = assetManager.make<Sprite>("tolvanu:playerhp.png", c_rep);
    playerHpEasy = assetManager.make<Sprite>("tolvanu:playerhp easy.png", c_rep);
    bossBar = assetManager.make<Sprite>("tolvanu:bossbar.png", c_rep);
    hpDot = assetManager.make<Sprite>("tolvanu:hpdot.png", c_rep);
    arrows = assetManager.make<Sprite>("tolvanu:setas.png", c_rep);
    digits = assetManager.make<Sprite>("tolvanu:numeros_1.png", c_rep);

    XmlNode* mapNode = Required(root.get(), "map");
    XmlNode* animationNode = Required(root.get(), "animation");
    if (mapNode != nullptr) map = new GameMap(mapNode->Info("file"), FileOf(animationNode));

    XmlNode* script = Required(root.get(), "lua");
    const std::string scriptPath = FileOf(script, "script");
    out << "Loading script: " << scriptPath << "\n";
    // A level without a script still forgets the hooks of the one before.
    RunLevelScript(script != nullptr ? scriptPath : std::string());
    out << "Done\n";

    // Cleared after the script has run, so a target set by onLoad does not last. With none, the
    // camera stays on the rectangle that Begin sets up.
    followObject = nullptr;
    if (map != nullptr) {
        // The map's tile set gets its sheet before RemakeMap is called.
        if (map->tileset != nullptr) map->tileset->SetSprite(tileSheet);
        map->RemakeMap();
    }
    tileSet = new BlockTileSet(kTile, kTile, tileSheet);
    // Where the fade before a boss fight starts. It loses 10 per time unit, so with a dt of 1 it
    // reads 117, 107 and so on to 7, then -3 on the 13th frame, which stops the level music.
    levelMusicVolume = 127;
}
