// The game's behaviour gives the log console its on-screen lines before any
// service starts, without opening the console early (which would lose its file).
#include <gtest/gtest.h>

#include "core/console.h"
#include "game/gamebehavior.h"

namespace {

TEST(GameBehavior, BeginInstallsTheScreenLinesThatTheConsoleMakesWhenItBegins) {
    Console::makeScreen = nullptr;
    GameBehavior::GetInstance()->Begin();
    ASSERT_NE(Console::makeScreen, nullptr);
    Console console(25, 300, "");
    console.AddText("before the screen", false);
    console.Begin();
    EXPECT_EQ(console.LineText(0), "[N.S] before the screen");
    console.AddText("after", false);
    EXPECT_EQ(console.UsedLines(), 2);
    console.EndScreen();
    Console::makeScreen = nullptr;
}

}  // namespace
