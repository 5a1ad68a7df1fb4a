/*
 * Hands out sounds from tables keyed by owner: the current state's address, or null for sounds
 * kept the whole run. Find gives the address of a map cell, so a holder sees whatever the cell
 * later holds. Clear deletes the records but keeps the nulled cells, and a later Find refills them
 * in place.
 */
#include "sound/soundcache.h"

#include <AL/alc.h>

#include <map>

#include "core/gamebase.h"
#include "core/orvik.h"
#include "sound/sound.h"
#include "sound/soundloader.h"
#include "sound/soundpool.h"

namespace {
orvik::outstream out;

struct Table {
    std::map<std::string, BufferData*> cells;

    void Clear() {
        const bool context = alcGetCurrentContext() != nullptr;
        for (auto& [path, data] : cells) {
            if (data == nullptr) continue;
            if (context) {
                // OpenAL refuses to delete a buffer that a source still holds, so it is detached
                // first.
                SoundPool::GetInstance(true)->ReleaseBuffer(data->buffer);
                alDeleteBuffers(1, &data->buffer);
                SoundLoader::ShowError("erasing assets");
            }
            delete data;
            data = nullptr;
        }
    }
    ~Table() { Clear(); }
};

std::map<const void*, Table>& Tables() {
    static std::map<const void*, Table> tables;
    return tables;
}
}  // namespace

BufferData** SoundCache::Find(const std::string& path, bool global) {
    const void* owner = global ? nullptr : static_cast<const void*>(Game::GetCurrentState());
    if (!global && owner == nullptr) {
        out << "No current state to keep " << path << "\n";
        return nullptr;
    }
    BufferData*& cell = Tables()[owner].cells[path];
    if (cell == nullptr) cell = Sound::Preload(path);
    return &cell;
}

void SoundCache::Clear() {
    for (auto& [owner, table] : Tables()) table.Clear();
}
