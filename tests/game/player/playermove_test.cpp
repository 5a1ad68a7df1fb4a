// The dog's movement through the real loop: jumps, the air jump, the dash.
#include <gtest/gtest.h>

#include "game/level/gamelevel.h"
#include "game/player/player.h"
#include "support/levelsim.h"

namespace {

using testkit::LevelSim;

// Cells are 16 pixels square: the dog starts at P and the row of # is its floor. The five empty
// rows above leave room for a whole jump.
const std::vector<std::string> kFlat = {
    "            ", "            ", "            ", "            ", "            ", "     P      ", "############",
};

// A level built and the body settled on its floor.
void StartOn(LevelSim& sim, const std::vector<std::string>& rows) {
    // The pointer is checked before its first use. The three frames let the body come to rest, so
    // a test's first jump press counts as a ground jump and not an air jump.
    sim.Rows(rows).Start();
    ASSERT_NE(sim.Body(), nullptr);
    sim.Frames(3);
    ASSERT_TRUE(sim.Body()->onGround);
}

// Each case builds a level of its own: one test case (and process) a row.
struct JumpCase {
    // Becomes the end of the test's name, so it must be unique and hold only letters, digits or
    // underscores.
    const char* name;
    std::vector<bool> held;  // jump held in each frame
    float vy;                // after the last frame
};

class PlayerJumpTable : public ::testing::TestWithParam<JumpCase> {};

// A jump starts at -15 and gravity adds 3 a frame, so one held frame ends at -12 and three at -6.
// The single sound shows that holding the key in the air starts no second jump.
TEST_P(PlayerJumpTable, PressHoldAndReleaseGiveTheRise) {
    const JumpCase& c = GetParam();
    LevelSim sim;
    StartOn(sim, kFlat);
    const float ground = sim.Body()->box.y;
    for (bool jump : c.held) sim.Frame(jump ? std::set<OVKeyBinds>{ActionJump} : std::set<OVKeyBinds>{});
    EXPECT_FLOAT_EQ(sim.Body()->vy, c.vy);
    // y grows downwards, so a smaller y is a higher body.
    EXPECT_LT(sim.Body()->box.y, ground);
    EXPECT_EQ(sim.record.Played("tolvanu:hit14.wav"), 1);
}

// Released at -12 the rise is cut to -4; at -3 (four frames held) nothing is cut.
INSTANTIATE_TEST_SUITE_P(Rows, PlayerJumpTable,
                         ::testing::Values(JumpCase{"press", {true}, -12}, JumpCase{"hold", {true, true, true}, -6},
                                           JumpCase{"releaseFast", {true, false}, -1},
                                           JumpCase{"releaseSlow", {true, true, true, true, false}, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PlayerJump, HoldingJumpHopsAgainAtEveryLanding) {
    LevelSim sim;
    StartOn(sim, kFlat);
    // A hop lasts about ten frames (-12 up to +12 in steps of 3), so 30 frames hold at least two
    // take-offs without the key ever going up.
    sim.Frames(30, {ActionJump});
    EXPECT_GE(sim.record.Played("tolvanu:hit14.wav"), 2);
}

// The cut to -4 must not touch this rise: -15 plus one frame's gravity is -12, where a cut would
// leave -1.
TEST(PlayerJump, AScriptedJumpKeepsItsSpeedWhenJumpIsUp) {
    LevelSim sim;
    StartOn(sim, kFlat);
    sim.Body()->MakeJump(-15);
    sim.Frame();
    EXPECT_FLOAT_EQ(sim.Body()->vy, -12);
}

TEST(PlayerJump, OneAirJumpAfterAGroundJump) {
    {
        LevelSim sim;
        StartOn(sim, kFlat);
        sim.Frame({ActionJump});
        // The key has to go up for a frame, or the next one would be a hold and not a new press.
        sim.Frame();
        sim.Frame({ActionJump});
        EXPECT_FLOAT_EQ(sim.Body()->vy, -12);
        EXPECT_EQ(sim.Body()->jumpCount, 2);
        sim.Frame();
        sim.Frame({ActionJump});
        EXPECT_EQ(sim.record.Played("tolvanu:hit14.wav"), 2);
        // The refused third press is still counted, though it makes no sound.
        EXPECT_EQ(sim.Body()->jumpCount, 3);
    }
}

TEST(PlayerJump, OneAirJumpAfterWalkingOff) {
    {
        LevelSim sim;
        StartOn(sim, {
                         "            ",
                         "            ",
                         "            ",
                         "    P       ",
                         "######      ",
                         "            ",
                         "            ",
                         "############",
                     });
        // The ledge ends at x = 96, after six cells; the limit of 20 frames stops the loop if the
        // body never leaves it.
        for (int i = 0; i < 20 && sim.Body()->onGround; ++i) sim.Frame({ActionRight});
        ASSERT_FALSE(sim.Body()->onGround);
        // Walking off uses up the ground jump, so the press that follows is the one air jump and
        // brings the count to 2.
        EXPECT_EQ(sim.Body()->jumpCount, 1);
        sim.Frame({ActionJump});
        EXPECT_EQ(sim.record.Played("tolvanu:hit14.wav"), 1);
        EXPECT_EQ(sim.Body()->jumpCount, 2);
    }
}

TEST(PlayerJump, AnAutoRunningBodyHasItsRiseCutToFour) {
    LevelSim sim;
    StartOn(sim, kFlat);
    Player* body = sim.Body();
    body->autoRun = true;
    body->onGround = false;
    body->vy = -23;
    // The key is down, yet the rise is neither kept nor replaced by a new jump, which would give
    // -12.
    sim.Frame({ActionJump});
    // Cut to -4, then one frame's gravity.
    EXPECT_FLOAT_EQ(body->vy, -1);
}

TEST(PlayerDash, DownAndJumpOnTheGroundLowerTheBoxForFourUnits) {
    LevelSim sim;
    StartOn(sim, kFlat);
    Player* body = sim.Body();
    const GenericRect<float> standing = body->box;
    sim.Frame({ActionDown});
    sim.Frame({ActionDown, ActionJump});
    ASSERT_TRUE(body->dashing);
    EXPECT_FLOAT_EQ(body->box.h, 8);
    EXPECT_FLOAT_EQ(body->box.w, 8);
    // The box loses 8 of its 16 pixels from the top, so its feet stay on the floor.
    EXPECT_NEAR(body->box.y, standing.y + 8, 0.2);
    EXPECT_EQ(body->row, 20);
    // The frame that started the dash is its first unit; these are the second and third, and the
    // next one ends it.
    sim.Frames(2, {ActionDown, ActionJump});
    EXPECT_TRUE(body->dashing);
    sim.Frame();
    EXPECT_FALSE(body->dashing);
    EXPECT_FLOAT_EQ(body->box.h, 16);
    // Four units at 14 pixels each make 56, with one pixel of slack.
    EXPECT_GT(body->box.x, standing.x + 4 * 14 - 1);
}

TEST(PlayerDash, NoDashInTheAir) {
    LevelSim sim;
    StartOn(sim, kFlat);
    sim.Frame({ActionJump});
    sim.Frame({});
    sim.Frame({ActionDown, ActionJump});
    EXPECT_FALSE(sim.Body()->dashing);
}

// The dash box, 8 high, fits the passage and the standing one, 16 high, does not. Four units cover
// only 56 of the passage's 128 pixels, so the dash has to outlast its usual time.
TEST(PlayerDash, GoesOnUnderALowCeilingUntilTheStandingBoxFits) {
    LevelSim sim;
    // A passage 10 pixels high: its ceiling cells are raised by 10.
    sim.Legend('c', testkit::Cell(1, 0, 10));
    StartOn(sim, {
                     "              ",
                     "              ",
                     "              ",
                     "              ",
                     "              ",
                     "  P cccccccc  ",
                     "##############",
                 });
    Player* body = sim.Body();
    sim.Frame({ActionDown});
    sim.Frame({ActionDown, ActionJump});
    ASSERT_TRUE(body->dashing);
    bool under = false;
    for (int i = 0; i < 12 && body->dashing; ++i) {
        sim.Frame();
        // The passage spans columns 4 to 11, x from 64 to 192; a box that only touches either end
        // counts as below it.
        const bool below = body->box.x + body->box.w >= 4 * 16 && body->box.x <= 12 * 16;
        if (below) {
            under = true;
            EXPECT_TRUE(body->dashing) << "frame " << i;
        }
    }
    // Without this the test would pass even if the body never reached the passage.
    EXPECT_TRUE(under);
    EXPECT_FALSE(body->dashing);
    EXPECT_GT(body->box.x, 12 * 16);
}

TEST(PlayerDash, DamageEndsIt) {
    LevelSim sim;
    StartOn(sim, kFlat);
    Player* body = sim.Body();
    sim.Frame({ActionDown});
    sim.Frame({ActionDown, ActionJump});
    ASSERT_TRUE(body->dashing);
    // The timer refuses small blows like this 1; only one above 100 would land through it.
    body->invulnTimer = 5;  // refused, but the dash still ends
    body->NotifyDamage(nullptr, 1);
    EXPECT_FALSE(body->dashing);
    EXPECT_EQ(body->hp, 20);
}

}  // namespace
