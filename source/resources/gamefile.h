#pragma once

#include <SDL.h>

#include <string>

// A read cursor over a plain file or an archive entry ("alias:name"). Readers
// never fail loudly: past the end they give 0, -1, false or short strings.
// After Cache the readers work from memory; before it they read the stream.
class GameFile {
public:
    GameFile() = default;
    GameFile(std::string path, bool verbose);
    GameFile(const char* path, bool verbose);
    ~GameFile();
    GameFile(const GameFile&) = delete;
    GameFile& operator=(const GameFile&) = delete;

    // Plain paths are tried in the working directory, then under the program's
    // base directory; archive entries too fall back to the base directory.
    bool Open(std::string path, bool verbose);
    bool Close();
    bool IsOpen() const { return stream != nullptr; }

    bool Cache();
    char* GetCache();
    char* PopCache();
    // Hands the open stream to the caller, who closes it; the cursor is left closed.
    SDL_RWops* TakeStream();
    bool ClearCache();
    void ParseFile();

    unsigned char ReadByte();
    unsigned char Read8() { return ReadByte(); }
    int GetNumber(bool skipLeading);
    std::string ReadUntil(char delimiter);
    std::string ReadWord(int count, char delimiter);
    int Read(char* buffer, unsigned int count);
    std::string Read(unsigned short count);
    bool GetLine(std::string& line);
    bool Seek(unsigned int position);
    int FindInt();

    int GetSize() const { return size; }
    unsigned int GetCursor() const { return cursor; }

private:
    // Bulk read from the stream; returns the bytes delivered.
    size_t ReadStream(char* buffer, size_t count);
    bool AtOrPastEnd() const { return cursor >= static_cast<unsigned int>(size); }

    char* cache = nullptr;
    int size = 0;
    unsigned int cursor = 0;
    SDL_RWops* stream = nullptr;
};

// The whole file or archive entry as bytes, opened as GameFile::Open does; false (and
// `bytes` empty) when it cannot be opened or is too large to read whole.
bool ReadAllBytes(const std::string& path, bool verbose, std::string& bytes);

// The most bytes one file or archive entry may bring into memory whole: no asset comes
// near it, and a size read from a broken file or a folder must not become an allocation.
constexpr Sint64 kMostBytesInMemory = Sint64(256) << 20;
// True when `size` bytes may be read into memory; otherwise logs, naming `what`, and false.
bool FitsInMemory(Sint64 size, const std::string& what);

// Opens a plain file for reading. A folder, a device or a pipe is refused with a line:
// a folder reports a size of 2^63 - 1 and a pipe may never end.
SDL_RWops* OpenRegularFile(const std::string& path);
// The same refusal for a reader that opens the file itself: true, with that line,
// when the path is there but is no plain file.
bool RefusedAsNotRegular(const std::string& path);
