#pragma once

#include <SDL.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "core/chainptr.h"
#include "graphics/colorreplacer.h"
#include "graphics/sprite.h"
#include "sound/bufferdata.h"

// A cache of textures and decoded sounds, keyed by the asset path exactly as given.
// Each path is decoded once per cache; a forced reload swaps the new object into the
// existing slot, so every holder of the handle sees it. Only erase destroys.
class AssetMannager {
public:
    AssetMannager();
    AssetMannager(const AssetMannager&) = delete;
    AssetMannager& operator=(const AssetMannager&) = delete;
    // Frees the table entries only: handles copied out keep working.
    ~AssetMannager() = default;

    chain_ptr<SDL_Texture> makeTexture(bool force, std::string_view path, bool smooth);
    chain_ptr<SDL_Texture> makeTexture(bool force, std::string path, ColorReplacer& replacer,
                                       bool smooth);
    // The stream stays open; its owner closes it.
    chain_ptr<SDL_Texture> makeTexture(bool force, SDL_RWops* stream, std::string name, bool smooth);
    chain_ptr<BufferData> makeSound(bool force, std::string_view path);
    chain_ptr<BufferData> makeSound(bool force, SDL_RWops* stream, std::string name);

    // Destroys every texture and sound this cache made and frees their cells.
    bool erase();
    // Frees the decoded sounds alone; a buffer still sounding is left to OpenAL, which frees
    // it with the device, so a state's last click is not cut off when the state goes.
    void ReleaseSounds();

    // A one-frame sprite of the image, made through this cache.
    template <class T>
    T make(const char* path);
    template <class T>
    T make(const char* path, ColorReplacer replacer);
    template <class T>
    T make(std::string path, ColorReplacer replacer);

    static uint32_t ManagerId;

    uint32_t id = 0;
    // Found by a path of any string type without a key string made for it: spawns name
    // their sheets and sounds by literals, every time.
    struct PathHash {
        using is_transparent = void;
        size_t operator()(std::string_view path) const { return std::hash<std::string_view>{}(path); }
    };
    template <class T>
    using PathTable = std::unordered_map<std::string, T, PathHash, std::equal_to<>>;
    PathTable<chain_ptr<SDL_Texture>> textures;
    PathTable<chain_ptr<BufferData>> sounds;
    bool verbose = false;

private:
    // The entry of the path, made empty when there is none.
    template <class T>
    static T& Entry(PathTable<T>& table, std::string_view path);
    // Puts a new object behind the entry; true when it replaced one in its slot.
    static bool Store(chain_ptr<SDL_Texture>& entry, SDL_Texture* texture, bool force);
    static bool Store(chain_ptr<BufferData>& entry, BufferData* record, bool force);
    void LogMade(bool forced, const char* message, const std::string& key);
};

template <>
Sprite AssetMannager::make<Sprite>(const char* path);
template <>
Sprite AssetMannager::make<Sprite>(const char* path, ColorReplacer replacer);
template <>
Sprite AssetMannager::make<Sprite>(std::string path, ColorReplacer replacer);

// The process-wide cache: sprites opened by path, sounds played by name.
class GlobalAssetManager : public AssetMannager {
public:
    static GlobalAssetManager* GetInstance();
};

// The cache of the UI widgets.
class UIAssetManager : public AssetMannager {
public:
    static UIAssetManager* GetInstance();
};
