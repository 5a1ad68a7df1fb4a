#pragma once

#include <string>
#include <unordered_map>

// The player's preferences behind "conf.dat": named integers and named texts, the
// same key free to stand in both. Readers pass a default, which is then stored.
class GameSettings {
public:
    GameSettings() = default;
    ~GameSettings() = default;

    bool Load();
    bool Save();
    // Reads or writes the records of another file; Load and Save use "conf.dat".
    bool LoadFile(const std::string& path);
    bool SaveFile(const std::string& path);
    // The records the store writes; entries the format cannot carry are skipped.
    std::string Records();

    bool Set();
    bool IsStored(std::string key);
    int GetField(std::string key, int fallback);
    bool SetField(std::string key, int value);
    std::string GetFieldS(std::string key, std::string fallback);
    bool SetFieldS(std::string key, std::string value);

    std::unordered_map<std::string, int> integers;
    std::unordered_map<std::string, std::string> texts;
};

extern GameSettings g_setting;
