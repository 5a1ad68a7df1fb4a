/*
 * Checks the text and byte readers of GameFile, which work either on a copy in memory or directly
 * on the stream. Most reader cases run twice through ForBothModes, so that both ways give the same
 * values and cursor. The later cases cover where a name is looked up, such as the working folder,
 * a registered archive or the program's directory, and what is refused: missing names, anything
 * but regular files, and sizes too large for memory.
 */
#include "resources/gamefile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include <filesystem>
#include <fstream>
#include <functional>

#include "helpers.h"
#include "resources/resourcefiles.h"
#include "resources/resourcemanager.h"
#include "support/archivewriter.h"
#include "support/files.h"
#include "support/logcapture.h"

namespace {
enum class Mode { Cached, Streamed };

// Runs a check over a file with the given bytes, read from memory and from the stream.
class GameFileTest : public ::testing::Test {
protected:
    // Makes the scratch folder the current one, so the bare file names in the cases resolve there.
    void SetUp() override { scratch.Enter(); }

    void ForBothModes(const std::string& bytes, const std::function<void(GameFile&, Mode)>& check) {
        scratch.Write("data.bin", bytes);
        for (Mode mode : {Mode::Cached, Mode::Streamed}) {
            SCOPED_TRACE(mode == Mode::Cached ? "cached" : "streamed");
            // A new object for each mode, so the cursor starts at 0 and nothing cached carries
            // over from the first run.
            GameFile file("data.bin", true);
            ASSERT_TRUE(file.IsOpen());
            ASSERT_EQ(file.GetSize(), static_cast<int>(bytes.size()));
            if (mode == Mode::Cached) {
                ASSERT_TRUE(file.Cache());
            }
            check(file, mode);
        }
    }

    testkit::TempFolder scratch;
};
}  // namespace

