#pragma once

namespace testkit {

// SDL's dummy drivers and OpenAL Soft's null device, unless the caller's
// environment already chose others.
void ChooseHeadlessDrivers();

// setenv where there is one (Windows has _putenv_s); an existing value is kept unless
// replace is set.
void SetEnvironment(const char* name, const char* value, bool replace = true);

}  // namespace testkit
