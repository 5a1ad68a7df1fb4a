// A level's life: what a rebuild of the same file (a restart) starts from again, and
// which statics a level's destruction clears.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "core/camera.h"
#include "game/blocks/quicktimeeventblock.h"
#include "game/level/gamelevel.h"
#include "game/level/levelfixture.h"
#include "support/standins.h"

namespace {

using testkit::BossStandin;
using testkit::PlayerStandin;
using testkit::Provide;

using Level = std::unique_ptr<GameLevel>;

// Spawns a live copy of the prototype into the level's pool of its class.
template <class T>
T* SpawnInto(GameLevel& level, T prototype) {
    // The object belongs to that level's pool and goes with the level. The result can be null, so
    // callers check it before use.
    return static_cast<T*>(level.statePoolManager.AddInstance<T>(prototype));
}

class LevelLifetime : public LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        Provide<PlayerStandin>("Player");
        Provide<BossStandin>("MoleNinja");
        builder.Set("boss", "mole ninja").Pallet(testkit::Greys(30));
    }

    LevelBuilder builder;
};

TEST_F(LevelLifetime, ARestartStartsAgainFromTheLevelFile) {
    // The two arguments end up in the level's restart flag and in the static SaveSlot, as the
    // checks after the second build show.
    Level dying(builder.Build(false, -1));
    // A copy, not a reference, because the replacements are changed below and must later match
    // this state again.
    const std::map<unsigned, unsigned> palette = GameLevel::c_rep.replacements;
    PlayerStandin* body = SpawnInto(*dying, PlayerStandin::Live());
    BossStandin* boss = SpawnInto(*dying, BossStandin::Live());
    ASSERT_NE(body, nullptr);
    ASSERT_NE(boss, nullptr);
    GameLevel::PlayerInstance = body;
    Boss::instance = boss;
    // Each static is moved away from its starting value, so the checks below cannot pass on
    // leftovers.
    GameLevel::CanFollowBackOnCombo = false;
    QuickTimeEventBlock::g_event = "scene";
    // One replacement is for a shade of the level's palette and the other for a foreign colour. A
    // restart must undo both, not just set its own shades again.
    GameLevel::c_rep.AddReplacer(shades::Dark, Pack(1, 1, 1));
    GameLevel::c_rep.AddReplacer(Pack(5, 5, 5), Pack(6, 6, 6));

    // The new level is built while the old one is alive, so for a while both exist. The build
    // itself drops the boss, but the player is cleared only when the old level is destroyed.
    Level restarted(builder.Build(true, 2));
    EXPECT_TRUE(restarted->restart);
    EXPECT_FALSE(dying->restart);
    EXPECT_EQ(GameLevel::SaveSlot, 2);
    EXPECT_TRUE(GameLevel::CanFollowBackOnCombo);
    EXPECT_EQ(QuickTimeEventBlock::g_event, "");
    EXPECT_EQ(GameLevel::c_rep.replacements, palette);
    EXPECT_EQ(Boss::instance, nullptr);
    EXPECT_EQ(GameLevel::instance, restarted.get());
    EXPECT_EQ(restarted->levelFile, dying->levelFile);
    EXPECT_EQ(restarted->restartFile, dying->restartFile);

    // The body still lives in the dying level until that goes.
    EXPECT_EQ(GameLevel::PlayerInstance, body);
    dying.reset();
    EXPECT_EQ(GameLevel::PlayerInstance, nullptr);
    // The old level's destructor must leave this static alone, since it already names the new
    // level.
    EXPECT_EQ(GameLevel::instance, restarted.get());
}

// Each case spreads the three statics over two living levels or loose objects, destroys one level
// and expects null only where a static named that level or an object in its pools.
TEST_F(LevelLifetime, DestructionClearsOnlyTheStaticsThatNameIt) {
    enum Where { InGoing, InKept, Elsewhere };
    struct Case {
        const char* name;
        Where level, player, boss;
    };
    const Case cases[] = {
        {"everything in the level that goes", InGoing, InGoing, InGoing},
        {"everything in the level that stays", InKept, InKept, InKept},
        {"objects of no level", InGoing, Elsewhere, Elsewhere},
        {"mixed", InKept, InGoing, InKept},
    };
    for (const Case& c : cases) {
        Level kept(builder.Build());
        Level going(builder.Build());
        PlayerStandin loosePlayer = PlayerStandin::Live();
        BossStandin looseBoss = BossStandin::Live();
        // A loose object is in neither level's pools, so destroying a level must leave a static
        // that names it unchanged.
        auto pick = [&](Where where, auto prototype, GameObject* loose) -> GameObject* {
            if (where == Elsewhere) return loose;
            return SpawnInto(where == InGoing ? *going : *kept, prototype);
        };
        // Both builds have run by now, so the static is set by hand to the level the case asks
        // for.
        GameLevel::instance = c.level == InGoing ? going.get() : kept.get();
        GameLevel::PlayerInstance = static_cast<GenericPlayer*>(pick(c.player, PlayerStandin::Live(), &loosePlayer));
        Boss::instance = static_cast<Boss*>(pick(c.boss, BossStandin::Live(), &looseBoss));
        ASSERT_NE(GameLevel::PlayerInstance, nullptr) << c.name;
        ASSERT_NE(Boss::instance, nullptr) << c.name;
        // The pointers are noted before the reset and only compared afterwards, never followed,
        // since their objects may be gone.
        GameLevel* const levelBefore = GameLevel::instance;
        GenericPlayer* const playerBefore = GameLevel::PlayerInstance;
        Boss* const bossBefore = Boss::instance;

        going.reset();
        EXPECT_EQ(GameLevel::instance, c.level == InGoing ? nullptr : levelBefore) << c.name;
        EXPECT_EQ(GameLevel::PlayerInstance, c.player == InGoing ? nullptr : playerBefore) << c.name;
        EXPECT_EQ(Boss::instance, c.boss == InGoing ? nullptr : bossBefore) << c.name;
        // The camera follows nothing of a level that is gone.
        EXPECT_EQ(Camera::focus, nullptr) << c.name;
        EXPECT_EQ(Camera::focusRect, nullptr) << c.name;
        GameLevel::PlayerInstance = nullptr;
        Boss::instance = nullptr;
    }
}

TEST_F(LevelLifetime, TheCameraIsSetUpForTheLogicalScreen) {
    // Values other than the expected ones, so the checks show that building a level sets both.
    Camera::speed = 3;
    Camera::UseLimits = true;
    Level level(builder.Build());
    EXPECT_EQ(Camera::speed, 64);
    EXPECT_FALSE(Camera::UseLimits);
    EXPECT_EQ(Camera::pos, (GenericRect<int>{0, 0, 160, 144}));
    EXPECT_EQ(Camera::OffsetEffect, 64);
    EXPECT_EQ(Camera::OffsetUpdate, 64);
    EXPECT_EQ(level->endTimer, 50);
    EXPECT_EQ(level->introTimer, 10);
    EXPECT_EQ(level->levelMusicVolume, 127);
    EXPECT_FALSE(level->paused);
    EXPECT_NE(level->particlePool, nullptr);
}

}  // namespace
