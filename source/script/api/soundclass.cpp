/*
 * Binds Sound for scripts, the class first and then its methods under the same name. The factory
 * reads no arguments and records each new Sound with ScriptMade, whose list decides when it is
 * freed.
 */
#include "script/api/registration.h"
#include "script/api/scriptmade.h"
#include "script/classregister.h"
#include "sound/sound.h"

// What a script can call on a Sound, in registration order.
namespace ScriptApi {

void RegisterSound(lua_State* L) {
    // A plain Sound that the script side never owns; it is freed when scripts close.
    using Class = ClassRegister<Sound>;
    // Record gets no claimed test, so at shutdown FreeAll takes any Sound still listed as unowned:
    // it empties the script handles first and then deletes the object. A Sound deleted earlier has
    // already left the list, so it is not freed twice. Wrapping it in ScriptOwned instead would
    // tie its life to the last handle.
    Class::RegisterClassOutside(
        L, "Sound", [](lua_State*) { return ScriptMade::Record(new Sound()); }, nullptr);
    Class::RegisterClassMethod(L, "Sound", "Open", &Sound::Open);
    Class::RegisterClassMethod(L, "Sound", "SetVolume", &Sound::SetVolume);
    Class::RegisterClassMethod(L, "Sound", "Play", &Sound::Play);
    Class::RegisterClassMethod(L, "Sound", "SetRepeat", &Sound::SetRepeat);
    Class::RegisterClassMethod(L, "Sound", "Stop", &Sound::Stop);
    Class::RegisterClassMethod(L, "Sound", "Pause", &Sound::Pause);
    Class::RegisterClassMethod(L, "Sound", "Resume", &Sound::Resume);
    Class::RegisterClassMethod(L, "Sound", "Toggle", &Sound::Toggle);
    Class::RegisterClassMethod(L, "Sound", "GetPosition", &Sound::GetPosition);
    Class::RegisterClassMethod(L, "Sound", "GetDuration", &Sound::GetDuration);
    Class::RegisterClassMethod(L, "Sound", "IsOpen", &Sound::IsOpen);
    Class::RegisterClassMethod(L, "Sound", "IsPlaying", &Sound::IsPlaying);
    Class::RegisterClassMethod(L, "Sound", "IsPaused", &Sound::IsPaused);
    Class::RegisterClassMethod(L, "Sound", "GetFileName", &Sound::GetFileName);
    Class::RegisterClassMethod(L, "Sound", "SetClassType", &Sound::SetClassType);
    Class::RegisterClassMethod(L, "Sound", "GetClassType", &Sound::GetClassType);
    Class::RegisterClassMethod(L, "Sound", "SetPitch", &Sound::SetPitch);
}

}  // namespace ScriptApi
