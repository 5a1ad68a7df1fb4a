#include "script/adapterowner.h"

namespace {
constexpr uintptr_t kCellMark = static_cast<uintptr_t>(0x3A7C91E5B20D4F68ULL);
uint64_t generation = 1;

uintptr_t CheckOf(const AdapterOwner::Cell& cell) {
    return (reinterpret_cast<uintptr_t>(cell.adapter) ^ kCellMark) + static_cast<uintptr_t>(cell.generation);
}
}  // namespace

void AdapterOwner::Adopt(lua_State* L, Adapter* adapter) {
    LuaManager::ptrs.push_back(adapter);
    auto* cell = static_cast<Cell*>(lua_newuserdata(L, sizeof(Cell)));
    cell->adapter = adapter;
    cell->generation = generation;
    cell->check = CheckOf(*cell);
}

AdapterOwner::Adapter* AdapterOwner::Find(const void* block, size_t size) {
    if (block == nullptr || size != sizeof(Cell)) return nullptr;
    const auto* cell = static_cast<const Cell*>(block);
    if (cell->check != CheckOf(*cell) || cell->generation != generation) return nullptr;
    return cell->adapter;
}

void AdapterOwner::Release() {
    // Retire the cells first: an adapter's destructor must not find its siblings callable.
    ++generation;
    std::vector<Adapter*> adapters;
    adapters.swap(LuaManager::ptrs);
    for (Adapter* adapter : adapters) delete adapter;
}
