#include "resources/entrystream.h"

#include <algorithm>
#include <cstring>

ArchiveSource::ArchiveSource(SDL_RWops* stream) : file(stream) {}

ArchiveSource::~ArchiveSource() {
    if (file != nullptr) SDL_RWclose(file);
}

size_t ArchiveSource::ReadAt(uint64_t position, void* into, size_t count) {
    if (file == nullptr || count == 0 || position > static_cast<uint64_t>(INT64_MAX)) return 0;
    const std::lock_guard<std::mutex> held(lock);
    const Sint64 wanted = static_cast<Sint64>(position);
    if (at != wanted) {
        at = SDL_RWseek(file, wanted, RW_SEEK_SET);
        if (at != wanted) {
            at = -1;
            return 0;
        }
    }
    char* bytes = static_cast<char*>(into);
    size_t got = 0;
    while (got < count) {
        const size_t n = SDL_RWread(file, bytes + got, 1, count - got);
        if (n == 0) break;
        got += n;
    }
    at += static_cast<Sint64>(got);
    return got;
}

namespace {
// Small reads (decoders ask for a few KiB at a time) are served from one window of
// the entry read ahead in a single call, as each call to the file costs a system
// call; larger reads go straight into the caller's buffer. The window is never
// larger than the entry, so it costs less than the copy streams once held.
constexpr size_t kWindowBytes = 256 << 10;

struct Entry {
    std::shared_ptr<ArchiveSource> source;
    uint64_t start = 0;
    Sint64 size = 0;
    Sint64 here = 0;
    // Set by the first write; from then on the stream reads and writes only this.
    std::unique_ptr<char[]> copy;
    std::unique_ptr<char[]> window;
    Sint64 windowAt = 0;  // entry offset of the window's first byte
    size_t windowLength = 0;

    size_t ReadThroughWindow(char* into, size_t span) {
        const bool inside =
            here >= windowAt && static_cast<uint64_t>(here - windowAt) + span <= windowLength;
        if (!inside) {
            const size_t room = std::min(kWindowBytes, static_cast<size_t>(size));
            if (window == nullptr) window.reset(new char[room]);
            const size_t wanted = std::min(room, static_cast<size_t>(size - here));
            windowAt = here;
            windowLength = source->ReadAt(start + static_cast<uint64_t>(here), window.get(), wanted);
        }
        const size_t offset = static_cast<size_t>(here - windowAt);
        const size_t got = std::min(span, windowLength - std::min(offset, windowLength));
        std::memcpy(into, window.get() + offset, got);
        return got;
    }
};

Entry& Of(SDL_RWops* stream) { return *static_cast<Entry*>(stream->hidden.unknown.data1); }

Sint64 SDLCALL EntrySize(SDL_RWops* stream) { return Of(stream).size; }

Sint64 SDLCALL EntrySeek(SDL_RWops* stream, Sint64 offset, int whence) {
    Entry& entry = Of(stream);
    Sint64 base = 0;
    switch (whence) {
        case RW_SEEK_SET: base = 0; break;
        case RW_SEEK_CUR: base = entry.here; break;
        case RW_SEEK_END: base = entry.size; break;
        default: return SDL_SetError("Unknown value for 'whence'");
    }
    // Compared against the room on each side, so that no offset can overflow.
    if (offset < -base)
        entry.here = 0;
    else if (offset > entry.size - base)
        entry.here = entry.size;
    else
        entry.here = base + offset;
    return entry.here;
}

// The bytes a call for count objects of size may move; 0 when the product overflows.
size_t Span(const Entry& entry, size_t size, size_t count) {
    if (size == 0 || count == 0 || count > SIZE_MAX / size) return 0;
    const size_t left = static_cast<size_t>(entry.size - entry.here);
    return size * count < left ? size * count : left;
}

size_t SDLCALL EntryRead(SDL_RWops* stream, void* into, size_t size, size_t count) {
    Entry& entry = Of(stream);
    const size_t span = Span(entry, size, count);
    if (span == 0) return 0;
    size_t got = span;
    if (entry.copy != nullptr)
        std::memcpy(into, entry.copy.get() + entry.here, span);
    else if (span < kWindowBytes)
        got = entry.ReadThroughWindow(static_cast<char*>(into), span);
    else
        got = entry.source->ReadAt(entry.start + static_cast<uint64_t>(entry.here), into, span);
    entry.here += static_cast<Sint64>(got);
    return got / size;
}

size_t SDLCALL EntryWrite(SDL_RWops* stream, const void* from, size_t size, size_t count) {
    Entry& entry = Of(stream);
    const size_t span = Span(entry, size, count);
    if (span == 0) return 0;
    if (entry.copy == nullptr) {
        const size_t total = static_cast<size_t>(entry.size);
        std::unique_ptr<char[]> copy(new char[total]);
        if (entry.source->ReadAt(entry.start, copy.get(), total) != total) {
            SDL_SetError("Archive entry could not be read whole");
            return 0;
        }
        entry.copy = std::move(copy);
    }
    // Whole objects only, as far as the entry reaches; it never grows.
    const size_t whole = span / size;
    std::memcpy(entry.copy.get() + entry.here, from, whole * size);
    entry.here += static_cast<Sint64>(whole * size);
    return whole;
}

int SDLCALL EntryClose(SDL_RWops* stream) {
    delete &Of(stream);
    SDL_FreeRW(stream);
    return 0;
}
}  // namespace

SDL_RWops* OpenEntryStream(std::shared_ptr<ArchiveSource> source, uint64_t start, uint32_t size) {
    if (source == nullptr) return nullptr;
    SDL_RWops* stream = SDL_AllocRW();
    if (stream == nullptr) return nullptr;
    auto entry = std::make_unique<Entry>();
    entry->source = std::move(source);
    entry->start = start;
    entry->size = size;
    stream->type = SDL_RWOPS_UNKNOWN;
    stream->size = EntrySize;
    stream->seek = EntrySeek;
    stream->read = EntryRead;
    stream->write = EntryWrite;
    stream->close = EntryClose;
    stream->hidden.unknown.data1 = entry.release();
    stream->hidden.unknown.data2 = nullptr;
    return stream;
}
