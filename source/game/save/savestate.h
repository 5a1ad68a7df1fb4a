#pragma once

#include <string>

#include "core/geometry.h"

class GameLevel;
class GameObject;

// The player's progress: the save slots on disk ("saves/N.sv") through the statics,
// and the in-memory checkpoint g_saveState that a level restarted after a death uses.
class SaveState {
public:
    SaveState() = default;
    // A record filled as a checkpoint at the level's player.
    explicit SaveState(GameLevel* level);
    ~SaveState() = default;

    // True when the slot is on disk afterwards (slot -1, which never writes: true).
    static bool SaveOnFile(int slot);
    static bool LoadFromFile(int slot);
    static bool HasSave(int slot);
    static void ResetSave(int slot);
    static void Reset();

    static std::string SlotPath(int slot);
    // The 84 bytes of a slot as the statics stand; SaveOnFile writes them.
    static std::string SlotBytes();
    // Loads slot bytes into the statics; false (nothing changed) without the magic.
    static bool LoadSlotBytes(const std::string& bytes, unsigned& lives);
    // Loads a slot file at any path, as LoadFromFile does for its slot's path.
    static bool LoadSlotFile(const std::string& path, int slot);
    // Stores the level's completion flag under its save location and writes the slot.
    static void SaveMyProgress(GameLevel* level, int slot, bool flag);

    // The checkpoint at the level's player body.
    void Save(GameLevel* level);
    // The checkpoint at an object (the "save" event block), at its own position.
    void Save(GameLevel* level, GameObject* object);
    // Puts the level's body and camera limits back; false for another level's checkpoint.
    bool Load(GameLevel* level);

    static int Dificulty;
    static bool GameProgress[10];
    static std::string Event;
    static SaveState g_saveState;

    std::string levelFile;
    int hitPoints = 0;
    int cameraMinX = 0;
    int cameraMinY = 0;
    int cameraMaxX = 0;
    int cameraMaxY = 0;
    GenericPoint<int> position{0, 0};
};
