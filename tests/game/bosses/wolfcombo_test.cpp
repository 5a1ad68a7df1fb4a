// The finisher on the wolf in its own level: the dazed wolf's window, the slash that opens
// the finisher, the strikes it takes, and the fight going on after it.
#include <gtest/gtest.h>

#include "game/bosses/wolfang.h"
#include "game/player/genericplayer.h"
#include "support/draws.h"
#include "wolfarena.h"

namespace {

using testkit::LevelSim;
using wolftest::StartWolf;
using wolftest::ToFight;
using wolftest::Wolf;

TEST(WolfFinisher, TheDazedWolfTakesAFinishersStrikesAndFightsOn) {
    const float dt = 0.1f;
    testkit::SeededDraws draws(5);
    LevelSim w{wolftest::kLevelFile};
    StartWolf(w);
    ASSERT_TRUE(ToFight(w, dt));
    Wolfang* wolf = Wolf(w);
    ASSERT_NE(wolf, nullptr);
    wolf->attackCount = 3;
    ASSERT_TRUE(w.RunUntil([&] { return wolf->comboable; }, dt, 120));
    Player* body = w.Body();
    ASSERT_NE(body, nullptr);
    // The dog beside the dazed wolf, facing it.
    body->box.x = wolf->box.x - 14;
    body->box.y = wolftest::kFloorY - body->box.h;
    w.Frame({ActionRight}, dt);
    body->box.x = wolf->box.x - 14;
    const int hp = wolf->hp;
    // Whole frames for the slash: the dog stands through them.
    w.Frame({ActionRight}, 1.0f);
    body->box.x = wolf->box.x - 14;
    w.Frame({ActionAttack}, 1.0f);
    ASSERT_TRUE(w.RunUntil([] { return GenericPlayer::Combo != 0; }, 1.0f, 3));
    EXPECT_EQ(GenericPlayer::CStatus.target, wolf);
    ASSERT_TRUE(w.RunUntil([] { return GenericPlayer::Combo == 5; }, dt, 20));
    const OVKeyBinds keys[4] = {ActionLeft, ActionRight, ActionUp, ActionDown};
    int strikes = 0;
    while (GenericPlayer::Combo == 5 && strikes < 3) {
        if (GenericPlayer::CStatus.promptReady) {
            w.Frame({keys[GenericPlayer::CStatus.arrow]}, dt);
            ++strikes;
        }
        w.Frame({}, dt);
    }
    // Then it waits the prompt out.
    ASSERT_TRUE(w.RunUntil([] { return GenericPlayer::Combo == 0; }, dt, 40));
    EXPECT_EQ(GenericPlayer::CStatus.hits, 3);
    EXPECT_EQ(wolf->hp, hp - 3);
    EXPECT_EQ(wolf->actionState, Wolfang::kFightingAfterCombo);
    EXPECT_FALSE(body->hideBody);
    // The dog is its own again.
    const float x = body->box.x;
    w.Frames(5, {ActionLeft}, dt);
    EXPECT_LT(body->box.x, x);
}

}  // namespace
