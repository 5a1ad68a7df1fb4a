/*
 * Runs the whole game from a temporary copy of its folder, feeding it key events and advancing the
 * rig's clock by fixed steps. SetUp comes first; the menu helpers then move from the title to a
 * level, and PlayWithBot hands the keys to a bot until the level is gone or the frame limit is
 * reached. Frame taps keys and HeldFrame keeps them down, each with its own set of pressed keys.
 * Sounds heard and pictures taken on the way serve as evidence for the tests.
 */
#include "support/playthrough.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>

#include "core/camera.h"
#include "core/screenmanager.h"
#include "game/gamebehavior.h"
#include "game/player/genericplayer.h"
#include "game/save/savestate.h"
#include "settings/configmanager.h"
#include "sound/sound.h"
#include "support/sdlsession.h"

namespace testkit {

namespace fs = std::filesystem;

// The rig's game seeds its draws with a fixed number; a play-through seeds them again
// once its title is up, so that its bots meet the same creatures' choices whatever the
// start-up drew.
void Playthrough::SeedDraws() { std::srand(kSeed); }

// When a recording is wanted, the Audio service is left out and the other services stay.
int Playthrough::Services() {
    return SoundRecording::Wanted().empty() ? kServices : kServices & ~StartFlag::Audio;
}

std::unique_ptr<SoundRecording> Playthrough::OpenRecording() {
    const std::string path = SoundRecording::Wanted();
    if (path.empty()) return nullptr;
    return std::make_unique<SoundRecording>(path);
}

// The archives, scripts and save folder must be in place before rig.Start, since the game runs
// from this copy. Saves therefore land in the temporary folder, not in the built game's.
void Playthrough::SetUp() {
    folder.Enter();
    const fs::path from = GameFolder();
    const fs::path to = folder.Path();
    for (const char* archive : {"data.krat", "pallet.krat"}) fs::copy_file(from / archive, to / archive);
    fs::copy(from / "lua", to / "lua", fs::copy_options::recursive);
    fs::create_directories(to / "saves");
    char program[] = "./tolvanu";
    char* argv[] = {program};
    ConfigManager::GetInstance()->RegisterArgs(1, argv);
    rig.game.SetBehavior(GameBehavior::GetInstance());
    SdlSession::FlushEvents();
    rig.Start();
    SeedDraws();
}

void Playthrough::Frame(const std::vector<SDL_Keycode>& keys) {
    // The last frame's keys go up before the new ones go down, so a key given in two frames
    // running is pressed twice.
    for (SDL_Keycode key : held) PushKey(key, false);
    held = keys;
    for (SDL_Keycode key : held) PushKey(key, true);
    rig.now += 100;
    rig.Frame();
    if (recording) recording->Advance(100);
}

void Playthrough::HeldFrame(const std::set<SDL_Keycode>& keys) {
    // Sends only the changes: going from keys a, b to b, c releases a, presses c and leaves b down
    // without a new event.
    for (SDL_Keycode key : down)
        if (!keys.count(key)) PushKey(key, false);
    for (SDL_Keycode key : keys)
        if (!down.count(key)) PushKey(key, true);
    down = keys;
    rig.now += 50;
    rig.Frame();
    if (recording) recording->Advance(50);
}

// Each key gets its own frame, and the empty frame after them releases Return before the menu is
// looked for. Null when the state on top is not a LuaGameState.
LuaGameState* Playthrough::OpenSlotMenu() {
    Frame();
    Frame({SDLK_x});
    Frame({SDLK_RETURN});
    Frame();
    auto* menu = Top<LuaGameState>();
    if (menu != nullptr) Frame();
    return menu;
}

GameLevel* Playthrough::PlayLevel() {
    GameLevel* level = FramesUntilTop<GameLevel>();
    if (level == nullptr) return nullptr;
    // Waits at most 14 frames of 100, which is 1400 on the rig's clock; a level whose intro lasts
    // longer is returned all the same.
    for (int i = 0; i < 14 && level->introTimer > 0; ++i) Frame();
    Frame();
    return level;
}

// Runs no frame when the title is already up, and returns null when the limit runs out first.
Title* Playthrough::FramesUntilTitle(int limit) {
    for (int i = 0; i < limit && Top<Title>() == nullptr; ++i) Frame();
    return Top<Title>();
}

void Playthrough::StartAgain() {
    rig.Close();
    SaveState::Reset();
    // Keys pressed in the old run are forgotten, or the first frame of the new one would send
    // releases for them.
    held.clear();
    down.clear();
    SdlSession::FlushEvents();
    rig.StartAgain();
    SeedDraws();
}

bool Playthrough::SaveSlot(int slot, std::initializer_list<int> done, int lives) {
    for (bool& entry : SaveState::GameProgress) entry = false;
    for (int location : done) SaveState::GameProgress[location] = true;
    GenericPlayer::Lives = lives;
    SaveState::Dificulty = 1;
    const bool saved = SaveState::SaveOnFile(slot);
    // Clears the progress just saved, and the lives go back to 6, so values a test reads after
    // loading are not simply those left in memory here.
    for (bool& entry : SaveState::GameProgress) entry = false;
    GenericPlayer::Lives = 6;
    return saved;
}

LuaGameState* Playthrough::ChooseSlot(int slot) {
    LuaGameState* menu = OpenSlotMenu();
    if (menu == nullptr) return nullptr;
    // Slot 1 takes no step down and slot 3 takes two, so the cursor must start on the first slot.
    for (int i = 1; i < slot; ++i) Frame({SDLK_DOWN});
    Frame({SDLK_z});
    return menu;
}

LuaGameState* Playthrough::FramesUntilChoice(LuaGameState* slotMenu, int limit) {
    for (int i = 0; i < limit; ++i) {
        // The top state is read before the frame runs, so a choice that is returned has already
        // been through one frame.
        auto* top = Top<LuaGameState>();
        Frame();
        if (top != nullptr && top != slotMenu) return top;
    }
    return nullptr;
}

Playthrough::Run Playthrough::PlayWithBot(LevelBot& bot, int frameLimit, const std::function<void(GameLevel&)>& each) {
    Run run;
    Fanfares() = 0;
    Sound::onPlayOnce = HearSound;
    GameLevel* playing = Top<GameLevel>();
    // The frame that pops a level shows what lies under it before a restart comes.
    int gone = 0;
    // Up to two frames in a row without a level count as a restart under way; the third ends the
    // run.
    while (playing != nullptr && gone < 3 && run.frames < frameLimit) {
        HeldFrame(bot.Keys());
        ++run.frames;
        GameLevel* now = Top<GameLevel>();
        if (now == nullptr) {
            ++gone;
            continue;
        }
        gone = 0;
        // A different pointer on top means that the level was replaced, which counts as a restart.
        if (now != playing) {
            ++run.restarts;
            playing = now;
            // The restarted level reads its keys afresh: what is held must go down again.
            HeldFrame({});
        }
        // The level is freed once popped: its flag is read while it is still on top.
        run.completed = now->completed;
        if (each) each(*now);
    }
    // The hook is static, so it is removed here or sounds after the run would still reach
    // HearSound.
    Sound::onPlayOnce = nullptr;
    run.fanfares = Fanfares();
    HeldFrame({});
    return run;
}

// HearSound is a plain function with no object to count in, so it shares this static counter with
// PlayWithBot, which zeroes it at the start of each run.
int& Fanfares() {
    static int heard = 0;
    return heard;
}
void HearSound(const char* file) {
    if (SoundRecording::current != nullptr) SoundRecording::current->Heard(file);
    if (file != nullptr && std::string(file) == "tolvanu:fanfarra.ogg") ++Fanfares();
}

void Shot(const char* name) {
    const char* folder = std::getenv("TOLVANU_SHOTS");
    SDL_Window* window = ScreenManager::GetInstance()->window;
    // Without the environment variable or a window, no picture is taken and nothing fails.
    if (folder == nullptr || window == nullptr) return;
    int x = 0, y = 0, w = 0, h = 0;
    SDL_GetWindowPosition(window, &x, &y);
    SDL_GetWindowSize(window, &w, &h);
    // The last frame reaches the server a moment after it is presented.
    SDL_Delay(100);
    char command[512];
    // Dumps the whole screen and cuts out the window: a 640 by 480 window at 10, 20 gives the crop
    // 640x480+10+20.
    std::snprintf(command, sizeof command,
                  "xwd -silent -root | /usr/bin/convert xwd:- -crop %dx%d+%d+%d +repage '%s/%s.png'", w, h, x, y,
                  folder, name);
    EXPECT_EQ(std::system(command), 0) << command;
}

void CastShots::Add(const std::string& name, int typeId, Picks picks) {
    wanted.push_back(Wanted{name, typeId, std::move(picks)});
}

void CastShots::See(GameLevel& level) {
    ++frame;
    const GenericRect<int> view = Camera::pos;
    for (Wanted& w : wanted) {
        if (w.taken) continue;
        if (w.seen < 0)
            for (GameObject* object : level.GetStatePoolManager()->ScanList(-1)) {
                if (object == nullptr || object->IsDead() || object->typeId != w.typeId) continue;
                if (w.picks && !w.picks(*object)) continue;
                const GenericRect<float>& b = object->box;
                // The box must lie between 24 and 136 from the view's left edge, and from 8 above
                // its top to 144 below it. With view.x at 100, a box at 130 of width 16 fits, as
                // 130 >= 124 and 146 <= 236.
                if (b.x >= view.x + 24 && b.x + b.w <= view.x + 136 && b.y >= view.y - 8 && b.y + b.h <= view.y + 144) {
                    w.seen = frame;
                    break;
                }
            }
        // A couple of frames on, so that the view has settled; a creature the dog slashes
        // at once is still there.
        if (w.seen >= 0 && frame - w.seen == 2) {
            w.taken = true;
            Shot(w.name.c_str());
        }
    }
}

}  // namespace testkit
