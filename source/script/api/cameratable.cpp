/*
 * Exposes the camera to scripts as the global table g_camera. The functions in CameraTable convert
 * arguments and results and pass them to the static members of Camera, so they hold no state of
 * their own and all act on the same camera. RegisterCameraTable creates the table and binds them
 * by name. Script names and Camera names do not always match: the script's UpdateByPos sets limits
 * through Camera::LockLimits.
 */
#include "core/camera.h"
#include "core/saturate.h"
#include "core/screenmanager.h"
#include "script/api/enginetables.h"
#include "script/api/registration.h"
#include "script/functionregister.h"

namespace CameraTable {

void Initiate() {
    // The window size, not the logical screen: what the script side always used.
    const GenericPoint<int> size = ScreenManager::GetInstance()->windowSize;
    Camera::Initiate(GenericRect<float>{0, 0, static_cast<float>(size.x), static_cast<float>(size.y)}, 32, 32);
}

// Builds a new float rectangle from the integer one, so changing the result does not move the
// camera.
GenericRect<float> GetBox() {
    const GenericRect<int>& pos = Camera::pos;
    return GenericRect<float>{static_cast<float>(pos.x), static_cast<float>(pos.y), static_cast<float>(pos.w),
                              static_cast<float>(pos.h)};
}

GenericPoint<int> GetPosition() { return GenericPoint<int>(Camera::pos.x, Camera::pos.y); }

void SetSpeed(float speed) { Camera::speed = speed; }

float GetSpeed() { return Camera::speed; }

void SetSmooth(bool smooth) { Camera::Smooth = smooth; }

void Resize(GenericPoint<float> size) { Camera::Resize(size); }

// Its target is a rectangle and dt a whole number, widened here because the camera takes a float.
void UpdateByRect(GenericRect<float> target, int dt) { Camera::UpdateByPos(target, static_cast<float>(dt)); }

void UnlockLimits() { Camera::UseLimits = false; }

// The four numbers are the lower and upper bounds on each axis, handed to Camera::LockLimits;
// Camera::UpdateByPos is not involved.
void UpdateByPos(float minX, float minY, float maxX, float maxY) { Camera::LockLimits(minX, minY, maxX, maxY); }

// Each value passes through HoldToPixels before it is stored in the shared follow rectangle. This
// replaces position and size but does not itself call Follow; SetFollowOnRect does that.
void SetFollowRect(float x, float y, float w, float h) {
    Camera::MyFollowPos = GenericRect<float>{orvik::HoldToPixels(x), orvik::HoldToPixels(y), orvik::HoldToPixels(w),
                                             orvik::HoldToPixels(h)};
}

// Moves the follow rectangle and keeps its size: after SetFollowRect with a size of 32 by 48, a
// call here changes x and y while w and h stay as they were stored.
void SetFollowRectPos(float x, float y) {
    Camera::MyFollowPos.x = orvik::HoldToPixels(x);
    Camera::MyFollowPos.y = orvik::HoldToPixels(y);
}

// Passes the address of Camera::MyFollowPos, not a copy. It is the same object that SetFollowRect
// and SetFollowRectPos write in place.
void SetFollowOnRect(bool smooth) { Camera::Follow(&Camera::MyFollowPos, smooth); }

void SetFollowOnObject(GameObject* object, bool smooth) { Camera::Follow(object, smooth); }

}  // namespace CameraTable

namespace ScriptApi {

void RegisterCameraTable(lua_State* L) {
    // Comes first because each binding below looks the table up by this name.
    NewGlobalTable(L, "g_camera");
    GlobalMethodRegister::RegisterGlobalTableMethod(L, "g_camera", "Initiate", &CameraTable::Initiate);
    GlobalMethodRegister::RegisterGlobalTableMethod(L, "g_camera", "GetBox", &CameraTable::GetBox);
    GlobalMethodRegister::RegisterGlobalTableMethod(L, "g_camera", "GetPosition", &CameraTable::GetPosition);
    GlobalMethodRegister::RegisterGlobalTableMethod(L, "g_camera", "SetSpeed", &CameraTable::SetSpeed);
    GlobalMethodRegister::RegisterGlobalTableMethod(L, "g_camera", "GetSpeed", &CameraTable::GetSpeed);
    GlobalMethodRegister::RegisterGlobalTableMethod(L, "g_camera", "SetSmooth", &CameraTable::SetSmooth);
    GlobalMethodRegister::RegisterGlobalTableMethod(L, "g_camera", "Resize", &CameraTable::Resize);
    // A first form of UpdateByPos, replaced by the four-number form two lines down.
    GlobalMethodRegister::RegisterGlobalTableMethod(L, "g_camera", "UpdateByPos", &CameraTable::UpdateByRect);
    GlobalMethodRegister::RegisterGlobalTableMethod(L, "g_camera", "UnlockLimits", &CameraTable::UnlockLimits);
    // Has to stay after the earlier binding of the same name, since the later one wins; swapped,
    // scripts would get the form taking a rectangle and a time.
    GlobalMethodRegister::RegisterGlobalTableMethod(L, "g_camera", "UpdateByPos", &CameraTable::UpdateByPos);
    GlobalMethodRegister::RegisterGlobalTableMethod(L, "g_camera", "SetFollowRect", &CameraTable::SetFollowRect);
    GlobalMethodRegister::RegisterGlobalTableMethod(L, "g_camera", "SetFollowRectPos", &CameraTable::SetFollowRectPos);
    GlobalMethodRegister::RegisterGlobalTableMethod(L, "g_camera", "SetFollowOnRect", &CameraTable::SetFollowOnRect);
    GlobalMethodRegister::RegisterGlobalTableMethod(L, "g_camera", "SetFollowOnObject",
                                                    &CameraTable::SetFollowOnObject);
}

}  // namespace ScriptApi
