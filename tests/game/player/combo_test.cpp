// The finisher on an open enemy: its timeline without input, the arrows it takes and in
// what order of precedence, the strike's leap, the ends of the prompt, the return to the
// saved place, the camera's hand-back, and a record whose target is gone.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <vector>

#include "core/camera.h"
#include "game/level/gamelevel.h"
#include "game/player/player.h"
#include "support/arena.h"

namespace {

using testkit::Arena;
using testkit::JournalMonster;

// An open enemy stands a little to the right of the dog on a long floor.
testkit::ArenaPlan Stage() { return testkit::ArenaPlan().Size(30, 12).Floor().Player().Monsters(2); }

OVKeyBinds KeyOf(int arrow) {
    switch (arrow) {
        case 0: return ActionLeft;
        case 1: return ActionRight;
        case 2: return ActionUp;
        default: return ActionDown;
    }
}

struct Finisher {
    Arena arena{Stage()};
    Player* body = nullptr;
    JournalMonster* target = nullptr;

    Finisher() {
        body = arena.Body();
        target = arena.Monster({80, 132, 12, 24}, 20);
        if (body == nullptr || target == nullptr) return;
        arena.sim.Frames(5);
        target->comboable = true;
    }
    // The slash that opens it: the dog faces the enemy right beside it, on its left or
    // on its right.
    void Open(bool fromRight = false) {
        body->box.x = fromRight ? target->box.x + target->box.w + 2 : target->box.x - 14;
        body->wantFacing = body->facing = fromRight ? 1 : 0;
        // Whole frames: a slash survives only frames long enough for the dog to stand.
        arena.sim.Frame({ActionAttack});
        arena.sim.RunUntil([] { return GenericPlayer::Combo != 0; }, 1.0f, 3);
    }
    bool RunTo(int combo, float limit = 30) {
        return arena.sim.RunUntil([combo] { return GenericPlayer::Combo == combo; }, 0.1f, limit);
    }
    void Press(const std::set<OVKeyBinds>& keys) {
        arena.sim.Frame(keys, 0.1f);
        arena.sim.Frame({}, 0.1f);
    }
};

TEST(ComboFinisher, ASlashOnAnOpenEnemyStartsItInsteadOfHurting) {
    Finisher f;
    ASSERT_NE(f.target, nullptr);
    f.Open();
    EXPECT_EQ(GenericPlayer::Combo, 1);
    EXPECT_EQ(GenericPlayer::CStatus.target, f.target);
    EXPECT_EQ(f.body->row, 10);
    EXPECT_FALSE(f.body->slashing);
    EXPECT_EQ(f.arena.sim.record.Played("tolvanu:combostart.wav"), 1);
    EXPECT_EQ(f.target->Count("OnDamaged"), 0);
}

// The slash that opens it is the same at any frame rate, 200 frames a second included.
class ComboOpening : public ::testing::TestWithParam<float> {};

TEST_P(ComboOpening, ASlashStartsItAtAnyFrameRate) {
    const float dt = GetParam();
    Finisher f;
    ASSERT_NE(f.target, nullptr);
    f.body->box.x = f.target->box.x - 14;
    f.body->wantFacing = f.body->facing = 0;
    f.arena.sim.Frame({ActionAttack}, dt);
    EXPECT_TRUE(f.arena.sim.RunUntil([] { return GenericPlayer::Combo != 0; }, dt, 3));
    EXPECT_EQ(GenericPlayer::CStatus.target, f.target);
    EXPECT_EQ(f.target->Count("OnDamaged"), 0);
}

INSTANTIATE_TEST_SUITE_P(Dt, ComboOpening, ::testing::Values(0.05f, 0.1f, 0.5f, 1.0f, 1.2f),
                         [](const auto& info) { return "dt" + std::to_string(static_cast<int>(info.param * 100)); });

// Row 10 (5 x 1.6), 2.0 set-up, 2.8 pose, 6 x 1.5 of prompt, 1.5, then 8.4 of lowering.
TEST(ComboFinisher, WithoutInputRunsItsTimelineAndPutsTheDogBack) {
    Finisher f;
    ASSERT_NE(f.target, nullptr);
    f.Open(true);
    ASSERT_EQ(GenericPlayer::Combo, 1);
    const float start = f.arena.sim.time;
    const float targetY = f.target->box.y;
    std::map<int, float> reached;
    int last = 1;
    bool hidden = false;
    float highest = targetY;
    while (f.arena.sim.time - start < 40 && GenericPlayer::Combo != 0) {
        f.arena.sim.Frame({}, 0.1f);
        if (GenericPlayer::Combo != last) {
            last = GenericPlayer::Combo;
            reached.emplace(last, f.arena.sim.time - start);
        }
        if (GenericPlayer::Combo == 3) hidden = hidden || f.body->hideBody;
        highest = std::min(highest, f.target->box.y);
    }
    const std::map<int, float> expected = {{2, 1.6f}, {3, 8.0f}, {4, 10.0f}, {5, 12.8f},
                                           {6, 21.8f}, {7, 21.9f}, {8, 23.5f}, {0, 31.9f}};
    for (const auto& [combo, at] : expected) {
        ASSERT_TRUE(reached.count(combo)) << combo;
        EXPECT_NEAR(reached[combo], at, 0.25f) << combo;
    }
    EXPECT_TRUE(hidden);
    // Carried up at 4 a unit from the second launch frame to the set-up's end, then lowered.
    EXPECT_NEAR(targetY - highest, 4 * (10.0f - 1.6f), 1.0f);
    // Lowered back to where it was lifted (it may settle a step onto the floor since).
    EXPECT_NEAR(f.target->box.y, targetY, 1.0f);
    EXPECT_FLOAT_EQ(f.body->box.x, static_cast<float>(GenericPlayer::CStatus.savedX));
    EXPECT_FLOAT_EQ(f.body->box.y, GenericPlayer::CStatus.savedY);
    EXPECT_EQ(f.body->facing, 1);
    EXPECT_FALSE(f.body->hideBody);
    EXPECT_EQ(f.target->Count("OnDamaged"), 0);
    EXPECT_EQ(GenericPlayer::CStatus.timeouts, 6);
}

TEST(ComboFinisher, TheSetUpPlacesTheDogAtTheTargetAndTheCameraOnIt) {
    Finisher f;
    ASSERT_NE(f.target, nullptr);
    f.Open();
    ASSERT_TRUE(f.RunTo(4));
    EXPECT_FLOAT_EQ(f.body->box.x, f.target->box.x - 12);
    EXPECT_FLOAT_EQ(f.body->box.y, f.target->box.y + f.target->box.h / 2);
    EXPECT_EQ(f.body->row, 11);
    EXPECT_FALSE(f.body->hideBody);
    EXPECT_EQ(Camera::speed, 32);
    EXPECT_EQ(GenericPlayer::CStatus.carrySpeed, 0);
}

// Pressed in one frame: down wins over right, right over up, up over left.
struct PrecedenceCase {
    std::set<OVKeyBinds> pressed;
    int taken;
};

class ComboArrows : public ::testing::TestWithParam<PrecedenceCase> {};

TEST_P(ComboArrows, TheStrongestPressedArrowIsTheOneTaken) {
    const PrecedenceCase& c = GetParam();
    for (const bool asked : {true, false}) {
        Finisher f;
        ASSERT_NE(f.target, nullptr);
        f.Open();
        ASSERT_TRUE(f.RunTo(5));
        // Asked for the winner, it is a hit; asked for another of the pressed, a miss.
        int other = -1;
        for (OVKeyBinds key : c.pressed)
            for (int arrow = 0; arrow < 4; ++arrow)
                if (KeyOf(arrow) == key && arrow != c.taken) other = arrow;
        if (!asked && other < 0) continue;
        GenericPlayer::CStatus.arrow = asked ? c.taken : other;
        f.Press(c.pressed);
        if (asked) {
            EXPECT_EQ(GenericPlayer::Combo, 5);
            EXPECT_EQ(GenericPlayer::CStatus.hits, 1);
            EXPECT_EQ(f.body->row, 13);
            EXPECT_EQ(f.arena.sim.record.Played("tolvanu:hit8.wav"), 1);
        } else {
            EXPECT_GE(GenericPlayer::Combo, 6);
            EXPECT_EQ(GenericPlayer::CStatus.hits, 0);
            EXPECT_EQ(f.arena.sim.record.Played("tolvanu:hit6.wav"), 1);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Pressed, ComboArrows,
                         ::testing::Values(PrecedenceCase{{ActionLeft}, 0}, PrecedenceCase{{ActionUp}, 2},
                                           PrecedenceCase{{ActionDown, ActionRight}, 3},
                                           PrecedenceCase{{ActionRight, ActionUp}, 1},
                                           PrecedenceCase{{ActionUp, ActionLeft}, 2},
                                           PrecedenceCase{{ActionLeft, ActionUp, ActionRight, ActionDown}, 3}));

TEST(ComboFinisher, ARightArrowStrikesForOneAndLeapsThroughTheTarget) {
    Finisher f;
    ASSERT_NE(f.target, nullptr);
    f.Open();
    ASSERT_TRUE(f.RunTo(5));
    ASSERT_EQ(f.body->facing, 0);
    const float before = f.body->box.x;
    f.Press({KeyOf(GenericPlayer::CStatus.arrow)});
    EXPECT_TRUE(GenericPlayer::CStatus.hitPending);
    f.arena.sim.RunUntil([] { return !GenericPlayer::CStatus.hitPending; }, 0.1f, 3);
    EXPECT_EQ(f.target->journal.back(), "OnDamaged:1");
    EXPECT_EQ(f.target->hp, 19);
    EXPECT_FLOAT_EQ(f.body->box.x, before + f.target->box.w + f.body->box.w + 8);
    EXPECT_EQ(f.body->facing, 1);
    // The next one leaps back.
    f.arena.sim.RunUntil([] { return GenericPlayer::CStatus.promptReady; }, 0.1f, 5);
    f.Press({KeyOf(GenericPlayer::CStatus.arrow)});
    f.arena.sim.RunUntil([] { return !GenericPlayer::CStatus.hitPending; }, 0.1f, 3);
    EXPECT_FLOAT_EQ(f.body->box.x, before);
    EXPECT_EQ(f.body->facing, 0);
    EXPECT_EQ(f.body->row, 14);
}

// During a strike's row a press waits for the cooldown; once the row ended it goes in.
TEST(ComboFinisher, ArrowsDuringTheStrikeWaitForTheCooldown) {
    Finisher f;
    ASSERT_NE(f.target, nullptr);
    f.Open();
    ASSERT_TRUE(f.RunTo(5));
    f.Press({KeyOf(GenericPlayer::CStatus.arrow)});
    ASSERT_EQ(GenericPlayer::CStatus.hits, 1);
    // 0.2 units in: even the right arrow is not taken yet.
    f.Press({KeyOf(GenericPlayer::CStatus.arrow)});
    EXPECT_EQ(GenericPlayer::CStatus.hits, 1);
    EXPECT_EQ(GenericPlayer::Combo, 5);
    // A wrong one after the cooldown ends it at once, with no strike for it.
    f.arena.sim.Frames(13, {}, 0.1f);
    ASSERT_FALSE(GenericPlayer::CStatus.promptReady);
    const int wrong = (GenericPlayer::CStatus.arrow + 1) % 4;
    f.Press({KeyOf(wrong)});
    EXPECT_GE(GenericPlayer::Combo, 6);
    EXPECT_EQ(GenericPlayer::CStatus.hits, 1);
}

TEST(ComboFinisher, FiveStrikesEndThePromptAndTheArrowsNeverRepeatInARow) {
    Finisher f;
    ASSERT_NE(f.target, nullptr);
    f.Open();
    ASSERT_TRUE(f.RunTo(5));
    std::vector<int> asked;
    while (GenericPlayer::Combo == 5 && f.arena.sim.time < 200) {
        if (GenericPlayer::CStatus.promptReady) {
            asked.push_back(GenericPlayer::CStatus.arrow);
            f.Press({KeyOf(GenericPlayer::CStatus.arrow)});
        } else {
            f.arena.sim.Frame({}, 0.1f);
        }
    }
    EXPECT_EQ(GenericPlayer::CStatus.hits, 5);
    EXPECT_EQ(f.target->Count("OnDamaged"), 5);
    EXPECT_EQ(f.target->hp, 15);
    ASSERT_EQ(asked.size(), 5u);
    // The first comes from rand(); each later one from the dog's chooser.
    for (size_t i = 2; i < asked.size(); ++i) EXPECT_NE(asked[i], asked[i - 1]);
    EXPECT_TRUE(f.RunTo(0));
}

TEST(ComboFinisher, ATargetKilledByAStrikeEndsThePromptAtThePeriodsEnd) {
    Finisher f;
    ASSERT_NE(f.target, nullptr);
    f.target->hp = 1;
    f.Open();
    ASSERT_TRUE(f.RunTo(5));
    f.Press({KeyOf(GenericPlayer::CStatus.arrow)});
    f.arena.sim.RunUntil([&f] { return f.target->IsDead(); }, 0.1f, 3);
    ASSERT_TRUE(f.target->IsDead());
    const float killed = f.arena.sim.time;
    // The period the arrow began ends a frame before the strike: the one after it ends the prompt.
    EXPECT_TRUE(f.RunTo(6, 2));
    EXPECT_NEAR(f.arena.sim.time - killed, 1.4f, 0.15f);
    // The lowering only waits for its timer.
    ASSERT_TRUE(f.RunTo(8));
    const float lowering = f.arena.sim.time;
    ASSERT_TRUE(f.RunTo(0));
    EXPECT_NEAR(f.arena.sim.time - lowering, 8.4f, 0.25f);
}

TEST(ComboFinisher, TheCameraFollowsBackOnlyWhenTheLevelAllowsIt) {
    for (const bool back : {true, false}) {
        Finisher f;
        ASSERT_NE(f.target, nullptr);
        f.Open();
        GameLevel::CanFollowBackOnCombo = back;
        ASSERT_TRUE(f.RunTo(0, 40));
        // Set smooth at the set-up; a hand-back makes it sharp again.
        EXPECT_EQ(Camera::Smooth, !back) << back;
    }
}

// A record left over (a restart, a body from another level) never strands the dog.
class ComboWithoutTarget : public ::testing::TestWithParam<int> {};

TEST_P(ComboWithoutTarget, HandsTheBodyBack) {
    const int combo = GetParam();
    Finisher f;
    ASSERT_NE(f.target, nullptr);
    f.Open();
    ASSERT_TRUE(f.RunTo(combo));
    GenericPlayer::CStatus.target = nullptr;
    f.arena.sim.Frame({}, 0.1f);
    EXPECT_EQ(GenericPlayer::Combo, 0);
    EXPECT_FALSE(f.body->hideBody);
    EXPECT_EQ(Camera::speed, 32);
    // And it walks again, away from the enemy.
    const float x = f.body->box.x;
    f.arena.sim.Frames(3, {ActionLeft});
    EXPECT_LT(f.body->box.x, x);
}

INSTANTIATE_TEST_SUITE_P(States, ComboWithoutTarget, ::testing::Values(1, 3, 5, 8));

TEST(ComboFinisher, ARefillWaitsForTheFinisherToEnd) {
    Finisher f;
    ASSERT_NE(f.target, nullptr);
    f.Open();
    ASSERT_TRUE(f.RunTo(4));
    f.body->hp = 10;
    f.body->NotifyDamage(nullptr, -5);
    f.arena.sim.Frames(5, {}, 0.1f);
    EXPECT_NE(GenericPlayer::Combo, 9);
    EXPECT_EQ(f.body->hp, 10);
    ASSERT_TRUE(f.RunTo(0, 40));
    f.arena.sim.Frames(60, {}, 0.1f);
    EXPECT_EQ(f.body->hp, 15);
    EXPECT_EQ(GenericPlayer::Combo, 0);
}

}  // namespace
