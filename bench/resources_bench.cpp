/*
 * Measures reading a 4 MiB archive entry through ResourceManager in several ways, with plain fread
 * of the same bytes as a yardstick, and the parsing of a generated level XML. BigArchive writes
 * and mounts its file before the timed loop and undoes both when the bench ends. The archive
 * benches open and close a stream in each pass, while the fread benches open their file once and
 * seek back.
 */
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "resources/resourcemanager.h"
#include "resources/xml.h"

namespace {
constexpr size_t kEntrySize = 4 << 20;

// A scratch archive with one 4 MiB entry, written and mounted as "bench" for one bench.
struct BigArchive {
    BigArchive() {
        path = (std::filesystem::temp_directory_path() /
                ("tolvanu-bench-" + std::to_string(getpid()) + ".krat"))
                   .string();
        const std::string name = "music/theme.ogg";
        std::string header;
        // Appends the low bytes of value, least significant first: put(kEntrySize, 4) gives 00 00
        // 40 00 in hex.
        auto put = [&](uint64_t value, int bytes) {
            for (int i = 0; i < bytes; ++i) header += static_cast<char>((value >> (8 * i)) & 0xFF);
        };
        put(1, 2);
        put(kEntrySize, 4);
        put(0, 4);
        put(name.size(), 1);
        header += name;
        // 2 + 4 + 4 + 1 bytes and the 15 of the name put the data at offset 26, where the fread
        // benches seek.
        dataStart = static_cast<long>(header.size());
        std::string data(kEntrySize, '\0');
        // The cast keeps the low eight bits: the bytes begin 7, 138, 13, since 2 * 131 + 7 is 269.
        for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 131 + 7);
        // The unnamed stream closes at the end of this statement, so the whole file is written out
        // before Load is given its path.
        std::ofstream(path, std::ios::binary) << header << data;
        ResourceManager::GetInstance()->Load(path, "bench");
    }
    ~BigArchive() {
        // Unmounted before the file is removed, so that "bench" does not stay mounted on a file
        // that is gone.
        ResourceManager::GetInstance()->Erase("bench");
        std::filesystem::remove(path);
    }
    std::string path;
    long dataStart = 0;
};


std::string LevelLikeXml(size_t targetBytes) {
    std::string text =
        "<?xml version=\"1.0\"?>\n<level name=\"one\" music=\"tolvanu:theme.ogg\">\n";
    text +=
        "  <palette file=\"pallet:1.txt\"/>\n  <map file=\"tolvanu:maps/one.txt\" "
        "width=\"220\"/>\n";
    text += "  <instances>\n";
    // Adds instances until the target is reached, so with the closing tags the text ends a little
    // longer than asked. For i = 8 the line has x 128, y 97 and count 4.
    for (int i = 0; text.size() < targetBytes; ++i)
        text += "    <instance type=\"Blob\" x=\"" + std::to_string(i * 16) + "\" y=\"" +
                std::to_string(96 + i % 7) + "\" count=\"" + std::to_string(i % 5 + 1) + "\"/>\n";
    text += "  </instances>\n  <sounds><sound file=\"tolvanu:jump.wav\"/></sounds>\n</level>\n";
    return text;
}
}  // namespace

// GetFile of a 4 MiB entry, read to the end into the caller's buffer.
static void BM_ArchiveEntryRead(benchmark::State& state) {
    const BigArchive archive;
    // Allocated outside the loop, so the making of the buffer is not timed.
    std::vector<char> out(kEntrySize);
    for (auto _ : state) {
        SDL_RWops* stream = ResourceManager::GetInstance()->GetFile("bench:music/theme.ogg");
        const size_t got = SDL_RWread(stream, out.data(), 1, out.size());
        SDL_RWclose(stream);
        benchmark::DoNotOptimize(got);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kEntrySize);
}
BENCHMARK(BM_ArchiveEntryRead)->Unit(benchmark::kMicrosecond);

// The same bytes from the same file with plain fread: the yardstick.
static void BM_FreadSameBytes(benchmark::State& state) {
    const BigArchive archive;
    std::FILE* file = std::fopen(archive.path.c_str(), "rb");
    std::vector<char> out(kEntrySize);
    for (auto _ : state) {
        // Skips the header and, after the first pass, goes back from the end of the entry.
        std::fseek(file, archive.dataStart, SEEK_SET);
        const size_t got = std::fread(out.data(), 1, out.size(), file);
        benchmark::DoNotOptimize(got);
        benchmark::DoNotOptimize(out.data());
    }
    std::fclose(file);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kEntrySize);
}
BENCHMARK(BM_FreadSameBytes)->Unit(benchmark::kMicrosecond);

