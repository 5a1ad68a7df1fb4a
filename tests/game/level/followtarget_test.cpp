// What the running level's camera follows never outlives its object: a body that a
// script hands over as its level ends goes with that level.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/camera.h"
#include "game/api/registration.h"
#include "game/level/gamelevel.h"
#include "game/level/levelfixture.h"
#include "game/player/player.h"
#include "script/luamanager.h"
#include "support/levelsim.h"
#include "support/standins.h"

namespace {

using testkit::LevelSim;
using testkit::PlayerStandin;
using testkit::Provide;

using Level = std::unique_ptr<GameLevel>;

class FollowTarget : public LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        Provide<PlayerStandin>("Player");
    }

    LevelBuilder builder;
};

// On a death the restart is built first, then the dying level's end runs: whatever it
// hands the new level to follow from its own pools must be gone with it.
TEST_F(FollowTarget, ALevelsEndClearsTheFollowedObjectsItHeldFromTheLevelAfterIt) {
    enum Where { InGoing, InKept };
    const struct {
        const char* name;
        Where body;
        bool followedAfter;
    } cases[] = {
        {"the dying level's body", InGoing, false},
        {"a body of the level that stays", InKept, true},
    };
    for (const auto& c : cases) {
        Level going(builder.Build(false, -1));
        Level kept(builder.Build(true, -1));
        ASSERT_EQ(GameLevel::instance, kept.get());
        GameLevel& home = c.body == InGoing ? *going : *kept;
        GameObject* body = home.statePoolManager.AddInstance<PlayerStandin>(PlayerStandin::Live());
        ASSERT_NE(body, nullptr) << c.name;
        GameLevel::PlayerInstance = static_cast<GenericPlayer*>(body);
        // What g_camera.SetFollowPlayer does from the dying level's "finish".
        GameLevel::SetFollowObject(GameLevel::PlayerInstance, false);
        ASSERT_EQ(kept->followObject, body) << c.name;

        going.reset();
        EXPECT_EQ(kept->followObject, c.followedAfter ? body : nullptr) << c.name;
        // The restarted level's camera steps on without reading a freed body.
        kept->UpdateCameraPosition(1.0f);
        GameLevel::PlayerInstance = nullptr;
    }
}

// The whole case through the game's loop and the real dog: the level script follows the
// player as its level finishes, the dog falls into a death zone, the level restarts. The
// restarted level's first camera step used to read the freed body (AddressSanitizer:
// heap-use-after-free in GameLevel::UpdateCameraPosition, from Begin).
TEST(FollowTargetLoop, AFinishThatFollowsTheDeadDogRestartsOnTheNewDog) {
    LevelSim run;
    run.Rows({"          ",
              "          ",
              "  P       ",
              "          ",
              "          ",
              "XXXXXXXXXX"});
    run.WithScripts().builder.Script("function finish() g_camera.SetFollowPlayer(false) end");
    run.Start();
    // The game's own camera call, as the program gives it to every level script.
    GameApi::RegisterCameraExtras(LuaManager::L);
    GameLevel* first = run.CurrentLevel();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(run.Body(), nullptr);
    auto restarted = [&] {
        GameLevel* now = run.CurrentLevel();
        return now != nullptr && now != first && run.Body() != nullptr;
    };
    ASSERT_TRUE(run.RunUntil(restarted, 1.0f, 200)) << "the dog died and the level restarted";
    run.Frames(5);
    GameLevel* now = run.CurrentLevel();
    ASSERT_NE(now, nullptr);
    EXPECT_TRUE(now->restart);
    EXPECT_EQ(now->followObject, run.Body()) << "the camera follows the new dog";
    EXPECT_FALSE(run.log.Mentions("SetFollowPlayer")) << "the script's call ran";
}

}  // namespace
