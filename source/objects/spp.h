#pragma once

#include <algorithm>
#include <map>
#include <new>
#include <vector>

#include "core/camera.h"
#include "core/orvik.h"
#include "objects/gameobject.h"
#include "objects/passstep.h"
#include "objects/typechecker.h"

// The objects to draw this frame, by render key, drawn in ascending key order.
using DepthMap = std::map<int, std::vector<GameObject*>>;

// Empties the map for a new frame but keeps its lists and their room, so that a
// steady scene draws without allocating; a key that stayed empty a whole frame goes.
inline void ClearDepthMap(DepthMap& depthMap) {
    for (auto entry = depthMap.begin(); entry != depthMap.end();) {
        if (entry->second.empty()) {
            entry = depthMap.erase(entry);
        } else {
            entry->second.clear();
            ++entry;
        }
    }
}

// Capacities come from level data; anything above this is a broken file, not a level.
constexpr int kMaxPoolCapacity = 4096;

// Whether a top-left corner lies in a camera area, both edges included. The far
// edges are summed as integers first; a NaN coordinate is never inside.
inline bool InsideArea(float x, float y, const GenericRect<int>& area) {
    return x >= static_cast<float>(area.x) && x <= static_cast<float>(area.x + area.w) &&
           y >= static_cast<float>(area.y) && y <= static_cast<float>(area.y + area.h);
}

// Adds a live object to the draw map when it is inside the effect area, or asks to
// be drawn anyway; canForceRender is asked only of objects outside. Both it and the
// render key are the objects' own fields: no script runs here.
inline void CollectLiveForDrawing(GameObject& object, DepthMap& depthMap) {
    if (!InsideArea(object.box.x, object.box.y, Camera::EffectArea) && !object.canForceRender()) return;
    depthMap[object.RenderKey()].push_back(&object);
}

// The same for an object that may be dead.
inline void CollectForDrawing(GameObject& object, DepthMap& depthMap) {
    if (!object.IsDead()) CollectLiveForDrawing(object, depthMap);
}

// One fixed-capacity pool of objects of class T, stored by value. The array holds one
// spare object past the working slots; spawning and scans never reach it. A slot is
// free exactly when its object reports IsDead().
template <class T>
class SPP {
public:
    explicit SPP(int requestedCapacity);
    ~SPP() { delete[] items; }
    SPP(const SPP&) = delete;
    SPP& operator=(const SPP&) = delete;

    // The slots from 0 that every scan visits: highWater only grows, so this never shrinks.
    int SlotCount() const { return std::min(highWater + 1, capacity); }
    GameObject* GetInstance(int index);
    // Copies the object into the lowest free slot (or, with append, the next unused one).
    T* AddInstance(T object, bool append);
    // The update pass: live objects inside the update area, or that insist.
    void Update(float dt);
    // The draw selection into the state's map.
    void PreRender(DepthMap& depthMap);
    // The live objects of the visited slots, in slot order.
    void AppendLive(std::vector<GameObject*>& out);

    int typeId = -1;
    T* items = nullptr;
    int highWater = 0;
    int capacity = 0;

private:
    static std::string TypeName() { return Types::GetInstance()->getTypeName(Types::Get<T>()); }
    void ReportFull();

    static constexpr long long kRefusalsWhole = 10;
    static constexpr long long kRefusalsPerCount = 1000;
    long long refusedSpawns = 0;
};

