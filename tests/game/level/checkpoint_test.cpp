// The in-memory checkpoint (at the body, at a "save" block, restored into a restarted
// level) and the progress a level stores in its save slot.
#include <gtest/gtest.h>

#include <string>

#include "core/camera.h"
#include "game/blocks/quicktimeeventblock.h"
#include "game/level/gamelevel.h"
#include "game/player/genericplayer.h"
#include "game/player/player.h"
#include "game/save/savestate.h"
#include "support/files.h"
#include "support/levelsim.h"
#include "support/logcapture.h"
#include "support/standins.h"

namespace {

using testkit::PlayerStandin;
using testkit::Standin;

class LevelCheckpoint : public ::testing::Test {
protected:
    void SetUp() override {
        level.levelFile = "tolvanu:one.xml";
        // The fractions tell truncation from rounding: x 40.7 has to be recorded as 40, where
        // rounding would give 41, and likewise the right limit 300.9 as 300.
        body.box = {40.7f, 100.9f, 8, 16};
        GameLevel::PlayerInstance = &body;
        Camera::minX = 1.7f;
        Camera::minY = 2.2f;
        Camera::maxX = 300.9f;
        Camera::maxY = 144.5f;
        record = SaveState();
    }
    // The pointer leads to a member of this fixture and would dangle once the test object is
    // destroyed.
    void TearDown() override { GameLevel::PlayerInstance = nullptr; }

