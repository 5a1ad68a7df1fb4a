// The deer's fight on its shipped level: the wake from above, the rise and the bar, the
// rounds of three attacks and where each leaves the deer, the decoys' delays and sounds,
// the stun and the ring burst, a decoy anchor inside a block, the combo hold, hits and
// remains, its shots, and the whole fight to its death at a short and a long frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "game/blocks/collisionblock.h"
#include "game/bosses/deerarena.h"
#include "game/bosses/durrbullet.h"
#include "game/bosses/durrdummy.h"
#include "game/bosses/durrwave.h"
#include "game/counterhit.h"
#include "game/enemies/halfdead.h"
#include "game/level/gamelevel.h"
#include "game/player/genericplayer.h"
#include "game/player/player.h"
#include "support/draws.h"

namespace {

using deertest::Deer;
using deertest::Force;
using deertest::kFloorY;
using deertest::kHomeX;
using deertest::kHomeY;
using deertest::StartDeer;
using deertest::ToFight;
using testkit::LevelSim;

TEST(DeerFight, WakesForAPlayerAboveItsLineWithin96) {
    struct Case {
        float x, y;
        bool wakes;
    };
    // The deer's box waits at (944, 176); the line is y 192.
    for (const Case& c : {Case{900, 150, true}, Case{900, 192, false}, Case{848, 176, true}, Case{847.9f, 176, false},
                          Case{944, 191.9f, true}}) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        LevelSim d{deertest::kLevelFile};
        ThunderDurr* deer = StartDeer(d);
        ASSERT_NE(deer, nullptr);
        EXPECT_EQ(deer->box.x, kHomeX);
        EXPECT_EQ(deer->box.y, kHomeY);
        d.Body()->box.x = c.x;
        d.Body()->box.y = c.y;
        deer->Update(0.05f);
        EXPECT_EQ(deer->actionState == ThunderDurr::Rising, c.wakes);
        EXPECT_EQ(deer->status == Boss::StatusIntro, c.wakes);
    }
}

// The rise takes 8 units to hy - 32; the bar's first point comes in the first frame of the
// fill, then one every 1.4; at 20 the player is free and the teleport-out begins.
TEST(DeerFight, RisesAndFillsItsBarIn19Steps) {
    LevelSim d{deertest::kLevelFile};
    ThunderDurr* deer = StartDeer(d);
    deertest::DogInGrotto(d);
    d.Body()->box.y = kHomeY - 20;
    const float dt = 0.05f;
    ASSERT_TRUE(d.RunUntil([&] { return deer->actionState == ThunderDurr::Rising; }, dt, 2));
    const float woke = d.time;
    ASSERT_TRUE(d.RunUntil([&] { return deer->actionState == ThunderDurr::FillingHealth; }, dt, 12));
    EXPECT_NEAR(d.time - woke, 8, 0.11);
    d.Frame({}, dt);
    EXPECT_EQ(deer->hp, 2) << "the first point at once";
    ASSERT_TRUE(d.RunUntil(
        [&] {
            if (deer->hp < 20) {
                EXPECT_TRUE(d.Body()->inputLocked) << "at hp " << deer->hp;
            }
            return deer->status == Boss::StatusFight;
        },
        dt, 40));
    EXPECT_EQ(deer->hp, 20);
    EXPECT_FALSE(d.Body()->inputLocked);
    EXPECT_EQ(deer->actionState, ThunderDurr::TeleportingOut);
    EXPECT_TRUE(deer->invulnerable);
    EXPECT_EQ(d.record.Played("tolvanu:bosshp.wav"), 19);
}

