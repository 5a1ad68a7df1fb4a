// The running level: its first frame, the per-frame update with pause, intro, death
// and restart, the boss's music and the level's end, the camera target, and its end.
// Times are frame-time units (1.0 is 100 ms) unless they say milliseconds.
#include <lua.hpp>

#include <algorithm>
#include <limits>
#include <string>

#include "core/app/gamebase.h"
#include "core/camera.h"
#include "core/orvik.h"
#include "game/bosses/boss.h"
#include "game/enemies/monster.h"
#include "game/level/gamelevel.h"
#include "game/level/gamemap.h"
#include "game/menus/kbselection.h"
#include "game/menus/menukit.h"
#include "game/menus/volumeselection.h"
#include "game/player/genericplayer.h"
#include "game/save/savestate.h"
#include "game/save/score.h"
#include "graphics/customfont.h"
#include "input/inputmanager.h"
#include "objects/particles.h"
#include "objects/spp.h"
#include "objects/typechecker.h"
#include "script/luacaller.h"
#include "script/luamanager.h"
#include "sound/sound.h"

namespace {

orvik::outstream out;

constexpr float kIntroBlink = 2.5f;
constexpr float kPauseBlink = 10;
constexpr float kDeathDelay = 20;
constexpr float kRestartByKey = 10;
constexpr float kEndAfterBoss = 30;
constexpr float kEndByItself = -30;
constexpr float kFadePerUnit = 10;
constexpr int kEscape = 27;
constexpr int kRawX = 120;
constexpr int kRawZ = 122;
constexpr int kMouseLeft = 1;
constexpr float kBlockerCell = 16;
constexpr int kPauseEntries = 4;
constexpr float kCell = 16;
// How far past the map's sides, below its bottom and above its top a boss may go before
// it counts as gone from the map, in pixels.
constexpr float kBossSideRoom = 160;
constexpr float kBossRoomBelow = 64;
constexpr float kRoomAbove = 288;
// How far past the map a creature may go before it is ended.
constexpr float kStrayRoom = 512;
constexpr float kStrayCheckEvery = 10;
constexpr const char* kMoveSound = "tolvanu:menu select.wav";
constexpr const char* kReadySound = "tolvanu:ready.wav";

enum PauseEntry { EntryResume = 0, EntryControls = 1, EntrySound = 2, EntryQuit = 3 };

bool Pressed(OVKeyBinds action) { return GameLevel::g_input.KeyPress(action); }

// Touching edges overlap.
bool OverlapsCell(const GenericRect<float>& r, const GenericPoint<float>& cell) {
    return !(r.y > cell.y + kBlockerCell || cell.y > r.y + r.h || r.x > cell.x + kBlockerCell || cell.x > r.x + r.w);
}

bool BodyAlive(GenericPlayer* body) { return body != nullptr && !body->IsDead(); }

}  // namespace

void GameLevel::Begin() {
    followRect = {0, 0, 16, 16};
    Camera::Follow(&followRect, false);
    UpdateCameraPosition(1.0f);
    font = new CustomFont("tolvanu:letras.kratt");
    font->SetSprite(letters);
    if (map == nullptr) return;
    map->CreateThings(bossType, false, false);
    if (restart) {
        // Another level's checkpoint: this restart has nowhere to go.
        if (!SaveState::g_saveState.Load(this)) finished = true;
    } else {
        SaveState::g_saveState.Save(this);
    }
    SaveState::SaveOnFile(SaveSlot);
    UpdateCameraPosition(0.01f);
    LuaCaller::CallGlobalField(LuaManager::L, "begin", 123, 321, std::string("oiq"));
    // The intro's "ready" is heard as well as seen.
    menukit::PlaySound(kReadySound);
}

void GameLevel::Update(float dt) {
    // Once the intro is over; a frame time that divides 10 ends it on exactly 0.
    if (introTimer <= 0 && UpdateCheckPause(dt)) return;
    if (map != nullptr) map->Update(dt);
    if (particlePool != nullptr) particlePool->Update(dt);
    if (UpdatePlayerAliveStatus(dt)) return;
    if (introTimer > 0) {
        if (readyBlinkTimer <= 0) {
            readyVisible = !readyVisible;
            readyBlinkTimer = kIntroBlink;
        }
        introTimer -= dt;
        readyBlinkTimer -= dt;
        if (introTimer <= 0 && levelMusic != nullptr) levelMusic->Play(true);
        return;
    }
    // Single precision, then cut: the counter a save slot keeps. It stops at its
    // largest value: a float past it has no unsigned counterpart.
    const float played = static_cast<float>(GenericPlayer::SavedStorage[1]) + 100.0f * dt;
    constexpr float kCounterEnd = 4294967296.0f;
    GenericPlayer::SavedStorage[1] =
        played >= kCounterEnd ? std::numeric_limits<unsigned int>::max() : static_cast<unsigned int>(played);
    statePoolManager.Update(dt);
    EndStrayCreatures(dt);
    UpdateBossStatus(dt);
    UpdateCameraPosition(dt);
    // The vectors are emptied, not dropped: the next frame reuses their storage.
    for (auto& entry : depthMap) entry.second.clear();
    statePoolManager.PreRender(depthMap);
    if (particlePool != nullptr) particlePool->PreRender(depthMap);
    if (InputManager::GetInstance()->MousePress(kMouseLeft)) out << "addando\n";
    LuaCaller::CallGlobalField(LuaManager::L, "update", dt);
}

