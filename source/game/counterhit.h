#pragma once

// The damage a dashing dog deals to what it runs into: enemies are knocked by it
// without losing hit points or flashing, bosses ignore it. Scripts see the number
// itself in their damage hooks, so it stays this value.
constexpr int kCounterHit = 9999;
