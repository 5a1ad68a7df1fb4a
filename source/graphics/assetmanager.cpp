/*
 * Decodes textures and sounds on first request and hands out chain_ptr handles that share one slot
 * per path. A make function finds or creates the table entry, returns it when it is loaded and no
 * reload is forced, and otherwise decodes the asset and passes it to Store, which swaps it into
 * the existing slot or gives the entry a new handle. The make<Sprite> functions take the texture
 * path with force off. The chain_cells registry below frees at exit the cells that were tracked
 * and never untracked.
 */
#include "graphics/assetmanager.h"

#include <unordered_map>

#include <AL/alc.h>

#include "core/console.h"
#include "sound/sound.h"
#include "sound/soundloader.h"
#include "sound/soundpool.h"

uint32_t AssetMannager::ManagerId = 0;

namespace chain_cells {
namespace {
bool closed = false;

// Frees at process exit whatever no cache erased.
struct Registry {
    std::unordered_map<void*, void (*)(void*)> cells;
    ~Registry() {
        closed = true;
        // A change to the map during this loop would invalidate its iterator, so closed is set
        // first and a release function can ask Closed() before it calls Untrack.
        for (auto& [cell, release] : cells) release(cell);
    }
};
Registry& Cells() {
    // A function-local static is built on first use, so tracking works even from the constructor
    // of another static object.
    static Registry registry;
    return registry;
}
}  // namespace

void Track(void* cell, void (*release)(void*)) { Cells().cells[cell] = release; }
void Untrack(void* cell) { Cells().cells.erase(cell); }
bool Closed() { return closed; }
}  // namespace chain_cells

AssetMannager::AssetMannager() : id(++ManagerId) {
    // Touch the cell registry now, so that it outlives every cache kept to process exit.
    chain_cells::Untrack(nullptr);
}

void AssetMannager::LogMade(bool forced, const char* message, const std::string& key) {
    if (!verbose) return;
    LogTagged("makeTexture", (std::string(forced ? "FORCED: " : "") + message).c_str(), key, id);
}

bool AssetMannager::Store(chain_ptr<SDL_Texture>& entry, SDL_Texture* texture, bool force) {
    SDL_Texture** slot = entry.slot();
    if (force && slot != nullptr && *slot != nullptr) {
        // The slot holds the pointer that the handles share, so the old texture is destroyed
        // before the slot is overwritten.
        SDL_DestroyTexture(*slot);
        *slot = texture;
        return true;
    }
    // An earlier handle of the entry is left to its holders.
    entry = chain_ptr<SDL_Texture>::Make(texture);
    return false;
}

// Searches by view first, so a key string is built only for a path not yet in the table. The
// returned reference survives later insertions, because unordered_map does not move its elements.
template <class T>
T& AssetMannager::Entry(PathTable<T>& table, std::string_view path) {
    auto found = table.find(path);
    if (found == table.end()) found = table.emplace(std::string(path), T()).first;
    return found->second;
}

// A failed decode returns an empty handle and leaves the entry as it was: a new one stays unloaded
// and is tried again on the next call, and after a failed forced reload the old texture stays in
// use.
chain_ptr<SDL_Texture> AssetMannager::makeTexture(bool force, std::string_view name, bool smooth) {
    chain_ptr<SDL_Texture>& entry = Entry(textures, name);
    if (entry.loaded() && !force) return entry;
    const std::string path(name);
    SDL_Texture* texture = Sprite::Preload(path.c_str(), true, smooth);
    if (texture == nullptr) return chain_ptr<SDL_Texture>();
    LogMade(Store(entry, texture, force), "Made texture for [%s] in  manager %d", path);
    return entry;
}

// The key is the path alone. Once a path is loaded, a call with a different replacer gets the
// texture already there unless it forces a reload.
chain_ptr<SDL_Texture> AssetMannager::makeTexture(bool force, std::string path, ColorReplacer& replacer, bool smooth) {
    chain_ptr<SDL_Texture>& entry = textures[path];
    if (entry.loaded() && !force) return entry;
    SDL_Texture* texture = Sprite::Preload(path, replacer, smooth);
    if (texture == nullptr) return chain_ptr<SDL_Texture>();
    LogMade(Store(entry, texture, force), "Made replace texture for [%s] in  manager %d", path);
    return entry;
}

// The entry is checked before the stream, so a null stream still gives the cached texture when the
// name is loaded and force is off.
chain_ptr<SDL_Texture> AssetMannager::makeTexture(bool force, SDL_RWops* stream, std::string name, bool smooth) {
    chain_ptr<SDL_Texture>& entry = textures[name];
    if (entry.loaded() && !force) return entry;
    if (stream == nullptr) return chain_ptr<SDL_Texture>();
    SDL_Texture* texture = Sprite::Preload(stream, name, smooth);
    if (texture == nullptr) {
        LogTagged("makeTexture", "Failed to create. %s in %d", name, id);
        return chain_ptr<SDL_Texture>();
    }
    LogMade(Store(entry, texture, force), "Made texture RW for [%s] in  manager %d", name);
    return entry;
}