bool GameLevel::UpdateCheckPause(float dt) {
    if (paused) {
        UpdatePaused(dt);
        return true;
    }
    GenericPlayer* body = PlayerInstance;
    if (Pressed(ActionStart) && BodyAlive(body) && body->hp > 0) {
        paused = true;
        pauseSelection = EntryResume;
        pauseLabelVisible = true;
        menukit::PlaySound(kMoveSound);
    }
    return false;
}

void GameLevel::UpdatePaused(float dt) {
    pauseBlinkTimer -= dt;
    if (pauseBlinkTimer <= 0) {
        pauseLabelVisible = !pauseLabelVisible;
        pauseBlinkTimer = kPauseBlink;
    }
    // Nothing moves while paused; particles are left out of the picture.
    for (auto& entry : depthMap) entry.second.clear();
    statePoolManager.PreRender(depthMap);
    if (InputManager::GetInstance()->KeyPress(kEscape)) paused = false;
    if (Pressed(ActionJump) || Pressed(ActionStart)) {
        switch (pauseSelection) {
            case EntryResume: paused = false; break;
            case EntryControls: Game::AddState(new KBSelection(), -1); break;
            case EntrySound: Game::AddState(new VolumeSelection(), -1); break;
            case EntryQuit: finished = true; break;
            default: break;
        }
    }
    if (Pressed(ActionAttack)) paused = false;
    if (Pressed(ActionUp)) {
        if (--pauseSelection < 0) pauseSelection = kPauseEntries - 1;
        menukit::PlaySound(kMoveSound);
    }
    if (Pressed(ActionDown)) {
        if (++pauseSelection >= kPauseEntries) pauseSelection = 0;
        menukit::PlaySound(kMoveSound);
    }
}

bool GameLevel::UpdatePlayerAliveStatus(float dt) {
    if (GenericPlayer::Lives == 0) finished = true;
    if (InputManager::GetInstance()->IsQuitPressed()) quitRequested = true;
    GenericPlayer* body = PlayerInstance;
    if (BodyAlive(body)) return paused;
    // The countdown is shared with the level's end: the first death frame cuts it to 20.
    endTimer -= dt;
    if (endTimer > kDeathDelay) {
        endTimer = kDeathDelay;
    } else {
        InputManager* keys = InputManager::GetInstance();
        const bool byKey = endTimer <= kRestartByKey && (keys->KeyPress(kRawX) || keys->KeyPress(kRawZ));
        if (byKey || endTimer <= 0) {
            g_score.Reset();
            if (SaveState::Dificulty != 0) --GenericPlayer::Lives;
            finished = true;
            // The restart loads the level's script again, which replaces its hooks: this
            // level's own "finish" must run first.
            LuaCaller::CallGlobalField(LuaManager::L, "finish");
            finishCalled = true;
            Game::AddState(new GameLevel(restartFile, true, SaveSlot), -1);
            return true;
        }
    }
    // A dead body left in its pool keeps the world running; a missing one stops it.
    return paused || body == nullptr;
}

void GameLevel::KeepBossInMap(GameObject* boss) {
    if (map == nullptr || !map->hasBossHome || boss->IsDead()) return;
    const float width = static_cast<float>(map->size.x) * kCell;
    const float height = static_cast<float>(map->size.y) * kCell;
    const GenericRect<float>& b = boss->box;
    // Bosses fly in from beside the view and leap high: only a boss well clear of the
    // map is taken for one that left it.
    const bool gone = b.x + b.w < -kBossSideRoom || b.x > width + kBossSideRoom || b.y > height + kBossRoomBelow ||
                      b.y + b.h < -kRoomAbove;
    if (!gone) return;
    if (!bossStrayTold)
        out << "[Warning] The boss left the map at " << orvik::ToPixels(b.x) << "," << orvik::ToPixels(b.y)
            << "; it is brought back to its cell\n";
    bossStrayTold = true;
    boss->box.x = map->bossHome.x;
    boss->box.y = map->bossHome.y;
}

bool GameLevel::FarOutsideMap(const GenericRect<float>& box) {
    if (instance == nullptr || instance->map == nullptr) return false;
    const GameMap& m = *instance->map;
    if (m.size.x <= 0 || m.size.y <= 0) return false;
    const float width = static_cast<float>(m.size.x) * kCell;
    const float height = static_cast<float>(m.size.y) * kCell;
    return box.x + box.w < -kStrayRoom || box.x > width + kStrayRoom || box.y > height + kStrayRoom ||
           box.y + box.h < -kStrayRoom - kRoomAbove;
}

