// "conf.dat": the record bytes, the reader's tolerance of damaged files, the default
// rules of the getters, and saving that never leaves a half-written file.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "game/save/gamesettings.h"
#include "resources/gamefile.h"
#include "resources/safefile.h"
#include "support/files.h"
#include "support/logcapture.h"

namespace {

using testkit::LogCapture;
using testkit::TempFolder;

// Each value is cut to one char, so 0xFF keeps its bit pattern whether char is signed or not, and
// zero bytes stay in the string because they are pushed one by one.
std::string Bytes(std::initializer_list<int> values) {
    std::string bytes;
    for (int v : values) bytes.push_back(static_cast<char>(v));
    return bytes;
}

// Layout: kind byte 1, one byte of key length, the key, then the value in four bytes, lowest
// first. Negative values come in as their unsigned pattern, so -2 is passed as 0xFFFFFFFE and ends
// as FE FF FF FF.
std::string IntRecord(const std::string& key, unsigned value) {
    std::string bytes = Bytes({1, static_cast<int>(key.size())}) + key;
    for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<char>((value >> shift) & 0xff));
    return bytes;
}

// Kind byte 2, then key and text, each behind a single length byte and without a terminator.
// Lengths above 255 would wrap here, so this helper only suits shorter strings.
std::string TextRecord(const std::string& key, const std::string& text) {
    return Bytes({2, static_cast<int>(key.size())}) + key + Bytes({static_cast<int>(text.size())}) + text;
}

// Ordered copies of both maps, so that two stores compare by content alone, whatever order the
// settings keep their entries in.
struct Stored {
    std::map<std::string, int> integers;
    std::map<std::string, std::string> texts;
    bool operator==(const Stored&) const = default;
};

// Copies the maps directly instead of asking the getters, because a getter stores its default for
// an absent key and would change what is being compared.
Stored Contents(const GameSettings& settings) {
    Stored stored;
    stored.integers.insert(settings.integers.begin(), settings.integers.end());
    stored.texts.insert(settings.texts.begin(), settings.texts.end());
    return stored;
}

// Starts from an empty store in a fresh folder on each call, so nothing carries over between
// cases. It also expects the load to succeed: damaged bytes shorten the result but do not make the
// load fail.
Stored LoadBytes(const std::string& bytes) {
    TempFolder folder;
    GameSettings settings;
    EXPECT_TRUE(settings.LoadFile(folder.Write("conf.dat", bytes)));
    return Contents(settings);
}

TEST(SettingsFile, RecordsHaveTheGoldenBytes) {
    GameSettings volume;
    volume.SetField("master0", 6400);
    // Thirteen bytes: kind 1, length 7, the seven letters of the key, then 6400, which is 0x1900
    // and so reads 00 19 00 00.
    EXPECT_EQ(volume.Records(), Bytes({0x01, 0x07, 0x6D, 0x61, 0x73, 0x74, 0x65, 0x72, 0x30, 0x00, 0x19, 0x00, 0x00}));

    GameSettings device;
    device.SetFieldS("input1", "keyboard");
    EXPECT_EQ(device.Records(), Bytes({0x02, 0x06, 0x69, 0x6E, 0x70, 0x75, 0x74, 0x31, 0x08, 0x6B, 0x65, 0x79, 0x62,
                                       0x6F, 0x61, 0x72, 0x64}));

    // One key in both maps: two records, the integer first.
    GameSettings both;
    // The text is set first on purpose: the integer record must still lead, so the order comes
    // from the writer and not from the calls.
    both.SetFieldS("k", "v");
    both.SetField("k", -2);
    EXPECT_EQ(both.Records(), IntRecord("k", 0xFFFFFFFEu) + TextRecord("k", "v"));

    EXPECT_EQ(GameSettings().Records(), "");
}

TEST(SettingsFile, SavedStoresLoadBackExactly) {
    TempFolder folder;
    folder.Enter();
    GameSettings written;
    written.SetField("master0", 6400);
    // The lowest 32-bit int, written as a subtraction because 2147483648 itself does not fit an
    // int.
    written.SetField("master1", -2147483647 - 1);
    written.SetField("inputi1", 0x40000052);
    written.SetFieldS("lastPallete", "pallet:2.txt");
    // The same key as an integer above. The two maps are separate, so both entries must survive
    // the round trip.
    written.SetFieldS("master0", "also a text");
    written.SetFieldS("empty", "");
    ASSERT_TRUE(written.Save());

    GameSettings read;
    // Loading adds to the store and does not clear it first, so this key, which the file lacks,
    // must still be there afterwards.
    read.SetField("kept", 5);
    LogCapture log;
    ASSERT_TRUE(read.Load());
    EXPECT_TRUE(testkit::InOrder(log.Lines(), {"Loading", "[GameSettings]Loaded sucefully!"}, nullptr));
    Stored expected = Contents(written);
    expected.integers["kept"] = 5;
    EXPECT_EQ(Contents(read), expected);
}

