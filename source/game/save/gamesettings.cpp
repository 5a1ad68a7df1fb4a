/*
 * Holds named integers and texts in memory and turns them into a flat run of binary records and
 * back. A record is a kind byte, a key length byte and the key, then four value bytes or a length
 * byte and the text. Loading merges records into the two tables, replacing equal keys and keeping
 * the rest, while saving builds the complete image first and writes it in one go. Setters and
 * getters touch memory only, so a change reaches the disk at the next save.
 */
#include "game/save/gamesettings.h"

#include <cstdint>
#include <cstring>

#include "core/console.h"
#include "core/orvik.h"
#include "resources/bytecursor.h"
#include "resources/gamefile.h"
#include "resources/safefile.h"

GameSettings g_setting;

namespace {

orvik::outstream out;

constexpr unsigned kIntegerRecord = 1;
constexpr unsigned kTextRecord = 2;
constexpr std::size_t kLongestKey = 99;
constexpr std::size_t kLongestText = 255;

bool HasNul(const std::string& text) { return text.find('\0') != std::string::npos; }

// The format has one length byte and no escape: anything else would corrupt every
// record after it.
bool Writable(const std::string& key, const std::string* text) {
    if (key.empty() || key.size() > kLongestKey || HasNul(key)) {
        LogTagged("Save", "Not saving the setting \"%s\": its key must be 1 to 99 bytes without a NUL", key);
        return false;
    }
    if (text != nullptr && (text->size() > kLongestText || HasNul(*text))) {
        LogTagged("Save", "Not saving the setting \"%s\": its text must be at most 255 bytes without a NUL", key);
        return false;
    }
    return true;
}

// The size is cut to one byte here, so the key must have passed Writable first.
void PutKey(std::string& bytes, unsigned kind, const std::string& key) {
    AppendU8(bytes, kind);
    AppendU8(bytes, static_cast<unsigned>(key.size()));
    bytes += key;
}

}  // namespace

bool GameSettings::Load() { return LoadFile("conf.dat"); }

bool GameSettings::Save() { return SaveFile("conf.dat"); }

// False means only that the file could not be read; one with a damaged tail still returns true.
bool GameSettings::LoadFile(const std::string& path) {
    std::string bytes;
    if (!ReadAllBytes(path, false, bytes)) return false;
    out << "Loading\n";

    ByteCursor cursor(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    while (!cursor.AtEnd()) {
        const unsigned kind = cursor.U8();
        const std::size_t keyLength = cursor.U8();
        if (keyLength > kLongestKey) continue;
        const std::string key = cursor.Bytes(keyLength);
        if (kind == kIntegerRecord) {
            const std::uint32_t value = cursor.U32();
            // Tested before storing, so a value cut short never replaces one already in the table.
            if (cursor.overran) break;
            integers[key] = static_cast<int>(value);
        } else if (kind == kTextRecord) {
            const std::size_t textLength = cursor.U8();
            std::string text = cursor.Bytes(textLength);
            if (cursor.overran) break;
            texts[key] = std::move(text);
        }
        // A record cut short by the end of the file is dropped; the ones before it stay.
        if (cursor.overran) break;
    }
    out << "[GameSettings]Loaded sucefully!\n";
    return true;
}

// Integers come first, then texts, each in the unspecified order of its hash table. The key "vol"
// with the value 5 takes 9 bytes: 1, 3, the three letters and four value bytes.
std::string GameSettings::Records() {
    std::string bytes;
    for (const auto& [key, value] : integers) {
        if (!Writable(key, nullptr)) continue;
        PutKey(bytes, kIntegerRecord, key);
        // A negative value goes out as its unsigned image and is cast back by LoadFile, so -1
        // survives the trip.
        AppendU32(bytes, static_cast<std::uint32_t>(value));
    }
    for (const auto& [key, text] : texts) {
        if (!Writable(key, &text)) continue;
        PutKey(bytes, kTextRecord, key);
        AppendU8(bytes, static_cast<unsigned>(text.size()));
        bytes += text;
    }
    return bytes;
}

bool GameSettings::SaveFile(const std::string& path) { return WriteFileSafely(path, Records()); }

bool GameSettings::Set() {
    texts.clear();
    integers.clear();
    return true;
}

bool GameSettings::IsStored(std::string key) { return integers.count(key) != 0 || texts.count(key) != 0; }

// The first read of a key found in neither table stores the fallback, so later reads return that
// value even when they pass another one.
int GameSettings::GetField(std::string key, int fallback) {
    if (!IsStored(key)) integers[key] = fallback;
    return integers[key];
}

bool GameSettings::SetField(std::string key, int value) {
    integers[key] = value;
    return true;
}

std::string GameSettings::GetFieldS(std::string key, std::string fallback) {
    if (!IsStored(key) && !fallback.empty()) texts[key] = fallback;
    return texts[key];
}

// Length and NUL bytes are not checked here: an overlong text stays usable in memory, and Records
// leaves it out when saving.
bool GameSettings::SetFieldS(std::string key, std::string value) {
    texts[key] = std::move(value);
    return true;
}