// Every three choices use each attack once, never one twice in a row; each leaves the deer
// where its attack starts: the sweep at the other end, the slam at hx - 56, the decoys at
// their anchor.
TEST(DeerFight, ChoosesItsThreeAttacksInRoundsOfThree) {
    for (unsigned seed : {2u, 9u, 31u}) {
        SCOPED_TRACE(seed);
        testkit::SeededDraws draws(seed);
        LevelSim d{deertest::kLevelFile};
        ThunderDurr* deer = StartDeer(d);
        ASSERT_TRUE(ToFight(d, 0.25f));
        std::vector<int> kinds;
        int before = deer->actionState;
        for (float t = 0; t < 3000 && kinds.size() < 9; t += 0.25f) {
            // At the arena's left end, clear of its wall, and kept from harm: a dog lost to
            // a stray bolt would restart the level under the test.
            Player* body = d.Body();
            ASSERT_NE(body, nullptr);
            body->box.x = kHomeX - 126;
            body->invulnTimer = 10;
            d.Frame({}, 0.25f);
            if (before == ThunderDurr::TeleportingOut && deer->actionState == ThunderDurr::Attacking) {
                kinds.push_back(deer->attackKind);
                if (deer->attackKind == ThunderDurr::Slam) {
                    EXPECT_EQ(deer->box.x, kHomeX - 56);
                } else if (deer->attackKind == ThunderDurr::Sweep) {
                    EXPECT_EQ(deer->box.x, deer->facing == 1 ? kHomeX : kHomeX - 128);
                } else {
                    EXPECT_EQ(deer->box.x, deer->anchors[deer->anchorIndex].x);
                }
            }
            before = deer->actionState;
        }
        ASSERT_EQ(kinds.size(), 9u) << "held in " << deer->actionState << " kind " << deer->attackKind;
        for (size_t round : {0u, 3u, 6u})
            EXPECT_EQ(std::set<int>(kinds.begin() + round, kinds.begin() + round + 3).size(), 3u) << round;
        for (size_t i = 1; i < kinds.size(); ++i) EXPECT_NE(kinds[i], kinds[i - 1]) << i;
    }
}

// The sweep fires five bolts 22 degrees apart, mirrored when the deer looks left.
TEST(DeerFight, TheSweepFiresFiveBoltsAtStepsOf22Degrees) {
    LevelSim d{deertest::kLevelFile};
    ThunderDurr* deer = StartDeer(d);
    ASSERT_TRUE(ToFight(d, 0.1f));
    Force(deer->attackChooser, 2);
    std::vector<int> rows;
    ASSERT_TRUE(d.RunUntil(
        [&] {
            // Fresh in this frame: a spent bolt's slot may be taken again by the next.
            for (DurrBullet* bolt : d.Live<DurrBullet>())
                if (bolt->blockTestDelay > 2.85f) rows.push_back(bolt->anim.row);
            return deer->attackKind == ThunderDurr::Sweep && deer->actionState == ThunderDurr::TeleportingOut;
        },
        0.1f, 60));
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(d.record.Played("tolvanu:bullet.wav"), 5);
    // Looking right from hx - 128: 0..88 or 88..0, rows 0, 1, 2, 3, 4 in one order or the other.
    std::vector<int> up{0, 1, 2, 3, 4};
    std::vector<int> down{4, 3, 2, 1, 0};
    EXPECT_TRUE(rows == up || rows == down) << testing::PrintToString(rows);
}

