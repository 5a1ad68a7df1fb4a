// The player of the fire level.
#include "support/levelbot.h"

namespace testkit {

std::unique_ptr<LevelBot> MakeFireBot() { return nullptr; }

}  // namespace testkit