// A 50 KB level file from disk to a tree.
static void BM_XmlParseLevel(benchmark::State& state) {
    const std::string text = LevelLikeXml(50 * 1000);
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("tolvanu-bench-" + std::to_string(getpid()) + ".xml"))
                                 .string();
    std::ofstream(path, std::ios::binary) << text;
    for (auto _ : state) {
        // Parse is given the path, so reading the file is timed along with building the tree, and
        // so is the delete below.
        XmlNode* root = Xml::Parse(path);
        benchmark::DoNotOptimize(root);
        delete root;
    }
    std::filesystem::remove(path);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_XmlParseLevel)->Unit(benchmark::kMicrosecond);

// GetFile of the same entry read to the end in pieces: 64 KiB, and 2 KiB as
// libvorbisfile asks for its input.
static void BM_ArchiveEntryReadInPieces(benchmark::State& state) {
    const BigArchive archive;
    std::vector<char> piece(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        SDL_RWops* stream = ResourceManager::GetInstance()->GetFile("bench:music/theme.ogg");
        // Reads until 0 comes back. With full pieces the 4 MiB take 64 reads of 64 KiB or 2,048 of
        // 2 KiB, plus the last empty one.
        size_t total = 0;
        size_t got = 0;
        while ((got = SDL_RWread(stream, piece.data(), 1, piece.size())) > 0) total += got;
        SDL_RWclose(stream);
        benchmark::DoNotOptimize(total);
        benchmark::DoNotOptimize(piece.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kEntrySize);
}
BENCHMARK(BM_ArchiveEntryReadInPieces)->Arg(64 << 10)->Arg(2 << 10)->Unit(benchmark::kMicrosecond);

// GetFile alone: the stream record; no byte is read yet.
static void BM_ArchiveGetFileOnly(benchmark::State& state) {
    const BigArchive archive;
    // The other archive benches make this pair of calls in their timed loops too, so its time is a
    // part of theirs.
    for (auto _ : state) {
        SDL_RWops* stream = ResourceManager::GetInstance()->GetFile("bench:music/theme.ogg");
        benchmark::DoNotOptimize(stream);
        SDL_RWclose(stream);
    }
}
BENCHMARK(BM_ArchiveGetFileOnly)->Unit(benchmark::kMicrosecond);

// The image loaders' road: GetFile, then the whole entry into a new buffer.
static void BM_ArchiveEntryToNewBuffer(benchmark::State& state) {
    const BigArchive archive;
    for (auto _ : state) {
        SDL_RWops* stream = ResourceManager::GetInstance()->GetFile("bench:music/theme.ogg");
        unsigned long size = 0;
        char* buffer = ResourceManager::GetFileBuffer(stream, size);
        // The buffer is still used after the stream is closed, and it goes back through
        // ClearFileBuffer rather than a delete here.
        SDL_RWclose(stream);
        benchmark::DoNotOptimize(buffer);
        ResourceManager::ClearFileBuffer(buffer);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kEntrySize);
}
BENCHMARK(BM_ArchiveEntryToNewBuffer)->Unit(benchmark::kMicrosecond);

// Its yardstick: a new buffer of the same size filled by plain fread.
static void BM_FreadIntoNewBuffer(benchmark::State& state) {
    const BigArchive archive;
    std::FILE* file = std::fopen(archive.path.c_str(), "rb");
    for (auto _ : state) {
        // One byte more than the entry, for the zero written at buffer[got]: got is at most
        // kEntrySize, so the index stays inside.
        char* buffer = new char[kEntrySize + 1];
        std::fseek(file, archive.dataStart, SEEK_SET);
        const size_t got = std::fread(buffer, 1, kEntrySize, file);
        buffer[got] = 0;
        benchmark::DoNotOptimize(buffer);
        delete[] buffer;
    }
    std::fclose(file);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kEntrySize);
}
BENCHMARK(BM_FreadIntoNewBuffer)->Unit(benchmark::kMicrosecond);
