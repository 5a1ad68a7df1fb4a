#pragma once

#include <SDL.h>

#include <memory>
#include <string>
#include <unordered_map>

#include "resources/resourcefiles.h"

// Archives mounted under aliases; assets are addressed "alias:name", split at the
// first colon (further colons belong to the name). The table owns every archive.
class ResourceManager {
public:
    static ResourceManager* GetInstance();

    // An empty alias registers the archive under its path.
    bool Load(std::string path, std::string alias);
    SDL_RWops* GetFile(std::string assetPath);
    // An unknown alias that names an archive file (".krat", relative, no "..")
    // is mounted on first use under that same text.
    SDL_RWops* GetFile(std::string alias, std::string name);
    // A caller-owned copy ending in a NUL byte (array delete).
    const char* GetFileData(std::string alias, std::string name);
    bool Erase(std::string alias);
    void ClearAll();
    bool IsLoaded(const std::string& alias) const;

    // The stream from its position into a new buffer ending in a NUL byte; size
    // is the number of bytes read plus one.
    static char* GetFileBuffer(SDL_RWops* stream, unsigned long& size);
    static void ClearFileBuffer(char* buffer);

private:
    ResourceFile* Find(const std::string& alias) const;
    // Looks the alias up, mounting it on demand when it may be.
    ResourceFile* Reach(const std::string& alias);

    static std::unordered_map<std::string, std::unique_ptr<ResourceFile>> resources;
};
