#include "script/adapterowner.h"

void AdapterOwner::Adopt(lua_State* L, Adapter* adapter) {
    LuaManager::ptrs.push_back(adapter);
    auto* cell = static_cast<Cell*>(lua_newuserdata(L, sizeof(Cell)));
    cell->adapter = adapter;
    cell->generation = generation;
    cell->check = CheckOf(*cell);
}

void AdapterOwner::Release() {
    // Retire the cells first: an adapter's destructor must not find its siblings callable.
    ++generation;
    // The last name entered may be an adapter's own.
    LuaManager::lastCalled.Own();
    std::vector<Adapter*> adapters;
    adapters.swap(LuaManager::ptrs);
    for (Adapter* adapter : adapters) delete adapter;
}
