// The player of the mole's burrow.
#include "support/levelbot.h"

namespace testkit {

std::unique_ptr<LevelBot> MakeBurrowBot() { return nullptr; }

}  // namespace testkit
