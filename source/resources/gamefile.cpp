/*
 * Opens a plain file or an archive entry as one SDL stream and reads it by byte, number, word,
 * line or block. Open finds the stream and ParseFile measures and rewinds it; Cache may then load
 * it whole, and PopCache or TakeStream passes the buffer or the stream on. The readers share one
 * cursor, which has to match the stream's own position while there is no cache; Seek sets both.
 * The free functions at the end refuse oversized and non-regular files and leave the reason in
 * SDL's error.
 */
#include "resources/gamefile.h"

#include <climits>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "core/console.h"
#include "core/dirmanager.h"
#include "resources/resourcemanager.h"

namespace {
bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }

// Keeps decimal accumulation inside int; no data file holds such numbers.
int AddDigit(int value, unsigned char digit) {
    // The bound is 214748363, as 214748363 * 10 + 9 = 2147483639 still fits an int. Above it the
    // value becomes INT_MAX and stays there however many digits follow.
    if (value > (INT_MAX - 9) / 10) return INT_MAX;
    return value * 10 + (digit - '0');
}

std::string BasePath() {
    // SDL allocates this string, so SDL_free has to release it; a null result becomes an empty
    // prefix.
    char* base = SDL_GetBasePath();
    if (base == nullptr) return "";
    std::string path = base;
    SDL_free(base);
    return path;
}
}  // namespace

GameFile::GameFile(std::string path, bool verbose) { Open(path, verbose); }

// A std::string may not be built from null, so a null path is opened as an empty one.
GameFile::GameFile(const char* path, bool verbose) { Open(path == nullptr ? "" : path, verbose); }

GameFile::~GameFile() {
    Close();
    delete[] cache;
}

bool GameFile::Open(std::string path, bool verbose) {
    // The object can be opened again: the old stream and cache go first, and a failed Open leaves
    // it closed with size 0.
    Close();
    ClearCache();
    size = 0;
    cursor = 0;
    if (DirManager::IsArchivePath(path))
        stream = ResourceManager::GetInstance()->GetFile(path);
    else
        stream = OpenRegularFile(DirManager::AdjustAssetsPath(path));
    if (stream == nullptr) {
        // Built as a string: the base directory's length is not ours to choose.
        const std::string joined = DirManager::IsAbsolutePath(path) ? path : BasePath() + path;
        // An absolute path or an empty base directory leaves the path unchanged, and then there is
        // no second attempt.
        if (joined != path) stream = OpenRegularFile(joined);
        if (stream == nullptr) {
            if (verbose) LogPlain("Cannot locate %s", joined);
            return false;
        }
    }
    ParseFile();
    return true;
}

bool GameFile::Close() {
    if (stream == nullptr) return false;
    SDL_RWclose(stream);
    stream = nullptr;
    return true;
}

void GameFile::ParseFile() {
    if (stream == nullptr) return;
    const Sint64 end = SDL_RWseek(stream, 0, RW_SEEK_END);
    // A stream that cannot tell its size counts as empty, and a size beyond int is cut to INT_MAX.
    size = end < 0 ? 0 : (end > INT_MAX ? INT_MAX : static_cast<int>(end));
    SDL_RWseek(stream, 0, RW_SEEK_SET);
    cursor = 0;
}

size_t GameFile::ReadStream(char* buffer, size_t count) {
    size_t got = 0;
    // One SDL read may deliver less than asked, so reading goes on until a read gives nothing. The
    // cursor is left to the caller.
    while (got < count) {
        const size_t n = SDL_RWread(stream, buffer + got, 1, count - got);
        if (n == 0) break;
        got += n;
    }
    return got;
}

// Call this before any reader moves the stream: bytes are taken from where the stream stands but
// stored from index 0. The extra byte is a closing zero that `size` does not count.
bool GameFile::Cache() {
    if (stream == nullptr || cache != nullptr) return false;
    if (!FitsInMemory(size, "the file")) return false;
    const size_t total = static_cast<size_t>(size);
    cache = new char[total + 1];
    const size_t got = ReadStream(cache, total);
    // A file that shrank since it was measured reads as zeros where it ends.
    std::memset(cache + got, 0, total + 1 - got);
    return true;
}