void GameLevel::EndStray(GameObject* creature) {
    if (instance != nullptr && !instance->creatureStrayTold) {
        instance->creatureStrayTold = true;
        out << "[Warning] A " << Types::GetInstance()->getTypeName(creature->typeId) << " far outside the map at "
            << orvik::ToPixels(creature->box.x) << "," << orvik::ToPixels(creature->box.y)
            << " is ended; so is any other that gets that far\n";
    }
    if (Monster* monster = dynamic_cast<Monster*>(creature))
        monster->EndByLevel();
    else
        creature->Kill();
}

void GameLevel::EndStrayCreatures(float dt) {
    strayClock += dt;
    if (strayClock < kStrayCheckEvery) return;
    strayClock = 0;
    for (GameObject* object : statePoolManager.ScanList(-1))
        if (!object->IsDead() && dynamic_cast<Monster*>(object) != nullptr && FarOutsideMap(object->box))
            EndStray(object);
}

void GameLevel::UpdateBossStatus(float dt) {
    if (Boss* boss = Boss::instance) {
        Duration += dt;
        KeepBossInMap(boss);
        // Once the fight's music runs, a boss that shows its intro status again
        // neither fades nor restarts it.
        if (!bossMusicStarted && !musicSwitch && boss->status == Boss::StatusIntro) {
            const double volume = static_cast<double>(levelMusicVolume) - kFadePerUnit * static_cast<double>(dt);
            levelMusicVolume = static_cast<float>(volume);
            if (volume >= 0) {
                if (levelMusic != nullptr) levelMusic->SetVolume(static_cast<int>(volume));
            } else {
                musicSwitch = true;
                if (levelMusic != nullptr) levelMusic->Stop();
            }
        }
        if (!bossMusicStarted && musicSwitch && boss->status == Boss::StatusFight) {
            if (bossMusic != nullptr) bossMusic->Play(true);
            musicSwitch = false;
            bossMusicStarted = true;
        }
        if (!boss->IsDead() || musicSwitch) return;
        musicSwitch = true;
        if (bossMusic != nullptr) bossMusic->Stop();
        menukit::PlaySound("tolvanu:fanfarra.ogg");
        Boss::instance = nullptr;
        endTimer = kEndAfterBoss;
    }
    endTimer -= dt;
    const bool byKey = (Pressed(ActionAttack) || Pressed(ActionJump)) && endTimer <= 0;
    if (!byKey && endTimer > kEndByItself) return;
    finished = true;
    completed = true;
    Duration = 0;
    SaveState::SaveMyProgress(this, SaveSlot, true);
}

void GameLevel::UpdateCameraPosition(float dt) {
    scrollClock = static_cast<float>(static_cast<double>(scrollClock) + 0.5 * static_cast<double>(dt));
    float lean = 0;
    if (followObject != nullptr) {
        const GenericRect<float> box = followObject->GetBox();
        followRect.w = box.w;
        const float tx = box.x + box.w / 2 - 4 + static_cast<float>(Camera::Offset_x);
        const float ty = box.y + box.h / 2 - 8 + static_cast<float>(Camera::Offset_y);
        if (cameraBlockers.empty()) {
            followRect.x = tx;
            followRect.y = ty;
        } else {
            float nx = tx;
            float ny = ty;
            const GenericRect<float> acrossX{tx, followRect.y, followRect.w, followRect.h};
            const GenericRect<float> acrossY{followRect.x, ty, followRect.w, followRect.h};
            for (const GenericPoint<float>& cell : cameraBlockers) {
                if (OverlapsCell(acrossX, cell)) {
                    nx = followRect.x;
                    if (lean == 0) lean = std::clamp(tx - followRect.x, -8.0f, 9.0f);
                }
                if (OverlapsCell(acrossY, cell)) ny = followRect.y;
            }
            followRect.x = nx;
            followRect.y = ny;
            // A target that ends up inside a cell leaves it diagonally.
            for (const GenericPoint<float>& cell : cameraBlockers)
                while (OverlapsCell(followRect, cell)) {
                    followRect.x += 2;
                    followRect.y += 2;
                }
        }
    }
    // The camera sees the target for this step only, without the dash offsets and
    // with the lean; the stored rectangle keeps its own values.
    const GenericRect<float> stored = followRect;
    followRect.x = stored.x + lean - static_cast<float>(Camera::Offset_x);
    followRect.y = stored.y - static_cast<float>(Camera::Offset_y);
    Camera::Update(dt);
    followRect = stored;
}

void GameLevel::End() {
    // A completed level played again and left unfinished (lost, or quit) stays
    // completed: a slot's progress is only ever added to.
    const bool before = saveLocation >= 0 && saveLocation < 10 && SaveState::GameProgress[saveLocation];
    SaveState::SaveMyProgress(this, SaveSlot, completed || before);
    if (!finishCalled) LuaCaller::CallGlobalField(LuaManager::L, "finish");
}