bool AssetMannager::Store(chain_ptr<BufferData>& entry, BufferData* record, bool force) {
    BufferData** slot = entry.slot();
    if (force && slot != nullptr && *slot != nullptr) {
        // The old record goes with its buffer: nothing else owns it.
        SoundLoader::FreeBuffer(*slot);
        *slot = record;
        return true;
    }
    entry = chain_ptr<BufferData>::Make(record);
    return false;
}

chain_ptr<BufferData> AssetMannager::makeSound(bool force, std::string_view name) {
    chain_ptr<BufferData>& entry = Entry(sounds, name);
    if (entry.loaded() && !force) return entry;
    const std::string path(name);
    BufferData* record = Sound::Preload(path);
    if (record == nullptr) return chain_ptr<BufferData>();
    // Store stands left of the && so that it runs even when verbose is off.
    if (!Store(entry, record, force) && verbose) LogTagged("makeSound", "Lets alloc [%s] in %d", path, id);
    return entry;
}

chain_ptr<BufferData> AssetMannager::makeSound(bool force, SDL_RWops* stream, std::string name) {
    chain_ptr<BufferData>& entry = sounds[name];
    if (entry.loaded() && !force) return entry;
    if (stream == nullptr) return chain_ptr<BufferData>();
    BufferData* record = Sound::Preload(stream, name);
    if (record == nullptr) return chain_ptr<BufferData>();
    if (!Store(entry, record, force) && verbose) LogTagged("makeSound", "Lets alloc rw[%s] in %d", name, id);
    return entry;
}

// An entry whose decode failed has no object to destroy and simply goes with clear(). A sound
// buffer that cannot be freed is reported and the loop goes on, so the result is true either way.
bool AssetMannager::erase() {
    for (auto& [key, handle] : textures) {
        if (SDL_Texture** slot = handle.slot(); slot != nullptr && *slot != nullptr) {
            SDL_DestroyTexture(*slot);
            *slot = nullptr;
            handle.FreeCells();
        }
    }
    textures.clear();
    for (auto& [key, handle] : sounds) {
        BufferData** slot = handle.slot();
        if (slot == nullptr || *slot == nullptr) continue;
        if (SoundLoader::FreeBuffer(*slot)) SoundLoader::ShowError("erasing assets");
        *slot = nullptr;
        handle.FreeCells();
    }
    sounds.clear();
    return true;
}

void AssetMannager::ReleaseSounds() {
    // Without a current context nothing can be sounding, so the pool is not asked and each record
    // goes through FreeBuffer.
    const bool audio = alcGetCurrentContext() != nullptr;
    for (auto& [key, handle] : sounds) {
        BufferData** slot = handle.slot();
        if (slot == nullptr || *slot == nullptr) continue;
        if (audio && SoundPool::GetInstance(true)->Sounding((*slot)->buffer)) {
            // Only the record is deleted here. OpenAL refuses to delete a buffer that is still
            // attached to a source.
            delete *slot;
        } else if (SoundLoader::FreeBuffer(*slot)) {
            SoundLoader::ShowError("releasing sounds");
        }
        *slot = nullptr;
        handle.FreeCells();
    }
    sounds.clear();
}

// A null path is replaced first, because a std::string must not be built from a null pointer. A
// failed load gives a default Sprite.
template <>
Sprite AssetMannager::make<Sprite>(const char* path) {
    const std::string key = path != nullptr ? path : "";
    chain_ptr<SDL_Texture> handle = makeTexture(false, key, false);
    if (!handle.loaded()) return Sprite();
    return Sprite(handle, key, 1, 1.0f, 1, false);
}

// The replacer is this function's own copy, so the non-const reference that makeTexture takes
// cannot change the caller's table.
template <>
Sprite AssetMannager::make<Sprite>(std::string path, ColorReplacer replacer) {
    chain_ptr<SDL_Texture> handle = makeTexture(false, path, replacer, false);
    if (!handle.loaded()) return Sprite();
    return Sprite(handle, path, replacer, 1, 1.0f, 1, false);
}

template <>
Sprite AssetMannager::make<Sprite>(const char* path, ColorReplacer replacer) {
    return make<Sprite>(std::string(path != nullptr ? path : ""), replacer);
}

GlobalAssetManager* GlobalAssetManager::GetInstance() {
    static GlobalAssetManager instance;
    return &instance;
}

UIAssetManager* UIAssetManager::GetInstance() {
    static UIAssetManager instance;
    return &instance;
}
