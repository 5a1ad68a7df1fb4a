#include "script/luagamestate.h"

#include "core/app/gamebase.h"
#include "core/console.h"
#include "script/luacaller.h"
#include "script/luaobject.h"

LuaGameState::LuaGameState() : ownerId(LuaManager::CurrentState()) {
    finished = false;
    quitRequested = false;
}

template <class... Args>
void LuaGameState::Raise(const char* event, Args... args) {
    LuaCaller::CallField(ownerId, this, event, args...);
}

void LuaGameState::Setup() {
    if (setUp) {
        OV_LOG("The state is already set up; it is queued once only");
        return;
    }
    if (Game::instance == nullptr) {
        OV_LOG("No game is running to take the state");
        return;
    }
    setUp = true;
    // AddState files the instance under this state's own id (the prelude's MakeState).
    Game::AddState(this, -1);
    ownerId = this;
}

void LuaGameState::Begin() {
    if (!poolMade) {
        poolMade = true;
        scriptPools.Register<LuaObject>(ObjectSlots);
    }
    Raise("begin");
}

void LuaGameState::Update(float dt) {
    Raise("update", dt);
    finished = canClose;
    // Both stores are updated before either is collected, so nothing drawn was
    // killed by the other store's update.
    poolManager.Update(dt);
    scriptPools.Update(dt);
    ClearDepthMap(depthMap);
    poolManager.PreRender(depthMap);
    scriptPools.PreRender(depthMap);
    UpdateWindowses(dt);
}

void LuaGameState::Render() {
    Raise("render");
    {
        // The drawing's walks to the instances start from the pass's kept names.
        const ObjectEventPass pass;
        RenderInstances();
    }
    RenderWindowses();
}

void LuaGameState::End() { Raise("finish"); }

void LuaGameState::Pause(GenericState*) { Raise("pause"); }

void LuaGameState::Resume(GenericState*) { Raise("resume"); }