    GameLevel level;
    PlayerStandin body = PlayerStandin::Live();
    SaveState record;
};

// With the body's top at 100.9, the recorded y is 95 when standing and 92 when dashing, so the
// dash lifts the restart point by three more pixels.
TEST_F(LevelCheckpoint, AtTheBodyALittleAboveItAndHigherWhenDashing) {
    for (const bool dashing : {false, true}) {
        body.dashing = dashing;
        record.Save(&level);
        EXPECT_EQ(record.levelFile, "tolvanu:one.xml");
        EXPECT_EQ(record.position, (GenericPoint<int>{40, dashing ? 92 : 95})) << dashing;
        EXPECT_EQ(record.hitPoints, 3);
        EXPECT_EQ(record.cameraMinX, 1);
        EXPECT_EQ(record.cameraMinY, 2);
        EXPECT_EQ(record.cameraMaxX, 300);
        EXPECT_EQ(record.cameraMaxY, 144);
    }
}

TEST_F(LevelCheckpoint, AtASaveBlockItsOwnPositionAndWithoutABodyOnlyTheFile) {
    Standin<1> block = Standin<1>::Live(64.9f, 32.5f, 16, 16);
    record.Save(&level, &block);
    EXPECT_EQ(record.position, (GenericPoint<int>{64, 32}));
    EXPECT_EQ(record.hitPoints, 3);

    // With no body, both forms of Save still replace the file name but leave the position and
    // camera limits of the earlier save, here (64, 32) and 300.
    GameLevel::PlayerInstance = nullptr;
    GameLevel other;
    other.levelFile = "tolvanu:two.xml";
    record.Save(&other, &block);
    record.Save(&other);
    EXPECT_EQ(record.levelFile, "tolvanu:two.xml");
    EXPECT_EQ(record.position, (GenericPoint<int>{64, 32}));
    EXPECT_EQ(record.cameraMaxX, 300);
}

TEST_F(LevelCheckpoint, LoadRestoresOnlyItsOwnLevel) {
    record.Save(&level);
    GameLevel other;
    other.levelFile = "tolvanu:two.xml";
    // The position and the event text are markers: a refused Load must leave both as they are,
    // while the accepted one below moves the body and clears the event.
    body.box.x = 7;
    QuickTimeEventBlock::g_event = "scene";
    EXPECT_FALSE(record.Load(&other));
    EXPECT_EQ(body.box.x, 7);
    EXPECT_EQ(QuickTimeEventBlock::g_event, "scene");

    // The limits are wiped so that the 1 and 300 checked after the Load can only come from the
    // record.
    Camera::minX = Camera::maxX = 0;
    Camera::UseLimits = true;
    body.hp = 1;
    EXPECT_TRUE(record.Load(&level));
    EXPECT_EQ(body.box.x, 40);
    EXPECT_EQ(body.box.y, 95);
    EXPECT_EQ(body.hp, 1) << "hit points are recorded, never put back";
    EXPECT_EQ(QuickTimeEventBlock::g_event, "");
    EXPECT_EQ(Camera::minX, 1);
    EXPECT_EQ(Camera::maxX, 300);
    EXPECT_EQ(Camera::maxY, 144);
    EXPECT_TRUE(Camera::UseLimits);
}

// One zero maximum is enough to switch the limits off, whichever axis it is on.
TEST_F(LevelCheckpoint, StoredMaximaOf0SwitchTheLimitsOff) {
    const struct {
        float maxX, maxY;
        bool limits;
    } cases[] = {{0, 144, false}, {300, 0, false}, {0, 0, false}, {300, 144, true}};
    for (const auto& c : cases) {
        Camera::maxX = c.maxX;
        Camera::maxY = c.maxY;
        record.Save(&level);
        // Set before each Load, so a false afterwards is the work of Load and not left over from
        // the row before.
        Camera::UseLimits = true;
        EXPECT_TRUE(record.Load(&level));
        EXPECT_EQ(Camera::UseLimits, c.limits) << c.maxX << " " << c.maxY;
    }
}

TEST(LevelProgress, StoredOnlyForALocationOf0To9AndARealSlot) {
    testkit::TempFolder folder;
    folder.Enter();
    // Each row has its own slot, so HasSave can't be answered by a file that an earlier row wrote.
    const struct {
        int location, slot;
        bool written;
    } cases[] = {{0, 1, true}, {9, 2, true}, {-1, 3, false}, {4, -1, false}, {12, 4, false}};
    for (const auto& c : cases) {
        // The progress flags are static; clearing them makes the count below belong to this row
        // alone.
        for (bool& done : SaveState::GameProgress) done = false;
        GameLevel level;
        level.saveLocation = c.location;
        testkit::LogCapture log;
        SaveState::SaveMyProgress(&level, c.slot, true);
        // The message is expected in the refused rows too, so the log line alone doesn't show that
        // anything was stored.
        const std::string line = "Saved progress on " + std::to_string(c.location) + " and slot " + std::to_string(c.slot);
        // "Saving save: " leaves its line open: the next text continues it.
        bool logged = false;
        for (const std::string& seen : log.Lines()) logged = logged || seen.find(line) != std::string::npos;
        EXPECT_TRUE(logged) << line;
        EXPECT_EQ(SaveState::HasSave(c.slot), c.written) << c.location << "/" << c.slot;
        int stored = 0;
        for (bool done : SaveState::GameProgress) stored += done ? 1 : 0;
        EXPECT_EQ(stored, c.written ? 1 : 0) << c.location;
        // The count shows that a single flag was set, and this shows it is the right one. The
        // guard also keeps a location such as -1 from being used as an index.
        if (c.written) {
            EXPECT_TRUE(SaveState::GameProgress[c.location]);
        }
    }
}

// A level the game ships, restarted after a death behind its save point: the dog comes
// back where the block stands and walks on from there. A save block is two cells high;
// one that reaches into the floor puts the dog back touching it, and a body that touches
// a wall is held by it in every direction.
TEST(ShippedSavePoint, ARestartPutsTheDogWhereItCanWalkOn) {
    for (const char* file : {"tolvanu:wolf.xml", "tolvanu:demo.xml"}) {
        SCOPED_TRACE(file);
        // Both values are static and outlive a simulation, so they are set again for each file.
        GenericPlayer::Lives = 3;
        SaveState::Dificulty = 1;
        testkit::LevelSim sim{file};
        sim.Start();
        sim.Frames(12);
        const QuickTimeEventBlock* save = nullptr;
        for (QuickTimeEventBlock* block : sim.Live<QuickTimeEventBlock>())
            if (block->name == "save") save = block;
        ASSERT_NE(save, nullptr);
        // Copied out while the first level still runs, because the block belongs to it and the
        // position is needed after the restart. The casts drop fractions as the checkpoint does,
        // which lets the two be compared exactly.
        const GenericPoint<int> at{static_cast<int>(save->box.x), static_cast<int>(save->box.y)};
        GameLevel* first = GameLevel::instance;
        // The body is put on the block, and the two frames that follow give the block time to
        // record the checkpoint.
        GameLevel::PlayerInstance->box.x = save->box.x;
        GameLevel::PlayerInstance->box.y = save->box.y;
        sim.Frames(2);
        ASSERT_EQ(SaveState::g_saveState.position, at);

        GameLevel::PlayerInstance->hp = 0;
        // A restart shows as a different level instance. The loop stops as soon as that happens
        // and gives up after 40 frames.
        for (int frame = 0; frame < 40 && GameLevel::instance == first; ++frame) sim.Frame();
        ASSERT_NE(GameLevel::instance, first) << "no restart";
        sim.Frames(12);
        ASSERT_NE(GameLevel::PlayerInstance, nullptr);
        EXPECT_EQ(GameLevel::PlayerInstance->box.x, static_cast<float>(at.x));
        sim.Frames(10, {ActionRight});
        // Read again after the restart, since the body of the first level is not the one that
        // walks here.
        const GenericPlayer* body = GameLevel::PlayerInstance;
        // Ten frames to the right must cover at least 32 pixels: from a block at x 64, the dog has
        // to reach 96. A dog held by a wall would stay near 64.
        EXPECT_GE(body->box.x, static_cast<float>(at.x + 32)) << "held at " << body->box.x << ", " << body->box.y;
        // Y grows downwards, so a larger y means the dog has come down from the recorded position,
        // which was the block's top.
        EXPECT_GT(body->box.y, static_cast<float>(at.y)) << "the dog stands below the block's top";
    }
}

}  // namespace
