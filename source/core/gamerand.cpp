/*
 * Draws come from the installed source or else std::rand; a fixed seed, zero included, replaces
 * the time in each SeedDraws after it is set.
 */
#include "core/gamerand.h"

#include <cstdlib>
#include <ctime>
#include <optional>

namespace orvik {
namespace {
RandSource current = nullptr;
std::optional<unsigned int> fixedSeed;
}  // namespace

int GameRand() { return current != nullptr ? current() : std::rand(); }

void SetRandSource(RandSource source) { current = source; }

void SeedDraws() { std::srand(fixedSeed ? *fixedSeed : static_cast<unsigned int>(std::time(nullptr))); }

void FixDrawSeed(unsigned int seed) { fixedSeed = seed; }

}  // namespace orvik
