// The player of the set-piece level.
#include "support/levelbot.h"

namespace testkit {

std::unique_ptr<LevelBot> MakeSetPieceBot() { return nullptr; }

}  // namespace testkit
