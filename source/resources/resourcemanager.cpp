/*
 * Keeps opened archives in a table keyed by alias and turns an asset address into a stream or a
 * buffer. Requests that name an entry go through Reach, which returns the mounted archive or, for
 * text that MayMountOnDemand accepts, loads it and looks again. The table is static, so it belongs
 * to the class rather than to an instance. A missing archive comes back as null, with a log line.
 */
#include "resources/resourcemanager.h"

#include "core/console.h"
#include "core/dirmanager.h"
#include "resources/gamefile.h"

std::unordered_map<std::string, std::unique_ptr<ResourceFile>> ResourceManager::resources;

namespace {
// Only a relative archive file may be mounted from an asset path: a typo or a
// crafted alias must not open arbitrary files.
bool MayMountOnDemand(const std::string& alias) {
    const std::string suffix = ".krat";
    // An alias no longer than the suffix is refused, so a bare ".krat" with no file name does not
    // count.
    if (alias.size() <= suffix.size() ||
        alias.compare(alias.size() - suffix.size(), suffix.size(), suffix) != 0)
        return false;
    if (alias[0] == '/' || alias[0] == '\\') return false;
    // Each piece between slashes of either kind is compared whole: "a/../b.krat" is refused at its
    // second piece, while "a..b.krat" passes because ".." is only part of a name.
    size_t start = 0;
    while (start <= alias.size()) {
        size_t end = alias.find_first_of("/\\", start);
        if (end == std::string::npos) end = alias.size();
        if (alias.compare(start, end - start, "..") == 0) return false;
        start = end + 1;
    }
    return true;
}
}  // namespace

ResourceManager* ResourceManager::GetInstance() {
    static ResourceManager instance;
    return &instance;
}

ResourceFile* ResourceManager::Find(const std::string& alias) const {
    const auto found = resources.find(alias);
    return found == resources.end() ? nullptr : found->second.get();
}

bool ResourceManager::IsLoaded(const std::string& alias) const { return Find(alias) != nullptr; }

bool ResourceManager::Load(std::string path, std::string alias) {
    if (alias.empty()) alias = path;
    if (Find(alias) != nullptr) {
        OV_LOG("Not loading [%s] because alias already in use.", path);
        return false;
    }
    // The archive enters the table only once Open has succeeded, so Find never yields one that
    // failed to open, and the alias stays free for another try.
    auto archive = std::make_unique<ResourceFile>();
    if (!archive->Open(path)) {
        OV_LOG("Cannot load file [%s]", path);
        return false;
    }
    resources[alias] = std::move(archive);
    return true;
}

ResourceFile* ResourceManager::Reach(const std::string& alias) {
    if (ResourceFile* archive = Find(alias)) return archive;
    // The empty alias makes Load register the archive under its path, which is this same text, so
    // the second Find succeeds.
    if (!MayMountOnDemand(alias) || !Load(alias, "")) return nullptr;
    return Find(alias);
}

SDL_RWops* ResourceManager::GetFile(std::string assetPath) {
    if (!DirManager::IsArchivePath(assetPath)) return nullptr;
    // For "a.krat:x:y" the alias is "a.krat" and the name is "x:y".
    const size_t colon = assetPath.find(':');
    return GetFile(assetPath.substr(0, colon), assetPath.substr(colon + 1));
}

SDL_RWops* ResourceManager::GetFile(std::string alias, std::string name) {
    ResourceFile* archive = Reach(alias);
    if (archive == nullptr) {
        OV_LOG("Cannot load file %s:%s", alias, name);
        SDL_SetError("No archive mounted as %s", alias.c_str());
        return nullptr;
    }
    return archive->GetFile(name);
}

const char* ResourceManager::GetFileData(std::string alias, std::string name) {
    ResourceFile* archive = Reach(alias);
    if (archive == nullptr) {
        OV_LOG("Cannot load file %s:%s", alias, name);
        return nullptr;
    }
    // The size is not passed on, so the caller can find the end only by the closing NUL.
    int size = 0;
    return archive->GetFileStream(name, size);
}

bool ResourceManager::Erase(std::string alias) {
    const auto found = resources.find(alias);
    if (found == resources.end()) return false;
    // Destroys the archive too, so a pointer obtained earlier from Find or Reach must not be used
    // afterwards.
    resources.erase(found);
    return true;
}

void ResourceManager::ClearAll() { resources.clear(); }

char* ResourceManager::GetFileBuffer(SDL_RWops* stream, unsigned long& size) {
    if (stream == nullptr) return nullptr;
    const Sint64 total = SDL_RWsize(stream);
    const Sint64 at = SDL_RWtell(stream);
    // With 100 bytes in total and the position at 40, 60 are left. An unknown size or position is
    // negative in SDL and counts as nothing left, which gives a buffer holding just the NUL and a
    // size of 1.
    const Sint64 left = total > at && at >= 0 ? total - at : 0;
    if (!FitsInMemory(left, "a stream")) return nullptr;
    char* buffer = new char[static_cast<size_t>(left) + 1];
    size_t read = 0;
    // SDL_RWread may deliver less than asked, so reading goes on until all is there or a call
    // returns 0, which means the end or an error.
    while (read < static_cast<size_t>(left)) {
        const size_t got = SDL_RWread(stream, buffer + read, 1, static_cast<size_t>(left) - read);
        if (got == 0) break;
        read += got;
    }
    // Terminates at the bytes read, not at those expected: if 50 of 60 arrive, the NUL goes to
    // index 50 and size becomes 51.
    buffer[read] = 0;
    // The decoder is told only about bytes that were really read.
    size = static_cast<unsigned long>(read) + 1;
    return buffer;
}

void ResourceManager::ClearFileBuffer(char* buffer) { delete[] buffer; }