TEST(SettingsFile, AnEmptyFileLoadsNothingAndAMissingOneIsRefusedQuietly) {
    TempFolder folder;
    folder.Enter();
    GameSettings settings;
    settings.SetField("kept", 1);
    {
        // The inner scope ends this capture before the next one begins, so the lines of the second
        // load are counted on their own.
        LogCapture log;
        EXPECT_FALSE(settings.Load());
        EXPECT_TRUE(log.Lines().empty());
    }
    folder.Write("conf.dat", "");
    LogCapture log;
    EXPECT_TRUE(settings.Load());
    EXPECT_TRUE(log.Has("Loading"));
    EXPECT_TRUE(log.Has("[GameSettings]Loaded sucefully!"));
    EXPECT_EQ(Contents(settings), (Stored{{{"kept", 1}}, {}}));
}

// Sparse: the size is there, the disk stays empty. A file too large to read is not an
// empty file: the load fails, as for one that cannot be read, and keeps the store.
TEST(SettingsFile, AFileOverTheReadCapIsRefusedNotReadAsEmpty) {
    TempFolder folder;
    folder.Enter();
    folder.Write("conf.dat", IntRecord("master0", 100));
    // One byte past the cap, 268435456 + 1, which is the number in the expected log line. The file
    // still begins with a valid record, so a reader that used the front part would show up as a
    // stray master0.
    std::filesystem::resize_file(folder.File("conf.dat"), static_cast<uintmax_t>(kMostBytesInMemory) + 1);
    GameSettings settings;
    settings.SetField("kept", 1);
    LogCapture log;
    EXPECT_FALSE(settings.Load());
    EXPECT_TRUE(log.Mentions("Refusing to read the file whole: 268435457 bytes"));
    EXPECT_FALSE(log.Has("[GameSettings]Loaded sucefully!"));
    EXPECT_EQ(Contents(settings), (Stored{{{"kept", 1}}, {}}));
    // Filled beforehand to show that a refused read empties the caller's string and does not leave
    // old contents in it.
    std::string bytes = "left as it was";
    EXPECT_FALSE(ReadAllBytes("conf.dat", false, bytes));
    EXPECT_EQ(bytes, "");
}

TEST(SettingsFile, TheReaderGoesOnPastRecordsItCannotUse) {
    struct Case {
        const char* name;
        std::string bytes;
        Stored expected;
    };
    // Resuming depends on how much a bad record takes up. The bytes 7, 1, 'z' are dropped as three
    // bytes, kind, length and key, with no value expected, so the record for "c" starts right
    // after them.
    const Case cases[] = {
        {"a later record wins",
         IntRecord("a", 1) + IntRecord("a", 2) + TextRecord("a", "x") + TextRecord("a", "y"),
         {{{"a", 2}}, {{"a", "y"}}}},
        // A key longer than 99 ends its record after its two header bytes.
        {"key over 99", Bytes({1, 100}) + IntRecord("b", 3), {{{"b", 3}}, {}}},
        {"unknown kind ends after its key", Bytes({7, 1, 'z'}) + IntRecord("c", 4), {{{"c", 4}}, {}}},
        {"empty key", IntRecord("", 9), {{{"", 9}}, {}}},
        {"empty text", TextRecord("t", ""), {{}, {{"t", ""}}}},
    };
    for (const Case& c : cases) EXPECT_EQ(LoadBytes(c.bytes), c.expected) << c.name;
}

TEST(SettingsFile, AFileCutAnywhereKeepsTheCompleteRecordsBeforeTheCut) {
    const std::string first = IntRecord("master0", 6400);
    const std::string second = TextRecord("input1", "keyboard");
    const std::string whole = first + second + IntRecord("master1", 12800);
    // The records take 13, 17 and 13 bytes, 43 in all. A cut at 29 keeps only master0, a cut at 30
    // adds input1, and master1 appears only at 43, which is why the loop includes the full length.
    for (size_t length = 0; length <= whole.size(); ++length) {
        Stored expected;
        if (length >= first.size()) expected.integers["master0"] = 6400;
        if (length >= first.size() + second.size()) expected.texts["input1"] = "keyboard";
        if (length == whole.size()) expected.integers["master1"] = 12800;
        EXPECT_EQ(LoadBytes(whole.substr(0, length)), expected) << "cut after " << length << " bytes";
    }
}

