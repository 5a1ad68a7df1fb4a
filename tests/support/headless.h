#pragma once

namespace testkit {

// SDL's dummy drivers and OpenAL Soft's null device, unless the caller's
// environment already chose others.
void ChooseHeadlessDrivers();

}  // namespace testkit
