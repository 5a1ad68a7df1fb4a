#include "script/api/enginetables.h"
#include "script/api/registration.h"
#include "script/functionregister.h"
#include "sound/sound.h"

namespace SoundTable {

int PlayOnce(std::string file) {
    // From the current state's cache, at full volume, as an effect.
    const unsigned played = Sound::PlayOnce(file.c_str(), false, 128, GenericPoint3<float>(0, 0, 0), 0);
    return played == Sound::kNothingPlayed ? -1 : static_cast<int>(played);
}

}  // namespace SoundTable

namespace ScriptApi {

void RegisterSoundTable(lua_State* L) {
    NewGlobalTable(L, "g_sound");
    GlobalMethodRegister::RegisterGlobalTableMethod(L, "g_sound", "PlayOnce", &SoundTable::PlayOnce);
}

}  // namespace ScriptApi