// The decoys: the deer's delay is twice its anchor, a decoy's twice its code; only a figure
// that waited sounds "teleport in" as it shows up.
TEST(DeerFight, TheDecoysShowUpAfterTheirDelaysWithTheirSounds) {
    struct Case {
        int anchor;
        float deerDelay;
        float decoyDelays[3];  // by anchor; -1 for the deer's own
        int sounds;
    };
    for (const Case& c : {Case{0, 0, {-1, 0, 4}, 1}, Case{1, 2, {2, -1, 4}, 3}, Case{2, 4, {2, 0, -1}, 2}}) {
        SCOPED_TRACE(c.anchor);
        LevelSim d{deertest::kLevelFile};
        ThunderDurr* deer = StartDeer(d);
        ASSERT_TRUE(ToFight(d, 0.1f));
        Force(deer->attackChooser, 0);
        Force(deer->anchorChooser, c.anchor);
        ASSERT_TRUE(d.RunUntil([&] { return deer->actionState == ThunderDurr::Attacking; }, 0.1f, 20));
        EXPECT_EQ(deer->anchorIndex, c.anchor);
        EXPECT_EQ(deer->teleportDelay, c.deerDelay);
        EXPECT_EQ(deer->box.x, deer->anchors[c.anchor].x);
        EXPECT_NEAR(deer->box.y, deer->anchors[c.anchor].y, 3.01f) << "bobbing";
        for (int i = 0; i < 3; ++i) {
            if (i == c.anchor) {
                EXPECT_EQ(deer->figures[i], deer);
                continue;
            }
            auto* decoy = static_cast<DurrDummy*>(deer->figures[i]);
            ASSERT_NE(decoy, nullptr);
            // Spawned before the decoys' pool ran in the same frame: one step counted off.
            EXPECT_NEAR(decoy->appearDelay, c.decoyDelays[i], 0.11f) << i;
            EXPECT_EQ(decoy->box.x, deer->anchors[i].x);
        }
        d.record.Clear();
        d.Frames(testkit::FramesFor(6, 0.1f), {}, 0.1f);
        EXPECT_EQ(d.record.Played("tolvanu:teleport in.wav"), c.sounds);
    }
}

// A hit on the real deer during the wait knocks it to the floor, open to the finisher; it
// gets up 31.4 later and goes home. Striking a decoy ends the wait once the decoy has
// vanished, and the deer fires its ring of sixteen.
TEST(DeerFight, AHitStunsTheDeerAndADecoysEndBringsTheRingBurst) {
    for (bool hitDeer : {true, false}) {
        SCOPED_TRACE(hitDeer ? "the deer" : "a decoy");
        LevelSim d{deertest::kLevelFile};
        ThunderDurr* deer = StartDeer(d);
        ASSERT_TRUE(ToFight(d, 0.1f));
        Force(deer->attackChooser, 0);
        Force(deer->anchorChooser, 1);
        ASSERT_TRUE(d.RunUntil([&] { return deer->anim.row == 0 && deer->attackKind == ThunderDurr::Decoys; }, 0.1f, 40));
        if (hitDeer) {
            deer->NotifyDamage(d.Body(), 1);
            EXPECT_EQ(deer->hp, 19);
            d.Frame({}, 0.1f);
            EXPECT_EQ(deer->attackKind, ThunderDurr::Stunned);
            for (GameObject* figure : deer->figures)
                if (figure != deer) {
                    EXPECT_TRUE(static_cast<DurrDummy*>(figure)->struck);
                }
            ASSERT_TRUE(d.RunUntil([&] { return deer->comboable; }, 0.1f, 20));
            EXPECT_NEAR(deer->box.y + deer->box.h, kFloorY, 3.1f) << "on the floor";
            EXPECT_EQ(d.record.Played("tolvanu:yay4.wav"), 1);
            const float down = d.time;
            ASSERT_TRUE(d.RunUntil([&] { return !deer->comboable; }, 0.1f, 40));
            // Each of the eight frame changes may come one frame late, the remainder being dropped.
            EXPECT_NEAR(d.time - down, 31.4f, 8 * 0.1f + 0.01f);
            EXPECT_TRUE(deer->returnHome);
            EXPECT_EQ(deer->actionState, ThunderDurr::TeleportingOut);
        } else {
            auto* decoy = static_cast<DurrDummy*>(deer->figures[0]);
            ASSERT_TRUE(d.RunUntil([&] { return decoy->anim.row == 2; }, 0.1f, 20));
            decoy->NotifyDamage(d.Body(), 1);
            const float struck = d.time;
            ASSERT_TRUE(d.RunUntil([&] { return deer->anim.row == 7; }, 0.1f, 10));
            EXPECT_NEAR(d.time - struck, 2.4f, 8 * 0.1f + 0.21f);
            EXPECT_TRUE(deer->invulnerable);
            ASSERT_TRUE(d.RunUntil([&] { return d.record.Played("tolvanu:bullet blast2.wav") == 1; }, 0.1f, 15));
            std::vector<int> rows;
            for (DurrBullet* bolt : d.Live<DurrBullet>()) rows.push_back(bolt->anim.row);
            std::sort(rows.begin(), rows.end());
            ASSERT_EQ(rows.size(), 16u);
            for (int i = 0; i < 16; ++i) EXPECT_EQ(rows[i], i);
            ASSERT_TRUE(d.RunUntil([&] { return deer->actionState == ThunderDurr::TeleportingOut; }, 0.1f, 10));
            EXPECT_TRUE(deer->returnHome);
        }
    }
}

