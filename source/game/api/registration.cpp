#include "game/api/registration.h"

namespace GameApi {

void Register(lua_State* L) {
    if (L == nullptr) return;
    // Each class or table of this folder adds its call here, in the order scripts rely on.
}

}  // namespace GameApi
