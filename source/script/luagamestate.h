#pragma once

#include "core/app/genericstate.h"
#include "objects/poolmanager.h"

// A game state whose behaviour is script code. Each virtual raises the event of
// the same name (begin, update, render, finish, pause, resume) on the state's
// script instance; the state still updates and draws its objects and windows, and
// it ends itself once the script sets canClose.
class LuaGameState : public GenericState {
public:
    // Slots of the LuaObject pool that Begin makes.
    static constexpr int ObjectSlots = 1500;

    LuaGameState();
    ~LuaGameState() override = default;

    void Update(float dt) override;
    void Render() override;
    void Begin() override;
    void End() override;
    void Pause(GenericState* incoming) override;
    void Resume(GenericState* removed) override;
    PoolManager* GetStatePoolManager() override { return &scriptPools; }

    // Queues the state on the game's stack (the game owns it from then on) and
    // makes it the owner of its own script instance. Once only: a state queued
    // twice would be popped and deleted twice.
    void Setup();
    bool IsSetUp() const { return setUp; }

    // Where scripts spawn their LuaObjects; updated and drawn with the first store.
    PoolManager scriptPools{false, true};
    // Script property "canClose": the state finishes at its next update.
    bool canClose = false;
    // The state whose "__REFS" table holds this state's instance: the one that
    // was current at construction, then, from Setup on, this state itself.
    const void* ownerId;

private:
    // Raises the event on the instance; the answer is not used.
    template <class... Args>
    void Raise(const char* event, Args... args);

    bool setUp = false;
    bool poolMade = false;
};
