#include "support/levelbot.h"

namespace testkit {

std::unique_ptr<LevelBot> MakeLevelBot(const std::string& levelFile) {
    if (levelFile == "tolvanu:wolf.xml") return MakeWolfBot();
    if (levelFile == "tolvanu:2.xml") return MakeFireBot();
    if (levelFile == "tolvanu:3.xml") return MakeWaterBot();
    if (levelFile == "tolvanu:5.xml") return MakeSetPieceBot();
    if (levelFile == "tolvanu:4.xml") return MakeBurrowBot();
    return nullptr;
}

}  // namespace testkit
