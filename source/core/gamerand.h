#pragma once

// The one source of every game draw (PlainRand's too): the C library's rand() unless a
// test feeds its own numbers or seeds it.
namespace orvik {

using RandSource = int (*)();

int GameRand();
// Null goes back to rand().
void SetRandSource(RandSource source);

// Seeds rand() at start-up with the time, so that each game meets other draws; a test
// fixes the seed, so that each of its runs meets the same ones.
void SeedDraws();
void FixDrawSeed(unsigned int seed);

}  // namespace orvik
