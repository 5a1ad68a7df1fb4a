/*
 * Gives scripts the g_level table, a thin layer over the static state of SaveState and GameLevel.
 * The palette calls share GameLevel::LastPallete: SetPallete stores the name there, and
 * SetLastReplacer and GetColorReplacer load from it later. Starting a level depends on no level
 * being built at that moment, and changing the background on one running. RegisterLevelTable binds
 * it all under the script names.
 */
#include "core/app/gamebase.h"
#include "core/console.h"
#include "game/api/gametables.h"
#include "game/api/registration.h"
#include "game/level/gamelevel.h"
#include "game/menus/title.h"
#include "game/save/savestate.h"
#include "graphics/colorreplacer.h"
#include "graphics/renderhelp.h"
#include "script/api/registration.h"
#include "script/classregister.h"
#include "sound/sound.h"

namespace LevelTable {

namespace {
// Both the bound of the check below and the number its warning prints; GameProgress must hold at
// least this many entries.
constexpr int kLevels = 10;

// Opaque white to transparent: what every palette of the game starts from.
ColorReplacer WhiteToClear() {
    ColorReplacer replacer;
    replacer.AddReplacer(RenderHelp::FormatRGBA(255, 255, 255, 255), 0);
    return replacer;
}
}  // namespace

bool GetCompletionStatus(int n) {
    if (n < 1 || n > kLevels) {
        OV_LOG("[Warning] there is no level %d; levels are 1 to %d", n, kLevels);
        return false;
    }
    // Levels count from 1 and the array from 0, so level 10 reads GameProgress[9].
    return SaveState::GameProgress[n - 1];
}

bool GetHasSave(int slot) { return SaveState::HasSave(slot); }

bool LoadFromFile(int slot) { return SaveState::LoadFromFile(slot); }

bool SaveOnFile(int slot) { return SaveState::SaveOnFile(slot); }

void Reset() { SaveState::Reset(); }

void ResetSave(int slot) { SaveState::ResetSave(slot); }

void SetDificulty(int n) { SaveState::Dificulty = n; }

int GetDificulty() { return SaveState::Dificulty; }

// Writes the static Duration, so it needs no level instance; GetTimer reads the same value.
void ResetTimer() { GameLevel::Duration = 0; }

float GetTimer() { return GameLevel::Duration; }

// A constant: a script that asks takes its non-debug branch in every build.
bool IsOnDebug() { return false; }

// Loads the remembered file again without changing the name. It passes true, as SetPallete does;
// GetColorReplacer passes false, since it wants the filled replacer for the script.
void SetLastReplacer() {
    ColorReplacer replacer = WhiteToClear();
    GameLevel::LoadReplacer(GameLevel::LastPallete, replacer, true);
}

void SetPallete(std::string file) {
    // Kept by name, so that a later SetLastReplacer or GetColorReplacer loads this same file.
    GameLevel::LastPallete = file;
    ColorReplacer replacer = WhiteToClear();
    GameLevel::LoadReplacer(file, replacer, true);
}

// Fills a replacer on the stack, then copies it to the heap, because the script's object must
// outlive this call.
void GetColorReplacer() {
    ColorReplacer filled = WhiteToClear();
    GameLevel::LoadReplacer(GameLevel::LastPallete, filled, false);
    auto* replacer = new ColorReplacer(filled);
    // After a refused registration no script handle would free the copy, so it is deleted here,
    // and the return keeps the freed pointer out of the reference counter.
    if (!ClassRegister<ColorReplacer>::RegisterObject(LuaManager::L, "ColorReplacer", replacer, true)) {
        delete replacer;
        return;
    }
    // The script side owns it, as one it made itself: its handles free it, or the
    // shutdown sweep does.
    LuaReferenceCounter<ColorReplacer>::Get()[replacer] = LuaReference{2, true};
}

// Refused while a level is built (its script's "onLoad" or top chunk): the new level
// would be built inside that one, a level starting itself without end, and the one
// being built would run with the other's hooks. Its "begin" or "update" may start one.
void StartLevel(std::string file, int slot) {
    if (GameLevel::building) {
        OV_LOG("[Warning] StartLevel %s refused: a level is being built; start it from the level's begin or update",
               file);
        return;
    }
    Game::AddState(new GameLevel(file, false, slot), -1);
}

void SetBackground(std::string file) {
    if (GameLevel::instance == nullptr) {
        OV_LOG("[Warning] no level runs to take the background %s", file);
        return;
    }
    GameLevel::instance->ChangeBackground(file);
}

// Unlike GetColorReplacer, this adds no reference counter entry of its own: the script gets a
// handle to the title's own Sound, not to a copy made for it.
void GetTitleBGM() { ClassRegister<Sound>::RegisterObject(LuaManager::L, "Sound", Title::bgm, true); }

}  // namespace LevelTable

namespace GameApi {

// The table is made before the methods are added to it by name. Scripts call these strings as they
// are spelt, "SetPallete" included, so changing one breaks the scripts that use it.
void RegisterLevelTable(lua_State* L) {
    const char* const t = "g_level";
    ScriptApi::NewGlobalTable(L, t);
    GlobalMethodRegister::RegisterGlobalTableMethod(L, t, "GetCompletionStatus", &LevelTable::GetCompletionStatus);
    GlobalMethodRegister::RegisterGlobalTableMethod(L, t, "GetHasSave", &LevelTable::GetHasSave);
    GlobalMethodRegister::RegisterGlobalTableMethod(L, t, "LoadFromFile", &LevelTable::LoadFromFile);
    GlobalMethodRegister::RegisterGlobalTableMethod(L, t, "SaveOnFile", &LevelTable::SaveOnFile);
    GlobalMethodRegister::RegisterGlobalTableMethod(L, t, "Reset", &LevelTable::Reset);
    GlobalMethodRegister::RegisterGlobalTableMethod(L, t, "ResetSave", &LevelTable::ResetSave);
    GlobalMethodRegister::RegisterGlobalTableMethod(L, t, "SetDificulty", &LevelTable::SetDificulty);
    GlobalMethodRegister::RegisterGlobalTableMethod(L, t, "GetDificulty", &LevelTable::GetDificulty);
    GlobalMethodRegister::RegisterGlobalTableMethod(L, t, "ResetTimer", &LevelTable::ResetTimer);
    GlobalMethodRegister::RegisterGlobalTableMethod(L, t, "GetTimer", &LevelTable::GetTimer);
    GlobalMethodRegister::RegisterGlobalTableMethod(L, t, "IsOnDebug", &LevelTable::IsOnDebug);
    GlobalMethodRegister::RegisterGlobalTableMethod(L, t, "SetLastReplacer", &LevelTable::SetLastReplacer);
    GlobalMethodRegister::RegisterGlobalTableMethod(L, t, "GetColorReplacer", &LevelTable::GetColorReplacer);
    GlobalMethodRegister::RegisterGlobalTableMethod(L, t, "SetPallete", &LevelTable::SetPallete);
    GlobalMethodRegister::RegisterGlobalTableMethod(L, t, "StartLevel", &LevelTable::StartLevel);
    GlobalMethodRegister::RegisterGlobalTableMethod(L, t, "SetBackground", &LevelTable::SetBackground);
    GlobalMethodRegister::RegisterGlobalTableMethod(L, t, "GetTitleBGM", &LevelTable::GetTitleBGM);
}

}  // namespace GameApi
