/*
 * Exercises the streams that an archive hands out for its entries: each must behave like a file of
 * its own that begins and ends with the entry. The fixture writes one small archive to a scratch
 * folder, opens it, and the cases read, seek and write through SDL's stream calls. Streams share
 * the archive's file but keep their own cursor and changes, and they must go on working after the
 * archive is closed, erased or destroyed.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "helpers.h"
#include "resources/resourcefiles.h"
#include "resources/resourcemanager.h"
#include "support/archivewriter.h"
#include "support/files.h"

using testkit::ArchiveWriter;

namespace {
// Bytes that differ at every position, so a read from the wrong offset shows.
std::string Pattern(size_t length, int seed) {
    std::string bytes(length, '\0');
    // The product alone repeats every 256 bytes; i / 251 breaks that. Positions 262144 apart
    // differ by 1044 or 1045 in that term, which is 20 or 21 modulo 256, so a jump of that length
    // still shows.
    for (size_t i = 0; i < length; ++i) bytes[i] = static_cast<char>((i * 131 + seed * 17 + i / 251) & 0xFF);
    return bytes;
}

std::string ReadSome(SDL_RWops* stream, size_t count) {
    std::string bytes(count, '\0');
    // With an object size of 1 the returned count is a number of bytes, and the string is cut to
    // what really arrived.
    const size_t got = SDL_RWread(stream, bytes.data(), 1, count);
    bytes.resize(got);
    return bytes;
}

class EntryStreamTest : public ::testing::Test {
protected:
    // Neighbours on both sides, so that reads running past an entry would show them.
    void SetUp() override {
        ASSERT_TRUE(archive.Open(scratch.Write("test.krat", ArchiveWriter()
                                                                .Add("before", "<<<<")
                                                                .Add("hello", "hello")
                                                                .Add("big", big)
                                                                .Add("after", ">>>>")
                                                                .Bytes())));
    }
    // The registry is shared by the whole process, so archives that a case loaded are dropped
    // before the scratch folder goes.
    void TearDown() override { ResourceManager::GetInstance()->ClearAll(); }

    testkit::TempFolder scratch;
    const std::string big = Pattern(700000, 1);  // more than two read-ahead windows
    ResourceFile archive;
};
}  // namespace

TEST_F(EntryStreamTest, ReadsStopAtTheEntryEnd) {
    const struct {
        size_t objectSize;
        size_t count;
        size_t returned;
        std::string bytes;  // what lands in the buffer
        Sint64 after;       // position afterwards
    } cases[] = {
        {1, 5, 5, "hello", 5},     {1, 100, 5, "hello", 5}, {2, 2, 2, "hell", 4},
        {2, 3, 2, "hello", 5},  // a torn last object is delivered but not counted
        {5, 1, 1, "hello", 5},     {6, 1, 0, "hello", 5},   {0, 4, 0, "", 0},
        {1, 0, 0, "", 0},          {SIZE_MAX / 2, 4, 0, "", 0},
    };
    // The case with SIZE_MAX / 2 guards the multiplication: times 4 it wraps to just below
    // SIZE_MAX, so the product cannot be trusted as a length and the read must give nothing. An
    // object size or count of 0 also reads nothing and leaves the cursor alone.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.objectSize) + " x " + std::to_string(c.count));
        SDL_RWops* stream = archive.GetFile("hello");
        ASSERT_NE(stream, nullptr);
        // The dots show where the read stopped writing: the bytes behind the delivered ones must
        // be untouched.
        std::string buffer(16, '.');
        EXPECT_EQ(SDL_RWread(stream, buffer.data(), c.objectSize, c.count), c.returned);
        EXPECT_EQ(buffer.substr(0, c.bytes.size()), c.bytes);
        EXPECT_EQ(buffer.substr(c.bytes.size()), std::string(16 - c.bytes.size(), '.'));
        EXPECT_EQ(SDL_RWtell(stream), c.after);
        // Reading on must give exactly the rest. After two objects of 2 bytes the cursor is at 4
        // and one byte is left.
        EXPECT_EQ(SDL_RWread(stream, buffer.data(), 1, 16), 5u - static_cast<size_t>(c.after));
        SDL_RWclose(stream);
    }
}

TEST_F(EntryStreamTest, SeeksStayInsideTheEntry) {
    const struct {
        Sint64 start;
        Sint64 offset;
        int whence;
        Sint64 result;
        std::string next;  // the rest of the entry from there
    } cases[] = {
        {0, 2, RW_SEEK_SET, 2, "llo"},
        {0, -5, RW_SEEK_SET, 0, "hello"},
        {0, 99, RW_SEEK_SET, 5, ""},
        {3, -1, RW_SEEK_CUR, 2, "llo"},
        {3, -10, RW_SEEK_CUR, 0, "hello"},
        {3, 10, RW_SEEK_CUR, 5, ""},
        {0, -2, RW_SEEK_END, 3, "lo"},
        {0, 1, RW_SEEK_END, 5, ""},
        {0, INT64_MIN, RW_SEEK_END, 0, "hello"},
        {4, INT64_MAX, RW_SEEK_CUR, 5, ""},
        {2, 0, 7, -1, "llo"},  // an unknown origin moves nothing
    };
    // Targets outside the entry are clamped to 0 or 5 and do not fail. The extreme offsets check
    // the sum itself: 4 plus INT64_MAX does not fit in 64 bits, yet it must end at 5.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.start) + " by " + std::to_string(c.offset) + " from " +
                     std::to_string(c.whence));
        SDL_RWops* stream = archive.GetFile("hello");
        ASSERT_NE(stream, nullptr);
        ASSERT_EQ(SDL_RWseek(stream, c.start, RW_SEEK_SET), c.start);
        EXPECT_EQ(SDL_RWseek(stream, c.offset, c.whence), c.result);
        EXPECT_EQ(SDL_RWsize(stream), 5);
        EXPECT_EQ(Drain(stream), c.next);
    }
}

TEST_F(EntryStreamTest, MixedReadsAndSeeksMatchTheEntry) {
    // Small reads come through a read-ahead window, large ones straight from the
    // file; every pattern of both must give the entry's bytes at the cursor.
    const struct {
        const char* what;
        std::vector<std::pair<Sint64, size_t>> steps;  // seek to (-1: stay), then read
    } cases[] = {
        {"small reads across window edges",
         {{-1, 3000}, {-1, 200000}, {-1, 1}, {262140, 10}, {-1, 262144}, {-1, 5}}},
        {"back into the window", {{100, 10}, {50, 10}, {300000, 8}, {299990, 20}}},
        {"just before the window", {{300000, 8}, {299999, 4}}},
        {"large then small", {{-1, 300000}, {-1, 7}, {5, 400000}, {-1, 4096}}},
        {"to the end in small pieces", {{699000, 700}, {-1, 700}, {-1, 700}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SDL_RWops* stream = archive.GetFile("big");
        ASSERT_NE(stream, nullptr);
        // Mirrors the cursor the stream should have, so each read is compared with the matching
        // slice of the original bytes.
        size_t at = 0;
        for (const auto& [seek, count] : c.steps) {
            if (seek >= 0) {
                ASSERT_EQ(SDL_RWseek(stream, seek, RW_SEEK_SET), seek);
                at = static_cast<size_t>(seek);
            }
            // The slice is clipped at the end like the read: from 699000, reads of 700 give 700,
            // then 300, then none.
            const std::string expected = big.substr(at, count);
            ASSERT_EQ(ReadSome(stream, count), expected) << "at " << at << ", " << count;
            at += expected.size();
            ASSERT_EQ(SDL_RWtell(stream), static_cast<Sint64>(at));
        }
        SDL_RWclose(stream);
    }
}

TEST_F(EntryStreamTest, ManyStreamsReadIndependently) {
    struct Open {
        SDL_RWops* stream;
        std::string expected;
        std::string got;
    };
    std::vector<Open> streams;
    for (int i = 0; i < 40; ++i) {
        // The three entries take turns, so several streams are open on the same entry at different
        // positions.
        const char* name = i % 3 == 0 ? "big" : i % 3 == 1 ? "hello" : "after";
        SDL_RWops* stream = archive.GetFile(name);
        ASSERT_NE(stream, nullptr);
        const std::string bytes = i % 3 == 0 ? big : i % 3 == 1 ? "hello" : ">>>>";
        streams.push_back({stream, bytes, ""});
    }
    // Round-robin reads of varying length, so the shared file jumps between them.
    for (bool progress = true; progress;) {
        progress = false;
        for (size_t i = 0; i < streams.size(); ++i) {
            // At least 1 byte is asked for, so an empty piece can only mean that nothing more
            // comes. Every fourth stream asks for up to 90000 bytes and the others for up to 300;
            // stream 3 begins with 1 + 23757 % 300 = 58.
            const size_t want = 1 + (i * 7919 + streams[i].got.size()) % (i % 4 == 0 ? 90000 : 300);
            const std::string piece = ReadSome(streams[i].stream, want);
            streams[i].got += piece;
            progress = progress || !piece.empty();
        }
    }
    for (Open& open : streams) {
        EXPECT_EQ(open.got, open.expected);
        SDL_RWclose(open.stream);
    }
}

TEST_F(EntryStreamTest, StreamsOutliveTheirArchive) {
    ResourceManager* registry = ResourceManager::GetInstance();
    ASSERT_TRUE(registry->Load(scratch.File("test.krat"), "test"));
    SDL_RWops* erased = registry->GetFile("test:big");
    SDL_RWops* half = registry->GetFile("test:hello");
    ASSERT_NE(erased, nullptr);
    ASSERT_NE(half, nullptr);
    // Two bytes are read before the erase, so the llo that follows shows that the cursor survives
    // it too.
    EXPECT_EQ(ReadSome(half, 2), "he");
    EXPECT_TRUE(registry->Erase("test"));
    EXPECT_EQ(Drain(half), "llo");
    EXPECT_EQ(Drain(erased), big);

    SDL_RWops* closed = archive.GetFile("after");
    // Closing the archive and, below, destroying it are separate ways for it to go, and a stream
    // opened earlier must outlast both.
    archive.Close();
    auto gone = std::make_unique<ResourceFile>();
    ASSERT_TRUE(gone->Open(scratch.File("test.krat")));
    SDL_RWops* destroyed = gone->GetFile("before");
    gone.reset();
    EXPECT_EQ(Drain(closed), ">>>>");
    EXPECT_EQ(Drain(destroyed), "<<<<");
}

TEST_F(EntryStreamTest, WritingChangesOnlyThatStream) {
    SDL_RWops* written = archive.GetFile("hello");
    SDL_RWops* other = archive.GetFile("hello");
    ASSERT_EQ(SDL_RWseek(written, 3, RW_SEEK_SET), 3);
    // Whole objects only, as far as the entry reaches.
    EXPECT_EQ(SDL_RWwrite(written, "XYZ", 1, 3), 2u);
    EXPECT_EQ(SDL_RWwrite(written, "Q", 1, 1), 0u);
    EXPECT_EQ(SDL_RWseek(written, 0, RW_SEEK_SET), 0);
    // The count is in objects: one object of two bytes returns 1. Together with the first write,
    // hello becomes ablXY.
    EXPECT_EQ(SDL_RWwrite(written, "ab", 2, 1), 1u);
    EXPECT_EQ(SDL_RWseek(written, 0, RW_SEEK_SET), 0);
    EXPECT_EQ(Drain(written), "ablXY");
    EXPECT_EQ(Drain(other), "hello");
    // A stream opened after the writing still sees the archive's own bytes.
    EXPECT_EQ(Drain(archive.GetFile("hello")), "hello");
    EXPECT_EQ(Drain(archive.GetFile("after")), ">>>>");
}

TEST_F(EntryStreamTest, ArchiveInsideAnotherArchive) {
    const std::string inner = ArchiveWriter().Add("x", "inner x").Add("y", big).Bytes();
    ASSERT_TRUE(ArchiveWriter().Add("pad", "padding").Add("inner.krat", inner).Save(scratch.File("outer.krat")));
    ResourceManager* registry = ResourceManager::GetInstance();
    ASSERT_TRUE(registry->Load(scratch.File("outer.krat"), "outer"));
    ResourceFile nested;
    // The part before the colon is the registered name of the outer archive, the rest the entry in
    // it, which is opened as an archive itself.
    ASSERT_TRUE(nested.Open("outer:inner.krat"));
    SDL_RWops* y = nested.GetFile("y");
    EXPECT_EQ(Drain(nested.GetFile("x")), "inner x");
    // The nested archive must keep its source alive by itself: both the open stream and a new one
    // still read after this.
    registry->Erase("outer");
    EXPECT_EQ(Drain(y), big);
    EXPECT_EQ(Drain(nested.GetFile("x")), "inner x");
}

TEST_F(EntryStreamTest, FileCutShortAfterOpenGivesShortReads) {
    SDL_RWops* stream = archive.GetFile("big");
    ASSERT_NE(stream, nullptr);
    const std::string path = scratch.File("test.krat");
    // The data lie in the order they were added, so this removes the 4 bytes of the last entry and
    // the final 100000 of big.
    const uintmax_t cut = std::filesystem::file_size(path) - 4 - 100000;
    std::filesystem::resize_file(path, cut);
    const std::string got = Drain(stream);
    // How much still arrives is left open; what does arrive must be a true beginning of the entry.
    EXPECT_LT(got.size(), big.size());
    EXPECT_EQ(got, big.substr(0, got.size()));
    EXPECT_EQ(Drain(archive.GetFile("after")), "");
    int size = 0;
    // Copying a whole entry is all or nothing: null, and not a buffer filled in part.
    EXPECT_EQ(archive.GetFileStream("after", size), nullptr);
    EXPECT_EQ(Drain(archive.GetFile("hello")), "hello");
}
