#pragma once

// The game's version, as the title shows it in its corner.
inline constexpr char kGameVersion[] = "beta 2.1.1";
