#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <typeinfo>
#include <vector>

#include "objects/spp.h"

// One registered pool as the manager sees it: operations bound to the pool, so the
// manager never needs to know the pool's class.
struct Holder_s {
    std::function<int()> getMaxInstances;
    std::function<GameObject*(int)> getInstance;
    std::function<GameObject*(GameObject*)> addInstance;
    std::function<void()> erase;
    std::function<int()> getTypeId;
    std::function<void(DepthMap&)> preRender;
    std::function<void(float)> update;
    bool eraseOnDestroy = true;
    // As wide as the pool count: a level file's instance list may make any number of pools.
    int poolId = 0;
    // Optional: appends the live objects of the visited slots in slot order, in one
    // call instead of one getInstance per slot. Pools made by Register<T> have it.
    std::function<void(std::vector<GameObject*>&)> appendLive;
};

// A numbered union of pools with its own list of live objects; collision scans
// walk it instead of the whole level.
struct PoolGroup_ {
    std::vector<GameObject*> objects;
    std::vector<int> poolIds;
    int count = 0;
    int id = 0;
};

// The object store of one state: its typed pools, the objects of classes without
// a pool (owned here), the flat list of live objects and the pool groups.
//
// The lists hold what was alive when they were last rebuilt; dead objects linger
// until then, so every reader asks IsDead() itself. A spawn or registration only
// marks them stale and the next reader rebuilds them, so a burst of spawns pays
// for one rebuild, not one per spawn.
class PoolManager {
public:
    // Both arguments are kept for the callers' sake: every manager is silent and
    // keeps objects of classes without a pool.
    PoolManager(bool, bool);
    ~PoolManager();
    PoolManager(const PoolManager&) = delete;
    PoolManager& operator=(const PoolManager&) = delete;

    // A pool of `capacity` slots for class T; returns its pool id, or -1 when the
    // pool could not be allocated.
    template <class T>
    int Register(int capacity);
    // Copies the prototype into the pool of its class (by its typeId), or keeps a
    // heap copy when no pool serves that class. Null when the pool is full.
    template <class T>
    GameObject* AddInstance(T prototype);

    int RegisterPool(std::function<int()> getMaxInstances, std::function<GameObject*(int)> getInstance,
                     std::function<void()> erase, std::function<void(DepthMap&)> preRender,
                     std::function<void(float)> update, std::function<GameObject*(GameObject*)> addInstance,
                     std::function<int()> getTypeId, bool eraseOnDestroy);
    int CreatePoolGroup(std::vector<int> ids);
    GameObject* InternalAddInstance(GameObject* object, bool deleteSource);

    // Rebuild now. Readers never need to call these: the accessors below do it.
    void GenerateInternalPool();
    void RemakeGroups();

    int GetMaxInstancesOptimized();
    int GetMaxInstances();
    GameObject* GetInstance(int index);
    int GetMaxInstancesGroup(int group);
    GameObject* GetInstanceGroup(int index, int group);
    int GetMaxInstancesGlobal(int poolId);
    GameObject* GetInstanceGlobal(int index, int poolId);
    // The list a collision scan walks: -1 for every live object, else one group's.
    // Valid until the next spawn or registration; an unknown group gives nothing.
    std::span<GameObject* const> ScanList(int group);

    void Update(float dt);
    void PreRender(DepthMap& depthMap);
    void ErasePools();
    void EraseGroups();

    bool silent = true;
    bool insertUnregistered = true;
    int poolCount = 0;
    int groupCount = 0;
    std::vector<Holder_s> pools;
    std::vector<std::unique_ptr<GameObject>> unregistered;

private:
    // A dead unregistered object of exactly class T, taken from those the last update
    // found dead, or null. Its place is reused as a pool slot would be.
    template <class T>
    T* ReusableUnregistered(int typeId);
    // The first object of a class without a pool is told in the log, once per manager.
    void NoteUnpooled(int typeId);
    // Dead unregistered objects by class, as the last update found them.
    std::map<int, std::vector<GameObject*>> deadUnregistered;
    std::vector<int> unpooledTold;

    void MarkStale() {
        liveStale = true;
        groupsStale = true;
    }
    void RefreshLive() {
        if (liveStale) GenerateInternalPool();
    }
    void RefreshGroups() {
        if (groupsStale) RemakeGroups();
    }
    // The pool at a position when it still carries that id, else null.
    Holder_s* PoolById(int id);

    std::vector<GameObject*> liveList;
    int liveCount = 0;
    std::vector<PoolGroup_> groups;
    bool liveStale = false;
    bool groupsStale = false;
};

template <class T>
int PoolManager::Register(int capacity) {
    SPP<T>* pool = new SPP<T>(capacity);
    if (pool->items == nullptr) {
        delete pool;
        return -1;
    }
    const int id = RegisterPool([pool] { return pool->SlotCount(); },
                        [pool](int index) { return pool->GetInstance(index); },
                        [pool]() mutable {
                            delete pool;
                            pool = nullptr;
                        },
                        [pool](DepthMap& depthMap) { pool->PreRender(depthMap); },
                        [pool](float dt) { pool->Update(dt); },
                        [pool](GameObject* prototype) -> GameObject* {
                            return pool->AddInstance(*static_cast<T*>(prototype), false);
                        },
                        [pool] { return pool->typeId; }, true);
    pools.back().appendLive = [pool](std::vector<GameObject*>& out) { pool->AppendLive(out); };
    return id;
}

template <class T>
GameObject* PoolManager::AddInstance(T prototype) {
    for (size_t k = 0; k < pools.size(); ++k) {
        if (pools[k].getTypeId() != prototype.typeId) continue;
        GameObject* placed = pools[k].addInstance(&prototype);
        MarkStale();
        return placed;
    }
    if (!insertUnregistered) return nullptr;
    // A class without a pool would otherwise grow the heap by one object a spawn for
    // as long as the level runs.
    if (T* reused = ReusableUnregistered<T>(prototype.typeId)) {
        objectwatch::Reused(reused);
        *reused = prototype;
        MarkStale();
        reused->poolIndex = -1;
        reused->NotifyInPool(nullptr);
        return reused;
    }
    NoteUnpooled(prototype.typeId);
    T* copy = new T(prototype);
    unregistered.emplace_back(copy);
    MarkStale();
    copy->poolIndex = -1;
    copy->NotifyInPool(nullptr);
    return copy;
}

template <class T>
T* PoolManager::ReusableUnregistered(int typeId) {
    auto found = deadUnregistered.find(typeId);
    if (found == deadUnregistered.end()) return nullptr;
    std::vector<GameObject*>& dead = found->second;
    while (!dead.empty()) {
        GameObject* object = dead.back();
        dead.pop_back();
        // Still dead (a script's object may have come back), and of the very class.
        if (object->IsDead() && typeid(*object) == typeid(T)) return static_cast<T*>(object);
    }
    return nullptr;
}
