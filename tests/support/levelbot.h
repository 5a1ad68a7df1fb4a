#pragma once
// Players of the shipped levels for the play-through tests: each knows its level's map,
// reads the game in every frame (the dog, the monsters in its way, the boss) and names
// the keys a person would hold in that frame. A bot plays on after a death restarts its
// level at the last save; once the boss has fallen it presses to end the level.
#include <SDL.h>

#include <memory>
#include <set>
#include <string>

namespace testkit {

class LevelBot {
public:
    virtual ~LevelBot() = default;
    // The keys held in this frame; called once a frame while the bot's level runs.
    virtual std::set<SDL_Keycode> Keys() = 0;
    int frame = 0;

protected:
    // The key every other frame, so that each is a new press.
    std::set<SDL_Keycode> Tap(SDL_Keycode key) const;
    // While the finisher's prompt runs, the arrow it shows, pressed anew.
    std::set<SDL_Keycode> Finisher() const;
};

// The bot of a shipped level ("tolvanu:2.xml"), or null when none plays it.
std::unique_ptr<LevelBot> MakeLevelBot(const std::string& levelFile);

// Each level's bot, in the file of its own.
std::unique_ptr<LevelBot> MakeWolfBot();
std::unique_ptr<LevelBot> MakeFireBot();
std::unique_ptr<LevelBot> MakeWaterBot();
std::unique_ptr<LevelBot> MakeSetPieceBot();
std::unique_ptr<LevelBot> MakeBurrowBot();

}  // namespace testkit
