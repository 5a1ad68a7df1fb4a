/*
 * Lua source text that files script instances in "__REFS" by state, then by object id, calls into
 * them by name, and finally drops the table.
 */
#include "script/luaprelude.h"

namespace LuaPrelude {

// "__REFS" must already be a table, since the last line indexes it. MakeState starts a state empty
// but for one entry: MakeState(3, 1) carries __REFS[1][3] over to __REFS[3][3]. CallOnField
// returns false even after a call.
const char* const kPrelude = R"lua(function New(state, objtype, ...)
    local obj = objtype(...)
    __REFS[state][obj.id] = obj
    return obj
end

function CallFromField(state, index, str, ...)
    local refs = __REFS[state]
    if not refs then
        print("No such state " .. state .. " inserted int the call of " .. str)
        return false
    end
    local obj = refs[index]
    if obj then
        local field = obj[str]
        if field ~= nil then return field(obj, ...) end
    end
    return false
end

function CallOnField(state, index, str, ...)
    local refs = __REFS[state]
    if not refs then
        print("No such state " .. state .. " inserted int the call of " .. str)
        return false
    end
    local obj = refs[index]
    if obj and type(_G[str]) == "function" then
        _G[str](obj, ...)
    end
    return false
end

function MakeState(state, masterState)
    __REFS[state] = {}
    local master = __REFS[masterState]
    if master and master[state] then __REFS[state][state] = master[state] end
end

function ClearInstances(state)
    __REFS[state] = nil
    collectgarbage()
end

__REFS[0] = {}
)lua";

// collectgarbage('count') answers in kilobytes, hence the 1024.
const char* const kRelease = R"lua(__REFS = nil
local before = collectgarbage('count')
collectgarbage('collect')
print((before - collectgarbage('count')) * 1024 .. " bytes where released.")
)lua";

}  // namespace LuaPrelude