template <class T>
SPP<T>::SPP(int requestedCapacity) : capacity(std::clamp(requestedCapacity, 0, kMaxPoolCapacity)) {
    if (capacity != requestedCapacity) {
        orvik::outstream out;
        out << "[Basepool:create] Capacity " << requestedCapacity << " of " << TypeName()
            << " is out of range, using " << capacity << ".\n";
    }
    items = new (std::nothrow) T[capacity + 1];
    if (items == nullptr) {
        orvik::outstream out;
        out << "[Basepool:create] Error. Could not alloc " << capacity << " objects.\n";
        return;
    }
    typeId = Types::Get<T>();
    for (int i = 0; i <= capacity; ++i) {
        T& object = items[i];
        object.poolIndex = i;
        if (!object.IsDead()) object.NotifyInPool(this);
        if (object.typeId != typeId) {
            orvik::outstream out;
            out << "[Basepool:create] There is something wrong about the type " << TypeName()
                << ". You forgot to set OBJ_REGISTER() in creator " << object.typeId << "x " << typeId
                << "?\n";
        }
    }
}

template <class T>
GameObject* SPP<T>::GetInstance(int index) {
    if (index < 0 || index > capacity || items == nullptr) {
        orvik::outstream out;
        out << "[ERROR] Required more than alloc. " << index << " / " << capacity << "\n";
        return nullptr;
    }
    return &items[index];
}

template <class T>
T* SPP<T>::AddInstance(T object, bool append) {
    if (items == nullptr) return nullptr;
    if (append && highWater < capacity) {
        // Append mode fills the slots in order and leaves NotifyInPool out.
        const int slot = highWater;
        objectwatch::Reused(&items[slot]);
        items[slot] = object;
        items[slot].poolIndex = slot;
        highWater = slot + 1;
        return &items[slot];
    }
    // Every slot is asked from the first: a script may turn an object dead at any time.
    [[maybe_unused]] const typename PassScope<T>::type scope;
    typename LivenessScan<T>::type scan;
    for (int slot = 0; slot < capacity; ++slot) {
        if (!scan.Dead(items[slot])) continue;
        T& target = items[slot];
        objectwatch::Reused(&target);
        target = object;
        target.poolIndex = slot;
        target.NotifyInPool(this);
        if (slot > highWater) highWater = slot;
        return &target;
    }
    ReportFull();
    return nullptr;
}

// A script may spawn into a full pool every frame: the line a few times, then counted.
template <class T>
void SPP<T>::ReportFull() {
    ++refusedSpawns;
    if (refusedSpawns > kRefusalsWhole && refusedSpawns % kRefusalsPerCount != 0) return;
    orvik::outstream out;
    out << "[ERROR] Maximum pool reached - " << TypeName() << " [" << highWater << ":" << capacity << "]";
    if (refusedSpawns > kRefusalsWhole)
        out << ", " << static_cast<unsigned long long>(refusedSpawns) << " times in all";
    out << "\n";
    if (refusedSpawns == kRefusalsWhole)
        out << "[Basepool] The pool of " << TypeName() << " refused " << static_cast<int>(kRefusalsWhole)
            << " spawns; they are counted from now on, with a line every " << static_cast<int>(kRefusalsPerCount)
            << " times\n";
}

template <class T>
void SPP<T>::Update(float dt) {
    // The count is taken again each step: an object may spawn into a higher slot.
    [[maybe_unused]] const typename PassScope<T>::type scope;
    for (int i = 0; i < SlotCount(); ++i) {
        T& object = items[i];
        if constexpr (StepsInOneCall<T>::value) {
            object.UpdateIfLive(dt, Camera::UpdateArea);
        } else {
            if (object.IsDead()) continue;
            if (object.canForceUpdate() || InsideArea(object.box.x, object.box.y, Camera::UpdateArea))
                object.Update(dt);
        }
    }
}

template <class T>
void SPP<T>::PreRender(DepthMap& depthMap) {
    [[maybe_unused]] const typename PassScope<T>::type scope;
    typename LivenessScan<T>::type scan;
    for (int i = 0; i < SlotCount(); ++i)
        if (!scan.Dead(items[i])) CollectLiveForDrawing(items[i], depthMap);
}

template <class T>
void SPP<T>::AppendLive(std::vector<GameObject*>& out) {
    const int slots = SlotCount();
    for (int i = 0; i < slots; ++i)
        if (!items[i].IsDead()) out.push_back(&items[i]);
}
