#pragma once

#include <AL/alc.h>

#include <cstdio>
#include <cstdlib>

#include "settings/configmanager.h"

// The sound fuzzers' start: OpenAL Soft's null device made current, sound switched on,
// and standard output silenced (every refusal logs a line; libFuzzer reports on
// standard error).
inline void OpenNullAudio() {
    setenv("ALSOFT_DRIVERS", "null", 0);
    if (std::freopen("/dev/null", "w", stdout) == nullptr) return;
    ALCdevice* device = alcOpenDevice(nullptr);
    ALCcontext* context = device != nullptr ? alcCreateContext(device, nullptr) : nullptr;
    if (context != nullptr) alcMakeContextCurrent(context);
    ConfigManager::GetInstance()->SetAudio(true);
}
