/*
 * Defines the statics through which other code reaches the running level, and turns a palette file
 * into colour replacements. LoadReplacer reads four colours and pairs each, by position, with one
 * of the art's four shades; the first and last also become the lateral and border colours. On
 * request, RemakeCurrentState then applies the filled replacer to the textures the current state
 * has cached. The frame hooks do nothing here.
 */
#include "game/gamelevel.h"

#include <vector>

#include "core/gamebase.h"
#include "game/gamesettings.h"
#include "graphics/renderhelp.h"
#include "resources/gamefile.h"

GameLevel* GameLevel::instance = nullptr;
GenericPlayer* GameLevel::PlayerInstance = nullptr;
int GameLevel::CollisionPool = 0;
int GameLevel::CreaturePool = 0;
int GameLevel::SaveSlot = -1;
float GameLevel::Duration = 0;
bool GameLevel::CanFollowBackOnCombo = true;
ColorReplacer GameLevel::c_rep;
std::string GameLevel::LastPallete = "pallet:1.txt";
// Being a reference, it names the very object GameBindings returns, so a binding registered
// through it changes that object and not a copy.
OVInput& GameLevel::g_input = GameBindings();
unsigned char GameLevel::lateralR = 0, GameLevel::lateralG = 0, GameLevel::lateralB = 0;
unsigned char GameLevel::BorderR = 0, GameLevel::BorderG = 0, GameLevel::BorderB = 0;

void GameLevel::Update(float) {}
void GameLevel::Render() {}
void GameLevel::Begin() {}
void GameLevel::End() {}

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

// The paths are copied out first, so the second loop does not walk the cache's map while
// makeTexture works on that cache. Without a current state there is nothing to remake.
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
    const bool opened = file.Open(path, false);
    g_setting.SetFieldS("lastPallete", path);
    if (opened) {
        lateralR = 27;
        lateralG = 45;
        lateralB = 9;
        // Opaque white is replaced by a colour with alpha 0, so white parts of the art turn
        // transparent.
        replacer.AddReplacer(Packed(255, 255, 255, 255), Packed(0, 0, 0, 0));
        file.Cache();
        for (int i = 0; i < 4; ++i) {
            const Shade color = ReadColor(file, i > 0);
            const Shade& base = kShades[i];
            // If the file's second colour is 10, 20, 30, the art's opaque 64, 106, 21 becomes
            // opaque 10, 20, 30.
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
    if (remake) RemakeCurrentState(replacer);
}
