#include "sound/soundloader.h"

#include <AL/al.h>
#include <AL/alc.h>

#include "core/orvik.h"

namespace {
orvik::outstream out;
}

void SoundLoader::ShowError(std::string label) {
    // Without a current context OpenAL has nothing to report.
    if (alcGetCurrentContext() == nullptr) return;
    const ALenum error = alGetError();
    if (error == AL_NO_ERROR) return;
    const char* text = "[AL ERROR] Don't know [";
    switch (error) {
        case AL_INVALID_NAME: text = "[AL ERROR] Invalid name ["; break;
        case AL_INVALID_ENUM: text = "[AL ERROR] Invalid enum ["; break;
        case AL_INVALID_VALUE: text = "[AL ERROR] Invalid value ["; break;
        case AL_INVALID_OPERATION: text = "[AL ERROR] Invalid operation ["; break;
        case AL_OUT_OF_MEMORY: text = "[AL ERROR] Out of memory ["; break;
        default: break;
    }
    out << text << label << "]\n";
}
