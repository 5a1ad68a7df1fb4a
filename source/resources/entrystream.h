#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <mutex>

// An opened archive file, shared by its archive and every entry stream taken from
// it: the file is closed with the last of them, so a stream still reads after its
// archive was closed or erased.
class ArchiveSource {
public:
    // Takes the stream over; it is closed with the source.
    explicit ArchiveSource(SDL_RWops* file);
    ~ArchiveSource();
    ArchiveSource(const ArchiveSource&) = delete;
    ArchiveSource& operator=(const ArchiveSource&) = delete;

    // Up to count bytes from an absolute position of the file; the bytes delivered.
    size_t ReadAt(uint64_t position, void* into, size_t count);

private:
    SDL_RWops* file;
    // Where the file stands after the last read (-1: unknown), so that a stream
    // reading on from where it stopped costs no seek.
    Sint64 at = -1;
    // Streams share the one file position: a seek and its read go together.
    std::mutex lock;
};

// A read stream over `size` bytes of the source from `start`. It behaves like a
// memory stream over the entry: size, seek and tell count from the entry's first
// byte, seeks stop at its edges and reads at its end. The first write takes a
// private copy of the entry, so no stream ever changes what another one reads.
// Closing the stream frees its record.
SDL_RWops* OpenEntryStream(std::shared_ptr<ArchiveSource> source, uint64_t start, uint32_t size);
