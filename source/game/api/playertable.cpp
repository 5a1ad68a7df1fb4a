/*
 * Gives scripts the g_player table, in two halves. One half acts on the current player body,
 * fetched through Body() at each call, since the body can be replaced during play, as when the dog
 * enters the robot suit. The other half reads and writes static values of GenericPlayer, which
 * stay when the body changes and can be used without one.
 */
#include <algorithm>

#include "core/console.h"
#include "core/saturate.h"
#include "game/api/gametables.h"
#include "game/api/registration.h"
#include "game/level/gamelevel.h"
#include "game/player/genericplayer.h"
#include "script/api/registration.h"
#include "script/functionregister.h"

// The current player body and the player values every body shares. Without a body
// the getters give zeros or false and the rest do nothing.
namespace PlayerTable {

namespace {
// The saved entries are indexed by an unsigned number, so one comparison with this covers both
// ends of the range.
constexpr unsigned int kSavedEntries = 16;
constexpr int kStorageEntries = 255;

GenericPlayer* Body() { return GameLevel::PlayerInstance; }

// Guards both GetStorage and SetStorage and logs for them: 254 passes, while -1 and 255 are logged
// and refused.
bool InStorage(int i) {
    if (i >= 0 && i < kStorageEntries) return true;
    OV_LOG("[Warning] there is no storage entry %d; entries are 0 to %d", i, kStorageEntries - 1);
    return false;
}
}  // namespace

void notifyDamage(int amount) {
    // The null is the damage's source: a script's damage has no object behind it.
    if (GenericPlayer* body = Body()) body->NotifyDamage(nullptr, amount);
}

void Freezee() {
    if (GenericPlayer* body = Body()) body->FreezeePlayer();
}

GenericPoint<float> getPosition() {
    const GenericPlayer* body = Body();
    return body != nullptr ? GenericPoint<float>{body->box.x, body->box.y} : GenericPoint<float>{0, 0};
}

GenericRect<float> getRect() {
    const GenericPlayer* body = Body();
    return body != nullptr ? body->box : GenericRect<float>{0, 0, 0, 0};
}

// Writes the corner only, so the box keeps its width and height.
void setPosition(GenericPoint<float> p) {
    if (GenericPlayer* body = Body()) {
        body->box.x = orvik::HoldToPixels(p.x);
        body->box.y = orvik::HoldToPixels(p.y);
    }
}

void setNoRender(bool b) {
    // A different flag from hideBody, which the robot suit scene uses to hide the dog.
    if (GenericPlayer* body = Body()) body->noRender = b;
}

// Writes inputLocked directly, where Freezee calls the body's FreezeePlayer. The robot suit scene
// sets and clears the same flag, so a script that changes it during the scene changes the scene's
// lock too.
void setFreezee(bool b) {
    if (GenericPlayer* body = Body()) body->inputLocked = b;
}

void setJump(float v) {
    if (GenericPlayer* body = Body()) body->MakeJump(orvik::HoldToPixels(v));
}

bool isOnDash() {
    const GenericPlayer* body = Body();
    return body != nullptr && body->dashing;
}

// Below 0 reads as no lives; above what a save keeps, as the most it keeps.
void SetLives(int n) { GenericPlayer::Lives = std::clamp(n, 0, GenericPlayer::kMostLives); }

int GetLives() { return GenericPlayer::Lives; }

// Adds up saved entries 2 to 5, so a SetSavedStorage on one of them changes the result: 1, 0, 1
// and 1 give 3.
int GetFloppy() {
    const unsigned int* saved = GenericPlayer::SavedStorage;
    return static_cast<int>(saved[2] + saved[3] + saved[4] + saved[5]);
}

int GetSavedStorage(unsigned int i) {
    // Index 15 is the last that reads an entry; from 16 on the answer is -1, which sets a bad
    // index apart from an entry holding 0.
    return i < kSavedEntries ? static_cast<int>(GenericPlayer::SavedStorage[i]) : -1;
}

void SetSavedStorage(unsigned int i, unsigned int v) {
    // An index of 16 or more is dropped silently, where SetStorage logs a warning.
    if (i < kSavedEntries) GenericPlayer::SavedStorage[i] = v;
}

float GetStorage(int i) { return InStorage(i) ? GenericPlayer::Storage[i] : 0.0f; }

void SetStorage(int i, float v) {
    if (InStorage(i)) GenericPlayer::Storage[i] = v;
}

}  // namespace PlayerTable

namespace GameApi {

// Can run before there is a player: the functions look for the body when called, not when bound.
void RegisterPlayerTable(lua_State* L) {
    const char* const t = "g_player";
    ScriptApi::NewGlobalTable(L, t);
    GlobalMethodRegister::RegisterGlobalTableMethod(L, t, "notifyDamage", &PlayerTable::notifyDamage);
    GlobalMethodRegister::RegisterGlobalTableMethod(L, t, "Freezee", &PlayerTable::Freezee);
    GlobalMethodRegister::RegisterGlobalTableMethod(L, t, "getPosition", &PlayerTable::getPosition);
    GlobalMethodRegister::RegisterGlobalTableMethod(L, t, "getRect", &PlayerTable::getRect);
    GlobalMethodRegister::RegisterGlobalTableMethod(L, t, "setPosition", &PlayerTable::setPosition);
    GlobalMethodRegister::RegisterGlobalTableMethod(L, t, "setNoRender", &PlayerTable::setNoRender);
    GlobalMethodRegister::RegisterGlobalTableMethod(L, t, "setFreezee", &PlayerTable::setFreezee);
    GlobalMethodRegister::RegisterGlobalTableMethod(L, t, "setJump", &PlayerTable::setJump);
    GlobalMethodRegister::RegisterGlobalTableMethod(L, t, "isOnDash", &PlayerTable::isOnDash);
    GlobalMethodRegister::RegisterGlobalTableMethod(L, t, "SetLives", &PlayerTable::SetLives);
    GlobalMethodRegister::RegisterGlobalTableMethod(L, t, "GetLives", &PlayerTable::GetLives);
    GlobalMethodRegister::RegisterGlobalTableMethod(L, t, "GetFloppy", &PlayerTable::GetFloppy);
    GlobalMethodRegister::RegisterGlobalTableMethod(L, t, "GetSavedStorage", &PlayerTable::GetSavedStorage);
    GlobalMethodRegister::RegisterGlobalTableMethod(L, t, "SetSavedStorage", &PlayerTable::SetSavedStorage);
    GlobalMethodRegister::RegisterGlobalTableMethod(L, t, "GetStorage", &PlayerTable::GetStorage);
    GlobalMethodRegister::RegisterGlobalTableMethod(L, t, "SetStorage", &PlayerTable::SetStorage);
}

}  // namespace GameApi
