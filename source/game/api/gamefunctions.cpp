/*
 * Offers scripts a type test for objects and a lookup of the art's base shades in the level's
 * palette. The lookup goes through GameLevel::c_rep at each call, so its answer follows the
 * palette held there at that moment.
 */
#include "core/console.h"
#include "game/api/gametables.h"
#include "game/api/registration.h"
#include "game/level/gamelevel.h"
#include "game/player/genericplayer.h"
#include "graphics/renderhelp.h"
#include "objects/gameobject.h"
#include "script/functionregister.h"

namespace GameFunctions {

namespace {
struct Shade {
    int r, g, b;
};
// The four base shades of the art, darkest first.
constexpr Shade kShades[4] = {{27, 45, 9}, {64, 106, 21}, {121, 202, 40}, {202, 237, 167}};
}  // namespace

bool isPlayer(GameObject* object) {
    if (object == nullptr) {
        OV_LOG("[Warning] isPlayer was given no object");
        return false;
    }
    return object->Is(Types::Get<GenericPlayer>());
}

unsigned int GetGameColor(int n) {
    if (n < 1 || n > 4) return 0;
    // n counts from 1 and the array from 0: n = 4 reads kShades[3], the lightest, and the check
    // above keeps the index within 0 to 3.
    const Shade& shade = kShades[n - 1];
    return GameLevel::c_rep.Get(RenderHelp::FormatRGBA(shade.r, shade.g, shade.b, 255));
}

}  // namespace GameFunctions

namespace GameApi {

void RegisterGameFunctions(lua_State* L) {
    LambdaRegister(L, "isPlayer", &GameFunctions::isPlayer);
    LambdaRegister(L, "GetGameColor", &GameFunctions::GetGameColor);
}

}  // namespace GameApi
