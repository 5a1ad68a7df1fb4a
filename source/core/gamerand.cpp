#include "core/gamerand.h"

#include <cstdlib>

namespace orvik {
namespace {
RandSource current = nullptr;
}

int GameRand() { return current != nullptr ? current() : std::rand(); }

void SetRandSource(RandSource source) { current = source; }

}  // namespace orvik
