#include "core/saturate.h"
#include "game/api/registration.h"
#include "game/blocks/movingblock.h"
#include "game/level/levelclass.h"
#include "script/api/constructorargs.h"
#include "script/classregister.h"

// What a script can call on a moving platform. A platform belongs to the current
// state's pools, never to scripts; it has no script properties.
namespace GameApi {

namespace {

// MovingBlock(x, y, kind): a still platform in the current state's pools; nil when
// they keep none or are full.
MovingBlock* SpawnPlatform(lua_State* L) {
    const std::string kind = ScriptApi::PopArgument<std::string>(L);
    const int y = ScriptApi::PopArgument<int>(L);
    const int x = ScriptApi::PopArgument<int>(L);
    return static_cast<MovingBlock*>(
        SpawnInCurrentState(MovingBlock(orvik::ToPixels(x), orvik::ToPixels(y), GenericPoint<float>{0, 0}, kind)));
}

}  // namespace

void RegisterMovingBlock(lua_State* L) {
    using Class = ClassRegister<MovingBlock>;
    Class::RegisterClassOutside(L, "MovingBlock", &SpawnPlatform, nullptr);
    Class::RegisterClassMethod(L, "MovingBlock", "SetDuration", &MovingBlock::SetDuration);
    // A "getter" that sets: scripts have always called it so. Ours never do.
    Class::RegisterClassMethod(L, "MovingBlock", "GetDuration", &MovingBlock::SetDuration);
}

}  // namespace GameApi
