#pragma once

// The stop a quit raises in the scripts, remembered for the rest of the engine's call
// into them: a script that catches it (pcall, xpcall, a coroutine) meets it again at
// once, while the engine's next call (a state's "finish" as the game ends) runs afresh.
namespace quitstop {
void Raised();
bool Stopping();
}  // namespace quitstop
