/*
 * Gives one view over many pools, each known only through its callbacks, and over objects that
 * have no pool. New objects are routed to a pool by typeId. Readers go through lists of live
 * objects, one overall and one per group, which are rebuilt after being marked stale instead of on
 * each read. The lists hold plain pointers into the pools, so they have to be emptied when the
 * pools are erased. Pool and group ids double as positions in their vectors.
 */
#include "objects/poolmanager.h"

#include "core/orvik.h"
#include "objects/typechecker.h"

namespace {
bool Live(GameObject* object) { return object != nullptr && !object->IsDead(); }

void AppendLive(Holder_s& pool, std::vector<GameObject*>& out) {
    // A pool that can list its live objects itself does so in one call; the others are asked slot
    // by slot.
    if (pool.appendLive) {
        pool.appendLive(out);
        return;
    }
    for (int slot = 0; slot < pool.getMaxInstances(); ++slot) {
        GameObject* object = pool.getInstance(slot);
        if (Live(object)) out.push_back(object);
    }
}
}  // namespace

PoolManager::PoolManager(bool, bool) { liveList.reserve(10); }

PoolManager::~PoolManager() {
    orvik::outstream out;
    if (!silent) out << "Erasing pools.\n";
    // Pools registered with eraseOnDestroy false are left as they are.
    for (Holder_s& pool : pools)
        if (pool.eraseOnDestroy) pool.erase();
    groups.clear();
    if (!silent) out << "Pools deleted.\n";
    // Unregistered objects go in insertion order, before the pool records.
    for (auto& object : unregistered) object.reset();
}

int PoolManager::RegisterPool(std::function<int()> getMaxInstances, std::function<GameObject*(int)> getInstance,
                              std::function<void()> erase, std::function<void(DepthMap&)> preRender,
                              std::function<void(float)> update,
                              std::function<GameObject*(GameObject*)> addInstance, std::function<int()> getTypeId,
                              bool eraseOnDestroy) {
    Holder_s holder;
    holder.getMaxInstances = std::move(getMaxInstances);
    holder.getInstance = std::move(getInstance);
    holder.addInstance = std::move(addInstance);
    holder.erase = std::move(erase);
    holder.getTypeId = std::move(getTypeId);
    holder.preRender = std::move(preRender);
    holder.update = std::move(update);
    holder.eraseOnDestroy = eraseOnDestroy;
    holder.poolId = poolCount;
    pools.push_back(std::move(holder));
    ++poolCount;
    MarkStale();
    return poolCount - 1;
}

Holder_s* PoolManager::PoolById(int id) {
    if (id < 0 || id >= static_cast<int>(pools.size())) return nullptr;
    Holder_s& pool = pools[static_cast<size_t>(id)];
    // The position alone proves nothing: ErasePools empties the vector while poolCount goes on
    // counting, so an old id could land on a newer pool. The stored id rules that out.
    return pool.poolId == id ? &pool : nullptr;
}

// Unknown ids are dropped silently and the group is made even if none remain. An id given twice
// lists its objects twice.
int PoolManager::CreatePoolGroup(std::vector<int> ids) {
    PoolGroup_ group;
    for (int id : ids)
        if (PoolById(id) != nullptr) group.poolIds.push_back(id);
    group.id = groupCount;
    groups.push_back(std::move(group));
    groupsStale = true;
    return groupCount++;
}

GameObject* PoolManager::InternalAddInstance(GameObject* object, bool deleteSource) {
    if (object == nullptr) return nullptr;
    for (size_t k = 0; k < pools.size(); ++k) {
        // The first pool with a matching type takes the object, even if a later one matches too.
        if (pools[k].getTypeId() != object->typeId) continue;
        GameObject* placed = pools[k].addInstance(object);
        // The source is deleted whatever the pool answered, so from here on the caller may use
        // only the returned pointer.
        if (deleteSource) delete object;
        MarkStale();
        return placed;
    }
    if (insertUnregistered) {
        NoteUnpooled(object->typeId);
        // The manager now owns the object itself, whatever deleteSource says, so it must have been
        // made with new.
        unregistered.emplace_back(object);
        MarkStale();
        return object;
    }
    orvik::outstream out;
    out << "Cannot add object with PoolManager::insertUnregistered as false.\n";
    out << "Object typeid is " << object->typeId << " named as "
        << Types::GetInstance()->getTypeName(object->typeId) << "\n";
    // The object was neither stored nor deleted, so it still belongs to the caller.
    return nullptr;
}

// Lists pool objects in order of registration and slot, then the unregistered ones. An index into
// the list is a place among the live, not a slot, and can shift with each rebuild.
void PoolManager::GenerateInternalPool() {
    liveStale = false;
    liveList.clear();
    for (Holder_s& pool : pools) AppendLive(pool, liveList);
    for (auto& object : unregistered)
        if (Live(object.get())) liveList.push_back(object.get());
    liveCount = static_cast<int>(liveList.size());
    RemakeGroups();
}

// Groups are made of pools only, so an object without a pool appears in none of them.
void PoolManager::RemakeGroups() {
    groupsStale = false;
    for (PoolGroup_& group : groups) {
        group.objects.clear();
        for (int id : group.poolIds) {
            Holder_s* pool = PoolById(id);
            if (pool != nullptr) AppendLive(*pool, group.objects);
        }
        group.count = static_cast<int>(group.objects.size());
    }
}

