/*
 * Takes a level apart and clears the shared pointers that lead into it, and gives other code
 * static ways to steer the running level's camera, play placed sounds and load palettes. During a
 * restart the new level exists before the old one is destroyed, so the statics may already belong
 * to the successor. The destructor therefore uses Holds to learn which of them point into its own
 * pools and clears just those. LoadReplacer fills a colour replacer from a palette file and can
 * have the current state's textures made again with it.
 */
#include "game/level/gamelevel.h"

#include <SDL.h>

#include <cmath>
#include <vector>

#include "core/app/gamebase.h"
#include "core/camera.h"
#include "game/bosses/boss.h"
#include "game/level/gamemap.h"
#include "game/player/genericplayer.h"
#include "game/save/gamesettings.h"
#include "graphics/blocktileset.h"
#include "graphics/customfont.h"
#include "graphics/renderhelp.h"
#include "objects/particles.h"
#include "objects/spp.h"
#include "resources/gamefile.h"
#include "sound/sound.h"

GameLevel* GameLevel::instance = nullptr;
bool GameLevel::building = false;
GenericPlayer* GameLevel::PlayerInstance = nullptr;
int GameLevel::CollisionPool = 0;
int GameLevel::CreaturePool = 0;
int GameLevel::SaveSlot = -1;
float GameLevel::Duration = 0;
bool GameLevel::CanFollowBackOnCombo = true;
ColorReplacer GameLevel::c_rep;
std::string GameLevel::LastPallete = "pallet:1.txt";
OVInput& GameLevel::g_input = GameBindings();
unsigned char GameLevel::lateralR = 0, GameLevel::lateralG = 0, GameLevel::lateralB = 0;
unsigned char GameLevel::BorderR = 0, GameLevel::BorderG = 0, GameLevel::BorderB = 0;

GameLevel::~GameLevel() {
    SDL_ShowCursor(1);
    if (levelMusic != nullptr) levelMusic->Stop();
    if (bossMusic != nullptr) bossMusic->Stop();
    delete particlePool;
    particlePool = nullptr;
    delete levelMusic;
    delete bossMusic;
    delete font;
    // The camera may still hold the address of this level's followRect, which is about to go with
    // the level.
    Camera::Follow(static_cast<GameObject*>(nullptr), false);
    assetManager.erase();
    // Asked before the pools go: afterwards nothing tells their objects apart.
    const bool holdsPlayer = PlayerInstance != nullptr && Holds(PlayerInstance);
    const bool holdsBoss = Boss::instance != nullptr && Holds(Boss::instance);
    // A restart is built before this level ends, and the script's "finish" may hand it
    // this level's body to follow: the new level must not read it once it is freed.
    if (instance != nullptr && instance != this && instance->followObject != nullptr &&
        Holds(instance->followObject))
        instance->followObject = nullptr;
    statePoolManager.ErasePools();
    delete map;
    delete tileSet;
    if (instance == this) instance = nullptr;
    if (holdsPlayer) PlayerInstance = nullptr;
    if (holdsBoss) Boss::instance = nullptr;
}

// Compares addresses only and never reads the object itself. Every slot up to a pool's maximum is
// compared, without asking whether it is in use. The destructor rules out null before each call.
bool GameLevel::Holds(const GameObject* object) {
    for (const Holder_s& pool : statePoolManager.pools) {
        if (!pool.getMaxInstances || !pool.getInstance) continue;
        const int slots = pool.getMaxInstances();
        for (int i = 0; i < slots; ++i)
            if (pool.getInstance(i) == object) return true;
    }
    for (const auto& kept : statePoolManager.unregistered)
        if (kept.get() == object) return true;
    return false;
}

void GameLevel::SetFollowObject(GameObject* object, bool smooth) {
    if (instance == nullptr) return;
    instance->followObject = object;
    if (object != nullptr) {
        const GenericRect<float> box = object->GetBox();
        // Taking 8 off the centre gives the corner of a 16-pixel square around it: a box at x 100
        // and 24 wide has its centre at 112, so followRect.x becomes 104.
        instance->followRect.x = box.x + box.w / 2 - 8;
        instance->followRect.y = box.y + box.h / 2 - 8;
        // The camera gets the address of followRect, not of the object, so the position worked out
        // here stays put until something moves followRect.
        Camera::Follow(&instance->followRect, false);
    } else {
        Camera::Follow(static_cast<GameObject*>(nullptr), smooth);
    }
    Camera::Smooth = smooth;
}

