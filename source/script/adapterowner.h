#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "script/luamanager.h"

// Owns the call adapters of every bound closure (listed in LuaManager::ptrs) from
// their binding until the script side shuts down. A closure reaches its adapter
// through the cell it holds as upvalue; once Release has run, every such cell
// reads empty, so no closure can run an adapter that is gone.
class AdapterOwner {
public:
    using Adapter = std::function<int(lua_State*)>;

    // The block of a binder's adapter cell: the adapter first, then the owner's
    // generation it belongs to and a check word.
    struct Cell {
        Adapter* adapter;
        uint64_t generation;
        uintptr_t check;
    };

    // Takes `adapter` into LuaManager::ptrs and pushes a new cell naming it.
    static void Adopt(lua_State* L, Adapter* adapter);
    // The live adapter of a cell block of that size, or null when the block is no
    // binder's cell or its adapter was released.
    static Adapter* Find(const void* block, size_t size) {
        if (block == nullptr || size != sizeof(Cell)) return nullptr;
        const auto* cell = static_cast<const Cell*>(block);
        if (cell->check != CheckOf(*cell) || cell->generation != generation) return nullptr;
        return cell->adapter;
    }
    // Frees every adapter once, first to last, and empties LuaManager::ptrs; the
    // cells made before stop naming anything. Safe to call more than once.
    static void Release();

private:
    static constexpr uintptr_t kCellMark = static_cast<uintptr_t>(0x3A7C91E5B20D4F68ULL);
    // Bumped by Release: the cells made before it name nothing.
    static inline uint64_t generation = 1;

    static uintptr_t CheckOf(const Cell& cell) {
        return (reinterpret_cast<uintptr_t>(cell.adapter) ^ kCellMark) + static_cast<uintptr_t>(cell.generation);
    }
};
