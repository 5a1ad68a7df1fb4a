// The player of the deer's water level.
#include "support/levelbot.h"

namespace testkit {

std::unique_ptr<LevelBot> MakeWaterBot() { return nullptr; }

}  // namespace testkit
