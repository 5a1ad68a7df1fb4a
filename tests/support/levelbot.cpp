#include "support/levelbot.h"

#include "game/player/genericplayer.h"

namespace testkit {

std::set<SDL_Keycode> LevelBot::Tap(SDL_Keycode key) const {
    if (frame % 2 == 0) return {};
    return {key};
}

std::set<SDL_Keycode> LevelBot::Finisher() const {
    if (GenericPlayer::Combo != 5) return {};
    static constexpr SDL_Keycode kArrows[4] = {SDLK_LEFT, SDLK_RIGHT, SDLK_UP, SDLK_DOWN};
    const int arrow = GenericPlayer::CStatus.arrow;
    if (arrow < 0 || arrow > 3) return {};
    return Tap(kArrows[arrow]);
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
