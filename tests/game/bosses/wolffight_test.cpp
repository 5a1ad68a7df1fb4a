// The wolf's fight: the order of its attacks, each attack's course, the combo hold and
// what hits do to it.
#include <gtest/gtest.h>

#include <cmath>

#include "core/camera.h"
#include "game/bosses/chakramwolf.h"
#include "game/bosses/wolfarena.h"
#include "game/counterhit.h"
#include "game/level/levelcatalog.h"
#include "objects/poolmanager.h"
#include "support/draws.h"

namespace {

using testkit::FedDraws;
using testkit::LevelSim;
using wolftest::StartWolf;
using wolftest::ToFight;
using wolftest::Wolf;

// The first state an attack shows at the end of the frame that chose it: the choice's
// state runs on in that frame, a wind-up waits there for its own row.
const char* AttackName(int state) {
    switch (state) {
        case 2: return "slash";
        case 5: return "jump";
        case 11: return "wall";
        case 25: return "combo";
        default: return "?";
    }
}

// Runs the fight and notes each attack as it begins, and each wall jump's choice.
struct FightLog {
    std::vector<std::string> attacks;
    std::vector<int> wallChoices;  // 14 throw, 17 dive
    std::set<int> states;
};

void RunFight(LevelSim& w, FightLog& log, float dt, float limit, size_t attacks) {
    Wolfang* wolf = Wolf(w);
    int state = wolf->attackState;
    for (float t = 0; t < limit && log.attacks.size() < attacks; t += dt) {
        w.Frame({}, dt);
        const int now = wolf->attackState;
        log.states.insert(now);
        if (state == 0 && now != 0) log.attacks.push_back(AttackName(now));
        if (state == 13 && now != 13) log.wallChoices.push_back(now);
        state = now;
    }
}

// Three chosen attacks, then the combo attack, then every two; each round of the chooser
// holds one slash, one jump and two wall jumps.
TEST(WolfFight, AttacksInTheOrderOfTheChooserWithTheComboAttackAfterThreeThenEveryTwo) {
    for (unsigned seed : {1u, 7u, 42u}) {
        SCOPED_TRACE(seed);
        testkit::SeededDraws draws(seed);
        LevelSim w{wolftest::kLevelFile};
        StartWolf(w);
        ASSERT_TRUE(ToFight(w, 0.25f));
        FightLog log;
        RunFight(w, log, 0.25f, 4000, 10);
        const Wolfang* wolf = Wolf(w);
        ASSERT_EQ(log.attacks.size(), 10u) << "held in " << wolf->attackState << " row " << wolf->anim.row << " at "
                                           << wolf->box.x << ", " << wolf->box.y << " fall " << wolf->fallSpeed;
        for (size_t i : {3u, 6u, 9u}) EXPECT_EQ(log.attacks[i], "combo") << i;
        std::multiset<std::string> round(log.attacks.begin(), log.attacks.begin() + 3);
        round.insert(log.attacks[4]);
        EXPECT_EQ(round, (std::multiset<std::string>{"slash", "jump", "wall", "wall"}));
        for (size_t i : {0u, 1u, 2u, 4u, 5u, 7u, 8u}) EXPECT_NE(log.attacks[i], "combo") << i;
    }
}

// The wall chooser has two values and never repeats one: throw and dive take turns.
TEST(WolfFight, ThrowAndDiveAlternateFromOneWallJumpToTheNext) {
    testkit::SeededDraws draws(3);
    LevelSim w{wolftest::kLevelFile};
    StartWolf(w);
    ASSERT_TRUE(ToFight(w, 0.25f));
    FightLog log;
    RunFight(w, log, 0.25f, 6000, 16);
    ASSERT_GE(log.wallChoices.size(), 3u);
    for (size_t i = 1; i < log.wallChoices.size(); ++i) EXPECT_NE(log.wallChoices[i], log.wallChoices[i - 1]) << i;
    for (int choice : log.wallChoices) EXPECT_TRUE(choice == 14 || choice == 17) << choice;
}

struct HopCase {
    int draw;  // the hop count's draw
    float dt;
    std::vector<float> landings;  // x, from A
};

class WolfHops : public ::testing::TestWithParam<HopCase> {};

// The jump attack from A crosses to B in two hops of 48 or three of 32, lands exactly
// on each point whatever the frame, and turns at the last landing.
TEST_P(WolfHops, CrossTheArenaInTwoOrThreeHopsAndTurn) {
    const HopCase& c = GetParam();
    // The chooser's first draw picks the jump; the rest keep every value in reach.
    FedDraws draws({1, c.draw, 0, 1, 2, 3});
    LevelSim w{wolftest::kLevelFile};
    StartWolf(w);
    ASSERT_TRUE(ToFight(w, c.dt));
    Wolfang* wolf = Wolf(w);
    const float a = wolf->arenaEnds[0].x;
    ASSERT_EQ(wolf->box.x, a);
    ASSERT_EQ(wolf->facing, 0);
    std::vector<float> landings;
    bool untouchable = true;
    int state = wolf->attackState;
    float chosen = -1;
    float leapt = -1;
    ASSERT_TRUE(w.RunUntil(
        [&] {
            if (state == 0 && wolf->attackState == 5) chosen = w.time;
            if (state == 5 && wolf->attackState == 6) leapt = w.time;
            if (state == 8 && wolf->attackState == 7) landings.push_back(wolf->box.x - a);
            if (wolf->attackState == 6 || wolf->attackState == 8) untouchable = untouchable && wolf->invulnerable;
            const bool done = state != 0 && wolf->attackState == 0;
            state = wolf->attackState;
            return done;
        },
        c.dt, 200));
    EXPECT_EQ(landings, c.landings);
    // The wind-up: two frames of 1.0 of its own row (a frame's remainder may add one).
    EXPECT_GE(leapt - chosen, 2.0f - 1e-3f);
    EXPECT_LE(leapt - chosen, 2.0f + c.dt + 1e-3f);
    EXPECT_TRUE(untouchable);
    EXPECT_EQ(wolf->moveCount, static_cast<int>(c.landings.size()));
    EXPECT_EQ(wolf->hopsDone, static_cast<int>(c.landings.size()));
    EXPECT_EQ(wolf->box.x, wolf->arenaEnds[1].x);
    EXPECT_EQ(wolf->facing, 1);
    EXPECT_FALSE(wolf->invulnerable);
    EXPECT_NEAR(wolf->attackTimer, 5.0f, c.dt);
}

INSTANTIATE_TEST_SUITE_P(Draws, WolfHops,
                         ::testing::Values(HopCase{0, 0.1f, {48, 96}}, HopCase{1, 0.1f, {32, 64, 96}},
                                           HopCase{0, 1.2f, {48, 96}}, HopCase{1, 1.2f, {32, 64, 96}},
                                           HopCase{3, 0.05f, {32, 64, 96}}),
                         [](const auto& info) {
                             const HopCase& c = info.param;
                             return "Draw" + std::to_string(c.draw) + "Frame" +
                                    std::to_string(static_cast<int>(c.dt * 100));
                         });

// A frame time as the frames of dt make it: its remainder is dropped at every tick.
float Ticked(float frameTime, float dt) { return std::ceil(frameTime / dt - 1e-4f) * dt; }

// Times from the moment the wolf reaches the top of its leap, at a frame that divides
// them; at a finer one the rest takes 2.4 + 3.0 to the daze and 15.0 of it.
TEST(WolfCombo, SixVolleysOfFourBladesFromTheTopThenTheFallAndADazedRest) {
    const float dt = 0.25f;
    testkit::SeededDraws draws(5);
    LevelSim w{wolftest::kLevelFile};
    StartWolf(w);
    ASSERT_TRUE(ToFight(w, dt));
    Wolfang* wolf = Wolf(w);
    wolf->attackCount = 3;
    ASSERT_TRUE(w.RunUntil([&] { return wolf->attackState == 27; }, dt, 40));
    EXPECT_TRUE(wolf->invulnerable);
    const float top = w.time;
    const float topY = wolf->box.y;
    EXPECT_NEAR(topY, wolf->arenaEnds[0].y - 80, 0.5f);
    EXPECT_NEAR(wolf->box.x, (wolf->arenaEnds[0].x + wolf->arenaEnds[1].x) / 2, 1.5f);
    w.record.Clear();

    std::vector<float> volleys;
    std::set<Chakramwolf*> seen;
    int blades = 0;
    float fell = -1;
    float landed = -1;
    float dazed = -1;
    float rested = -1;
    int played = 0;
    while (rested < 0 && w.time - top < 80) {
        w.Frame({}, dt);
        const float t = w.time - top;
        const int heard = w.record.Played("tolvanu:slash2.wav");
        if (heard != played) volleys.push_back(t);
        played = heard;
        std::set<Chakramwolf*> live;
        for (Chakramwolf* blade : w.Live<Chakramwolf>()) {
            live.insert(blade);
            if (!seen.count(blade)) ++blades;
        }
        seen = live;
        if (fell < 0 && wolf->attackState == 28) fell = t;
        if (fell < 0) {
            EXPECT_EQ(wolf->box.y, topY) << "it hangs at the top";
        }
        if (landed < 0 && wolf->attackState == 28 && wolf->anim.row == 3) landed = t;
        if (dazed < 0 && wolf->comboable) {
            dazed = t;
            EXPECT_EQ(w.record.Played("tolvanu:yay4.wav"), 1);
        }
        if (rested < 0 && dazed >= 0 && !wolf->comboable) rested = t;
    }
    const std::vector<float> expected = {2, 6, 10, 14, 18, 22};
    ASSERT_EQ(volleys.size(), expected.size());
    for (size_t i = 0; i < volleys.size(); ++i) EXPECT_NEAR(volleys[i], expected[i], 1e-3f) << i;
    EXPECT_EQ(blades, 24);
    // The seventh count comes at 26.0; the fall starts with the next frame.
    EXPECT_NEAR(fell, 26.0f + dt, 1e-3f);
    ASSERT_GT(landed, fell);
    // Landing (2 frames of 1.2), panting (5 loops of 2 frames of 0.3), then the daze
    // (3 loops of 2 frames of 2.5).
    EXPECT_NEAR(dazed - landed, 2 * Ticked(1.2f, dt) + 10 * Ticked(0.3f, dt), 1e-3f);
    EXPECT_NEAR(rested - dazed, 6 * Ticked(2.5f, dt), 1e-3f);
    EXPECT_EQ(wolf->attackState, 21);
    EXPECT_EQ(wolf->actionState, Wolfang::kFightingAfterCombo);
    EXPECT_EQ(w.record.Played("tolvanu:yay4.wav"), 1);
}

// The blades of a volley leave from the wolf's middle at right angles to one another.
TEST(WolfCombo, AVolleyLeavesFromTheMiddleAtRightAngles) {
    FedDraws draws({30, 70, 0, 1, 2, 3});
    LevelSim w{wolftest::kLevelFile};
    StartWolf(w);
    ASSERT_TRUE(ToFight(w, 0.1f));
    Wolfang* wolf = Wolf(w);
    wolf->attackCount = 3;
    ASSERT_TRUE(w.RunUntil([&] { return !w.Live<Chakramwolf>().empty(); }, 0.1f, 60));
    std::vector<Chakramwolf*> blades = w.Live<Chakramwolf>();
    ASSERT_EQ(blades.size(), 4u);
    for (size_t i = 0; i < blades.size(); ++i) {
        EXPECT_EQ(blades[i]->kind, Chakramwolf::kRadial);
        EXPECT_EQ(blades[i]->shooter, wolf);
        EXPECT_EQ(blades[i]->spawnPoint.x, static_cast<float>(static_cast<int>(wolf->box.x + 8)));
        EXPECT_EQ(blades[i]->spawnPoint.y, static_cast<float>(static_cast<int>(wolf->box.y + 8)));
        // 70 % 100 is above 50: the other spin.
        EXPECT_FLOAT_EQ(blades[i]->spin, 0.25f);
        EXPECT_FALSE(blades[i]->sprite.IsLoaded()) << "it draws its wolf's sheet and copies none";
    }
    std::multiset<int> degrees;
    for (Chakramwolf* blade : blades) {
        const float start = blade->angle - blade->spin * 0.1f;
        degrees.insert(static_cast<int>(std::lround(start * 180 / 3.14159265)));
    }
    EXPECT_EQ(degrees, (std::multiset<int>{30, 120, 210, 300}));
}

struct HoldCase {
    const char* name;
    int combo;
    bool onWolf;
    float carry;
    bool holds;
    bool leaps;  // to the return jump after
};

class WolfHold : public ::testing::TestWithParam<HoldCase> {};

TEST_P(WolfHold, HoldsOnlyForAFinisherOnItself) {
    const HoldCase& c = GetParam();
    LevelSim w{wolftest::kLevelFile};
    StartWolf(w);
    ASSERT_TRUE(ToFight(w, 0.1f));
    Wolfang* wolf = Wolf(w);
    const float y = wolf->box.y;
    const float timer = wolf->attackTimer;
    GenericPlayer::Combo = c.combo;
    GenericPlayer::CStatus.target = c.onWolf ? static_cast<GameObject*>(wolf) : w.Body();
    GenericPlayer::CStatus.carrySpeed = c.carry;
    w.Frame({}, 0.5f);
    GenericPlayer::Combo = 0;
    GenericPlayer::CStatus.target = nullptr;
    GenericPlayer::CStatus.carrySpeed = 0;
    if (!c.holds) {
        EXPECT_LT(wolf->attackTimer, timer) << "it went on";
        return;
    }
    EXPECT_EQ(wolf->attackTimer, timer) << "held";
    EXPECT_FLOAT_EQ(wolf->box.y, y + c.carry * 0.5f);
    if (c.carry != 0) {
        EXPECT_FALSE(wolf->comboable);
        EXPECT_EQ(wolf->anim.row, 14);
    }
    if (!c.leaps) {
        EXPECT_EQ(wolf->attackState, 0);
        return;
    }
    EXPECT_EQ(wolf->attackState, 21);
    EXPECT_EQ(wolf->actionState, Wolfang::kFightingAfterCombo);
    EXPECT_EQ(wolf->anim.loopsDone, 999);
    EXPECT_EQ(Camera::focusRect, &Camera::MyFollowPos);
    EXPECT_EQ(Camera::MyFollowPos.x, wolf->cameraRect.x);
    EXPECT_EQ(Camera::MyFollowPos.y, wolf->cameraRect.y);
    // 5.0 after the finisher, the return jump to the end ahead.
    const float freed = w.time;
    ASSERT_TRUE(w.RunUntil([&] { return wolf->anim.row == 2; }, 0.1f, 10));
    EXPECT_NEAR(w.time - freed, 5.0f, 0.15f);
    ASSERT_TRUE(w.RunUntil([&] { return wolf->attackState == 0; }, 0.1f, 40));
    EXPECT_EQ(wolf->box.x, wolf->arenaEnds[wolf->facing == 0 ? 0 : 1].x);
}

INSTANTIATE_TEST_SUITE_P(Finisher, WolfHold,
                         ::testing::Values(HoldCase{"NoFinisher", 0, true, 2, false, false},
                                           HoldCase{"OnAnother", 6, false, 2, false, false},
                                           HoldCase{"CarriedEarly", 3, true, 2, true, false},
                                           HoldCase{"StillEarly", 3, true, 0, true, false},
                                           HoldCase{"Finishing", 6, true, 0, true, true},
                                           HoldCase{"Returning", 7, true, 0, true, true},
                                           HoldCase{"Refill", 9, true, 0, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// What the catalog was asked to spawn since the test began listening.
std::vector<levelcatalog::SpawnArgs>& Remains() {
    static std::vector<levelcatalog::SpawnArgs> remains;
    return remains;
}
GameObject* HearSpawn(const std::string& className, const levelcatalog::SpawnArgs& args) {
    if (className == "HalfDead") Remains().push_back(args);
    return nullptr;
}

struct HitCase {
    const char* name;
    int hp;
    bool invulnerable;
    int amount;
    int hpAfter;
    bool immuneSound;
    bool remains;
};

class WolfHit : public ::testing::TestWithParam<HitCase> {};

TEST_P(WolfHit, FollowsTheBossRules) {
    const HitCase& c = GetParam();
    LevelSim w{wolftest::kLevelFile};
    StartWolf(w);
    ASSERT_TRUE(ToFight(w, 0.1f));
    Wolfang* wolf = Wolf(w);
    wolf->hp = c.hp;
    wolf->invulnerable = c.invulnerable;
    w.record.Clear();
    Remains().clear();
    levelcatalog::RecordSpawns(HearSpawn);
    wolf->NotifyDamage(w.Body(), c.amount);
    levelcatalog::RecordSpawns(nullptr);
    EXPECT_EQ(wolf->hp, c.hpAfter);
    EXPECT_EQ(w.record.Played("tolvanu:invulnerability.wav"), c.immuneSound ? 1 : 0);
    EXPECT_EQ(w.record.sounds.size(), c.immuneSound ? 1u : 0u);
    ASSERT_EQ(Remains().size(), c.remains ? 2u : 0u);
    if (!c.remains) return;
    struct Half {
        float vx, vy;
        int column, offset;
    };
    const Half halves[2] = {{-0.5f, -2, 1, 0}, {-3, -2, 0, -190}};
    for (int i = 0; i < 2; ++i) {
        const levelcatalog::SpawnArgs& got = Remains()[static_cast<size_t>(i)];
        EXPECT_EQ(got.x, wolf->box.x - 7) << i;
        EXPECT_EQ(got.y, wolf->box.y - 4) << i;
        EXPECT_EQ(got.velocity.x, halves[i].vx) << i;
        EXPECT_EQ(got.velocity.y, halves[i].vy) << i;
        EXPECT_EQ(got.n0, 8) << "the wolf's row";
        EXPECT_EQ(got.n1, halves[i].column) << i;
        EXPECT_TRUE(got.flag) << "big";
        EXPECT_TRUE(got.exploding);
        EXPECT_EQ(got.offsetX, halves[i].offset) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Hits, WolfHit,
                         ::testing::Values(HitCase{"CounterHit", 20, false, kCounterHit, 20, false, false},
                                           HitCase{"CounterHitInTheAir", 20, true, kCounterHit, 20, false, false},
                                           HitCase{"Immune", 20, true, 1, 20, true, false},
                                           HitCase{"Slash", 20, false, 1, 19, false, false},
                                           HitCase{"LeavesOne", 20, false, 19, 1, false, false},
                                           HitCase{"Kills", 2, false, 5, -3, false, true},
                                           HitCase{"OnACorpse", 0, false, 1, 0, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Its blades die with it, at their next update; the level ends the fight.
TEST(WolfDeath, TakesItsBladesAlongAndEndsTheFight) {
    LevelSim w{wolftest::kLevelFile};
    StartWolf(w);
    ASSERT_TRUE(ToFight(w, 0.1f));
    Wolfang* wolf = Wolf(w);
    GameObject* blade = w.Pools().AddInstance(Chakramwolf(static_cast<int>(wolf->box.x), 120, 0, wolf));
    ASSERT_NE(blade, nullptr);
    w.Frame({}, 0.1f);
    ASSERT_FALSE(blade->IsDead());
    w.record.Clear();
    wolf->NotifyDamage(w.Body(), 20);
    ASSERT_TRUE(wolf->IsDead());
    w.Frame({}, 0.1f);
    EXPECT_TRUE(blade->IsDead());
    EXPECT_EQ(Boss::instance, nullptr);
    EXPECT_EQ(w.record.Played("tolvanu:fanfarra.ogg"), 1);
}

}  // namespace
