// The jet-pack boss at the end of the set-piece level as the game ships it: the arena's
// floor and walls where the fight needs them, the fight to the fanfare, and the slot saved.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/camera.h"
#include "game/blocks/collisionblock.h"
#include "game/bosses/blastbear.h"
#include "game/level/gamelevel.h"
#include "game/player/player.h"
#include "game/save/savestate.h"
#include "objects/collision.h"
#include "support/files.h"
#include "support/levelsim.h"

namespace {

constexpr char kLevelFile[] = "tolvanu:5.xml";
// The arena's floor top and the boss's cell.
constexpr float kFloorY = 272;
constexpr float kHomeX = 5440;
constexpr float kHomeY = 240;
constexpr int kSlot = 2;

BlastRara* Rara(const testkit::LevelSim& sim) {
    auto bosses = sim.Live<BlastRara>();
    return bosses.empty() ? nullptr : bosses.front();
}

bool SolidAt(testkit::LevelSim& sim, float x, float y) {
    return Collision::CheckCollision(GenericRect<float>{x, y, 1, 1}, nullptr, sim.Pools(), GameLevel::CollisionPool,
                                     true);
}

// The boss waits above the floor at the arena's middle; the floor runs under both
// stations, the rush's far end and the flights' end, and nothing stands in the way.
TEST(BlastLevel, TheArenaHasTheFloorTheFightNeeds) {
    testkit::LevelSim sim(kLevelFile);
    sim.Start();
    BlastRara* boss = Rara(sim);
    ASSERT_NE(boss, nullptr);
    EXPECT_EQ(Boss::instance, boss);
    EXPECT_EQ(boss->box.x, kHomeX);
    EXPECT_EQ(boss->box.y, kHomeY);
    EXPECT_LE(boss->box.y + boss->box.h, kFloorY);
    EXPECT_GE(boss->box.y + boss->box.h, kFloorY - 8) << "just above the floor";
    // The wall's rows are fixed: the floor must lie inside them.
    EXPECT_GE(kFloorY, 128);
    EXPECT_LE(kFloorY, 367);
    for (float x = kHomeX - 400 + 128; x <= kHomeX + 128 + 22; x += 8) {
        EXPECT_TRUE(SolidAt(sim, x, kFloorY + 1)) << x;
        for (float y = kHomeY - 40; y < kFloorY; y += 8) EXPECT_FALSE(SolidAt(sim, x, y)) << x << ", " << y;
    }
}

// The dog walks in from the left: the wall falls behind it, the boss glides down and
// fights; beaten in its crash, the fanfare plays, the level ends and saves the slot.
TEST(BlastLevel, TheFightEndsTheLevelWithItsFanfareAndASavedSlot) {
    testkit::LevelSim sim(kLevelFile);
    sim.SaveSlot(kSlot);
    // The game folder is the working folder: its saves are left as they were.
    const bool hadSlot = testkit::FileExists(SaveState::SlotPath(kSlot));
    sim.shielded = true;
    sim.Start();
    BlastRara* boss = Rara(sim);
    ASSERT_NE(boss, nullptr);
    Player* dog = sim.Body();
    ASSERT_NE(dog, nullptr);
    dog->box.x = 5140;
    dog->box.y = kFloorY - dog->box.h;
    Camera::RealPos.x = dog->box.x - Camera::RealPos.w / 2;
    for (int i = 0; i < 800 && boss->actionState == BlastRara::Waiting; ++i) sim.Frame({ActionRight}, 0.25f);
    ASSERT_NE(boss->actionState, BlastRara::Waiting) << "the dog stands at " << sim.Body()->box.x;
    int wall = 0;
    for (CollisionBlock* block : sim.Live<CollisionBlock>())
        if (block->box.x == static_cast<int>(kHomeX - 53) - 176) ++wall;
    EXPECT_EQ(wall, 15);
    ASSERT_TRUE(sim.RunUntil([boss] { return boss->actionState == BlastRara::Crashed; }, 0.25f, 3000))
        << "state " << boss->actionState;
    EXPECT_EQ(sim.record.Started("tolvanu:5/boss.ogg"), 1) << "the level's own boss music";
    while (!boss->IsDead()) boss->NotifyDamage(sim.Body(), 5);
    ASSERT_TRUE(sim.RunUntil([&sim] { return sim.CurrentLevel() == nullptr; }, 0.5f, 200)) << "the level ends";
    EXPECT_EQ(sim.record.Played("tolvanu:fanfarra.ogg"), 1);
    EXPECT_TRUE(SaveState::GameProgress[3]) << "the set-piece level's save location";
    EXPECT_TRUE(testkit::FileExists(SaveState::SlotPath(kSlot)));
    if (!hadSlot) std::filesystem::remove(SaveState::SlotPath(kSlot));
}

}  // namespace