// Counts afresh from the slots without using the live list, and leaves out unregistered objects,
// so it can differ from GetMaxInstances.
int PoolManager::GetMaxInstancesOptimized() {
    int live = 0;
    for (Holder_s& pool : pools)
        for (int slot = 0; slot < pool.getMaxInstances(); ++slot)
            if (Live(pool.getInstance(slot))) ++live;
    return live;
}

int PoolManager::GetMaxInstances() {
    RefreshLive();
    return liveCount;
}

// Liveness was tested when the list was built, so the object returned may have died since.
GameObject* PoolManager::GetInstance(int index) {
    RefreshLive();
    if (index < 0 || index >= liveCount) return nullptr;
    return liveList[static_cast<size_t>(index)];
}

int PoolManager::GetMaxInstancesGroup(int group) {
    RefreshGroups();
    if (group < 0 || group >= static_cast<int>(groups.size())) return 0;
    return groups[static_cast<size_t>(group)].count;
}

GameObject* PoolManager::GetInstanceGroup(int index, int group) {
    RefreshGroups();
    if (group < 0 || group >= static_cast<int>(groups.size())) return nullptr;
    const PoolGroup_& chosen = groups[static_cast<size_t>(group)];
    if (index < 0 || index >= chosen.count) return nullptr;
    return chosen.objects[static_cast<size_t>(index)];
}

// The span looks straight into the list without copying it, so it must not be held across anything
// that rebuilds or clears the lists. A group that does not exist gives an empty span.
std::span<GameObject* const> PoolManager::ScanList(int group) {
    if (group == -1) {
        RefreshLive();
        return {liveList.data(), static_cast<size_t>(liveCount)};
    }
    RefreshGroups();
    if (group < 0 || group >= static_cast<int>(groups.size())) return {};
    const PoolGroup_& chosen = groups[static_cast<size_t>(group)];
    return {chosen.objects.data(), static_cast<size_t>(chosen.count)};
}

// Counts slots, dead ones included, where GetMaxInstances counts live objects.
int PoolManager::GetMaxInstancesGlobal(int poolId) {
    if (poolId >= 0) {
        Holder_s* pool = PoolById(poolId);
        return pool != nullptr ? pool->getMaxInstances() : 0;
    }
    int total = 0;
    for (Holder_s& pool : pools) total += pool.getMaxInstances();
    return total;
}

GameObject* PoolManager::GetInstanceGlobal(int index, int poolId) {
    if (poolId >= 0) {
        Holder_s* pool = PoolById(poolId);
        return pool != nullptr ? pool->getInstance(index) : nullptr;
    }
    if (index < 0) return nullptr;
    for (Holder_s& pool : pools) {
        const int slots = pool.getMaxInstances();
        if (index < slots) return pool.getInstance(index);
        // The index runs through the pools end to end: with pools of 10 and 5 slots, index 12
        // becomes slot 2 of the second, and 15 falls off the end and gives null.
        index -= slots;
    }
    return nullptr;
}

void PoolManager::Update(float dt) {
    // Pools are asked afresh each step; objects spawned without a pool during the
    // pass wait for the next frame.
    for (size_t k = 0; k < pools.size(); ++k) pools[k].update(dt);
    // A dead unregistered object is left alone, as a dead slot is, and its place is
    // there for the next spawn of its class.
    for (auto& entry : deadUnregistered) entry.second.clear();
    // The count is fixed before the loop, and objects are reached by index, because an Update may
    // spawn an object and make the vector move its storage.
    const size_t present = unregistered.size();
    for (size_t k = 0; k < present; ++k) {
        GameObject* object = unregistered[k].get();
        if (object->IsDead())
            deadUnregistered[object->typeId].push_back(object);
        else
            object->Update(dt);
    }
}

// Remembers the types already reported, so each is logged once and not at every spawn.
void PoolManager::NoteUnpooled(int typeId) {
    for (int told : unpooledTold)
        if (told == typeId) return;
    unpooledTold.push_back(typeId);
    orvik::outstream out;
    out << "[PoolManager] No pool for " << Types::GetInstance()->getTypeName(typeId)
        << ": its objects are kept apart, each made on its own\n";
}

void PoolManager::PreRender(DepthMap& depthMap) {
    for (size_t k = 0; k < pools.size(); ++k) pools[k].preRender(depthMap);
    for (size_t k = 0; k < unregistered.size(); ++k) CollectForDrawing(*unregistered[k], depthMap);
}

void PoolManager::ErasePools() {
    // Unlike the destructor, this erases each pool whatever its eraseOnDestroy says.
    for (Holder_s& pool : pools) pool.erase();
    pools.clear();
    // The lists would name freed objects: forget them, so a stray reader finds nothing.
    liveList.clear();
    liveCount = 0;
    for (PoolGroup_& group : groups) {
        group.objects.clear();
        group.count = 0;
    }
    // Both lists count as fresh while empty. Unregistered objects are not freed here and come back
    // into the live list at its next rebuild.
    liveStale = false;
    groupsStale = false;
}

// A group number kept from before this call may name a different group once new ones are made.
void PoolManager::EraseGroups() {
    groups.clear();
    // Groups are reached by position, so numbering starts again.
    groupCount = 0;
}
