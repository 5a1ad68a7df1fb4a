/*
 * Holds one script error message from its request until the raise.
 */
#include "script/pendingerror.h"

namespace {
std::string& Message() {
    static std::string message;
    return message;
}
}  // namespace

namespace PendingError {

void Set(std::string message) {
    Message() = std::move(message);
    pending = true;
}

int Raise(lua_State* L) {
    pending = false;
    // A reference, since the raise would skip a copy's destructor.
    const std::string& message = Message();
    lua_pushlstring(L, message.data(), message.size());
    return lua_error(L);
}

}  // namespace PendingError
