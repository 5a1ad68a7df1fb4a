// Save slots: the 84-byte layout, erasing, the reader's rules, and a write cut short
// at any byte leaving the previous slot loadable.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "core/camera.h"
#include "game/level/gamelevel.h"
#include "game/player/genericplayer.h"
#include "game/save/savestate.h"
#include "resources/safefile.h"
#include "support/files.h"
#include "support/logcapture.h"

namespace {

using testkit::LogCapture;
using testkit::ReadWholeFile;
using testkit::TempFolder;

// Low byte first, for values up to 0xFFFF: 0x0203 becomes 03 02.
std::string U16(unsigned v) { return {static_cast<char>(v & 0xff), static_cast<char>(v >> 8)}; }
// Low half first, so the four bytes run from lowest to highest: 123456 is 0x0001E240 and gives 40
// E2 01 00.
std::string U32(unsigned v) { return U16(v & 0xffff) + U16(v >> 16); }

// A slot file as the format lays it out, from its fields.
std::string Slot(unsigned lives, unsigned difficulty, unsigned progressByte = 0) {
    // The terminator is added by hand because it is part of the file. The sizes add up to 6 + 2 +
    // 16 * 4 + 2 + 10 = 84.
    std::string bytes = std::string("murel") + '\0' + U16(lives);
    // Distinct values, 7, 1007 and so on up to 15007, so that a swapped or shifted entry shows.
    for (unsigned i = 0; i < 16; ++i) bytes += U32(i * 1000 + 7);
    bytes += U16(difficulty);
    for (int i = 0; i < 10; ++i) bytes.push_back(static_cast<char>(i == 3 ? progressByte : 0));
    return bytes;
}

// The game keeps this state in statics, so each test begins by resetting them and by entering a
// folder of its own, where the relative saves path resolves.
class SaveSlots : public ::testing::Test {
protected:
    void SetUp() override {
        folder.Enter();
        SaveState::Reset();
        GameLevel::SaveSlot = -1;
    }
    // The write limit outlives a test, and an ASSERT can leave one early; lifting it here keeps
    // later tests from failing on it.
    void TearDown() override { FailSafeWritesAfter(-1); }

