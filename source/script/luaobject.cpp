#include "script/luaobject.h"

#include "core/app/gamebase.h"
#include "core/app/genericstate.h"
#include "core/console.h"
#include "objects/spp.h"
#include "script/luacaller.h"

LuaObject::LuaObject() {
    OBJ_REGISTER(LuaObject);
    box = GenericRect<float>{0, 0, 1, 1};
}

LuaObject::LuaObject(int px, int py) : LuaObject() {
    box.x = static_cast<float>(px);
    box.y = static_cast<float>(py);
    alive = true;
}

// The events of every frame name themselves by kept keys: no name is looked up
// or copied per call.
void LuaObject::Update(float dt) {
    LuaCaller::EventWalk(LuaManager::CurrentState(), this).Raise(LuaKeys::kUpdate, dt);
}

void LuaObject::Render() { LuaCaller::EventWalk(LuaManager::CurrentState(), this).Raise(LuaKeys::kRender); }

bool LuaObject::IsDead() {
    if (!alive) return true;
    // Asked of every slot in every pass: where no script defines "IsDead" the
    // event answers false without entering the interpreter.
    return LuaCaller::EventWalk(LuaManager::CurrentState(), this).Raise(LuaKeys::kIsDead);
}

bool LuaObject::UpdateIfLive(float dt, const GenericRect<int>& area) {
    if (!alive) return false;
    LuaCaller::EventWalk events(LuaManager::CurrentState(), this);
    if (events.Raise(LuaKeys::kIsDead)) return false;
    // A script "IsDead" may have moved the box or set forceUpdate: asked after it.
    if (canForceUpdate() || InsideArea(box.x, box.y, area)) events.Raise(LuaKeys::kUpdate, dt);
    return true;
}

void LuaObject::Kill() {
    alive = false;
    PoolSlots::Killed(this);
}

void LuaObject::NotifyCollision(GameObject* other) {
    LuaCaller::CallField(LuaManager::CurrentState(), this, "NotifyCollision", other);
}

bool LuaObject::Is(int type) {
    if (type == typeId) return true;
    return LuaCaller::CallField(LuaManager::CurrentState(), this, "Is", type);
}

void LuaObject::NotifyDamage(GameObject* other, int) {
    LuaCaller::CallField(LuaManager::CurrentState(), this, "NotifyDamage", other);
}

LuaObject* LuaObject::Spawn(int x, int y) {
    GenericState* state = Game::GetCurrentState();
    if (state == nullptr) {
        OV_LOG("No state is current: LuaObject(%d, %d) is not made", x, y);
        return nullptr;
    }
    PoolManager* pools = state->GetStatePoolManager();
    if (pools == nullptr) {
        OV_LOG("The current state keeps no object pools: LuaObject(%d, %d) is not made", x, y);
        return nullptr;
    }
    // The pool of LuaObject's type id holds LuaObjects; a heap copy is one too.
    return static_cast<LuaObject*>(pools->AddInstance<LuaObject>(LuaObject(x, y)));
}
