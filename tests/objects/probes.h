/*
 * Test objects whose state is set through public fields, so that a test can steer them and see
 * what pools and passes do to them. A default-built probe is dead and has no journal, which makes
 * it a free slot; building one with a position makes it alive. A copy takes along the flags, hooks
 * and journal pointer, so tests read the shared Journal or the placed copy, not their prototype.
 */
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "objects/gameobject.h"
#include "objects/typechecker.h"

// What the instrumented objects tell about themselves, shared by all copies.
struct Journal {
    std::vector<std::string> events;
    int destroyed = 0;
    std::vector<int> destroyedSlots;
    int forceUpdateAsked = 0;
    int forceRenderAsked = 0;
};

// An instrumented object: alive while `alive` is set, records its calls in a journal,
// and runs optional hooks from Update, NotifyInPool and NotifyCollision. N makes
// distinct classes for distinct pools.
template <int N>
class Probe : public GameObject {
public:
    Probe() { typeId = Types::Get<Probe>(); }
    Probe(float x, float y, Journal* j = nullptr, std::string probeName = "") : name(std::move(probeName)) {
        typeId = Types::Get<Probe>();
        alive = true;
        box = {x, y, 8, 8};
        journal = j;
    }
    Probe(const Probe&) = default;
    Probe& operator=(const Probe&) = default;
    ~Probe() override {
        // Default-built slots have no journal, so their destruction is not counted; copies that
        // were given one are.
        if (journal == nullptr) return;
        ++journal->destroyed;
        journal->destroyedSlots.push_back(poolIndex);
    }

    void Update(float) override {
        ++updates;
        Note("update " + name);
        // Runs after the counter and the journal entry, so a hook already sees this update
        // counted.
        if (onUpdate) onUpdate(this);
    }
    bool IsDead() override { return !alive; }
    void Kill() override { alive = false; }
    void NotifyCollision(GameObject* other) override {
        collisions.push_back(other);
        if (onCollision) onCollision(this, other);
    }
    bool canForceUpdate() override {
        // Counts the question whatever the answer, which lets tests check when a pass asks at all.
        if (journal != nullptr) ++journal->forceUpdateAsked;
        return forceUpdate;
    }
    int hasPerspective() override { return perspective; }
    bool canForceRender() override {
        if (journal != nullptr) ++journal->forceRenderAsked;
        return forceRender;
    }
    void NotifyInPool(void* pool) override {
        Note(std::string("inpool ") + name + (pool == nullptr ? " null" : " pool") + " index " +
             std::to_string(poolIndex));
        if (onInPool) onInPool(this, pool);
    }

    void Note(const std::string& text) {
        if (journal != nullptr) journal->events.push_back(text);
    }

    bool alive = false;
    bool forceUpdate = false;
    bool forceRender = false;
    int perspective = 0;
    int updates = 0;
    std::string name;
    // Not owned. It has to outlive each probe that points to it, since the destructor writes to
    // it.
    Journal* journal = nullptr;
    std::vector<GameObject*> collisions;
    std::function<void(Probe*)> onUpdate;
    std::function<void(Probe*, void*)> onInPool;
    std::function<void(Probe*, GameObject*)> onCollision;
};

using ProbeA = Probe<0>;
using ProbeB = Probe<1>;
using ProbeC = Probe<2>;
