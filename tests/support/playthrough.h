#pragma once
// The game as a player meets it, in-process: the built game folder's archives and scripts
// in a fresh working folder with its empty "saves/", the game started there as the program
// starts it, and frames driven by real key events on the game's own clock.
#include <gtest/gtest.h>

#include <SDL.h>

#include <functional>
#include <memory>
#include <initializer_list>
#include <string>
#include <set>
#include <vector>

#include "core/app/gamebase.h"
#include "game/level/gamelevel.h"
#include "game/menus/title.h"
#include "objects/typechecker.h"
#include "script/luagamestate.h"
#include "support/files.h"
#include "support/gamerig.h"
#include "support/levelbot.h"
#include "support/logcapture.h"
#include "support/soundrecording.h"

namespace testkit {

class Playthrough : public ::testing::Test {
protected:
    static constexpr int kServices =
        StartFlag::Sdl | StartFlag::Screen | StartFlag::Input | StartFlag::Audio | StartFlag::Lua;

    static constexpr unsigned int kSeed = 1;

    void SetUp() override;
    void TearDown() override { rig.Close(); }
    void SeedDraws();

    // One frame of 1.0 units in which these keys go down; the last frame's keys are let go first.
    void Frame(const std::vector<SDL_Keycode>& keys = {});
    // One frame of 0.5 units with these keys held: only the keys that change go up or down.
    void HeldFrame(const std::set<SDL_Keycode>& keys);

    template <class T>
    T* Top() {
        return dynamic_cast<T*>(Game::GetCurrentState());
    }
    // The frame that pops a closed state pushes nothing: the queued one comes a frame later.
    template <class T>
    T* FramesUntilTop(int limit = 4) {
        for (int i = 0; i < limit && Top<T>() == nullptr; ++i) Frame();
        return Top<T>();
    }

    // From the logo through the start entry to the script's slot menu, on its first frame.
    LuaGameState* OpenSlotMenu();
    // Past the level's intro, with the dog standing.
    GameLevel* PlayLevel();
    // Frames until the title is on top again.
    Title* FramesUntilTitle(int limit);

    // The program closed and started again in the same folder, nothing kept in memory
    // but what a new process would hold: the slots come from their files.
    void StartAgain();

    // A slot file written with these progress entries set (the opening level's is 0).
    static bool SaveSlot(int slot, std::initializer_list<int> done, int lives = 6);
    // From the title into the slot menu, down to this slot, confirmed; answers the slot menu.
    LuaGameState* ChooseSlot(int slot);
    // The stage choice on top, over this slot menu, after its first frame.
    LuaGameState* FramesUntilChoice(LuaGameState* slotMenu, int limit = 6);

    // What a bot's run of a level came to.
    struct Run {
        int frames = 0;
        int restarts = 0;
        int fanfares = 0;
        bool completed = false;
    };
    // The bot plays the level on top, a held frame at a time, until the level has gone for
    // good (won, or given up with the last life); a death's restart is counted and played on.
    // The callback sees the running level after each frame, for shots and checks.
    Run PlayWithBot(LevelBot& bot, int frameLimit, const std::function<void(GameLevel&)>& each = {});

    // Under TOLVANU_RECORD the game sounds through a loopback device opened before it
    // starts, in place of its own.
    static int Services();
    static std::unique_ptr<SoundRecording> OpenRecording();

    TempFolder folder;
    LogCapture log;
    std::unique_ptr<SoundRecording> recording = OpenRecording();
    GameRig rig{Services()};
    std::vector<SDL_Keycode> held;
    std::set<SDL_Keycode> down;
};

// The fanfares heard while a run listens (through Sound::onPlayOnce = HearSound).
int& Fanfares();
void HearSound(const char* file);

// Run under a real display with TOLVANU_SHOTS naming a folder, the play-through reads the
// game's window back from the X server into NAME.png there at the moments worth seeing.
void Shot(const char* name);

// The pictures of a run's cast: each named one is taken once, some frames after an object
// it picks first stands well inside the view.
class CastShots {
public:
    using Picks = std::function<bool(const GameObject&)>;
    void Add(const std::string& name, int typeId, Picks picks = {});
    // Called after each frame of the run.
    void See(GameLevel& level);

private:
    struct Wanted {
        std::string name;
        int typeId;
        Picks picks;
        int seen = -1;
        bool taken = false;
    };
    std::vector<Wanted> wanted;
    int frame = 0;
};

template <class T>
bool AnyLive(GameLevel& level) {
    for (GameObject* object : level.GetStatePoolManager()->ScanList(-1))
        if (object != nullptr && !object->IsDead() && object->typeId == Types::Get<T>()) return true;
    return false;
}

}  // namespace testkit
