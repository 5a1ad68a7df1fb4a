/*
 * Sets environment variables on either platform, and uses that to supply headless driver defaults.
 */
#include "support/headless.h"

#include <cstdlib>

namespace testkit {

void SetEnvironment(const char* name, const char* value, bool replace) {
    // Checked here because _putenv_s always overwrites; a caller's SDL_VIDEODRIVER=x11 therefore
    // survives.
    if (!replace && std::getenv(name) != nullptr) return;
#ifdef _WIN32
    _putenv_s(name, value);
#else
    setenv(name, value, 1);
#endif
}

void ChooseHeadlessDrivers() {
    SetEnvironment("SDL_VIDEODRIVER", "dummy", false);
    SetEnvironment("SDL_RENDER_DRIVER", "software", false);
    SetEnvironment("SDL_AUDIODRIVER", "dummy", false);
    SetEnvironment("ALSOFT_DRIVERS", "null", false);
}

}  // namespace testkit
