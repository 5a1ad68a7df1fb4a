#include "resources/resourcemanager.h"

#include "core/console.h"

std::unordered_map<std::string, std::string> ResourceManager::resources;

ResourceManager* ResourceManager::GetInstance() {
    static ResourceManager instance;
    return &instance;
}

bool ResourceManager::Load(std::string path, std::string alias) {
    if (alias.empty()) alias = path;
    if (resources.count(alias) != 0) {
        OV_LOG("Not loading [%s] because alias already in use.", path);
        return false;
    }
    SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb");
    if (file == nullptr) return false;
    SDL_RWclose(file);
    resources[alias] = path;
    return true;
}

SDL_RWops* ResourceManager::GetFile(std::string assetPath) {
    const size_t colon = assetPath.find(':');
    if (colon == std::string::npos) return nullptr;
    return GetFile(assetPath.substr(0, colon), assetPath.substr(colon + 1));
}

SDL_RWops* ResourceManager::GetFile(std::string, std::string) { return nullptr; }

bool ResourceManager::Erase(std::string alias) { return resources.erase(alias) != 0; }

void ResourceManager::ClearAll() { resources.clear(); }

char* ResourceManager::GetFileBuffer(SDL_RWops* stream, unsigned long& size) {
    if (stream == nullptr) return nullptr;
    const Sint64 total = SDL_RWsize(stream);
    const Sint64 at = SDL_RWtell(stream);
    const Sint64 left = total > at && at >= 0 ? total - at : 0;
    char* buffer = new char[static_cast<size_t>(left) + 1];
    size_t read = 0;
    while (read < static_cast<size_t>(left)) {
        const size_t got = SDL_RWread(stream, buffer + read, 1, static_cast<size_t>(left) - read);
        if (got == 0) break;
        read += got;
    }
    buffer[read] = 0;
    // The decoder is told only about bytes that were really read.
    size = static_cast<unsigned long>(read) + 1;
    return buffer;
}

void ResourceManager::ClearFileBuffer(char* buffer) { delete[] buffer; }
