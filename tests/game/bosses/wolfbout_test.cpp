// The whole fight through the real loop, at a short and a long frame: once the wolf has shown
// every move, the dog slashes whenever the wolf can be hurt, until the wolf dies and the level
// ends. Waiting for the moves keeps the check of them apart from the order its draws give.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "game/bosses/wolfarena.h"
#include "game/level/gamelevel.h"
#include "support/draws.h"

namespace {

using testkit::LevelSim;
using wolftest::StartWolf;
using wolftest::ToFight;

// Where the dog stands to slash: on the floor just before the wolf, facing it.
void StandBeside(Player* body, const Wolfang* wolf) {
    const bool left = wolf->box.x - wolftest::kLeftWall > 20;
    body->box.x = left ? wolf->box.x - 10 : wolf->box.x + wolf->box.w + 2;
    body->box.y = wolftest::kFloorY - body->box.h;
    body->facing = body->wantFacing = left ? 0 : 1;
}

class WolfBout : public ::testing::TestWithParam<float> {};

TEST_P(WolfBout, EndsInTheWolfsDeathTheFanfareAndTheLevelsEnd) {
    const float dt = GetParam();
    testkit::SeededDraws draws(11);
    LevelSim w{wolftest::kLevelFile};
    Wolfang* wolf = StartWolf(w);
    ASSERT_TRUE(ToFight(w, dt));
    GameLevel* level = w.Level();
    std::set<int> states;
    // 1, 4, 10 and 24 lead on within the frame that sets them; 9 is never used.
    std::set<int> moves;
    for (int state = 0; state <= 28; ++state)
        if (state != 1 && state != 4 && state != 9 && state != 10 && state != 24) moves.insert(state);
    bool press = false;
    float spent = 0;
    while (!level->completed && spent < 6000) {
        const bool open = wolf->hp > 0 && !wolf->invulnerable && wolf->box.y + wolf->box.h > wolftest::kFloorY - 12 &&
                          std::includes(states.begin(), states.end(), moves.begin(), moves.end());
        if (open) StandBeside(w.Body(), wolf);
        // Presses come and go, so that each is a new press; after the death they end the level.
        press = !press;
        std::set<OVKeyBinds> held;
        if (press && (open || wolf->hp <= 0)) held.insert(ActionAttack);
        w.Frame(held, dt);
        spent += dt;
        if (level->completed) break;
        if (wolf->hp > 0) {
            states.insert(wolf->attackState);
            // The blocks stop it in steps of half a pixel a unit: it may touch a wall by less.
            const float step = 0.5f;
            EXPECT_GE(wolf->box.x, wolftest::kLeftWall - step) << "at " << spent;
            // In the air its box is 21 wide, 16 where it meets the walls.
            EXPECT_LE(wolf->box.x + 16, wolftest::kRightWall + step) << "at " << spent;
            EXPECT_LE(wolf->box.y + wolf->box.h, wolftest::kFloorY + step) << "at " << spent;
            if (::testing::Test::HasFailure()) return;
        }
    }
    ASSERT_TRUE(level->completed) << "hp " << wolf->hp << " state " << wolf->attackState;
    EXPECT_TRUE(wolf->IsDead());
    for (int state : moves) EXPECT_TRUE(states.count(state)) << "never reached " << state;
    // Started by the game, whether the sound device, playing in real time while the test's
    // clock runs ahead, still had a source free or not.
    EXPECT_EQ(w.record.Started("tolvanu:bossfight.ogg"), 1);
    EXPECT_EQ(w.record.Played("tolvanu:fanfarra.ogg"), 1);
}

INSTANTIATE_TEST_SUITE_P(Frames, WolfBout, ::testing::Values(0.05f, 1.2f),
                         [](const auto& info) { return info.param < 1 ? "Short" : "Long"; });

}  // namespace
