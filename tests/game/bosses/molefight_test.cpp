// The mole's fight on its shipped level: the wake, the health fill, the order of its
// attacks, the boomerang's catch, the arcs' ends at any frame time, the combo hold, hits
// and remains, and the whole fight to its death at a short and a long frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "game/bosses/molearena.h"
#include "game/counterhit.h"
#include "game/enemies/halfdead.h"
#include "game/enemies/shuriken.h"
#include "game/level/gamelevel.h"
#include "game/player/genericplayer.h"
#include "support/draws.h"
#include "support/screentarget.h"

namespace {

using moletest::kHomeX;
using moletest::kLeftEnd;
using moletest::Mole;
using moletest::StartMole;
using moletest::ToFight;
using testkit::LevelSim;

bool IsAttackStart(int state) {
    return state == MoleNinja::SpinWindUp || state == MoleNinja::DiveWindUp || state == MoleNinja::LeapWindUp ||
           state == MoleNinja::BoomerangWindUp || state == MoleNinja::HopWindUp;
}

// The chooser's next pick made the only one it may take.
void ForceAttack(MoleNinja* mole, int pick) {
    for (int i = 0; i < 5; ++i) mole->attackChooser.counts[i] = i == pick ? 0 : 1;
    mole->attackChooser.last = -1;
}

// Centre distances of exactly 100 wake the mole; a hundredth more does not.
TEST(MoleFight, WakesForAPlayerWhoseCentreIsWithin100) {
    struct Case {
        float dogX;
        bool wakes;
    };
    // The mole's centre is (1672, 168); the dog's box is 8 x 16 on the same floor.
    for (const Case& c : {Case{1568, true}, Case{1567.99f, false}, Case{1668, true}}) {
        SCOPED_TRACE(c.dogX);
        LevelSim m{moletest::kLevelFile};
        MoleNinja* mole = StartMole(m);
        ASSERT_NE(mole, nullptr);
        Player* body = m.Body();
        body->box.x = c.dogX;
        body->box.y = moletest::kFloorY - body->box.h;
        mole->Update(0.05f);
        EXPECT_EQ(mole->actionState == MoleNinja::MoleDropping, c.wakes);
        EXPECT_EQ(body->inputLocked, c.wakes);
    }
}

// The drop lands with its sound and shake, the arena locks 20 after the wake, and the bar
// fills in 19 steps of 1.4 with the player held until the twentieth; the first attack
// comes 1.0 after that.
TEST(MoleFight, DropsLocksTheArenaAndFillsItsBarIn19Steps) {
    LevelSim m{moletest::kLevelFile};
    MoleNinja* mole = StartMole(m);
    moletest::DogInArena(m);
    const float dt = 0.05f;
    ASSERT_TRUE(m.RunUntil([&] { return mole->actionState == MoleNinja::MoleDropping; }, dt, 5));
    const float woke = m.time;
    ASSERT_TRUE(m.RunUntil([&] { return mole->dropOffset == 0; }, dt, 20));
    EXPECT_EQ(m.record.Played("tolvanu:phat.wav"), 1);
    EXPECT_EQ(mole->status, Boss::StatusIntro);
    ASSERT_TRUE(m.RunUntil([&] { return mole->actionState == MoleNinja::MoleFillingHealth; }, dt, 20));
    EXPECT_NEAR(m.time - woke, 20, 0.11);
    EXPECT_FALSE(GameLevel::CanFollowBackOnCombo);
    EXPECT_FALSE(m.Body()->cameraControl);
    EXPECT_EQ(mole->cameraRect.x, kHomeX - 64);
    const float filling = m.time;
    ASSERT_TRUE(m.RunUntil(
        [&] {
            if (mole->hp < 20) {
                EXPECT_TRUE(m.Body()->inputLocked) << "at hp " << mole->hp;
            }
            return mole->hp == 20;
        },
        dt, 40));
    EXPECT_FALSE(m.Body()->inputLocked);
    EXPECT_NEAR(m.time - filling, 18 * 1.4f, 0.11);
    EXPECT_EQ(m.record.Played("tolvanu:bosshp.wav"), 19);
    const float full = m.time;
    ASSERT_TRUE(m.RunUntil([&] { return IsAttackStart(mole->actionState); }, dt, 5));
    EXPECT_NEAR(m.time - full, 1.0f, 0.11);
}

// Every five decisions use each attack once, and no attack follows itself.
TEST(MoleFight, ChoosesItsFiveAttacksInRoundsOfFive) {
    for (unsigned seed : {1u, 5u, 23u}) {
        SCOPED_TRACE(seed);
        testkit::SeededDraws draws(seed);
        LevelSim m{moletest::kLevelFile};
        MoleNinja* mole = StartMole(m);
        ASSERT_TRUE(ToFight(m, 0.25f));
        std::vector<int> attacks;
        int before = mole->actionState;
        for (float t = 0; t < 3000 && attacks.size() < 10; t += 0.25f) {
            // Away from the mole, so that no slash of the dog's ends a taunt in a finisher.
            m.Frame({}, 0.25f);
            if (before == MoleNinja::MoleIdle && IsAttackStart(mole->actionState)) attacks.push_back(mole->actionState);
            before = mole->actionState;
        }
        ASSERT_EQ(attacks.size(), 10u) << "held in " << mole->actionState;
        for (size_t round : {0u, 5u}) {
            const std::set<int> used(attacks.begin() + round, attacks.begin() + round + 5);
            EXPECT_EQ(used.size(), 5u) << "round at " << round;
        }
        for (size_t i = 1; i < attacks.size(); ++i) EXPECT_NE(attacks[i], attacks[i - 1]) << i;
        // Its steps stop short of the floor by up to one fall step, and a dash lifts it one pixel.
        EXPECT_NEAR(mole->box.y, moletest::kHomeY, 10 * 0.25f + 1.01f) << "back on the floor between attacks";
    }
}

// The boomerang flies out 128, turns and comes back: its touch ends the wait at once,
// long before the 50 units run out. Another state ignores a returning blade.
TEST(MoleFight, TheBoomerangsCatchEndsItsWait) {
    LevelSim m{moletest::kLevelFile};
    MoleNinja* mole = StartMole(m);
    ASSERT_TRUE(ToFight(m, 0.1f));
    ForceAttack(mole, 3);
    ASSERT_TRUE(m.RunUntil([&] { return mole->actionState == MoleNinja::BoomerangThrow && mole->strikeDone; }, 0.1f, 20));
    const float thrown = m.time;
    ASSERT_EQ(m.Live<Shuriken>().size(), 1u);
    EXPECT_EQ(m.Live<Shuriken>()[0]->turnBackX, static_cast<int>(kHomeX - 128));
    ASSERT_TRUE(m.RunUntil([&] { return mole->actionState == MoleNinja::MoleIdle; }, 0.1f, 60));
    EXPECT_LT(m.time - thrown, 40) << "caught, not timed out";

    Shuriken blade;
    const float timer = mole->stateTimer;
    mole->NotifyCollision(&blade);
    EXPECT_EQ(mole->stateTimer, timer);
}

// Hops, leaps and dives end exactly at an arena end or over the player, whatever the
// frame time: a long frame never carries the mole past its target.
TEST(MoleFight, ArcsEndAtTheArenasEndsAtAnyFrameTime) {
    struct Case {
        int attack;
        float dt;
        float dogX;  // the dive stops over the dog, or at the far end with the dog behind
    };
    for (const Case& c : {Case{4, 1.2f, 0}, Case{4, 0.05f, 0}, Case{4, 1.0f, 0}, Case{2, 1.2f, 0}, Case{2, 0.3f, 0},
                          Case{1, 1.2f, kHomeX - 66}, Case{1, 1.2f, kHomeX + 4}}) {
        SCOPED_TRACE(testing::Message() << "attack " << c.attack << " dt " << c.dt);
        LevelSim m{moletest::kLevelFile};
        MoleNinja* mole = StartMole(m);
        ASSERT_TRUE(ToFight(m, 0.25f));
        ForceAttack(mole, c.attack);
        Player* body = m.Body();
        if (c.dogX != 0) body->box.x = c.dogX;
        const float dogX = body->box.x;
        const int last = c.attack == 1 ? MoleNinja::DiveHover : MoleNinja::MoleLanding;
        ASSERT_TRUE(m.RunUntil([&] { return mole->actionState == last; }, c.dt, 80)) << mole->actionState;
        if (c.attack != 1) {
            EXPECT_EQ(mole->box.x, kLeftEnd);
            EXPECT_EQ(mole->box.y, mole->arcStart.y);
        } else if (dogX < kHomeX) {
            EXPECT_LE(std::abs(mole->box.x - dogX), 12 * c.dt + 2) << "over the dog";
        } else {
            EXPECT_EQ(mole->box.x, kLeftEnd) << "the far end: the dog stood behind";
        }
        ASSERT_TRUE(m.RunUntil([&] { return mole->actionState == MoleNinja::MoleIdle; }, c.dt, 80));
        EXPECT_GE(mole->box.x, kLeftEnd - 0.5f);
        EXPECT_LE(mole->box.x, kHomeX + 0.5f);
    }
}

// The dive stops over the dog and hangs there, not an inch lower, while its 5.2 run out,
// at any frame time; then it drops at 10 a unit onto the floor.
TEST(MoleFight, TheDiveHangsStillOverTheDogThenFallsAtTen) {
    for (const float dt : {0.1f, 0.25f, 0.5f, 1.0f, 1.2f}) {
        SCOPED_TRACE(testing::Message() << "dt " << dt);
        LevelSim m{moletest::kLevelFile};
        MoleNinja* mole = StartMole(m);
        ASSERT_TRUE(ToFight(m, 0.25f));
        ForceAttack(mole, 1);
        m.Body()->box.x = kHomeX - 66;
        ASSERT_TRUE(m.RunUntil([&] { return mole->actionState == MoleNinja::DiveHover; }, dt, 80));
        const GenericPoint<float> over{mole->box.x, mole->box.y};
        ASSERT_LT(over.y + mole->box.h, moletest::kFloorY - 32) << "high over the floor";
        float hung = 0;
        while (mole->actionState == MoleNinja::DiveHover) {
            m.Frame({}, dt);
            if (mole->stateTimer <= 0) break;
            hung += dt;
            EXPECT_EQ(mole->box.y, over.y) << "after " << hung;
            EXPECT_EQ(mole->box.x, over.x) << "after " << hung;
        }
        EXPECT_GT(hung, 5.2f - dt - 0.01f);
        EXPECT_LE(hung, 5.2f + 1e-3f);
        // The frame that ends the hover is the fall's first.
        float fell = mole->box.y - over.y;
        EXPECT_NEAR(fell, 10 * dt, 1e-3f);
        while (mole->actionState == MoleNinja::DiveHover) {
            const float y = mole->box.y;
            m.Frame({}, dt);
            fell = mole->box.y - y;
            if (mole->actionState == MoleNinja::DiveHover) {
                EXPECT_NEAR(fell, 10 * dt, 1e-3f);
            }
            ASSERT_LT(m.time, 400);
        }
        EXPECT_EQ(mole->actionState, MoleNinja::DiveImpact);
        EXPECT_NEAR(mole->box.y + mole->box.h, moletest::kFloorY, 10 * dt + 0.01f) << "on the floor";
    }
}

// The dash is immune and only sounds; 9999 is ignored everywhere; any other hit costs its
// amount silently, and the last one leaves two small halves of the mole's row.
TEST(MoleFight, HitsCostHitPointsExceptInTheDashAndTheLastLeavesRemains) {
    LevelSim m{moletest::kLevelFile};
    MoleNinja* mole = StartMole(m);
    ASSERT_TRUE(ToFight(m, 0.25f));
    m.record.Clear();
    mole->actionState = MoleNinja::SpinDash;
    mole->NotifyDamage(m.Body(), 1);
    EXPECT_EQ(mole->hp, 20);
    EXPECT_EQ(m.record.Played("tolvanu:invulnerability.wav"), 1);
    mole->NotifyDamage(m.Body(), kCounterHit);
    mole->actionState = MoleNinja::MoleIdle;
    mole->NotifyDamage(m.Body(), kCounterHit);
    EXPECT_EQ(mole->hp, 20);
    EXPECT_EQ(m.record.Played("tolvanu:invulnerability.wav"), 1);
    mole->NotifyDamage(m.Body(), 1);
    EXPECT_EQ(mole->hp, 19);
    EXPECT_EQ(m.record.sounds.size(), 1u) << "a hit is silent";

    mole->hp = 2;
    const float x = mole->box.x;
    const float y = mole->box.y;
    mole->NotifyDamage(m.Body(), 5);
    EXPECT_TRUE(mole->IsDead());
    std::vector<HalfDead*> halves = m.Live<HalfDead>();
    ASSERT_EQ(halves.size(), 2u);
    std::sort(halves.begin(), halves.end(), [](HalfDead* a, HalfDead* b) { return a->column > b->column; });
    EXPECT_EQ(halves[0]->column, 1);
    EXPECT_EQ(halves[0]->velocity.x, 3);
    EXPECT_EQ(halves[1]->column, 0);
    EXPECT_EQ(halves[1]->velocity.x, -3);
    for (HalfDead* half : halves) {
        EXPECT_EQ(half->row, 2);
        EXPECT_FALSE(half->big);
        EXPECT_TRUE(half->exploding);
    }
    (void)x;
    (void)y;
}

// A finisher holds the mole; its carry moves it and shows row 10; past step 5 the camera
// goes back to the arena and the recovery holds at 6.0 until the finisher ends, then
// counts down 6.0 before the spin. The health refill (9) holds it the same way.
TEST(MoleFight, TheComboHoldEndsInARecoveryOf6AfterTheFinisher) {
    for (int ending : {8, 9}) {
        SCOPED_TRACE(ending);
        LevelSim m{moletest::kLevelFile};
        MoleNinja* mole = StartMole(m);
        ASSERT_TRUE(ToFight(m, 0.25f));
        const float y = mole->box.y;
        GenericPlayer::CStatus.target = mole;
        GenericPlayer::CStatus.carrySpeed = ending == 8 ? 2.0f : 0.0f;
        GenericPlayer::Combo = 3;
        mole->Update(0.5f);
        if (ending == 8) {
            EXPECT_EQ(mole->box.y, y + 1.0f);
            EXPECT_EQ(mole->animRow, 10);
        } else {
            EXPECT_EQ(mole->box.y, y);
        }
        const int state = mole->actionState;
        EXPECT_EQ(state, MoleNinja::MoleIdle) << "held";
        GenericPlayer::Combo = ending;
        GenericPlayer::CStatus.carrySpeed = 0;
        for (int i = 0; i < 10; ++i) mole->Update(0.5f);
        EXPECT_EQ(mole->actionState, MoleNinja::ComboRecovery);
        EXPECT_EQ(mole->stateTimer, 6.0f);
        GenericPlayer::Combo = 0;
        GenericPlayer::CStatus.target = nullptr;
        float spent = 0;
        while (mole->actionState == MoleNinja::ComboRecovery && spent < 20) {
            mole->Update(0.1f);
            spent += 0.1f;
        }
        EXPECT_NEAR(spent, 6.0f, 0.11f);
        EXPECT_EQ(mole->actionState, MoleNinja::SpinWindUp);
    }
}

// The dive's taunt opens the mole to the finisher for 6.9 units with its prompt, then a
// slash of 5 strikes once, and after a rest it spins.
TEST(MoleFight, TheDiveTauntsOpenToTheFinisherAndSlashesOnce) {
    LevelSim m{moletest::kLevelFile};
    MoleNinja* mole = StartMole(m);
    ASSERT_TRUE(ToFight(m, 0.1f));
    ForceAttack(mole, 1);
    ASSERT_TRUE(m.RunUntil([&] { return mole->comboable; }, 0.1f, 80));
    EXPECT_EQ(m.record.Played("tolvanu:yay4.wav"), 1);
    EXPECT_TRUE(mole->Is(1337));
    const float opened = m.time;
    ASSERT_TRUE(m.RunUntil([&] { return !mole->comboable; }, 0.1f, 20));
    EXPECT_NEAR(m.time - opened, 6.9f, 0.11f);
    ASSERT_TRUE(m.RunUntil([&] { return mole->strikeDone; }, 0.1f, 5));
    EXPECT_TRUE(mole->fxVisible);
    ASSERT_TRUE(m.RunUntil([&] { return mole->actionState == MoleNinja::SpinDash; }, 0.1f, 30));
}

// The mole's "!" needs no nearness: while it stands open the prompt floats over the dog
// wherever the dog is, near it or across the arena.
TEST(MoleFight, ItsPromptShowsOverTheDogNearOrFar) {
    LevelSim m{moletest::kLevelFile};
    MoleNinja* mole = StartMole(m);
    ASSERT_TRUE(ToFight(m, 0.1f));
    ForceAttack(mole, 1);
    ASSERT_TRUE(m.RunUntil([&] { return mole->comboable; }, 0.1f, 80));
    Player* body = m.Body();
    const float moleCentre = mole->box.x + mole->box.w / 2;
    for (const float apart : {24.0f, 100.0f}) {
        SCOPED_TRACE(apart);
        // On the side with room for it inside the arena.
        const float centre = moleCentre - apart >= kLeftEnd + 4 ? moleCentre - apart : moleCentre + apart;
        body->box.x = centre - body->box.w / 2;
        const auto above = [&](bool open) {
            mole->comboable = open;
            testkit::ScreenTarget screen;
            Camera::pos = GenericRect<int>{static_cast<int>(centre) - 80, static_cast<int>(body->box.y) - 72, 160, 144};
            screen.Clear();
            m.Level()->Render();
            const std::vector<uint32_t> pixels = screen.Pixels();
            // The prompt's place: from the dog's corner, 16 up.
            std::vector<uint32_t> area;
            const int x0 = static_cast<int>(body->box.x) - Camera::pos.x;
            const int y0 = static_cast<int>(body->box.y) - 16 - Camera::pos.y;
            for (int y = y0; y < y0 + 12; ++y)
                for (int x = x0; x < x0 + 12; ++x) area.push_back(pixels[static_cast<size_t>(y * 160 + x)]);
            return area;
        };
        EXPECT_NE(above(true), above(false)) << "the prompt is drawn";
        mole->comboable = true;
    }
}

// The whole fight through the real loop: the dog slashes whenever the mole stands on the
// floor out of its dash, until the mole dies, the fanfare plays and the level ends.
class MoleBout : public ::testing::TestWithParam<float> {};

TEST_P(MoleBout, EndsInTheMolesDeathTheFanfareAndTheLevelsEnd) {
    const float dt = GetParam();
    testkit::SeededDraws draws(17);
    LevelSim m{moletest::kLevelFile};
    MoleNinja* mole = StartMole(m);
    ASSERT_TRUE(ToFight(m, dt));
    GameLevel* level = m.Level();
    std::set<int> states;
    bool press = false;
    float spent = 0;
    while (!level->completed && spent < 8000) {
        const bool open = mole->hp > 0 && mole->actionState != MoleNinja::SpinDash &&
                          mole->box.y + mole->box.h > moletest::kFloorY - 12 && GenericPlayer::Combo == 0;
        if (open) {
            Player* body = m.Body();
            const bool fromLeft = mole->box.x - kLeftEnd > 20;
            body->box.x = fromLeft ? mole->box.x - 10 : mole->box.x + mole->box.w + 2;
            body->box.y = moletest::kFloorY - body->box.h;
            body->facing = body->wantFacing = fromLeft ? 0 : 1;
        }
        press = !press;
        std::set<OVKeyBinds> held;
        if (press && (open || mole->hp <= 0)) held.insert(ActionAttack);
        m.Frame(held, dt);
        spent += dt;
        if (mole->hp > 0) {
            states.insert(mole->actionState);
            EXPECT_GE(mole->box.x, kLeftEnd - 16) << "at " << spent;
            EXPECT_LE(mole->box.x, kHomeX + 0.5f) << "at " << spent;
            EXPECT_LE(mole->box.y + mole->box.h, moletest::kFloorY + 0.5f) << "at " << spent;
            if (::testing::Test::HasFailure()) return;
        }
    }
    ASSERT_TRUE(level->completed) << "hp " << mole->hp << " state " << mole->actionState;
    EXPECT_TRUE(mole->IsDead());
    EXPECT_TRUE(states.count(MoleNinja::SpinDash));
    EXPECT_EQ(m.record.Started("tolvanu:bossfight.ogg"), 1);
    EXPECT_EQ(m.record.Played("tolvanu:fanfarra.ogg"), 1);
}

INSTANTIATE_TEST_SUITE_P(Frames, MoleBout, ::testing::Values(0.05f, 1.2f),
                         [](const auto& info) { return info.param < 1 ? "Short" : "Long"; });

}  // namespace