// The caller gets its own copy, closing zero included, and frees it with delete[].
char* GameFile::GetCache() {
    if (stream == nullptr || cache == nullptr) return nullptr;
    char* copy = new char[static_cast<size_t>(size) + 1];
    std::memcpy(copy, cache, static_cast<size_t>(size) + 1);
    return copy;
}

// Ownership passes to the caller, who frees the buffer with delete[]. It needs the stream still
// open, so call it before Close or TakeStream. Later reads use the stream, which need not stand at
// the cursor until Seek is called.
char* GameFile::PopCache() {
    if (stream == nullptr || cache == nullptr) return nullptr;
    char* handed = cache;
    cache = nullptr;
    return handed;
}

SDL_RWops* GameFile::TakeStream() {
    SDL_RWops* handed = stream;
    stream = nullptr;
    return handed;
}

bool GameFile::ClearCache() {
    if (cache == nullptr) return false;
    delete[] cache;
    cache = nullptr;
    return true;
}

unsigned char GameFile::ReadByte() {
    if (cache != nullptr) {
        // The closing zero at index `size` may be read once: with size 3 the indexes 0 to 3 are
        // valid and the cursor stops at 4.
        if (cursor > static_cast<unsigned int>(size)) return 0;
        return static_cast<unsigned char>(cache[cursor++]);
    }
    // Without a stream the cursor still moves, so every scanning reader ends.
    ++cursor;
    unsigned char byte = 0;
    if (stream == nullptr || SDL_RWread(stream, &byte, 1, 1) != 1) return 0;
    return byte;
}

int GameFile::GetNumber(bool skipLeading) {
    int value = 0;
    bool seenDigit = false;
    while (true) {
        // The test is `>` so that a number touching the end is still returned: for "12" the third
        // read gives 0, which ends the number at 12, and only the next call gives -1. The byte
        // that ends a number is consumed.
        if (cursor > static_cast<unsigned int>(size)) return -1;
        const unsigned char c = ReadByte();
        if (IsDigit(c)) {
            value = AddDigit(value, c);
            seenDigit = true;
        } else if (!seenDigit && skipLeading) {
            continue;
        } else {
            return value;
        }
    }
}

std::string GameFile::ReadUntil(char delimiter) {
    std::string text;
    while (!AtOrPastEnd()) {
        // The delimiter is consumed but not returned.
        const char c = static_cast<char>(ReadByte());
        if (c == delimiter) break;
        text += c;
    }
    return text;
}

// Joins count + 1 pieces: "a/b/c/d" with count 2 and '/' gives "a/b/c". Delimiters are added even
// when the data has ended, so "a" gives "a//".
std::string GameFile::ReadWord(int count, char delimiter) {
    std::string text = ReadUntil(delimiter);
    for (int i = 0; i < count; ++i) {
        text += delimiter;
        text += ReadUntil(delimiter);
    }
    return text;
}

int GameFile::Read(char* buffer, unsigned int count) {
    // The end test comes before the subtraction below, which would otherwise wrap. Counts above
    // INT_MAX turn negative in the cast and read nothing.
    if (static_cast<int>(count) <= 0 || AtOrPastEnd() || buffer == nullptr) return 0;
    const unsigned int left = static_cast<unsigned int>(size) - cursor;
    const unsigned int wanted = count < left ? count : left;
    size_t got = 0;
    if (cache != nullptr) {
        std::memcpy(buffer, cache + cursor, wanted);
        got = wanted;
    } else if (stream != nullptr) {
        got = ReadStream(buffer, wanted);
    }
    cursor += static_cast<unsigned int>(got);
    return static_cast<int>(got);
}

