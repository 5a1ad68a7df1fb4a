// The save points of the shipped levels as places to stand up: a dog that dies after one
// comes back there and, standing still for some seconds of the game's clock, keeps
// (nearly) all its health. No creature reaches it there and no shot crosses it.
#include <gtest/gtest.h>

#include <string>

#include "game/level/gamelevel.h"
#include "game/player/player.h"
#include "game/save/savestate.h"
#include "support/levelsim.h"

namespace {

struct SavePoint {
    const char* level;
    const char* name;
    float x, y;  // the save block's corner, as the map places it
};

void PrintTo(const SavePoint& p, std::ostream* out) { *out << p.level << " " << p.name; }

class SavePoints : public testing::TestWithParam<SavePoint> {
protected:
    void TearDown() override { GameLevel::PlayerInstance = nullptr; }
};

// Standing this long on the game's clock (10 units a second).
constexpr float kStandUnits = 80;
constexpr float kDt = 0.5f;

TEST_P(SavePoints, ARespawnThereIsSafeToStandStillIn) {
    const SavePoint& save = GetParam();
    SaveState::Dificulty = 1;
    GenericPlayer::Lives = 6;
    testkit::LevelSim sim{save.level};
    sim.Start();
    GameLevel* first = sim.CurrentLevel();
    ASSERT_NE(first, nullptr);
    Player* body = sim.Body();
    ASSERT_NE(body, nullptr);
    // Carried onto the save point until it keeps the place.
    body->box.x = save.x + 4;
    body->box.y = save.y;
    body->vy = 0;
    ASSERT_TRUE(sim.RunUntil(
        [&] {
            if (sim.Body() != nullptr) sim.Body()->invulnTimer = 100;
            return SaveState::g_saveState.position.x == static_cast<int>(save.x);
        },
        kDt, 20))
        << "the save point keeps the place";
    sim.Body()->Kill();
    ASSERT_TRUE(sim.RunUntil([&] { return sim.CurrentLevel() != nullptr && sim.CurrentLevel() != first; }, 1.0f, 60));
    sim.Frames(2, {}, kDt);
    body = sim.Body();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->box.x, save.x) << "back at the save point";
    const int before = body->hp;
    ASSERT_GT(before, 0);
    for (float spent = 0; spent < kStandUnits && sim.Body() != nullptr; spent += kDt) sim.Frame({}, kDt);
    ASSERT_NE(sim.Body(), nullptr) << "the dog died standing at the save point";
    EXPECT_GE(sim.Body()->hp, before - 1) << "of " << before << " hit points after " << kStandUnits / 10 << " s";
}

INSTANTIATE_TEST_SUITE_P(Shipped, SavePoints,
                         testing::Values(SavePoint{"tolvanu:4.xml", "before the dojo", 1504, 144},
                                         SavePoint{"tolvanu:2.xml", "before the lava stones", 848, 256},
                                         SavePoint{"tolvanu:2.xml", "at the low cave's end", 2448, 256},
                                         SavePoint{"tolvanu:3.xml", "past the pier", 576, 48},
                                         SavePoint{"tolvanu:5.xml", "at the hatch", 1568, 240},
                                         SavePoint{"tolvanu:5.xml", "at the bike", 3200, 240},
                                         SavePoint{"tolvanu:wolf.xml", "before the den", 432, 192}));

}  // namespace
