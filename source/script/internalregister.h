#pragma once

#include <string>
#include <type_traits>
#include <utility>

#include "script/adapterowner.h"
#include "script/argumentreader.h"
#include "script/luacaller.h"
#include "script/pendingerror.h"
#include "script/resultpusher.h"

namespace adapter_detail {
inline constexpr const char* kNullSelf = "[LUA]Could not call function because self reference is a nullpointer.";
}  // namespace adapter_detail

// Method adapters: a member function R (C::*)(Args...) bound as a method of a
// script class. A call checks the argument count (warnings only), reads the
// arguments from the top, finds the object behind slot 1 and calls the member.
// A void member on a gone object raises the null-self error; any other returns
// the value-initialised result.
template <class R, class C, class... Args>
class internal_register {
public:
    // T is the script class (C itself or a class derived from it); Member the
    // member pointer, const or not.
    template <class T, class Member>
    struct MethodAdapter {
        using Result = std::remove_cvref_t<R>;
        Member member;
        std::string name;

        int operator()(lua_State* L) const {
            static_assert(std::is_base_of_v<C, T>, "the member must belong to the script class or a base of it");
            using Reader = ArgumentReader<Args...>;
            constexpr int k = Reader::k;
            // The value on top is the "__self" that the closure pushed for slot 1.
            const bool selfRaw = LuaCaller::TakeSelfReadRaw();
            LuaManager::lastCalled.Keep(name.c_str());
            const int given = lua_gettop(L) - 2;
            if (given != k) adapter_detail::WarnCount("[LUA][3]", given > k, name, k, given);
            Outcome outcome = Outcome::NotTaken;
            if constexpr (Reader::kQuiet) {
                if (selfRaw) outcome = CallOnPushedSelf(L);
            }
            if (outcome == Outcome::NotTaken) {
                // The pushed "__self" is what an ordinary read of slot 1 found, through
                // its metatable too: held aside while the arguments are read, it is the object.
                const SelfKeeper self(L);
                outcome = Call(L, self) ? Outcome::Called : Outcome::NoSelf;
            }
            if (outcome == Outcome::NoSelf) {
                if constexpr (std::is_void_v<R>) {
                    PendingError::Set(adapter_detail::kNullSelf);
                    return 0;
                } else {
                    ResultPusher<Result>::Push(L, Result{}, true);
                }
            }
            if constexpr (std::is_void_v<R>) lua_pushnil(L);
            return 1;
        }

        // Reads the arguments, then calls the member on the object of the held
        // cell; false when there is no object. The argument values die with this
        // frame, before any raise.
        bool Call(lua_State* L, const SelfKeeper& held) const {
            const ArgumentKeeper keep(L, ArgumentReader<Args...>::kKept, 1);
            typename ArgumentReader<Args...>::Values values;
            ArgumentReader<Args...>::Read(L, 1, values);
            T* object = LuaCells::As<T>(held.Cell());
            C* self = object == nullptr ? nullptr : static_cast<C*>(object);
            if (self == nullptr) return false;
            if constexpr (std::is_void_v<R>) {
                std::apply([&](auto&... arg) { (self->*member)(arg...); }, values);
            } else {
                const Result result = std::apply([&](auto&... arg) -> Result { return (self->*member)(arg...); }, values);
                ResultPusher<Result>::Push(L, result, true);
            }
            return true;
        }

        enum class Outcome { NotTaken, Called, NoSelf };

        // The same where the "__self" the closure pushed is slot 1's own field and
        // every parameter has its value, read where it lies by a reader that runs no
        // script code: the raw read would find that very cell again, so it is taken
        // where it lies and then takes the arguments' place, as the read's value would.
        Outcome CallOnPushedSelf(lua_State* L) const {
            using Reader = ArgumentReader<Args...>;
            const int cell = lua_gettop(L);
            typename Reader::Values values;
            if constexpr (Reader::k > 0) {
                const int first = cell - Reader::k;
                if (first < 2 || !Reader::InPlace(L, first)) return Outcome::NotTaken;
                Reader::ReadAt(L, first, values);
                lua_replace(L, first);
                lua_settop(L, first);
            }
            T* object = LuaCells::As<T>(LuaCells::At(L, -1));
            if (object == nullptr) return Outcome::NoSelf;
            C* self = static_cast<C*>(object);
            if constexpr (std::is_void_v<R>) {
                std::apply([&](auto&... arg) { (self->*member)(arg...); }, values);
            } else {
                const Result result = std::apply([&](auto&... arg) -> Result { return (self->*member)(arg...); }, values);
                ResultPusher<Result>::Push(L, result, true);
            }
            return Outcome::Called;
        }
    };

    // Builds the adapter, hands it to the owner and stores its closure as field
    // `name` of the table at `index` (an absolute index).
    template <class T = C, class Member>
    static void LambdaRegisterStack(lua_State* L, std::string name, int index, Member member) {
        auto* adapter = new AdapterOwner::Adapter(MethodAdapter<T, Member>{member, name});
        AdapterOwner::Adopt(L, adapter);
        ArgumentKeeper::PushAnchor(L);
        LuaKeys::Push(L, LuaKeys::kSelf);
        static_assert(LuaCaller::kSelfNameUpvalue == 3, "the cell, the anchor, then the name");
        lua_pushcclosure(L, &LuaCaller::Base<1>, 3);
        lua_pushstring(L, name.c_str());
        lua_insert(L, -2);
        lua_rawset(L, index);
    }
};