// A source whose box lies outside the camera's update area makes no sound. Otherwise the sound is
// placed by the vector from the source's centre to the view's centre, at one unit per 100 pixels.
void GameLevel::Make3DEffect(GameObject* source, const char* file) {
    if (source == nullptr) return;
    const GenericRect<float> box = source->GetBox();
    const GenericRect<int> area = Camera::UpdateArea;
    // Touching edges count as inside.
    if (box.x > area.x + area.w || box.x + box.w < area.x || box.y > area.y + area.h || box.y + box.h < area.y) return;
    const float cx = static_cast<float>(static_cast<int>(Camera::pos.x + Camera::pos.w * 0.5));
    const float cy = static_cast<float>(static_cast<int>(Camera::pos.y + Camera::pos.h * 0.5));
    const float ox = box.x + box.w * 0.5f;
    const float oy = box.y + box.h * 0.5f;
    const float angle = std::atan2(cy - oy, cx - ox);
    // For a source 30 pixels left of the view's centre and 40 above it, the differences are 30 and
    // 40 and the distance is 0.5, which puts the sound at about (0.3, 0, 0.4).
    const float distance = std::sqrt((cx - ox) * (cx - ox) + (cy - oy) * (cy - oy)) / 100.0f;
    // The screen's y is the sound's z: the listener looks down on the level.
    Sound::PlayOnce(file, false, 127, GenericPoint3<float>(std::cos(angle) * distance, 0, std::sin(angle) * distance),
                    0);
}

void GameLevel::ChangeBackground(std::string path) {
    chain_ptr<SDL_Texture> texture = assetManager.makeTexture(false, path, false);
    // An image that fails to load leaves an empty sprite, not the previous background.
    background = texture.loaded() ? Sprite(texture, path, 1, 1, 1, false) : Sprite();
}

namespace {

// The four shades the art is drawn in, darkest first.
struct Shade {
    int r, g, b;
};
constexpr Shade kShades[4] = {{27, 45, 9}, {64, 106, 21}, {121, 202, 40}, {202, 237, 167}};

unsigned Packed(int r, int g, int b, int a) { return RenderHelp::FormatRGBA(r, g, b, a); }

// Inside a colour exactly one character separates the numbers; before the red of
// colours 2 to 4 any run of non-digits may stand.
Shade ReadColor(GameFile& file, bool skipBefore) {
    Shade color;
    color.r = file.GetNumber(skipBefore);
    color.g = file.GetNumber(false);
    color.b = file.GetNumber(false);
    return color;
}

// The keys are gathered before any texture is made, because makeTexture works on the same cache
// and changing a map under its own loop can invalidate the iterator. Each call gets its own copy
// of the replacer.
void RemakeCurrentState(ColorReplacer& replacer) {
    GenericState* state = Game::GetCurrentState();
    if (state == nullptr) return;
    AssetMannager& cache = state->assetManager;
    std::vector<std::string> paths;
    paths.reserve(cache.textures.size());
    for (const auto& entry : cache.textures) paths.push_back(entry.first);
    for (const std::string& path : paths) {
        ColorReplacer copy = replacer;
        cache.makeTexture(true, path, copy, false);
    }
}

}  // namespace

void GameLevel::LoadReplacer(std::string path, ColorReplacer& replacer, bool remake) {
    GameFile file;
    // A file too big to read whole (Cache logs it) fails as a missing one does, rather
    // than being read a byte at a time from the disk.
    const bool opened = file.Open(path, false) && file.Cache();
    // Stored even when the file could not be read: the setting holds the path last asked for.
    g_setting.SetFieldS("lastPallete", path);
    if (opened) {
        lateralR = 27;
        lateralG = 45;
        lateralB = 9;
        replacer.AddReplacer(Packed(255, 255, 255, 255), Packed(0, 0, 0, 0));
        for (int i = 0; i < 4; ++i) {
            const Shade color = ReadColor(file, i > 0);
            const Shade& base = kShades[i];
            replacer.AddReplacer(Packed(base.r, base.g, base.b, 255), Packed(color.r, color.g, color.b, 255));
            if (i == 0) {
                lateralR = static_cast<unsigned char>(color.r);
                lateralG = static_cast<unsigned char>(color.g);
                lateralB = static_cast<unsigned char>(color.b);
            } else if (i == 3) {
                BorderR = static_cast<unsigned char>(color.r);
                BorderG = static_cast<unsigned char>(color.g);
                BorderB = static_cast<unsigned char>(color.b);
            }
        }
        file.Close();
    }
    // This does not depend on opened: after a failed read the textures are made again with the
    // pairs the replacer already held.
    if (remake) RemakeCurrentState(replacer);
}
