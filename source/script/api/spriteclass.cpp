/*
 * Makes the Lua class "Sprite": a factory that turns script arguments into a Sprite, and a list
 * that binds script names to its member functions. A script's constructor call reaches MakeSprite
 * through the class table, which takes its texture from the current state's asset manager and
 * falls back to an empty sprite when there is no state or the texture did not load. Every path
 * returns through ScriptOwned, so the script side deletes the object. The class must be registered
 * before its methods, because each binding looks the class table up by its global name.
 */
#include "core/app/gamebase.h"
#include "core/app/genericstate.h"
#include "core/console.h"
#include "graphics/sprite.h"
#include "script/api/constructorargs.h"
#include "script/api/registration.h"
#include "script/api/scriptowned.h"
#include "script/classregister.h"

// What a script can call on a Sprite, in registration order.
namespace ScriptApi {

namespace {

// Sprite(path [, replacer]): the texture comes from the current state's cache,
// recoloured by the replacer only when the cache loads the path for the first time.
Sprite* MakeSprite(lua_State* L) {
    // The class table sits in slot 1, so Sprite(path) arrives with a top of 2 and Sprite(path,
    // replacer) with a top of 3.
    const bool recolour = lua_gettop(L) == 3;
    ColorReplacer replacer;
    // Arguments come off the top of the stack, last one first, so the replacer has to be read
    // before the path beneath it.
    if (recolour) replacer = PopArgument<ColorReplacer>(L);
    const std::string path = PopArgument<std::string>(L);
    GenericState* state = Game::GetCurrentState();
    // An empty sprite is returned here instead of null, because the constructor code hands a null
    // result to the script as nil and the script's next method call on it would raise an error.
    if (state == nullptr) {
        OV_LOG("[Warning] no current state to hold the texture of %s; the sprite is empty.", path);
        return ScriptOwned(new Sprite());
    }
    const chain_ptr<SDL_Texture> texture = recolour ? state->assetManager.makeTexture(false, path, replacer, false)
                                                    : state->assetManager.makeTexture(false, path, false);
    // A failed load also gives an empty sprite, so a script gets an object whether or not its
    // texture was found.
    if (!texture.loaded()) return ScriptOwned(new Sprite());
    if (recolour) return ScriptOwned(new Sprite(texture, path, replacer, 1, 1.0f, 1, false));
    return ScriptOwned(new Sprite(texture, path, 1, 1.0f, 1, false));
}

}  // namespace

// Call it once per Lua state: a second call would replace the global class table and append
// another sweep to LuaManager::eraseLambdas.
void RegisterSprite(lua_State* L) {
    using Class = ClassRegister<Sprite>;
    // This has to come first, since a method bound to a missing class table is only reported and
    // then skipped. The null last argument selects the standard collector, MasterGC::GC<Sprite>.
    Class::RegisterClassOutside(L, "Sprite", &MakeSprite, nullptr);
    // The string is the name scripts use and may differ from the C++ member, as here and for
    // Render below; changing it breaks existing scripts, while renaming the member does not.
    Class::RegisterClassMethod(L, "Sprite", "Open", &Sprite::Openf);
    Class::RegisterClassMethod(L, "Sprite", "SetClip", &Sprite::SetClip);
    Class::RegisterClassMethod(L, "Sprite", "Render", &Sprite::Renderpoint);
    Class::RegisterClassMethod(L, "Sprite", "RawRender", &Sprite::RawRender);
    Class::RegisterClassMethod(L, "Sprite", "Update", &Sprite::Update);
    Class::RegisterClassMethod(L, "Sprite", "ResetAnimation", &Sprite::ResetAnimation);
    Class::RegisterClassMethod(L, "Sprite", "SetFrame", &Sprite::SetFrame);
    Class::RegisterClassMethod(L, "Sprite", "GetFrame", &Sprite::GetFrame);
    Class::RegisterClassMethod(L, "Sprite", "GetWidth", &Sprite::GetWidth);
    Class::RegisterClassMethod(L, "Sprite", "GetHeight", &Sprite::GetHeight);
    Class::RegisterClassMethod(L, "Sprite", "GetFrameWidth", &Sprite::GetFrameWidth);
    Class::RegisterClassMethod(L, "Sprite", "GetFrameHeight", &Sprite::GetFrameHeight);
    Class::RegisterClassMethod(L, "Sprite", "SetFrameCount", &Sprite::SetFrameCount);
    Class::RegisterClassMethod(L, "Sprite", "GetFrameCount", &Sprite::GetFrameCount);
    Class::RegisterClassMethod(L, "Sprite", "SetFrameTime", &Sprite::SetFrameTime);
    Class::RegisterClassMethod(L, "Sprite", "GetFrameTime", &Sprite::GetFrameTime);
    Class::RegisterClassMethod(L, "Sprite", "IsLoaded", &Sprite::IsLoaded);
    Class::RegisterClassMethod(L, "Sprite", "SetCenter", &Sprite::SetCenter);
    Class::RegisterClassMethod(L, "Sprite", "GetCenter", &Sprite::GetCenter);
    Class::RegisterClassMethod(L, "Sprite", "SetRepeatTimes", &Sprite::SetRepeatTimes);
    Class::RegisterClassMethod(L, "Sprite", "GetRepeatTimes", &Sprite::GetRepeatTimes);
    Class::RegisterClassMethod(L, "Sprite", "GetCurrentFrame", &Sprite::GetCurrentFrame);
    Class::RegisterClassMethod(L, "Sprite", "IsAnimationOver", &Sprite::IsAnimationOver);
    Class::RegisterClassMethod(L, "Sprite", "SetScaleX", &Sprite::SetScaleX);
    Class::RegisterClassMethod(L, "Sprite", "SetScaleY", &Sprite::SetScaleY);
    Class::RegisterClassMethod(L, "Sprite", "SetScale", &Sprite::SetScale);
    Class::RegisterClassMethod(L, "Sprite", "GetScale", &Sprite::GetScale);
    Class::RegisterClassMethod(L, "Sprite", "ReBlend", &Sprite::ReBlend);
    Class::RegisterClassMethod(L, "Sprite", "SetAlpha", &Sprite::SetAlpha);
    Class::RegisterClassMethod(L, "Sprite", "GetAlpha", &Sprite::GetAlpha);
    Class::RegisterClassMethod(L, "Sprite", "SetGrid", &Sprite::SetGrid);
    Class::RegisterClassMethod(L, "Sprite", "GetGrid", &Sprite::GetGrid);
    Class::RegisterClassMethod(L, "Sprite", "SetFlip", &Sprite::SetFlip);
    Class::RegisterClassMethod(L, "Sprite", "GetFlip", &Sprite::GetFlip);
    Class::RegisterClassMethod(L, "Sprite", "GetMe", &Sprite::GetMe);
}

}  // namespace ScriptApi
