/*
 * Adds two functions to the script table g_camera: one hands the player to GameLevel's camera
 * following, the other tests a position against the camera's update area.
 */
#include "core/camera.h"
#include "game/api/gametables.h"
#include "game/api/registration.h"
#include "game/level/gamelevel.h"
#include "game/player/genericplayer.h"
#include "script/functionregister.h"

// What the game adds to the engine's g_camera.
namespace CameraExtras {

void SetFollowPlayer(bool smooth) { GameLevel::SetFollowObject(GameLevel::PlayerInstance, smooth); }

// Only the point r.x, r.y is tested, not the size of r. Both edges count as inside: an area at x
// 10 with width 20 accepts 10 to 30.
bool isInsideUpdate(GenericRect<float> r) {
    const GenericRect<int>& area = Camera::UpdateArea;
    const float left = static_cast<float>(area.x);
    const float top = static_cast<float>(area.y);
    return r.x >= left && r.x <= left + static_cast<float>(area.w) && r.y >= top &&
           r.y <= top + static_cast<float>(area.h);
}

}  // namespace CameraExtras

namespace GameApi {

void RegisterCameraExtras(lua_State* L) {
    if (L == nullptr) return;
    GlobalMethodRegister::RegisterGlobalTableMethod(L, "g_camera", "SetFollowPlayer", &CameraExtras::SetFollowPlayer);
    GlobalMethodRegister::RegisterGlobalTableMethod(L, "g_camera", "isInsideUpdate", &CameraExtras::isInsideUpdate);
}

}  // namespace GameApi
