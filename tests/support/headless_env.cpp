// Every test binary runs headless, whoever starts it: SDL's dummy drivers and
// OpenAL Soft's null device, unless the caller chose otherwise.
#include <cstdlib>

namespace {
struct HeadlessEnvironment {
    HeadlessEnvironment() {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_RENDER_DRIVER", "software", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        setenv("ALSOFT_DRIVERS", "null", 0);
        setenv("TOLVANU_GAME_DIR", TOLVANU_GAME_DIR, 0);
        setenv("TOLVANU_SOURCE_DIR", TOLVANU_SOURCE_DIR, 0);
    }
} environment;
}  // namespace
