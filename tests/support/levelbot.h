#pragma once
// Players of the shipped levels for the play-through tests: each knows its level's map,
// reads the game in every frame (the dog, the monsters in its way, the boss) and names
// the keys a person would hold in that frame. A bot plays on after a death restarts its
// level at the last save; once the boss has fallen it presses to end the level.
#include <SDL.h>

#include <deque>
#include <map>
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
};

// A level bot at a person's pace: the keys it names from what the game shows in a frame go
// down a reaction time later, and a key once down stays down a least hold. The bot under it
// reads the game each frame as before; only what it does is late and slower.
class HumanPace : public LevelBot {
public:
    // The frames of the play-through are 50 ms long.
    static constexpr int kFrameMs = 50;
    static constexpr int kReactionMs = 250;
    static constexpr int kLeastHoldMs = 80;

    explicit HumanPace(std::unique_ptr<LevelBot> bot);
    std::set<SDL_Keycode> Keys() override;

private:
    std::unique_ptr<LevelBot> bot;
    // What the bot named in the last frames, oldest first.
    std::deque<std::set<SDL_Keycode>> late;
    // The keys down, each with the frames it has been held.
    std::map<SDL_Keycode, int> held;
    // What the bot named in the frame now acted on, and the keys owed a fresh press.
    std::set<SDL_Keycode> named;
    std::set<SDL_Keycode> again;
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