// The byte that ends a number is consumed with it: 12 leaves the cursor at 3, one past the end,
// and -1 means there was nothing left to read. Without skipLeading, the x in x12 ends an empty
// number, which gives 0. A minus sign counts as any other byte, so -5 reads as 5, and a value too
// large for an int stops at 2147483647.
TEST_F(GameFileTest, GetNumber) {
    struct Case {
        std::string bytes;
        bool skipLeading;
        std::vector<int> values;
        unsigned int cursorAfterFirst;
    };
    const std::vector<Case> cases = {
        {"12", true, {12, -1}, 3},    {"x12", false, {0, 12, -1}, 1},
        {"x12,", true, {12, -1}, 4},  {"-5;7", true, {5, 7, -1}, 3},
        {"-5", false, {0, 5, -1}, 1}, {"99999999999;", true, {2147483647, -1}, 12},
        {"", true, {-1}, 1},          {"", false, {0, -1}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        ForBothModes(c.bytes, [&](GameFile& file, Mode) {
            for (size_t i = 0; i < c.values.size(); ++i) {
                EXPECT_EQ(file.GetNumber(c.skipLeading), c.values[i]) << "call " << i;
                if (i == 0) {
                    EXPECT_EQ(file.GetCursor(), c.cursorAfterFirst);
                }
            }
        });
    }
}

// True means that a line break ended the line, and the carriage return before it is dropped. The
// last line without a break arrives with false, so a loop that runs on the result alone would miss
// it.
TEST_F(GameFileTest, GetLine) {
    struct Case {
        std::string bytes;
        std::vector<std::pair<std::string, bool>> calls;
    };
    const std::vector<Case> cases = {
        {"ab\r\nc", {{"ab", true}, {"c", false}, {"c", false}}},
        {"", {{"", false}, {"", false}}},
        {"one\n", {{"one", true}, {"", false}, {"", false}}},
        {"\n\nx", {{"", true}, {"", true}, {"x", false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        ForBothModes(c.bytes, [&](GameFile& file, Mode) {
            // The same string goes through every call, so a reader that left it alone on an empty
            // file would show as unchanged.
            std::string line = "unchanged";
            for (const auto& [text, result] : c.calls) {
                EXPECT_EQ(file.GetLine(line), result);
                EXPECT_EQ(line, text);
            }
        });
    }
    ForBothModes("ab\n", [](GameFile& file, Mode) {
        // On a closed file the caller's string stays as it was, unlike at the end of an open one.
        file.Close();
        std::string line = "kept";
        EXPECT_FALSE(file.GetLine(line));
        EXPECT_EQ(line, "kept");
    });
}

TEST_F(GameFileTest, StringReaders) {
    ForBothModes("a;b", [](GameFile& file, Mode) {
        EXPECT_EQ(file.ReadUntil(';'), "a");
        EXPECT_EQ(file.ReadUntil(';'), "b");
        EXPECT_EQ(file.ReadUntil(';'), "");
    });
    ForBothModes("a,b,c,d", [](GameFile& file, Mode) {
        // The number says how many separators to pass over: with 2, the word runs through two
        // commas and ends at the third, which is consumed but not returned.
        EXPECT_EQ(file.ReadWord(2, ','), "a,b,c");
        EXPECT_EQ(file.ReadWord(0, ','), "d");
    });
    ForBothModes("abcdef", [](GameFile& file, Mode) {
        // The cast picks the overload that returns a string. That string carries a closing NUL
        // inside its length, so 4 bytes give a size of 5, and a read at the end gives a single
        // NUL.
        EXPECT_EQ(file.Read(static_cast<unsigned short>(4)), std::string("abcd\0", 5));
        EXPECT_EQ(file.Read(static_cast<unsigned short>(4)), std::string("ef\0", 3));
        EXPECT_EQ(file.Read(static_cast<unsigned short>(4)), std::string("\0", 1));
    });
}

TEST_F(GameFileTest, BlockRead) {
    ForBothModes("0123456789", [](GameFile& file, Mode) {
        ASSERT_TRUE(file.Seek(6));
        char buffer[10] = {};
        EXPECT_EQ(file.Read(buffer, 10), 4);
        EXPECT_EQ(std::string(buffer, 4), "6789");
        EXPECT_EQ(file.Read(buffer, 10), 0);
        ASSERT_TRUE(file.Seek(0));
        // The refused read must not move the cursor: the three bytes read next are 012, which
        // leaves 3 for ReadByte.
        EXPECT_EQ(file.Read(buffer, 0x80000000u), 0);  // negative as a signed count
        EXPECT_EQ(file.Read(buffer, 3), 3);
        EXPECT_EQ(file.ReadByte(), '3');
    });
}

TEST_F(GameFileTest, ReadBytePastTheEnd) {
    ForBothModes("Z", [](GameFile& file, Mode mode) {
        EXPECT_EQ(file.ReadByte(), 'Z');
        EXPECT_EQ(file.ReadByte(), 0);
        EXPECT_EQ(file.ReadByte(), 0);
        // From memory the cursor stops one past the NUL; the stream keeps counting.
        EXPECT_EQ(file.GetCursor(), mode == Mode::Cached ? 2u : 3u);
        EXPECT_EQ(file.Read8(), 0);
    });
}

// The position just behind the last byte is allowed, here 3 for three bytes. Anything further
// fails and leaves the cursor where it was.
TEST_F(GameFileTest, Seek) {
    ForBothModes("abc", [](GameFile& file, Mode) {
        EXPECT_TRUE(file.Seek(3));
        EXPECT_EQ(file.GetCursor(), 3u);
        EXPECT_TRUE(file.Seek(1));
        EXPECT_FALSE(file.Seek(4));
        EXPECT_EQ(file.GetCursor(), 1u);
        EXPECT_EQ(file.ReadByte(), 'b');
    });
}

// A number counts only when another byte follows it: 7 with a comma is found, while 77 at the very
// end gives -1. The byte after the number stays unread.
TEST_F(GameFileTest, FindInt) {
    struct Case {
        std::string bytes;
        int value;
        int next;  // the byte left under the cursor
    };
    const std::vector<Case> cases = {
        {"ab90 123x", 123, 'x'}, {"7,", 7, ','}, {"77", -1, 0}, {"x09", -1, 0}, {"", -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        ForBothModes(c.bytes, [&](GameFile& file, Mode) {
            EXPECT_EQ(file.FindInt(), c.value);
            if (c.value >= 0) {
                EXPECT_EQ(file.ReadByte(), c.next);
            }
        });
    }
}

TEST_F(GameFileTest, MemoryCopies) {
    scratch.Write("t.txt", "xyz");
    GameFile file("t.txt", false);
    EXPECT_EQ(file.GetCache(), nullptr);
    EXPECT_EQ(file.PopCache(), nullptr);
    ASSERT_TRUE(file.Cache());
    // A second call is refused while a copy is held, so the buffer is not replaced.
    EXPECT_FALSE(file.Cache());
    // GetCache gives a separate copy with a closing NUL, which the caller must free with delete[].
    char* copy = file.GetCache();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(std::string(copy, 4), std::string("xyz\0", 4));
    delete[] copy;
    // PopCache gives the buffer itself away: the caller frees it, and the file holds none
    // afterwards, so ClearCache has nothing to do.
    char* handed = file.PopCache();
    ASSERT_NE(handed, nullptr);
    delete[] handed;
    EXPECT_FALSE(file.ClearCache());
    EXPECT_TRUE(file.Cache());
    EXPECT_TRUE(file.Close());
    EXPECT_FALSE(file.Close());
    // The cache survives Close, but what needs the stream fails.
    EXPECT_EQ(file.GetCache(), nullptr);
    EXPECT_FALSE(file.Seek(0));
    EXPECT_TRUE(file.ClearCache());
}

TEST_F(GameFileTest, MissingFilesAreLoggedOnlyWhenVerbose) {
    testkit::LogCapture log;
    GameFile quiet;
    EXPECT_FALSE(quiet.Open("missing.txt", false));
    EXPECT_TRUE(log.Lines().empty());
    GameFile verbose;
    EXPECT_FALSE(verbose.Open("missing.txt", true));
    EXPECT_TRUE(log.Has("Cannot locate " + BaseDirectory() + "missing.txt"));
    // A file that never opened can still be read from: bytes come back as 0 and numbers as -1.
    EXPECT_EQ(verbose.ReadByte(), 0);
    EXPECT_EQ(verbose.GetNumber(true), -1);
}

// An empty name or a folder is no file: opened, a folder measures as gigabytes on
// some file systems, and reading it line by line would not end.
TEST_F(GameFileTest, AFolderOrAnEmptyNameIsNotOpened) {
    ASSERT_TRUE(std::filesystem::create_directory("folder"));
    for (const char* name : {"", "folder", "."}) {
        testkit::LogCapture log;
        GameFile file;
        EXPECT_FALSE(file.Open(name, true)) << "'" << name << "'";
        EXPECT_EQ(file.GetSize(), 0) << "'" << name << "'";
        EXPECT_TRUE(log.Has("Cannot locate " + BaseDirectory() + name)) << "'" << name << "'";
    }
}

TEST_F(GameFileTest, ArchiveEntries) {
    testkit::ArchiveWriter().Add("a.txt", "12;34").Save("data.krat");
    // Registering the archive under a name is what makes the name and colon in the paths below
    // resolve to its entries.
    ASSERT_TRUE(ResourceManager::GetInstance()->Load("data.krat", "tolvanu"));
    GameFile entry("tolvanu:a.txt", true);
    ASSERT_TRUE(entry.IsOpen());
    EXPECT_EQ(entry.GetSize(), 5);
    EXPECT_EQ(entry.GetNumber(true), 12);
    EXPECT_EQ(entry.GetNumber(true), 34);

    testkit::LogCapture log;
    GameFile missing;
    EXPECT_FALSE(missing.Open("tolvanu:missing.png", true));
    EXPECT_TRUE(log.Has("Cannot locate " + BaseDirectory() + "tolvanu:missing.png"));
    // The registry outlives the test body, so the archive is dropped before the scratch folder
    // goes.
    ResourceManager::GetInstance()->ClearAll();
}

TEST_F(GameFileTest, FallsBackToTheProgramsDirectory) {
    // Longer than any fixed path buffer once the base directory is put in front.
    const std::vector<std::string> names = {
        "tolvanu-base-" + std::to_string(getpid()) + ".txt",
        "tolvanu-base-" + std::to_string(getpid()) + std::string(200, 'n') + ".txt",
    };
    for (const std::string& name : names) {
        SCOPED_TRACE(name.size());
        const std::string placed = BaseDirectory() + name;
        { std::ofstream(placed, std::ios::binary) << "from base"; }
        // The name must be absent from the working folder, or the file would be found there and
        // the fallback never reached.
        ASSERT_FALSE(std::filesystem::exists(name));
        {
            // Closed before the file goes: Windows removes no open file.
            GameFile file(name, true);
            EXPECT_TRUE(file.IsOpen());
            EXPECT_EQ(file.ReadUntil('\n'), "from base");
        }
        // The file lies outside the scratch folder, so nothing else would remove it.
        std::filesystem::remove(placed);
    }
}

// A folder opens for reading on Linux and reports a size of 2^63 - 1; a pipe may never
// end. Only regular files are read. Windows has no named pipes in its file system.
TEST_F(GameFileTest, OnlyRegularFilesAreOpened) {
    scratch.Write("folder/inside.txt", "x");
    std::vector<const char*> names = {"folder"};
#ifndef _WIN32
    // Opening a pipe for reading normally waits for a writer, so its kind has to be checked before
    // it is opened in that way.
    ASSERT_EQ(mkfifo(scratch.File("pipe").c_str(), 0600), 0);
    names.push_back("pipe");
#endif
    for (const char* name : names) {
        SCOPED_TRACE(name);
        testkit::LogCapture log;
        GameFile file(name, true);
        EXPECT_FALSE(file.IsOpen());
        EXPECT_TRUE(log.Has(std::string("[OpenRegularFile] [") + name + "] is not a regular file; it is not read"));
        EXPECT_EQ(OpenRegularFile(name), nullptr);
    }
    SDL_RWops* plain = OpenRegularFile("folder/inside.txt");
    EXPECT_EQ(Drain(plain), "x");
}

// Sparse: the size is there, the disk stays empty.
TEST_F(GameFileTest, AFileOverTheMemoryBoundIsNotCached) {
    scratch.Write("huge.bin", "x");
    // One byte over the bound, 268435456 + 1, the smallest size that must be refused.
    std::filesystem::resize_file(scratch.File("huge.bin"), static_cast<uintmax_t>(kMostBytesInMemory) + 1);
    testkit::LogCapture log;
    GameFile file("huge.bin", true);
    ASSERT_TRUE(file.IsOpen());
    EXPECT_FALSE(file.Cache());
    EXPECT_EQ(file.GetCache(), nullptr);
    EXPECT_TRUE(
        log.Mentions("[FitsInMemory] Refusing to read the file whole: 268435457 bytes, more than the 268435456"));
    EXPECT_EQ(file.ReadByte(), 'x') << "the stream still reads";
}

// A stream's reported size becomes an allocation only below the bound.
TEST_F(GameFileTest, TheBufferReaderRefusesSizesOverTheBound) {
    struct Case {
        Sint64 size;
        bool read;
    };
    for (const Case& c : {Case{INT64_MAX, false}, Case{kMostBytesInMemory + 1, false}, Case{5, true}}) {
        SCOPED_TRACE(c.size);
        // A hand-made stream can claim any size without a file behind it. Its callbacks are plain
        // function pointers, and a lambda that captures cannot become one, so the claimed size
        // travels in the stream's own data field.
        SDL_RWops* stream = SDL_AllocRW();
        stream->hidden.unknown.data1 = reinterpret_cast<void*>(static_cast<intptr_t>(c.size));
        stream->size = [](SDL_RWops* self) -> Sint64 {
            return static_cast<Sint64>(reinterpret_cast<intptr_t>(self->hidden.unknown.data1));
        };
        stream->seek = [](SDL_RWops*, Sint64, int) -> Sint64 { return 0; };
        // Fills whatever is asked for and reports it complete, so a missing size check would lead
        // to a real allocation and fill.
        stream->read = [](SDL_RWops*, void* to, size_t size, size_t count) {
            std::memset(to, 'a', size * count);
            return count;
        };
        testkit::LogCapture log;
        unsigned long size = 0;
        char* buffer = ResourceManager::GetFileBuffer(stream, size);
        EXPECT_EQ(buffer != nullptr, c.read);
        EXPECT_EQ(log.Mentions("[FitsInMemory] Refusing to read a stream whole"), !c.read);
        if (buffer != nullptr) {
            // Building the string from the bare pointer needs a NUL behind the five bytes, so this
            // checks the terminator as well.
            EXPECT_EQ(std::string(buffer), "aaaaa");
        }
        ResourceManager::ClearFileBuffer(buffer);
        // Frees the structure directly, because no close callback was set for SDL_RWclose to call.
        SDL_FreeRW(stream);
    }
}

// An archive entry of the archive's own stated size, over the bound, is not copied out.
TEST_F(GameFileTest, AnArchiveEntryOverTheBoundIsNotCopied) {
    const uint32_t big = static_cast<uint32_t>(kMostBytesInMemory) + 1;
    testkit::ArchiveWriter archive;
    // The arguments are the name, the size and the offset: big starts at 0 and small sits right
    // behind it with 2 bytes.
    archive.AddRaw("big", big, 0).AddRaw("small", 2, big);
    scratch.Write("big.krat", archive.Bytes());
    // Stretches the file to the header plus both stated sizes, so the entries lie inside it and
    // the refusal comes from the bound, not from a file that is too short.
    std::filesystem::resize_file(scratch.File("big.krat"), archive.HeaderSize() + uint64_t(big) + 2);
    ResourceFile reader;
    ASSERT_TRUE(reader.Open("big.krat"));
    testkit::LogCapture log;
    int size = 0;
    EXPECT_EQ(reader.GetFileStream("big", size), nullptr);
    EXPECT_TRUE(log.Mentions("Refusing to read [big] whole"));
    // Refusing one entry leaves the reader usable: the small one beyond it is still copied out,
    // and the caller frees it.
    char* small = reader.GetFileStream("small", size);
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(size, 2);
    delete[] small;
}