TEST(SettingsFile, GettersStoreTheDefaultTheyAreGiven) {
    // The default is held as text for both getters and converted for the number one. Only the
    // expected value that matches asText is compared.
    struct Case {
        const char* name;
        Stored before;
        bool asText;
        std::string fallback;
        int expectedNumber;
        std::string expectedText;
        Stored after;
    };
    // A key held in either map counts as stored. Asking for a number where only a text exists
    // therefore ignores the default 5, returns 0 and stores that 0 beside the text; the reverse
    // case gives and stores an empty text.
    const Case cases[] = {
        {"absent number", {}, false, "6400", 6400, "", {{{"k", 6400}}, {}}},
        {"absent number, default 0", {}, false, "0", 0, "", {{{"k", 0}}, {}}},
        {"stored number", {{{"k", 7}}, {}}, false, "1", 7, "", {{{"k", 7}}, {}}},
        {"number only a text", {{}, {{"k", "x"}}}, false, "5", 0, "", {{{"k", 0}}, {{"k", "x"}}}},
        {"absent text", {}, true, "keyboard", 0, "keyboard", {{}, {{"k", "keyboard"}}}},
        {"absent text, empty default", {}, true, "", 0, "", {{}, {{"k", ""}}}},
        {"text only a number", {{{"k", 3}}, {}}, true, "x", 0, "", {{{"k", 3}}, {{"k", ""}}}},
    };
    for (const Case& c : cases) {
        GameSettings settings;
        for (const auto& [key, value] : c.before.integers) settings.SetField(key, value);
        for (const auto& [key, value] : c.before.texts) settings.SetFieldS(key, value);
        if (c.asText)
            EXPECT_EQ(settings.GetFieldS("k", c.fallback), c.expectedText) << c.name;
        else
            EXPECT_EQ(settings.GetField("k", std::stoi(c.fallback)), c.expectedNumber) << c.name;
        // The store is compared after the getter has run, since the getter itself may write to it.
        EXPECT_EQ(Contents(settings), c.after) << c.name;
        EXPECT_TRUE(settings.IsStored("k")) << c.name;
    }
    GameSettings cleared;
    cleared.SetField("a", 1);
    cleared.SetFieldS("b", "c");
    // Called without arguments, this empties both maps.
    EXPECT_TRUE(cleared.Set());
    EXPECT_EQ(Contents(cleared), Stored{});
}

TEST(SettingsFile, EntriesTheFormatCannotCarryAreSkippedWithALine) {
    TempFolder folder;
    folder.Enter();
    GameSettings settings;
    settings.SetField("master0", 6400);
    // One character more than a length byte can count, 255 being its highest value.
    settings.SetFieldS("lastPallete", std::string(256, 'p'));
    // The explicit length keeps the part after the zero byte; built from the literal alone, the
    // string would end at "a".
    settings.SetFieldS("nul", std::string("a\0b", 3));
    settings.SetField(std::string(100, 'k'), 1);
    // The writer is stricter than the reader here: an empty key is accepted when loading but is
    // not saved.
    settings.SetField("", 2);
    settings.SetFieldS("input1", "keyboard");
    LogCapture log;
    ASSERT_TRUE(settings.Save());
    // The two texts and the two keys are dropped one by one, and the save as a whole still
    // succeeds.
    EXPECT_EQ(log.CountMentions("Not saving the setting"), 4);

    GameSettings read;
    ASSERT_TRUE(read.Load());
    EXPECT_EQ(Contents(read), (Stored{{{"master0", 6400}}, {{"input1", "keyboard"}}}));
}

TEST(SettingsFile, AFailedSaveLeavesThePreviousFileWhole) {
    TempFolder folder;
    folder.Enter();
    GameSettings old;
    old.SetField("master0", 100);
    ASSERT_TRUE(old.Save());
    const std::string before = testkit::ReadWholeFile("conf.dat");

    GameSettings changed;
    changed.SetField("master0", 200);
    changed.SetFieldS("input1", "keyboard");
    // Here 13 + 17 = 30 bytes, so the loop stops the write after 0 to 29 of them, each time short
    // of a full file.
    const int total = static_cast<int>(changed.Records().size());
    for (int k = 0; k < total; ++k) {
        FailSafeWritesAfter(k);
        EXPECT_FALSE(changed.Save()) << k;
        EXPECT_EQ(testkit::ReadWholeFile("conf.dat"), before) << k;
    }
    // The limit stays in force until it is changed; -1 lifts it so that the last save can finish.
    FailSafeWritesAfter(-1);
    EXPECT_TRUE(changed.Save());
    EXPECT_FALSE(testkit::FileExists("conf.dat.tmp"));
}

}  // namespace
