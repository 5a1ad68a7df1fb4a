/*
 * Numbers each new pointer array from 0 upwards, keeps it in a map and frees it with the manager.
 */
#include "graphics/smarttexturemanager.h"

#include "core/console.h"

SmartTextureManager* SmartTextureManager::GetInstance() {
    static SmartTextureManager instance;
    return &instance;
}

SmartTextureManager::~SmartTextureManager() {
    for (auto& [id, array] : arrays) delete[] array;
}

// Asking for an unknown number adds a null entry under it, which the destructor's delete[]
// accepts.
SmartTexture** SmartTextureManager::Get(int id) { return arrays[id]; }

SmartTexture** SmartTextureManager::Alloc(int n) {
    int id = 0;
    return Alloc(n, id);
}

SmartTexture** SmartTextureManager::Alloc(int n, int& id) {
    if (n < 0) {
        OV_LOG("Cannot make an array of %d textures", n);
        return nullptr;
    }
    SmartTexture** array = new SmartTexture*[static_cast<size_t>(n)]();
    id = nextId;
    arrays[id] = array;
    sizes[id] = n;
    ++nextId;
    return array;
}
