#pragma once

#include <SDL.h>

#include <string>
#include <unordered_map>

// Archives registered under aliases; assets are addressed "alias:name".
// For now an archive is only checked to open: reading entries comes with the
// archive reader.
class ResourceManager {
public:
    static ResourceManager* GetInstance();

    bool Load(std::string path, std::string alias);
    SDL_RWops* GetFile(std::string assetPath);
    SDL_RWops* GetFile(std::string alias, std::string name);
    bool Erase(std::string alias);
    void ClearAll();

    // The stream from its position into a new buffer ending in a NUL byte.
    static char* GetFileBuffer(SDL_RWops* stream, unsigned long& size);
    static void ClearFileBuffer(char* buffer);

private:
    static std::unordered_map<std::string, std::string> resources;
};
