#pragma once

// The one source of every game draw (PlainRand's too): the C library's rand() unless a
// test feeds its own numbers or seeds it.
namespace orvik {

using RandSource = int (*)();

int GameRand();
// Null goes back to rand().
void SetRandSource(RandSource source);

}  // namespace orvik
