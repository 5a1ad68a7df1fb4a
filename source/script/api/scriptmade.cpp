#include "script/api/scriptmade.h"

#include <unordered_map>

#include "core/console.h"
#include "core/objectwatch.h"
#include "script/luacell.h"

namespace ScriptMade {

namespace {

struct Entry {
    Claimed claimed;
    Destroy destroy;
};

std::unordered_map<const void*, Entry>& Made() {
    static std::unordered_map<const void*, Entry> made;
    return made;
}

void Gone(const void* object) { Made().erase(object); }

}  // namespace

void Record(const void* object, Claimed claimed, Destroy destroy) {
    if (object == nullptr) return;
    Made()[object] = Entry{claimed, destroy};
    // After the cells' listener: a deleted object's handles are emptied before it leaves the list.
    LuaCells::Listen();
    if (!objectwatch::AddListener(&Gone)) LogTagged("Record", "The object watch list is full");
}

void FreeAll(lua_State* L) {
    // One at a time: freeing a state frees its elements too, and they leave the
    // list as they go, so no entry is read after its object is gone.
    auto& made = Made();
    while (!made.empty()) {
        const auto first = made.begin();
        const void* object = first->first;
        const Entry entry = first->second;
        made.erase(first);
        if (entry.claimed != nullptr && entry.claimed(object)) continue;
        // Empty the handles before the memory goes, so no collection hook reaches it.
        LuaCells::Forget(L, object);
        entry.destroy(object);
    }
}

size_t Count() { return Made().size(); }

}  // namespace ScriptMade