// A level whose anchor lies inside a tall block: the stun's push-out gives up after its
// reach instead of running through the block, and the fight goes on.
TEST(DeerFight, AStunInsideATallBlockGivesUpThePushAndTheFightGoesOn) {
    LevelSim d{deertest::kLevelFile};
    ThunderDurr* deer = StartDeer(d);
    ASSERT_TRUE(ToFight(d, 0.1f));
    Force(deer->attackChooser, 0);
    Force(deer->anchorChooser, 1);
    ASSERT_TRUE(d.RunUntil([&] { return deer->anim.row == 0 && deer->attackKind == ThunderDurr::Decoys; }, 0.1f, 40));
    // A column from far above the anchor to far below the floor.
    const float x = deer->box.x;
    for (float y = deer->box.y - 96; y < deer->box.y + 160; y += 16)
        ASSERT_NE(d.Pools().AddInstance(CollisionBlock(static_cast<int>(x), static_cast<int>(y))), nullptr);
    const float start = deer->box.y;
    deer->NotifyDamage(d.Body(), 1);
    d.Frame({}, 0.1f);
    EXPECT_EQ(deer->attackKind, ThunderDurr::Stunned);
    EXPECT_LE(std::abs(deer->box.y - start), ThunderDurr::kMostPush + 1.0f);
    ASSERT_TRUE(d.RunUntil([&] { return deer->actionState == ThunderDurr::TeleportingOut; }, 0.1f, 60));
}

// Past step 5 of a finisher on the deer it ends at once in the teleport-out; a finisher on
// another target does not hold it.
TEST(DeerFight, AfterTheComboItTeleportsAwayAtOnce) {
    LevelSim d{deertest::kLevelFile};
    ThunderDurr* deer = StartDeer(d);
    ASSERT_TRUE(ToFight(d, 0.1f));
    Force(deer->attackChooser, 2);
    ASSERT_TRUE(d.RunUntil([&] { return deer->actionState == ThunderDurr::Attacking; }, 0.1f, 20));
    const float y = deer->box.y;
    GenericPlayer::CStatus.target = deer;
    GenericPlayer::CStatus.carrySpeed = 2;
    GenericPlayer::Combo = 3;
    deer->Update(0.5f);
    EXPECT_EQ(deer->box.y, y + 1);
    EXPECT_EQ(deer->anim.row, 14);
    GenericPlayer::Combo = 8;
    GenericPlayer::CStatus.carrySpeed = 0;
    deer->Update(0.5f);
    EXPECT_EQ(deer->attackKind, ThunderDurr::AfterCombo);
    GenericPlayer::Combo = 0;
    GenericPlayer::CStatus.target = nullptr;
    deer->Update(0.05f);
    EXPECT_EQ(deer->actionState, ThunderDurr::TeleportingOut);
    EXPECT_TRUE(deer->returnHome);
}

