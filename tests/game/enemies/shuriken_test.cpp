// The common enemy bullet: its two kinds, the boomerang, whom it hurts and how much, the
// cut, the bursts on blocks, the boss check and where it is drawn.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/enemies/halfdead.h"
#include "game/enemies/shuriken.h"
#include "support/arena.h"
#include "support/enemysim.h"
#include "support/headlessgraphics.h"
#include "support/screentarget.h"

// Not built yet: the stand-in boss answers for it.
class MoleNinja;

namespace {

using testkit::Arena;

// The floor's top, where the dog stands: the room's bottom row is wall.
constexpr float kFloorY = 176;
// The colour of the sheets' stand-ins, which no palette replaces.
constexpr uint32_t kArt = testkit::Pack(9, 99, 199);

// The blade's room: a floor with the dog near the left, journal monsters and ones whose
// death spawns, the blade's pool and the sheets of its halves and of the remains'
// bursts. With a mole, the stand-in boss answers for MoleNinja's class, as a shot asks.
testkit::ArenaPlan Range(bool mole = false) {
    testkit::ArenaPlan plan = testkit::ArenaPlan()
                                  .Floor()
                                  .Player()
                                  .WideCamera()
                                  .Monsters(16)
                                  .StandIn<testkit::SpawningMonster>("Blobby", 24)
                                  .Pool("Shuriken", 32)
                                  .Art("fx tiro corte.png", 4, 1, kArt)
                                  .Art("fx explosao peq.png", 12, 1, kArt);
    if (mole) {
        testkit::BossStandin ninja = testkit::BossStandin::Live();
        ninja.box = {0, 0, 16, 32};
        ninja.hp = 20;
        ninja.answersFor = Types::Get<MoleNinja>();
        plan.Boss(ninja);
    }
    return plan;
}

// An enemy whose death spawns, at the box, with the hit points.
testkit::SpawningMonster* Spawner(Arena& arena, GenericRect<float> box, int hp) {
    auto* monster = arena.Place(testkit::SpawningMonster(box.x, box.y + 16));
    if (monster != nullptr) {
        monster->box = box;
        monster->hp = hp;
    }
    return monster;
}
using testkit::JournalMonster;

constexpr float kX = 100;
constexpr float kY = 120;

// The thrower a case names, made in the arena: the mole is the level's boss.
enum class Thrower { Mole, Boss, Enemy, Nobody, Player };

GameObject* MakeThrower(Arena& arena, Thrower thrower) {
    switch (thrower) {
        case Thrower::Mole: return arena.sim.Boss();
        case Thrower::Boss: return arena.sim.Boss();
        case Thrower::Enemy: return arena.Monster({300, 40, 12, 24});
        case Thrower::Player: return arena.Body();
        case Thrower::Nobody: break;
    }
    return nullptr;
}

struct KindCase {
    const char* name;
    Thrower thrower;
    bool plain;
    GenericRect<float> box;
    int launchSounds;
};

class ShurikenKinds : public ::testing::TestWithParam<KindCase> {};

TEST_P(ShurikenKinds, TheThrowerChoosesTheShot) {
    const KindCase& c = GetParam();
    Arena arena(Range(c.thrower == Thrower::Mole));
    GameObject* thrower = MakeThrower(arena, c.thrower);
    const Shuriken shot(kX, kY, {14, -3}, thrower, -1, true);
    EXPECT_EQ(shot.plainShot, c.plain);
    EXPECT_EQ(shot.box, c.box);
    EXPECT_EQ(shot.spawnPoint, (GenericPoint<float>{kX, kY}));
    EXPECT_EQ(shot.extraPoint, (GenericPoint<float>{14, -3}));
    EXPECT_EQ(shot.direction, (GenericPoint<float>{14, -3}));
    EXPECT_EQ(shot.shooter, thrower);
    // The base's owner stays empty: the player's cut rule reads it.
    EXPECT_EQ(shot.owner, nullptr);
    EXPECT_FALSE(shot.dead);
    EXPECT_FALSE(shot.turned);
    EXPECT_EQ(arena.sim.record.Played("tolvanu:hit6.wav"), c.launchSounds);
}

INSTANTIATE_TEST_SUITE_P(
    Throwers, ShurikenKinds,
    ::testing::Values(KindCase{"mole", Thrower::Mole, false, {kX, kY, 16, 16}, 0},
                      KindCase{"enemy", Thrower::Enemy, true, {kX, kY + 8, 5, 5}, 1},
                      KindCase{"boss", Thrower::Boss, true, {kX, kY + 8, 5, 5}, 1},
                      KindCase{"nobody", Thrower::Nobody, true, {kX, kY + 8, 5, 5}, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ShurikenKinds, ThePrototypeIsDead) {
    Shuriken prototype;
    EXPECT_TRUE(prototype.IsDead());
    EXPECT_TRUE(prototype.Is(Types::Get<Shuriken>()));
    EXPECT_TRUE(prototype.Is(Types::Get<Projectile>()));
    EXPECT_FALSE(prototype.Is(1337));
    EXPECT_EQ(prototype.shooter, nullptr);
    EXPECT_EQ(prototype.turnBackX, -1);
}

// A boomerang thrown right at 14 from x 40, turning at x 168, flown at dt 0.1 and 1.2.
class ShurikenBoomerang : public ::testing::TestWithParam<float> {};

TEST_P(ShurikenBoomerang, SlowsTurnsAndComesBackAtFullSpeed) {
    const float dt = GetParam();
    Arena arena(Range(true));
    const float start = 40;
    const int turnAt = 168;
    Shuriken* shot = arena.Place(Shuriken(start, 20, {14, 0}, arena.sim.Boss(), turnAt, false));
    ASSERT_NE(shot, nullptr);
    float lastSpeed = 14;
    bool sawTurn = false, sawReturn = false;
    for (int frame = 0; frame < 4000 && !sawReturn; ++frame) {
        const float before = shot->box.x;
        const double distance = std::fabs(before - turnAt);
        const bool turnedBefore = shot->turned;
        shot->Update(dt);
        ASSERT_FALSE(shot->IsDead()) << "frame " << frame;
        const float vx = shot->direction.x;
        EXPECT_FLOAT_EQ(shot->box.x, before + vx * dt);
        if (!turnedBefore && !shot->turned) {
            // On the way out: full speed until the last 32 pixels, then slower and slower.
            if (distance > 32) {
                EXPECT_FLOAT_EQ(vx, 14) << "frame " << frame;
            }
            EXPECT_LE(vx, lastSpeed);
            EXPECT_GT(vx, 0.5f) << "frame " << frame;
        }
        if (!turnedBefore && shot->turned) {
            sawTurn = true;
            EXPECT_LE(std::fabs(vx), 0.5f);
            EXPECT_LE(distance, 32.0 / 28.0);
            EXPECT_FLOAT_EQ(shot->extraPoint.x, -14);
            EXPECT_EQ(shot->turnBackX, turnAt);
        }
        if (turnedBefore && shot->turnBackX == -1) {
            sawReturn = true;
            EXPECT_GT(distance, 32);
            EXPECT_FLOAT_EQ(vx, -14);
        } else if (turnedBefore) {
            // Speeding up again on the way back, but never yet at full speed.
            EXPECT_LE(vx, 0);
            EXPECT_GT(vx, -14);
        }
        lastSpeed = vx;
    }
    EXPECT_TRUE(sawTurn);
    ASSERT_TRUE(sawReturn);
    shot->Update(dt);
    EXPECT_FLOAT_EQ(shot->direction.x, -14);
    EXPECT_LT(shot->box.x, turnAt - 32);
}

INSTANTIATE_TEST_SUITE_P(FrameTimes, ShurikenBoomerang, ::testing::Values(0.1f, 1.2f),
                         [](const auto& info) { return info.param < 1 ? "dt0_1" : "dt1_2"; });

// What a hit does, by thrower and by what the shot meets. The player's body stands at
// the shot; a monster or the mole stands there instead when the case says so.
enum class Target { Body, Enemy, Mole };

struct HitCase {
    const char* name;
    Thrower thrower;
    bool ninja;       // a mole's blade, else a plain shot
    bool turned;      // the blade is on its way back
    Target target;
    int bodyLoss;     // hit points the player's body lost
    int enemyDamage;  // what the monster was sent, 0 for nothing
    bool caught;      // the mole was sent the blade
    bool dead;        // the shot after the update
};

class ShurikenHits : public ::testing::TestWithParam<HitCase> {};

TEST_P(ShurikenHits, WhomItHurtsAndWhetherItFliesOn) {
    const HitCase& c = GetParam();
    Arena arena(Range(c.ninja || c.thrower == Thrower::Mole || c.target == Target::Mole));
    const float y = kFloorY - 16;
    arena.PlaceBody(c.target == Target::Body ? 60 : 300, y);
    JournalMonster* enemy = c.target == Target::Enemy ? arena.Monster({60, y - 8, 12, 24}) : nullptr;
    testkit::BossStandin* mole = arena.sim.Boss();
    if (mole != nullptr) mole->box = c.target == Target::Mole ? GenericRect<float>{60, y - 16, 16, 32}
                                                              : GenericRect<float>{300, 20, 16, 32};
    GameObject* thrower = MakeThrower(arena, c.thrower);
    // A blade flies level with the body's middle; a plain shot's box sits 8 lower.
    Shuriken* shot = arena.Place(Shuriken(58, c.ninja ? y : y - 4, {1, 0}, thrower, -1, false));
    ASSERT_NE(shot, nullptr);
    ASSERT_EQ(shot->plainShot, !c.ninja);
    shot->turned = c.turned;
    const int hp = arena.Body()->hp;
    shot->Update(1.0f);
    EXPECT_EQ(hp - arena.Body()->hp, c.bodyLoss);
    if (enemy != nullptr) {
        EXPECT_EQ(enemy->Count("OnDamaged"), c.enemyDamage == 0 ? 0 : 1);
        EXPECT_EQ(enemy->hp, 3 - c.enemyDamage);
    }
    if (mole != nullptr) {
        EXPECT_EQ(mole->touched.size(), c.caught ? 1u : 0u);
    }
    EXPECT_EQ(shot->IsDead(), c.dead);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ShurikenHits,
    ::testing::Values(HitCase{"enemysShotHurtsTheBodyForTwo", Thrower::Enemy, false, false, Target::Body, 2, 0, false, false},
                      HitCase{"bossShotHurtsTheBodyForFour", Thrower::Boss, false, false, Target::Body, 4, 0, false, false},
                      HitCase{"nobodysShotIsNoBossShot", Thrower::Nobody, false, false, Target::Body, 2, 0, false, false},
                      HitCase{"molesBladeHurtsForFour", Thrower::Mole, true, false, Target::Body, 4, 0, false, false},
                      HitCase{"enemysShotPassesEnemies", Thrower::Enemy, false, false, Target::Enemy, 0, 0, false, false},
                      HitCase{"playersShotHurtsEnemiesAndEnds", Thrower::Player, false, false, Target::Enemy, 0, 2, false, true},
                      HitCase{"bladeOutPassesItsThrower", Thrower::Mole, true, false, Target::Mole, 0, 0, false, false},
                      HitCase{"bladeBackIsCaught", Thrower::Mole, true, true, Target::Mole, 0, 0, true, true},
                      HitCase{"plainShotBackIsCaughtToo", Thrower::Enemy, false, true, Target::Mole, 0, 0, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

// A shot whose thrower is gone and no player in the level: nothing takes it for the
// player's own.
TEST(ShurikenHits, WithoutThrowerOrPlayerItHurtsNobody) {
    Arena arena(Range());
    JournalMonster* enemy = arena.Monster({60, 100, 12, 24});
    Shuriken* shot = arena.Place(Shuriken(58, 100, {1, 0}, nullptr, -1, false));
    GenericPlayer* body = GameLevel::PlayerInstance;
    GameLevel::PlayerInstance = nullptr;
    shot->Update(1.0f);
    GameLevel::PlayerInstance = body;
    EXPECT_EQ(enemy->Count("OnDamaged"), 0);
    EXPECT_FALSE(shot->IsDead());
}

// The blade meets boxes as a circle of radius 8 about its centre, in whole pixels, however
// far they are.
struct CircleCase {
    const char* name;
    GenericRect<float> box;  // relative to the blade's centre
    bool hit;
};

class ShurikenCircle : public ::testing::TestWithParam<CircleCase> {};

TEST_P(ShurikenCircle, MeetsBoxesWithinItsRadius) {
    const CircleCase& c = GetParam();
    Arena arena(Range(true));
    arena.PlaceBody(300, 40);
    // After one update at speed 0 the centre is (108, 28).
    Shuriken* shot = arena.Place(Shuriken(100, 20, {0, 0}, arena.sim.Boss(), -1, false));
    arena.Body()->box = {108 + c.box.x, 28 + c.box.y, c.box.w, c.box.h};
    const int hp = arena.Body()->hp;
    shot->Update(1.0f);
    EXPECT_EQ(arena.Body()->hp < hp, c.hit);
}

INSTANTIATE_TEST_SUITE_P(
    Edges, ShurikenCircle,
    ::testing::Values(CircleCase{"rightAtRadius", {8, -2, 4, 4}, true}, CircleCase{"rightBeyond", {9, -2, 4, 4}, false},
                      CircleCase{"leftAtRadius", {-12, -2, 4, 4}, true}, CircleCase{"leftBeyond", {-13, -2, 4, 4}, false},
                      CircleCase{"belowAtRadius", {-2, 8, 4, 4}, true}, CircleCase{"aboveBeyond", {-2, -13, 4, 4}, false},
                      CircleCase{"cornerInside", {5, 6, 4, 4}, true}, CircleCase{"cornerOutside", {6, 6, 4, 4}, false},
                      CircleCase{"fractionsCutAway", {8.9f, -2, 4, 4}, true}, CircleCase{"centreInside", {-2, -2, 4, 4}, true},
                      // Far boxes: a gap whose square is past the int range, a gap past
                      // the int range itself, a box thrown out of any range.
                      CircleCase{"farRight", {46341, -2, 4, 4}, false}, CircleCase{"farAboveLeft", {-46400, -46400, 4, 4}, false},
                      CircleCase{"pastTheIntRange", {3e9f, -2, 4, 4}, false},
                      CircleCase{"atTheEndOfFloats", {-3.4e38f, 3.4e38f, 4, 4}, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The slash of a body facing the shot: a plain shot is cut in two and becomes the
// player's, hurting what it meets later in the same pass; a mole's blade is neither cut
// nor harmful in that frame.
struct CutCase {
    const char* name;
    bool ninja;
    int cutSounds;
    size_t halves;
    int enemyDamage;
    bool dead;
};

class ShurikenCut : public ::testing::TestWithParam<CutCase> {};

TEST_P(ShurikenCut, TheSlashCutsOnlyPlainShots) {
    const CutCase& c = GetParam();
    Arena arena(Range(true));
    const float y = kFloorY - 16;
    arena.PlaceBody(60, y);
    Player* body = arena.Body();
    body->facing = 0;
    body->slashing = true;
    // Later in the creature group than the body.
    JournalMonster* enemy = arena.Monster({64, y - 8, 12, 24});
    GameObject* thrower = c.ninja ? static_cast<GameObject*>(arena.sim.Boss()) : arena.Monster({300, 40, 12, 24});
    Shuriken* shot = arena.Place(Shuriken(64, c.ninja ? y : y - 4, {-10, 0}, thrower, -1, false));
    const int hp = body->hp;
    shot->Update(0.1f);
    EXPECT_EQ(body->hp, hp);
    EXPECT_EQ(arena.sim.record.Played("tolvanu:hit4.wav"), c.cutSounds);
    const std::vector<Particle*> halves = arena.Particles("fx tiro corte.png");
    ASSERT_EQ(halves.size(), c.halves);
    for (size_t i = 0; i < halves.size(); ++i) {
        EXPECT_FLOAT_EQ(halves[i]->velocity.x, -8);
        EXPECT_FLOAT_EQ(halves[i]->velocity.y, i == 0 ? -3 : 3);
        EXPECT_EQ(halves[i]->box.x, static_cast<int>(shot->box.x));
        EXPECT_EQ(halves[i]->box.y, static_cast<int>(shot->box.y));
    }
    EXPECT_EQ(enemy->hp, 3 - c.enemyDamage);
    EXPECT_EQ(shot->IsDead(), c.dead);
    EXPECT_EQ(shot->shooter == body, !c.ninja);
}

INSTANTIATE_TEST_SUITE_P(Kinds, ShurikenCut,
                         ::testing::Values(CutCase{"plainShot", false, 1, 2, 2, true},
                                           CutCase{"molesBlade", true, 0, 0, 0, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A cut shot kills what it meets later in the pass; each death spawns remains, and the
// group is rebuilt under the pass. Every one of them is still hit once.
TEST(ShurikenCut, KillsInThePassLeaveTheRestOfThePassWhole) {
    Arena arena(Range());
    const float y = kFloorY - 16;
    arena.PlaceBody(60, y);
    Player* body = arena.Body();
    body->facing = 0;
    body->slashing = true;
    std::vector<testkit::SpawningMonster*> victims;
    for (int i = 0; i < 6; ++i) victims.push_back(Spawner(arena, {62 + static_cast<float>(i), y - 8, 12, 24}, 2));
    Shuriken* shot = arena.Place(Shuriken(64, y - 4, {-10, 0}, arena.Monster({300, 40, 12, 24}), -1, false));
    shot->Update(0.1f);
    for (testkit::SpawningMonster* victim : victims) {
        EXPECT_EQ(victim->journal, (std::vector<std::string>{"OnMake", "OnDamaged:2", "OnDie"}));
        EXPECT_TRUE(victim->IsDead());
    }
    EXPECT_EQ(arena.sim.Live<HalfDead>().size(), victims.size());
}

// A blade that bursts on blocks bursts once for every block it meets in an update.
struct BurstCase {
    const char* name;
    bool ninja;
    bool breaks;
    int blocks;
    size_t bursts;
};

class ShurikenBursts : public ::testing::TestWithParam<BurstCase> {};

TEST_P(ShurikenBursts, OnEveryBlockMet) {
    const BurstCase& c = GetParam();
    Arena arena(Range(true));
    arena.PlaceBody(300, 40);
    for (int i = 0; i < c.blocks; ++i) arena.Wall({100 + 8 * static_cast<float>(i), 100, 8, 16});
    GameObject* thrower = c.ninja ? static_cast<GameObject*>(arena.sim.Boss()) : arena.Monster({300, 40, 12, 24});
    arena.sim.record.Clear();
    Shuriken* shot = arena.Place(Shuriken(100, 92, {2, 0}, thrower, -1, c.breaks));
    shot->Update(1.0f);
    const std::vector<Particle*> bursts = arena.Particles("fx explosao peq.png");
    ASSERT_EQ(bursts.size(), c.bursts);
    EXPECT_EQ(arena.sim.record.Played("tolvanu:boom.wav"), static_cast<int>(c.bursts));
    for (Particle* burst : bursts) {
        EXPECT_EQ(burst->box.x, 102);
        EXPECT_EQ(burst->box.y, 92);
    }
    EXPECT_EQ(shot->IsDead(), c.bursts > 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ShurikenBursts,
    ::testing::Values(BurstCase{"bladeOnTwoBlocks", true, true, 2, 2}, BurstCase{"bladeOnOneBlock", true, true, 1, 1},
                      BurstCase{"unbreakingBladeFliesThrough", true, false, 2, 0},
                      BurstCase{"plainShotFliesThrough", false, true, 2, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Enemy shots live only while the boss does: without one, or once it is dead, a shot
// still moves and hits in its update and is dead after it. (A shot the player has cut
// shows the hit: the enemy it meets takes it; the player's body ignores a dead source.)
struct BossCase {
    const char* name;
    enum { Alive, Dead, None } boss;
};

class ShurikenBossCheck : public ::testing::TestWithParam<BossCase> {};

TEST_P(ShurikenBossCheck, ShotsOutliveTheirBossByOneUpdate) {
    const BossCase& c = GetParam();
    Arena arena(Range());
    JournalMonster* enemy = arena.Monster({60, 100, 12, 24});
    Shuriken* cut = arena.Place(Shuriken(50, 100, {8, 0}, arena.Body(), -1, false));
    Shuriken* stray = arena.Place(Shuriken(150, 20, {8, 0}, arena.Monster({300, 40, 12, 24}), -1, false));
    if (c.boss == BossCase::Dead) arena.sim.Boss()->hp = 0;
    Boss* boss = Boss::instance;
    if (c.boss == BossCase::None) Boss::instance = nullptr;
    cut->Update(1.0f);
    stray->Update(1.0f);
    Boss::instance = boss;
    EXPECT_FLOAT_EQ(cut->box.x, 58);
    EXPECT_EQ(enemy->hp, 1);
    EXPECT_FLOAT_EQ(stray->box.x, 158);
    EXPECT_EQ(stray->IsDead(), c.boss != BossCase::Alive);
}

INSTANTIATE_TEST_SUITE_P(Bosses, ShurikenBossCheck,
                         ::testing::Values(BossCase{"alive", BossCase::Alive}, BossCase{"dead", BossCase::Dead},
                                           BossCase{"none", BossCase::None}),
                         [](const auto& info) { return std::string(info.param.name); });

// The plain shot is drawn one pixel up and left of its box, the blade at its box.
struct DrawCase {
    const char* name;
    bool ninja;
    int left, top;  // the first drawn pixel on screen
};

class ShurikenDrawing : public ::testing::TestWithParam<DrawCase> {};

TEST_P(ShurikenDrawing, WhereTheSheetLands) {
    const DrawCase& c = GetParam();
    Arena arena(Range(true));
    testkit::ScreenTarget screen;
    constexpr uint32_t kShot = testkit::Pack(220, 30, 160);
    GameObject* thrower = c.ninja ? static_cast<GameObject*>(arena.sim.Boss()) : arena.Monster({300, 40, 12, 24});
    Shuriken shot(40, 30, {0, 0}, thrower, -1, false);
    shot.sprite = arena.Sheet("shot.png", 7, 7, {{kShot}});
    Camera::pos = GenericRect<int>{10, 5, 160, 144};
    screen.Clear();
    shot.Render();
    EXPECT_EQ(screen.Pixel(c.left, c.top), kShot);
    EXPECT_EQ(screen.Pixel(c.left + 6, c.top + 6), kShot);
    EXPECT_NE(screen.Pixel(c.left - 1, c.top), kShot);
    EXPECT_NE(screen.Pixel(c.left, c.top - 1), kShot);
    EXPECT_NE(screen.Pixel(c.left + 7, c.top + 7), kShot);
}

INSTANTIATE_TEST_SUITE_P(Kinds, ShurikenDrawing,
                         ::testing::Values(DrawCase{"plainShot", false, 40 - 10 - 1, 30 + 8 - 5 - 1},
                                           DrawCase{"blade", true, 40 - 10, 30 - 5}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
