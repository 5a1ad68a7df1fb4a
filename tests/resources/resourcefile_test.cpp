/*
 * Builds small archives with ArchiveWriter, saves them in a temporary folder and reads them back
 * through ResourceFile, so that byte layout and lookups are both checked. Expected contents are
 * optional strings: Drain turns a null stream into "<null>", which lets served and missing entries
 * share one comparison. A test opens the archive, asks for entries and passes the streams to
 * Drain, which closes them. A LogCapture has to exist before the call whose messages it checks.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

#include "helpers.h"
#include "resources/resourcefiles.h"
#include "support/archivewriter.h"
#include "support/files.h"
#include "support/logcapture.h"

using testkit::ArchiveWriter;
using testkit::LogCapture;

namespace {
struct Served {
    std::string name;
    std::optional<std::string> bytes;  // nullopt: GetFile gives null
};

struct ArchiveCase {
    const char* what;
    std::function<ArchiveWriter()> make;
    std::vector<Served> expected;
};

// Takes numbers because archive bytes include zeros, at which a std::string made from a plain
// literal would stop. Values are expected in 0 to 255.
std::string Bytes(std::initializer_list<int> values) {
    std::string out;
    for (int v : values) out += static_cast<char>(v);
    return out;
}

class ResourceFileTest : public ::testing::Test {
protected:
    std::string Save(const std::string& bytes, const std::string& name = "test.krat") {
        return scratch.Write(name, bytes);
    }
    testkit::TempFolder scratch;
};
}  // namespace

TEST_F(ResourceFileTest, SmallestArchiveIsFourteenBytes) {
    // Count 1 in two bytes, low byte first; size 2 and offset 0 in four bytes each; name length 1,
    // the name "a" and the data "hi". The directory is 2 + 4 + 4 + 1 + 1 = 12 bytes, and the data
    // makes it 14.
    const std::string expected = Bytes({1, 0, 2, 0, 0, 0, 0, 0, 0, 0, 1, 0x61, 0x68, 0x69});
    const ArchiveWriter writer = ArchiveWriter().Add("a", "hi");
    ASSERT_EQ(writer.Bytes(), expected);
    EXPECT_EQ(writer.HeaderSize(), 12u);
    ResourceFile archive;
    ASSERT_TRUE(archive.Open(Save(expected)));
    SDL_RWops* stream = archive.GetFile("a");
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(SDL_RWsize(stream), 2);
    EXPECT_EQ(Drain(stream), "hi");
}

TEST_F(ResourceFileTest, ServesEntriesByExactName) {
    // 255 is the largest length the one-byte name length can hold; the entry after it shows that
    // the reader steps over the whole name.
    const std::string longName(255, 'n');
    // An entry of size 0 is treated as absent. A stored name ends at its first NUL, so asking for
    // all five bytes of "ab\0cd" finds nothing. AddRaw takes name, size and offset and adds no
    // data: of the bytes "wxyz", early reads 2 from offset 0 ("wx") and late reads 2 from offset 2
    // ("yz").
    const std::vector<ArchiveCase> cases = {
        {"no entries", [] { return ArchiveWriter(); }, {{"a", std::nullopt}, {"", std::nullopt}}},
        {"later duplicate wins",
         [] { return ArchiveWriter().Add("a.png", "first").Add("a.png", "second"); },
         {{"a.png", "second"}}},
        {"size 0 counts as missing",
         [] { return ArchiveWriter().Add("empty.txt", "").Add("b", "x"); },
         {{"empty.txt", std::nullopt}, {"b", "x"}}},
        {"case matters",
         [] { return ArchiveWriter().Add("A.txt", "upper").Add("a.txt", "lower"); },
         {{"A.txt", "upper"}, {"a.txt", "lower"}, {"A.TXT", std::nullopt}}},
        {"255-byte name, then another entry",
         [&] { return ArchiveWriter().Add(longName, "long").Add("next", "after"); },
         {{longName, "long"}, {"next", "after"}}},
        {"paths with folders, spaces and colons",
         [] { return ArchiveWriter().Add("aqua/fx thundeer 1.png", "png").Add("a:b", "colon"); },
         {{"aqua/fx thundeer 1.png", "png"}, {"a:b", "colon"}, {"aqua", std::nullopt}}},
        {"a name is cut at its first NUL",
         [] { return ArchiveWriter().Add(std::string("ab\0cd", 5), "nul"); },
         {{"ab", "nul"}, {std::string("ab\0cd", 5), std::nullopt}}},
        {"data areas in any order",
         [] { return ArchiveWriter().AddRaw("late", 2, 2).AddRaw("early", 2, 0).Add("", "wxyz"); },
         {{"early", "wx"}, {"late", "yz"}}},
    };
    for (const ArchiveCase& c : cases) {
        SCOPED_TRACE(c.what);
        ResourceFile archive;
        ASSERT_TRUE(archive.Open(Save(c.make().Bytes())));
        for (const Served& served : c.expected) {
            SCOPED_TRACE(served.name);
            const std::string got = Drain(archive.GetFile(served.name));
            EXPECT_EQ(got, served.bytes.value_or("<null>"));
        }
    }
}

TEST_F(ResourceFileTest, OffsetsCountFromTheEndOfTheDirectory) {
    // Each entry costs 9 bytes plus its name, so the directory takes 2 + 10 + 11 = 23 bytes.
    // Offset 0 is therefore file position 23, and "de" at offset 3 sits at 26.
    const ArchiveWriter writer = ArchiveWriter().Add("a", "abc").Add("bc", "de");
    ASSERT_EQ(writer.HeaderSize(), 23u);
    const std::string bytes = writer.Bytes();
    ASSERT_EQ(bytes.size(), 28u);
    EXPECT_EQ(bytes.substr(23, 3), "abc");
    EXPECT_EQ(bytes.substr(26, 2), "de");
    ResourceFile archive;
    ASSERT_TRUE(archive.Open(Save(bytes)));
    EXPECT_EQ(Drain(archive.GetFile("a")), "abc");
    EXPECT_EQ(Drain(archive.GetFile("bc")), "de");
    EXPECT_EQ(archive.GetFileCount(), 2);
    EXPECT_EQ(archive.GetFileSize("bc"), 2u);
    EXPECT_EQ(archive.GetFileSize("zz"), 0u);
    EXPECT_EQ(archive.ListFiles(), (std::vector<std::string>{"a", "bc"}));
}

TEST_F(ResourceFileTest, DirectoryPastSixtyFourKibibytesKeepsItsOffsets) {
    ArchiveWriter writer;
    // An entry takes 9 + 240 bytes plus one to three digits, so 300 of them make a directory of
    // 75,492 bytes. A data start kept in 16 bits would wrap to 9,956.
    for (int i = 0; i < 300; ++i)
        writer.Add(std::to_string(i) + std::string(240, 'x'), "entry " + std::to_string(i));
    ASSERT_GT(writer.HeaderSize(), 65535u);
    ResourceFile archive;
    ASSERT_TRUE(archive.Open(Save(writer.Bytes())));
    EXPECT_EQ(Drain(archive.GetFile("0" + std::string(240, 'x'))), "entry 0");
    EXPECT_EQ(Drain(archive.GetFile("299" + std::string(240, 'x'))), "entry 299");
}

TEST_F(ResourceFileTest, StreamsAreIndependentCopiesThatOutliveTheArchive) {
    auto archive = std::make_unique<ResourceFile>();
    ASSERT_TRUE(archive->Open(Save(ArchiveWriter().Add("a", "hello").Bytes())));
    SDL_RWops* first = archive->GetFile("a");
    SDL_RWops* second = archive->GetFile("a");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // Changes the first stream's own copy; the second must still read "hello" after the archive
    // object is gone.
    EXPECT_EQ(SDL_RWwrite(first, "J", 1, 1), 1u);
    archive.reset();
    EXPECT_EQ(Drain(second), "hello");
    SDL_RWseek(first, 0, RW_SEEK_SET);
    // Closing frees the copy and the stream record (the sanitizer build checks for leaks).
    EXPECT_EQ(Drain(first), "Jello");
}

TEST_F(ResourceFileTest, BufferAndSizeReaders) {
    ResourceFile archive;
    ASSERT_TRUE(archive.Open(Save(ArchiveWriter().Add("t.txt", "text").Add("z", "").Bytes())));
    LogCapture log;
    int size = -1;
    // The buffer comes from new[] and belongs to the caller. The size leaves out the NUL behind
    // the text, so the check below reads five bytes, not four.
    char* buffer = archive.GetFileStream("t.txt", size);
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(size, 4);
    EXPECT_EQ(std::string(buffer, 5), std::string("text\0", 5));
    delete[] buffer;
    EXPECT_EQ(Drain(archive.GetFile("t.txt", size)), "text");
    EXPECT_TRUE(log.Lines().empty());

    EXPECT_EQ(archive.GetFileStream("nope", size), nullptr);
    EXPECT_TRUE(log.Has("Cannot get file stream from [nope]. Asset not in resource file."));
    EXPECT_EQ(archive.GetFile("nope", size), nullptr);
    EXPECT_TRUE(log.Has("Cannot get file rwop [nope]. Asset not in resource file."));
    // The GetFile form without a size misses silently, so the earlier messages have to be cleared
    // before this check.
    log.Clear();
    EXPECT_EQ(archive.GetFile("nope"), nullptr);
    EXPECT_EQ(archive.GetFile("z"), nullptr);
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(ResourceFileTest, OpenMark) {
    const std::string path = Save(ArchiveWriter().Add("a", "1").Bytes());
    // Constructing with a path sets the open mark, but a successful Open call does not. IsOpen
    // therefore can't tell whether entries can be served: registryStyle reports false and still
    // returns "1".
    ResourceFile byPath(path);
    EXPECT_TRUE(byPath.IsOpen());
    byPath.Close();
    EXPECT_FALSE(byPath.IsOpen());
    ResourceFile registryStyle;
    EXPECT_TRUE(registryStyle.Open(path));
    EXPECT_FALSE(registryStyle.IsOpen());
    EXPECT_EQ(Drain(registryStyle.GetFile("a")), "1");
}

TEST_F(ResourceFileTest, MissingArchiveFileFails) {
    LogCapture log;
    ResourceFile archive;
    // A relative path is looked up under BaseDirectory, as the logged path shows. After the
    // failure GetFile can still be called and gives null.
    EXPECT_FALSE(archive.Open("no such archive.krat"));
    EXPECT_TRUE(log.Has("Cannot locate " + BaseDirectory() + "no such archive.krat"));
    EXPECT_EQ(archive.GetFile("a"), nullptr);
}

TEST_F(ResourceFileTest, BrokenArchivesNeverServeBytesFromOutsideTheFile) {
    struct BrokenCase {
        const char* what;
        std::string bytes;
        // False when the directory itself can't be read; true when only single entries are bad,
        // which are then not served.
        bool opens;
        const char* logged;  // part of the line logged
        std::vector<Served> expected;
    };
    const std::string good = ArchiveWriter().Add("ok", "fine").Bytes();
    // good.substr(0, 7) holds the count, the size and one byte of the offset; dropping the last
    // byte of good leaves three of four data bytes. In the wrap case size 0xFFFFFFF0 plus offset
    // 0x20 is 0x10 in 32 bits, so a check on the wrapped sum would accept it. A valid later
    // duplicate would win, but a bad one leaves the earlier entry in place.
    const std::vector<BrokenCase> cases = {
        {"empty file", "", false, "is too short to hold a directory", {}},
        {"one byte", Bytes({1}), false, "is too short to hold a directory", {}},
        {"count larger than the file",
         ArchiveWriter().Add("ok", "fine").SetCount(500).Bytes(),
         false,
         "its directory runs past the end of the file",
         {}},
        {"entry cut inside its numbers", good.substr(0, 7), false, "runs past the end", {}},
        {"name length past the end",
         Bytes({1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 200, 'a', 'b'}),
         false,
         "runs past the end",
         {}},
        {"data past the end",
         good.substr(0, good.size() - 1),
         true,
         "Entry [ok] of [",
         {{"ok", std::nullopt}}},
        {"offset far outside",
         ArchiveWriter().AddRaw("far", 4, 1000000).Add("near", "abcd").Bytes(),
         true,
         "Entry [far] of [",
         {{"far", std::nullopt}, {"near", "abcd"}}},
        {"offset plus size wraps 32 bits",
         ArchiveWriter().AddRaw("wrap", 0xFFFFFFF0u, 0x20).Add("near", "abcd").Bytes(),
         true,
         "Entry [wrap] of [",
         {{"wrap", std::nullopt}, {"near", "abcd"}}},
        {"a bad duplicate does not hide the good one",
         ArchiveWriter().Add("a", "good").AddRaw("a", 9, 500).Bytes(),
         true,
         "Entry [a] of [",
         {{"a", "good"}}},
    };
    for (const BrokenCase& c : cases) {
        SCOPED_TRACE(c.what);
        LogCapture log;
        ResourceFile archive;
        EXPECT_EQ(archive.Open(Save(c.bytes)), c.opens);
        EXPECT_TRUE(log.Mentions(c.logged));
        for (const Served& served : c.expected)
            EXPECT_EQ(Drain(archive.GetFile(served.name)), served.bytes.value_or("<null>"));
        // A refused archive must not list entries read before the damage was found.
        if (!c.opens) {
            EXPECT_TRUE(archive.ListFiles().empty());
        }
    }
}