// Immune while it teleports: a hit sounds and keeps the body drawn; 9999 is ignored; a hit
// hides the body for 1.0; the last leaves three big pieces of the deer's row.
TEST(DeerFight, HitsAndItsRemains) {
    LevelSim d{deertest::kLevelFile};
    ThunderDurr* deer = StartDeer(d);
    ASSERT_TRUE(ToFight(d, 0.1f));
    d.record.Clear();
    ASSERT_TRUE(deer->invulnerable);
    deer->NotifyDamage(d.Body(), 1);
    EXPECT_EQ(deer->hp, 20);
    EXPECT_EQ(deer->hitTimer <= 0, true);
    deer->invulnerable = false;
    deer->NotifyDamage(d.Body(), kCounterHit);
    EXPECT_EQ(deer->hp, 20);
    deer->NotifyDamage(d.Body(), 1);
    EXPECT_EQ(deer->hp, 19);
    EXPECT_EQ(deer->hitTimer, 1.0f);
    deer->hp = 1;
    deer->NotifyDamage(d.Body(), 1);
    EXPECT_TRUE(deer->IsDead());
    std::vector<HalfDead*> pieces = d.Live<HalfDead>();
    ASSERT_EQ(pieces.size(), 3u);
    std::set<std::pair<int, int>> got;
    for (HalfDead* piece : pieces) {
        EXPECT_EQ(piece->row, 6);
        EXPECT_TRUE(piece->big);
        got.insert({piece->column, piece->burstOffsetX});
    }
    EXPECT_EQ(got, (std::set<std::pair<int, int>>{{2, 16}, {1, 0}, {0, -190}}));
}

// The shots: a bolt's row is its angle over 22; it ignores blocks for 3.0 and then bursts
// on one; a wave dies where no floor lies ahead; everything dies with the deer.
TEST(DeerShots, BoltsWavesAndDecoysByTheirRules) {
    LevelSim d{deertest::kLevelFile};
    ThunderDurr* deer = StartDeer(d);
    Camera::UpdateArea = GenericRect<int>{0, -200, 4000, 4000};
    for (const auto& [angle, row] : std::vector<std::pair<float, int>>{{0, 0}, {88, 4}, {92, 4}, {180, 8}, {330, 15}})
        EXPECT_EQ(DurrBullet(0, 0, angle, deer).anim.row, row) << angle;

    // A bolt born inside the grotto's left wall flies through it for 3.0, then bursts on the floor.
    auto* bolt = static_cast<DurrBullet*>(d.Pools().AddInstance(DurrBullet(802, 150, 90, deer)));
    ASSERT_NE(bolt, nullptr);
    for (int i = 0; i < 5; ++i) bolt->Update(0.5f);
    EXPECT_FALSE(bolt->IsDead()) << "inside the wall, but still in its first 3.0";
    for (int i = 0; i < 20 && !bolt->IsDead(); ++i) bolt->Update(0.5f);
    EXPECT_TRUE(bolt->IsDead());
    EXPECT_GT(bolt->box.y, 150 + 20);

    // A wave to the right meets the wall and runs on; one to the left dies past the floor's end
    // only at the grotto's left wall, which fills its probe too: it runs until its range.
    auto* wave = static_cast<DurrWave*>(d.Pools().AddInstance(DurrWave(900, static_cast<int>(kFloorY) - 4, 0, deer)));
    ASSERT_NE(wave, nullptr);
    for (int i = 0; i < 4; ++i) wave->Update(1.0f);
    EXPECT_EQ(wave->anim.row, 1);
    const float x = wave->box.x;
    wave->Update(1.0f);
    EXPECT_EQ(wave->box.x, x + 6);
    wave->box.y = 20;  // lifted where no block is under it
    wave->Update(0.1f);
    EXPECT_TRUE(wave->IsDead());

    auto* decoy = static_cast<DurrDummy*>(d.Pools().AddInstance(DurrDummy(888, 128, 2, deer)));
    auto* other = static_cast<DurrBullet*>(d.Pools().AddInstance(DurrBullet(880, 150, 0, deer)));
    ASSERT_NE(decoy, nullptr);
    EXPECT_EQ(decoy->appearDelay, 4.0f);
    deer->Kill();
    decoy->Update(0.1f);
    other->Update(0.1f);
    EXPECT_TRUE(decoy->IsDead());
    EXPECT_TRUE(other->IsDead());
}

