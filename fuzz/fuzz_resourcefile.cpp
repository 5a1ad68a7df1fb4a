// Any bytes as an archive: Open, then every listed entry through each reader.
#include <cstdint>

#include "resources/resourcefiles.h"
#include "scratchfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = WriteScratch(".krat", data, size);
    ResourceFile archive;
    if (!archive.Open(path)) return 0;
    for (const std::string& name : archive.ListFiles()) {
        if (SDL_RWops* stream = archive.GetFile(name)) {
            char buffer[4096];
            // A read gives 0 at the end and on an error alike, so the loop stops in both cases;
            // the bytes are dropped.
            while (SDL_RWread(stream, buffer, 1, sizeof buffer) > 0) {
            }
            SDL_RWclose(stream);
        }
        int length = 0;
        // The caller owns the array; a null result is harmless to delete[].
        delete[] archive.GetFileStream(name, length);
        archive.GetFileSize(name);
    }
    return 0;
}