    TempFolder folder;
};

TEST_F(SaveSlots, AWrittenSlotHasTheLayoutAndMakesItsFolder) {
    // The slot has 16 bits for the lives, so only the low half of 0x10003 is written, which is 3.
    GenericPlayer::Lives = 0x10003;
    for (unsigned i = 0; i < 16; ++i) GenericPlayer::SavedStorage[i] = i * 1000 + 7;
    SaveState::Dificulty = 2;
    SaveState::GameProgress[3] = true;
    LogCapture log;
    EXPECT_TRUE(SaveState::SaveOnFile(0));
    EXPECT_EQ(ReadWholeFile("saves/0.sv"), Slot(3, 2, 1));
    EXPECT_EQ(ReadWholeFile("saves/0.sv").size(), 84u);
    EXPECT_EQ(GameLevel::SaveSlot, 0);
    // A refused slot, used here to close the open line: the saving message has no line end, so the
    // refusal is appended to it in the log.
    SaveState::SaveOnFile(-3);
    EXPECT_TRUE(log.Has("Saving save: saves/0.svThe save saves/-3.sv cannot be saved (max limit)"));
}

TEST_F(SaveSlots, SlotsThatAreNotWritten) {
    struct Case {
        int slot;
        bool saved;
        const char* line;
    };
    // Slot -1 means playing without a slot: saving reports success but writes and logs nothing.
    // Lower numbers are refused with a line.
    const Case cases[] = {
        {-1, true, nullptr},
        {-2, false, "The save saves/-2.sv cannot be saved (max limit)"},
    };
    for (const Case& c : cases) {
        LogCapture log;
        EXPECT_EQ(SaveState::SaveOnFile(c.slot), c.saved) << c.slot;
        EXPECT_EQ(log.Lines().empty(), c.line == nullptr) << c.slot;
        if (c.line != nullptr) {
            EXPECT_TRUE(log.Has(c.line)) << c.slot;
        }
        EXPECT_EQ(GameLevel::SaveSlot, -1) << c.slot;
    }
    EXPECT_FALSE(testkit::FileExists("saves"));
}

TEST_F(SaveSlots, LivesBelowOneAreWrittenAndLeftAsZero) {
    GenericPlayer::Lives = -1;
    ASSERT_TRUE(SaveState::SaveOnFile(1));
    // The lives sit at offsets 6 and 7, right behind the five letters and their terminator.
    EXPECT_EQ(ReadWholeFile("saves/1.sv").substr(6, 2), U16(0));
    // The raise to zero is applied to the running game as well as to the file.
    EXPECT_EQ(GenericPlayer::Lives, 0);
}

TEST_F(SaveSlots, ASavedSlotLoadsBackItsValues) {
    GenericPlayer::Lives = 4;
    GenericPlayer::SavedStorage[1] = 123456;
    SaveState::Dificulty = 0;
    SaveState::GameProgress[9] = true;
    ASSERT_TRUE(SaveState::SaveOnFile(2));
    // Overwrites the saved values, so that what is checked below can only come from the file; a
    // reset gives difficulty 1, not the saved 0.
    SaveState::Reset();
    // A successful load sets the level's duration back to zero.
    GameLevel::Duration = 50;
    LogCapture log;
    ASSERT_TRUE(SaveState::LoadFromFile(2));
    // The saving line is left open, so the loading line ends it.
    EXPECT_TRUE(log.Has("Saving save: saves/2.svLoading save: saves/2.sv"));
    EXPECT_EQ(GenericPlayer::Lives, 4);
    EXPECT_EQ(GenericPlayer::SavedStorage[1], 123456u);
    EXPECT_EQ(SaveState::Dificulty, 0);
    EXPECT_TRUE(SaveState::GameProgress[9]);
    EXPECT_FALSE(SaveState::GameProgress[0]);
    EXPECT_EQ(GameLevel::Duration, 0);
}

TEST_F(SaveSlots, TheReaderRules) {
    struct Case {
        const char* name;
        std::string bytes;
        bool loads;
        int lives;
        int difficulty;
        bool progress3;
        std::string fileAfter;
    };
    const std::string erased = "dead";
    // Missing bytes count as zeros: the slot cut to 8 bytes keeps its 5 lives but reads difficulty
    // 0 instead of 1. Zero lives erase the slot at difficulty 2, not at 0 or 1, and that load
    // still returns true. Refused files leave the reset values, 6 lives and difficulty 1.
    const Case cases[] = {
        {"difficulty 2 with no lives erases the slot", Slot(0, 2), true, 0, 2, false, erased},
        {"difficulty 1 with no lives keeps it", Slot(0, 1), true, 0, 1, false, Slot(0, 1)},
        {"any non-zero progress byte is true", Slot(5, 1, 7), true, 5, 1, true, Slot(5, 1, 7)},
        {"a short slot reads zeros", Slot(5, 1).substr(0, 8), true, 5, 0, false, Slot(5, 1).substr(0, 8)},
        {"the magic alone", "murel", true, 0, 0, false, "murel"},
        {"an erased slot", erased, false, 6, 1, false, erased},
        {"a longer magic", std::string("murelx") + '\0' + Slot(1, 1).substr(6), false, 6, 1, false, ""},
        {"an empty file", "", false, 6, 1, false, ""},
    };
    for (const Case& c : cases) {
        SaveState::Reset();
        folder.Write("saves/3.sv", c.bytes);
        // Asked before loading, because the load may itself erase the slot and the answer would
        // then be false.
        EXPECT_EQ(SaveState::HasSave(3), c.loads) << c.name;
        EXPECT_EQ(SaveState::LoadFromFile(3), c.loads) << c.name;
        EXPECT_EQ(GenericPlayer::Lives, c.lives) << c.name;
        EXPECT_EQ(SaveState::Dificulty, c.difficulty) << c.name;
        EXPECT_EQ(SaveState::GameProgress[3], c.progress3) << c.name;
        // An empty entry means the file is not compared for that case.
        if (!c.fileAfter.empty()) {
            EXPECT_EQ(ReadWholeFile("saves/3.sv"), c.fileAfter) << c.name;
        }
    }
}

// A slot file far larger than a slot (its bytes, then hundreds of megabytes of zeros, as
// a damaged or made file may be) is read as far as a slot holds: it is found, loads its
// values, and costs no more to read than a slot of its own size.
TEST_F(SaveSlots, AHugeSlotFileIsReadOnlyAsFarAsASlotHolds) {
    // The sizes lie on either side of the 268435456-byte cap for whole reads: 104857600 is below
    // it and 314572800 above, and both must behave alike.
    for (const std::uintmax_t size : {std::uintmax_t(100) << 20, std::uintmax_t(300) << 20}) {
        SCOPED_TRACE(size);
        SaveState::Reset();
        const std::string path = folder.Write("saves/1.sv", Slot(5, 0, 1));
        std::filesystem::resize_file(path, size);
        LogCapture log;
        EXPECT_TRUE(SaveState::HasSave(1));
        ASSERT_TRUE(SaveState::LoadFromFile(1));
        EXPECT_EQ(GenericPlayer::Lives, 5);
        EXPECT_EQ(GenericPlayer::SavedStorage[15], 15007u);
        EXPECT_EQ(SaveState::Dificulty, 0);
        EXPECT_TRUE(SaveState::GameProgress[3]);
        EXPECT_FALSE(log.Mentions("Refusing to read")) << "nothing is read whole";
        EXPECT_EQ(std::filesystem::file_size(path), size) << "the file is left as it was";
    }
}

TEST_F(SaveSlots, MissingSlotsAndTheNoSlot) {
    LogCapture log;
    EXPECT_FALSE(SaveState::LoadFromFile(4));
    EXPECT_TRUE(log.Has("The save saves/4.sv cannot be loaded"));
    EXPECT_FALSE(SaveState::HasSave(4));
    // Cleared so that the check below covers slot -1 alone, which is turned down silently, unlike
    // the missing slot 4.
    log.Clear();
    EXPECT_FALSE(SaveState::LoadFromFile(-1));
    EXPECT_FALSE(SaveState::HasSave(-1));
    EXPECT_TRUE(log.Lines().empty());
    // Saving refuses slot -2, but the lookup does not: it goes by the file and singles out only
    // -1.
    folder.Write("saves/-2.sv", Slot(1, 1));
    EXPECT_TRUE(SaveState::HasSave(-2));
}

// Windows' own rename refuses to replace a file: a second save must still win.
TEST_F(SaveSlots, ASecondSaveReplacesTheFirst) {
    GenericPlayer::Lives = 3;
    ASSERT_TRUE(SaveState::SaveOnFile(4));
    GenericPlayer::Lives = 5;
    ASSERT_TRUE(SaveState::SaveOnFile(4));
    EXPECT_EQ(ReadWholeFile("saves/4.sv").substr(6, 2), U16(5));
    EXPECT_FALSE(testkit::FileExists("saves/4.sv.tmp"));
}

TEST_F(SaveSlots, ResettingASlotLeavesDead) {
    ASSERT_TRUE(SaveState::SaveOnFile(5));
    SaveState::ResetSave(5);
    EXPECT_EQ(ReadWholeFile("saves/5.sv"), "dead");
    EXPECT_FALSE(SaveState::HasSave(5));
    // Negative slots are not erased either, so no file appears.
    SaveState::ResetSave(-5);
    EXPECT_FALSE(testkit::FileExists("saves/-5.sv"));
}

TEST_F(SaveSlots, ResetGivesNewGameValues) {
    // Every value differs from its new-game default, so a field the reset forgot would be noticed.
    GenericPlayer::Lives = 1;
    GenericPlayer::SavedStorage[15] = 9;
    SaveState::GameProgress[0] = true;
    SaveState::Dificulty = 2;
    SaveState::Reset();
    EXPECT_EQ(GenericPlayer::Lives, 6);
    EXPECT_EQ(GenericPlayer::SavedStorage[15], 0u);
    EXPECT_FALSE(SaveState::GameProgress[0]);
    EXPECT_EQ(SaveState::Dificulty, 1);
}

TEST_F(SaveSlots, AWriteCutAfterAnyByteKeepsThePreviousSlot) {
    GenericPlayer::Lives = 3;
    ASSERT_TRUE(SaveState::SaveOnFile(6));
    const std::string previous = ReadWholeFile("saves/6.sv");
    GenericPlayer::Lives = 5;
    SaveState::GameProgress[1] = true;
    // The largest limit, 83, is one byte short of a whole slot, so each of these saves must fail,
    // remove its temporary and leave the old file as it was.
    for (int k = 0; k < 84; ++k) {
        FailSafeWritesAfter(k);
        LogCapture log;
        EXPECT_FALSE(SaveState::SaveOnFile(6)) << k;
        EXPECT_TRUE(log.Mentions("The save saves/6.sv cannot be saved :C")) << k;
        EXPECT_EQ(ReadWholeFile("saves/6.sv"), previous) << k;
        EXPECT_FALSE(testkit::FileExists("saves/6.sv.tmp")) << k;
    }
    FailSafeWritesAfter(-1);
    // Clears the unsaved 5 lives and the progress flag from memory, so the 3 lives found below
    // come from the earlier slot.
    SaveState::Reset();
    ASSERT_TRUE(SaveState::LoadFromFile(6));
    EXPECT_EQ(GenericPlayer::Lives, 3);
    EXPECT_FALSE(SaveState::GameProgress[1]);

    // Erasing goes the same careful way.
    FailSafeWritesAfter(2);
    // The erasing mark is four bytes long, so a limit of two interrupts it and the old slot stays.
    SaveState::ResetSave(6);
    EXPECT_EQ(ReadWholeFile("saves/6.sv"), previous);
}

TEST_F(SaveSlots, ASlotThatCannotBeWrittenIsReportedAsNotSaved) {
    // A folder where the slot file should be cannot be replaced by a file.
    folder.Write("saves/7.sv/inside", "x");
    LogCapture log;
    EXPECT_FALSE(SaveState::SaveOnFile(7));
    EXPECT_TRUE(log.Has("The save saves/7.sv cannot be saved :C"));
    // The current slot changes only when a save succeeds.
    EXPECT_EQ(GameLevel::SaveSlot, -1);
}

// A body standing in for the player: the checkpoint reads only the base's fields.
class StandIn : public GenericPlayer {};

TEST(Checkpoint, ARecordTakenAtThePlayer) {
    GameLevel level;
    level.levelFile = "tolvanu:demo.xml";
    StandIn body;
    body.box = {40.7f, 100.9f, 8, 16};
    body.hp = 13;
    Camera::minX = 1.9f;
    Camera::minY = 2;
    Camera::maxX = 300.5f;
    Camera::maxY = 144;
    GameLevel::PlayerInstance = &body;
    for (bool dashing : {false, true}) {
        body.dashing = dashing;
        SaveState record(&level);
        EXPECT_EQ(record.levelFile, "tolvanu:demo.xml");
        EXPECT_EQ(record.hitPoints, 13);
        EXPECT_EQ(record.position.x, 40);
        EXPECT_EQ(record.position.y, dashing ? 92 : 95);
        EXPECT_EQ(record.cameraMinX, 1);
        EXPECT_EQ(record.cameraMaxX, 300);
        EXPECT_EQ(record.cameraMaxY, 144);
    }
    // Without a player the record still takes the level's file and has zero hit points. This also
    // drops the pointer to a local object before that object is destroyed.
    GameLevel::PlayerInstance = nullptr;
    SaveState empty(&level);
    EXPECT_EQ(empty.levelFile, "tolvanu:demo.xml");
    EXPECT_EQ(empty.hitPoints, 0);
}

}  // namespace
