#pragma once

#include <functional>
#include <string>
#include <type_traits>
#include <utility>

#include "script/adapterowner.h"
#include "script/argumentreader.h"
#include "script/luacaller.h"
#include "script/resultpusher.h"

// Function adapters: a callable bound as a table function or a global function.
// A call records the name, checks the count (warnings only), reads the last k
// values from the top and calls the callable. The closure always gives the
// script one value: the result, or for a void callable whatever is left on top.
// A callable that must fail the script call asks PendingError::Set instead of
// raising itself, so its arguments are freed before the error unwinds.
namespace function_detail {

enum class Kind {
    Table,   // "[LUA][4]" with a result, "[LUA][5]" without; up to two extra values pass
    Global,  // "[LUA][6]"; any count other than k is reported
};

template <Kind kind, class R, class... Args>
struct FunctionAdapter {
    std::function<R(Args...)> callable;
    std::string name;

    int operator()(lua_State* L) const {
        using Reader = ArgumentReader<Args...>;
        constexpr int k = Reader::k;
        LuaManager::lastCalled.Keep(name.c_str());
        if (!lua_checkstack(L, 8)) return 0;
        const int given = lua_gettop(L);
        if constexpr (kind == Kind::Table) {
            const char* tag = std::is_void_v<R> ? "[LUA][5]" : "[LUA][4]";
            if (given < k) adapter_detail::WarnCount(tag, false, name, k, given);
            // The colon form passes the table itself; a call may bring two extras.
            if (given > k + 2) adapter_detail::WarnCount(tag, true, name, k, given - 2);
        } else {
            if (given != k) adapter_detail::WarnCount("[LUA][6]", given > k, name, k, given);
        }
        const ArgumentKeeper keep(L, Reader::kKept, 0);
        typename Reader::Values values;
        Reader::Read(L, 0, values);
        if constexpr (std::is_void_v<R>) {
            std::apply(callable, values);
            return 0;
        } else {
            const std::remove_cvref_t<R> result = std::apply(callable, values);
            ResultPusher<std::remove_cvref_t<R>>::Push(L, result, false);
            return 1;
        }
    }
};

// Pushes a closure of LuaCaller::BaseEmpty<1> over a new owned adapter and the
// state's argument keeper.
template <Kind kind, class R, class... Args>
void PushClosure(lua_State* L, std::string name, std::function<R(Args...)> callable) {
    auto* adapter = new AdapterOwner::Adapter(FunctionAdapter<kind, R, Args...>{std::move(callable), std::move(name)});
    AdapterOwner::Adopt(L, adapter);
    ArgumentKeeper::PushAnchor(L);
    lua_pushcclosure(L, &LuaCaller::BaseEmpty<1>, 2);
}

// Logs the missing-table lines and restores the stack to `top`.
void ReportMissingTable(lua_State* L, const std::string& table, int top);

template <class R, class... Args>
void BindField(lua_State* L, std::string name, int index, std::function<R(Args...)> callable) {
    const int table = index < 0 && index > LUA_REGISTRYINDEX ? lua_gettop(L) + index + 1 : index;
    PushClosure<Kind::Table, R, Args...>(L, name, std::move(callable));
    lua_pushstring(L, name.c_str());
    lua_insert(L, -2);
    lua_rawset(L, table);
}

template <class R, class... Args>
void BindGlobal(lua_State* L, std::string name, std::function<R(Args...)> callable) {
    PushClosure<Kind::Global, R, Args...>(L, name, std::move(callable));
    lua_pushstring(L, name.c_str());
    lua_insert(L, -2);
    lua_rawset(L, LUA_GLOBALSINDEX);
}

template <class R, class... Args>
void BindTableMethod(lua_State* L, std::string table, std::string name, std::function<R(Args...)> callable) {
    const int top = lua_gettop(L);
    lua_pushstring(L, table.c_str());
    lua_rawget(L, LUA_GLOBALSINDEX);
    if (!lua_istable(L, -1)) {
        ReportMissingTable(L, table, top);
        return;
    }
    BindField<R, Args...>(L, std::move(name), -1, std::move(callable));
    lua_settop(L, top);
}

}  // namespace function_detail

// Each binder takes its signature either explicitly, LambdaRegister<bool, int>(...),
// or from the callable (a lambda or a function pointer).

// Binds `callable` as field `name` of the table at `index` (a relative index
// names the value before anything is pushed); the stack is left as it was.
template <class R, class... Args>
void LambdaClassRegister(lua_State* L, std::string name, int index,
                         std::type_identity_t<std::function<R(Args...)>> callable) {
    function_detail::BindField<R, Args...>(L, std::move(name), index, std::move(callable));
}
template <class F>
void LambdaClassRegister(lua_State* L, std::string name, int index, F callable) {
    function_detail::BindField(L, std::move(name), index, std::function(std::move(callable)));
}

// Binds `callable` as the global function `name`, replacing any value it held.
template <class R, class... Args>
void LambdaRegister(lua_State* L, std::string name, std::type_identity_t<std::function<R(Args...)>> callable) {
    function_detail::BindGlobal<R, Args...>(L, std::move(name), std::move(callable));
}
template <class F>
void LambdaRegister(lua_State* L, std::string name, F callable) {
    function_detail::BindGlobal(L, std::move(name), std::function(std::move(callable)));
}

class GlobalMethodRegister {
public:
    // Binds `callable` as function `name` of the global table `table`. A table
    // that is missing is reported ("[LUA]Requesting global table %s is nil." and
    // a trace) and nothing is bound. The stack is left as it was.
    template <class R, class... Args>
    static void RegisterGlobalTableMethod(lua_State* L, std::string table, std::string name,
                                          std::type_identity_t<std::function<R(Args...)>> callable) {
        function_detail::BindTableMethod<R, Args...>(L, std::move(table), std::move(name), std::move(callable));
    }
    template <class F>
    static void RegisterGlobalTableMethod(lua_State* L, std::string table, std::string name, F callable) {
        function_detail::BindTableMethod(L, std::move(table), std::move(name), std::function(std::move(callable)));
    }
};
