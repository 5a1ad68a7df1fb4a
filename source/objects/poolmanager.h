#pragma once

#include <map>
#include <vector>

class GameObject;

// The typed object pools of a state. For now it holds none: registration,
// spawning and the per-frame update come with the object pools.
class PoolManager {
public:
    PoolManager(bool, bool) {}
    PoolManager(const PoolManager&) = delete;
    PoolManager& operator=(const PoolManager&) = delete;

    void Update(float) {}
    void PreRender(std::map<int, std::vector<GameObject*>>&) {}
    void ErasePools() {}
};
