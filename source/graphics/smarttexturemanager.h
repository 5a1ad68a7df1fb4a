#pragma once

#include <map>

class SmartTexture;

// Hands out arrays of texture pointers by number. The arrays are the manager's and go
// with it; the textures they point to are their makers'.
class SmartTextureManager {
public:
    static SmartTextureManager* GetInstance();
    SmartTextureManager() = default;
    ~SmartTextureManager();
    SmartTextureManager(const SmartTextureManager&) = delete;
    SmartTextureManager& operator=(const SmartTextureManager&) = delete;

    // The array of that number; null for a number never handed out.
    SmartTexture** Get(int id);
    // A new array of n null pointers under the next number; null, with a log line, when n < 0.
    SmartTexture** Alloc(int n);
    SmartTexture** Alloc(int n, int& id);

    std::map<int, SmartTexture**> arrays;
    std::map<int, int> sizes;
    int nextId = 0;
};