std::string GameFile::Read(unsigned short count) {
    std::string text(count, '\0');
    const int got = Read(text.data(), count);
    text.resize(static_cast<size_t>(got));
    // The closing NUL is part of the string's length: 5 bytes asked with 3 left give a string of
    // length 4.
    text += '\0';
    return text;
}

bool GameFile::GetLine(std::string& line) {
    if (stream == nullptr || cursor > static_cast<unsigned int>(size)) return false;
    std::string text;
    while (true) {
        // Taken before ReadByte moves the cursor. The last line comes with false: "a\nb" gives "a"
        // and true, then "b" and false, so callers must use `line` then too. A further call leaves
        // `line` untouched.
        const bool lastByte = cursor == static_cast<unsigned int>(size);
        const char c = static_cast<char>(ReadByte());
        if (lastByte) {
            line = text;
            return false;
        }
        if (c == '\r') continue;
        if (c == '\n') {
            line = text;
            return true;
        }
        text += c;
    }
}

bool GameFile::Seek(unsigned int position) {
    if (stream == nullptr || position > static_cast<unsigned int>(size)) return false;
    // Cursor and stream move together, so reading goes on correctly with or without a cache.
    cursor = position;
    SDL_RWseek(stream, position, RW_SEEK_SET);
    return true;
}

int GameFile::FindInt() {
    unsigned char c = 0;
    do {
        if (AtOrPastEnd()) return -1;
        c = ReadByte();
    } while (c < '1' || c > '8');
    int value = c - '0';
    while (true) {
        if (AtOrPastEnd()) return -1;
        c = ReadByte();
        if (!IsDigit(c)) break;
        value = AddDigit(value, c);
    }
    // Leave the character that ended the number for the next reader.
    --cursor;
    // The stream has already passed that character and must step back too: in "x42," the cursor
    // returns from 4 to 3 and the next read gives the comma.
    if (stream != nullptr) SDL_RWseek(stream, cursor, RW_SEEK_SET);
    return value;
}

bool ReadAllBytes(const std::string& path, bool verbose, std::string& bytes) {
    bytes.clear();
    GameFile file;
    if (!file.Open(path, verbose)) return false;
    // A file refused whole is not read; it is no empty file either.
    if (!file.Cache()) return false;
    // PopCache gives null once the stream is closed, so it comes before Close. GetSize leaves out
    // the closing zero.
    char* data = file.PopCache();
    if (data != nullptr) bytes.assign(data, static_cast<size_t>(file.GetSize()));
    delete[] data;
    file.Close();
    return true;
}

bool FitsInMemory(Sint64 size, const std::string& what) {
    if (size <= kMostBytesInMemory) return true;
    OV_LOG("Refusing to read %s whole: %lld bytes, more than the %lld allowed", what, static_cast<long long>(size),
           static_cast<long long>(kMostBytesInMemory));
    // The reason a caller's own line gives, in place of whatever SDL said last.
    SDL_SetError("Too large to read whole: %lld bytes", static_cast<long long>(size));
    return false;
}

bool RefusedAsNotRegular(const std::string& path) {
    std::error_code error;
    // The path is UTF-8, as SDL takes it, on every system.
    const std::filesystem::path name(std::u8string(path.begin(), path.end()));
    const std::filesystem::file_status status = std::filesystem::status(name, error);
    // A missing path, or one whose status cannot be read, is not refused here; opening it then
    // fails with its own reason.
    if (!std::filesystem::exists(status) || std::filesystem::is_regular_file(status)) return false;
    // Tagged as the opener's: every refused file reads the same in the log.
    LogTagged("OpenRegularFile", "[%s] is not a regular file; it is not read", path);
    SDL_SetError("Not a regular file");
    return true;
}

// Every refusal sets SDL's error, as SDL_RWFromFile does, so that a caller's line
// gives this file's reason and not an older one.
SDL_RWops* OpenRegularFile(const std::string& path) {
    if (path.empty()) {
        SDL_SetError("No file name");
        return nullptr;
    }
    if (RefusedAsNotRegular(path)) return nullptr;
    return SDL_RWFromFile(path.c_str(), "rb");
}
