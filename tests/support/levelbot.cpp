#include "support/levelbot.h"

#include <utility>

namespace testkit {

std::set<SDL_Keycode> LevelBot::Tap(SDL_Keycode key) const {
    if (frame % 2 == 0) return {};
    return {key};
}

HumanPace::HumanPace(std::unique_ptr<LevelBot> bot) : bot(std::move(bot)) {}

std::set<SDL_Keycode> HumanPace::Keys() {
    ++frame;
    constexpr int lateFrames = kReactionMs / kFrameMs;
    constexpr int holdFrames = (kLeastHoldMs + kFrameMs - 1) / kFrameMs;
    late.push_back(bot->Keys());
    if (static_cast<int>(late.size()) <= lateFrames) return {};
    const std::set<SDL_Keycode> wanted = late.front();
    late.pop_front();
    // A key named anew while still down (a tap) must come up for a frame before it goes
    // down again, as a finger lifts between two presses.
    for (SDL_Keycode key : wanted)
        if (!named.count(key) && held.count(key)) again.insert(key);
    named = wanted;
    // A key held less than the least hold stays down; one no longer wanted, or to be
    // pressed again, goes up after.
    std::set<SDL_Keycode> lifted;
    for (auto key = held.begin(); key != held.end();) {
        if (key->second >= holdFrames && (!wanted.count(key->first) || again.count(key->first))) {
            lifted.insert(key->first);
            key = held.erase(key);
        } else {
            ++key->second;
            ++key;
        }
    }
    // The press a lifted key still owes comes in the frame after it went up.
    for (auto key = again.begin(); key != again.end();) {
        if (!held.count(*key) && !lifted.count(*key)) {
            held.emplace(*key, 1);
            key = again.erase(key);
        } else {
            ++key;
        }
    }
    for (SDL_Keycode key : wanted)
        if (!lifted.count(key)) held.emplace(key, 1);
    std::set<SDL_Keycode> keys;
    for (const auto& [key, frames] : held) keys.insert(key);
    return keys;
}

std::unique_ptr<LevelBot> MakeLevelBot(const std::string& levelFile) {
    if (levelFile == "tolvanu:wolf.xml") return MakeWolfBot();
    if (levelFile == "tolvanu:2.xml") return MakeFireBot();
    if (levelFile == "tolvanu:3.xml") return MakeWaterBot();
    if (levelFile == "tolvanu:5.xml") return MakeSetPieceBot();
    if (levelFile == "tolvanu:4.xml") return MakeBurrowBot();
    return nullptr;
}

}  // namespace testkit