// The whole fight through the real loop: the dog slashes the deer whenever it can be hurt,
// beside it at its height, until the deer dies, the fanfare plays and the level ends.
class DeerBout : public ::testing::TestWithParam<float> {};

TEST_P(DeerBout, EndsInTheDeersDeathTheFanfareAndTheLevelsEnd) {
    const float dt = GetParam();
    testkit::SeededDraws draws(5);
    LevelSim d{deertest::kLevelFile};
    ThunderDurr* deer = StartDeer(d);
    ASSERT_TRUE(ToFight(d, dt));
    GameLevel* level = d.Level();
    std::set<int> kinds;
    bool press = false;
    bool carried = false;
    float spent = 0;
    while (!level->completed && spent < 8000) {
        const bool open = deer->hp > 0 && !deer->invulnerable && deer->teleportDelay <= 0 &&
                          deer->box.y > kHomeY - 60 && GenericPlayer::Combo == 0;
        Player* body = d.Body();
        if (open) {
            const bool fromLeft = deer->box.x - (kHomeX - 128) > 20;
            body->box.x = fromLeft ? deer->box.x - 10 : deer->box.x + deer->box.w + 2;
            body->box.y = std::min(deer->box.y + deer->box.h - body->box.h, kFloorY - body->box.h);
            body->vy = 0;
            body->facing = body->wantFacing = fromLeft ? 0 : 1;
        }
        press = !press;
        std::set<OVKeyBinds> held;
        if (press && (open || deer->hp <= 0)) held.insert(ActionAttack);
        d.Frame(held, dt);
        spent += dt;
        if (deer->hp > 0) {
            kinds.insert(deer->attackKind);
            EXPECT_GE(deer->box.x, kHomeX - 128 - 0.5f) << "at " << spent;
            EXPECT_LE(deer->box.x, kHomeX + 0.5f) << "at " << spent;
            // The finisher's carry may press it into the floor until its next teleport; the bobbing of the
            // teleport-out after a stun, which starts again from the offset the stun left, dips it up to 6.
            if (GenericPlayer::Combo != 0) carried = true;
            if (deer->actionState == ThunderDurr::Attacking && !deer->returnHome && deer->attackKind <= 3) carried = false;
            if (!carried) {
                EXPECT_LE(deer->box.y + deer->box.h, kFloorY + 6.5f)
                    << "at " << spent << " kind " << deer->attackKind << " row " << deer->anim.row << " state "
                    << deer->actionState << " bob " << deer->bobbing;
            }
            if (::testing::Test::HasFailure()) return;
        }
    }
    ASSERT_TRUE(level->completed) << "hp " << deer->hp << " state " << deer->actionState << " kind "
                                  << deer->attackKind;
    EXPECT_TRUE(deer->IsDead());
    for (int kind : {ThunderDurr::Sweep, ThunderDurr::Slam, ThunderDurr::Decoys, ThunderDurr::Stunned})
        EXPECT_TRUE(kinds.count(kind)) << kind;
    EXPECT_EQ(d.record.Started("tolvanu:bossfight.ogg"), 1);
    EXPECT_EQ(d.record.Played("tolvanu:fanfarra.ogg"), 1);
}

INSTANTIATE_TEST_SUITE_P(Frames, DeerBout, ::testing::Values(0.05f, 1.2f),
                         [](const auto& info) { return info.param < 1 ? "Short" : "Long"; });

}  // namespace
