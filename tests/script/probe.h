#pragma once

#include <string>

#include "objects/gameobject.h"
#include "script/luacell.h"
#include "script/luagetter.h"
#include "script/luareferencecounter.h"
#include "script/makeluaobject.h"
#include "support/luasession.h"

// A script-owned value class that counts its live objects.
struct Probe {
    Probe() { ++alive; }
    Probe(const Probe& other) : i(other.i), f(other.f), b(other.b), s(other.s), r(other.r), p(other.p) { ++alive; }
    Probe& operator=(const Probe&) = default;
    ~Probe() { --alive; }
    int i = 0;
    float f = 0;
    bool b = false;
    std::string s;
    GenericRect<float> r;
    GenericPoint<float> p;
    inline static int alive = 0;
};

// A pair of classes whose script handles pass as the base, at a non-zero offset.
struct ProbeBase {
    virtual ~ProbeBase() = default;
    int baseValue = 7;
};
struct Padding {
    virtual ~Padding() = default;
    double pad[3] = {};
};
struct ProbeDerived : Padding, ProbeBase {};

template <>
struct ScriptBase<ProbeDerived> {
    using type = ProbeBase;
};

// An engine object of a class derived from GameObject.
struct TestObject : GameObject {
    TestObject() { ++alive; }
    ~TestObject() override { --alive; }
    inline static int alive = 0;
};
template <>
struct ScriptBase<TestObject> {
    using type = GameObject;
};

template <>
struct GenericLuaGetter<Probe> : ObjectGetter<Probe> {};
template <>
struct GenericLuaGetter<ProbeBase*> : PointerGetter<ProbeBase> {};

// What a script constructor does: count, build the instance with the class table
// as its metatable, file it, and store it as a global.
template <class T>
void Construct(testkit::LuaSession& script, T* object, const std::string& className, const std::string& global,
               bool factory) {
    lua_State* L = script.L();
    if (factory) LuaReferenceCounter<T>::Get().Own(object);
    LuaReferenceCounter<T>::Get().Count(object);
    lua_getglobal(L, className.c_str());
    const int cls = lua_gettop(L);
    LuaInstance<T>::Push(L, object, className, cls);
    LuaInstance<T>::File(L, object);
    lua_setglobal(L, global.c_str());
    lua_pop(L, 1);
}
