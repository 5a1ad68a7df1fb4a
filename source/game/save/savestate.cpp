#include "game/save/savestate.h"

#include <cstdint>

#include "core/camera.h"
#include "core/orvik.h"
#include "game/blocks/quicktimeeventblock.h"
#include "game/level/gamelevel.h"
#include "game/player/genericplayer.h"
#include "resources/bytecursor.h"
#include "resources/gamefile.h"
#include "resources/safefile.h"

int SaveState::Dificulty = 1;
bool SaveState::GameProgress[10] = {};
std::string SaveState::Event;
SaveState SaveState::g_saveState;

namespace {

orvik::outstream out;

const std::string kMagic = "murel";
const std::string kErased = "dead";
constexpr int kNoSlot = -1;
constexpr int kProgressEntries = 10;

// The magic runs up to its 0 byte, which is consumed, or to the end.
bool ReadMagic(ByteCursor& cursor) {
    std::string magic;
    while (!cursor.AtEnd()) {
        const char c = static_cast<char>(cursor.U8());
        if (c == '\0') break;
        magic.push_back(c);
        if (magic.size() > kMagic.size()) return false;
    }
    return magic == kMagic;
}

// A slot holds this many bytes: a larger file (damaged, or made so) is read only that far,
// so that opening the slot menu never reads hundreds of megabytes.
constexpr unsigned int kSlotSize = 84;

// The slot's bytes up to what a slot holds; false when the file cannot be opened.
bool ReadSlotHead(const std::string& path, std::string& bytes) {
    bytes.clear();
    GameFile file;
    if (!file.Open(path, false)) return false;
    char head[kSlotSize];
    const int got = file.Read(head, kSlotSize);
    if (got > 0) bytes.assign(head, static_cast<size_t>(got));
    file.Close();
    return true;
}

}  // namespace

SaveState::SaveState(GameLevel* level) { Save(level); }

std::string SaveState::SlotPath(int slot) { return "saves/" + std::to_string(slot) + ".sv"; }

std::string SaveState::SlotBytes() {
    std::string bytes = kMagic;
    bytes.push_back('\0');
    AppendU16(bytes, GenericPlayer::Lives < 1 ? 0 : static_cast<unsigned>(GenericPlayer::Lives) & 0xffff);
    for (unsigned int counter : GenericPlayer::SavedStorage) AppendU32(bytes, counter);
    AppendU16(bytes, static_cast<unsigned>(Dificulty) & 0xffff);
    for (bool done : GameProgress) bytes.push_back(done ? 1 : 0);
    return bytes;
}

bool SaveState::SaveOnFile(int slot) {
    if (slot == kNoSlot) return true;
    const std::string path = SlotPath(slot);
    if (slot < 0) {
        out << "The save " << path << " cannot be saved (max limit)\n";
        return false;
    }
    MakeFolder("saves");
    if (!WriteFileSafely(path, SlotBytes())) {
        out << "The save " << path << " cannot be saved :C\n";
        return false;
    }
    // The line is left open on purpose: whatever is logged next ends it.
    out << "Saving save: " << path;
    if (GenericPlayer::Lives < 1) GenericPlayer::Lives = 0;
    GameLevel::SaveSlot = slot;
    return true;
}

bool SaveState::LoadSlotBytes(const std::string& bytes, unsigned& lives) {
    ByteCursor cursor(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    if (!ReadMagic(cursor)) return false;
    // A short slot reads zeros for what it lacks.
    lives = cursor.U16();
    for (unsigned int& counter : GenericPlayer::SavedStorage) counter = cursor.U32();
    Dificulty = static_cast<int>(cursor.U16());
    for (bool& done : GameProgress) done = cursor.U8() != 0;
    return true;
}

bool SaveState::LoadSlotFile(const std::string& path, int slot) {
    std::string bytes;
    if (!ReadSlotHead(path, bytes)) {
        out << "The save " << path << " cannot be loaded\n";
        return false;
    }
    ByteCursor probe(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    if (!ReadMagic(probe)) return false;
    out << "Loading save: " << path << "\n";
    unsigned lives = 0;
    LoadSlotBytes(bytes, lives);
    if (lives == 0 && Dificulty == 2) ResetSave(slot);
    GameLevel::Duration = 0;
    GenericPlayer::Lives = static_cast<int>(lives);
    return true;
}

bool SaveState::LoadFromFile(int slot) {
    if (slot == kNoSlot) return false;
    return LoadSlotFile(SlotPath(slot), slot);
}

bool SaveState::HasSave(int slot) {
    if (slot == kNoSlot) return false;
    std::string bytes;
    if (!ReadSlotHead(SlotPath(slot), bytes)) return false;
    ByteCursor cursor(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    return ReadMagic(cursor);
}

void SaveState::ResetSave(int slot) {
    if (slot < 0) return;
    WriteFileSafely(SlotPath(slot), kErased);
}

void SaveState::Reset() {
    GenericPlayer::Lives = 6;
    for (unsigned int& counter : GenericPlayer::SavedStorage) counter = 0;
    for (bool& done : GameProgress) done = false;
    Dificulty = 1;
}

void SaveState::SaveMyProgress(GameLevel* level, int slot, bool flag) {
    out << "Saved progress on " << level->saveLocation << " and slot " << slot << "\n";
    // The flags end at location 9; a level file may name any number.
    if (level->saveLocation < 0 || level->saveLocation >= kProgressEntries || slot < 0) return;
    GameProgress[level->saveLocation] = flag;
    SaveOnFile(slot);
}

// The camera limits as they stand; the body's hit points are kept, never put back.
// Pickups are not recorded: a restart spawns them all again, and only the floppy, kept in
// the stored counters, stays found.
void SaveState::Save(GameLevel* level) {
    levelFile = level->levelFile;
    GenericPlayer* body = GameLevel::PlayerInstance;
    if (body == nullptr) return;
    hitPoints = body->hp;
    position.x = orvik::ToPixels(body->box.x);
    // A dashing body is lower; restoring it there would sink it into the floor.
    position.y = orvik::ToPixels(body->box.y - (body->dashing ? 8 : 5));
    cameraMinX = orvik::ToPixels(Camera::minX);
    cameraMinY = orvik::ToPixels(Camera::minY);
    cameraMaxX = orvik::ToPixels(Camera::maxX);
    cameraMaxY = orvik::ToPixels(Camera::maxY);
}

void SaveState::Save(GameLevel* level, GameObject* object) {
    Save(level);
    if (GameLevel::PlayerInstance == nullptr || object == nullptr) return;
    position.x = orvik::ToPixels(object->box.x);
    position.y = orvik::ToPixels(object->box.y);
}

bool SaveState::Load(GameLevel* level) {
    if (level->levelFile != levelFile) return false;
    if (GenericPlayer* body = GameLevel::PlayerInstance) {
        body->box.x = static_cast<float>(position.x);
        body->box.y = static_cast<float>(position.y);
    }
    QuickTimeEventBlock::g_event = Event;
    Camera::minX = static_cast<float>(cameraMinX);
    Camera::minY = static_cast<float>(cameraMinY);
    Camera::maxX = static_cast<float>(cameraMaxX);
    Camera::maxY = static_cast<float>(cameraMaxY);
    // A checkpoint taken without limits stores zeros: the restarted camera runs free.
    if (cameraMaxX == 0 || cameraMaxY == 0) Camera::UseLimits = false;
    return true;
}
