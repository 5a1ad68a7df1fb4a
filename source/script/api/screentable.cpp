/*
 * Gives scripts the g_screen table: a shake request, the frame rate and the window size, each
 * taken straight from the single ScreenManager at the time of the call.
 */
#include "core/screenmanager.h"
#include "script/api/enginetables.h"
#include "script/api/registration.h"
#include "script/functionregister.h"

namespace ScreenTable {

void ScreenShake(float intensityX, float intensityY, int interval, float duration) {
    // Scripts pass the interval as a whole number; it is widened here because Shake is given
    // floats throughout.
    ScreenManager::GetInstance()->Shake(intensityX, intensityY, static_cast<float>(interval), duration);
}

float GetFps() { return ScreenManager::GetInstance()->fps; }

GenericPoint<float> GetScreenSize() {
    // Copied first, so both coordinates come from the same reading before they become floats.
    const GenericPoint<int> size = ScreenManager::GetInstance()->windowSize;
    return GenericPoint<float>(static_cast<float>(size.x), static_cast<float>(size.y));
}

}  // namespace ScreenTable

namespace ScriptApi {

void RegisterScreenTable(lua_State* L) {
    NewGlobalTable(L, "g_screen");
    GlobalMethodRegister::RegisterGlobalTableMethod(L, "g_screen", "ScreenShake", &ScreenTable::ScreenShake);
    GlobalMethodRegister::RegisterGlobalTableMethod(L, "g_screen", "GetFps", &ScreenTable::GetFps);
    GlobalMethodRegister::RegisterGlobalTableMethod(L, "g_screen", "GetScreenSize", &ScreenTable::GetScreenSize);
}

}  // namespace ScriptApi
