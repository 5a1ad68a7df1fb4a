// The narrow accessor into the application answers before any application exists,
// so graphics, input and settings code may run in tools and tests without one.
#include <gtest/gtest.h>

#include "core/app.h"
#include "core/app/defaultbehavior.h"
#include "core/app/gamebase.h"

namespace {

TEST(App, WithoutAnApplicationEverythingAnswersEmpty) {
    ASSERT_EQ(Game::instance, nullptr);
    EXPECT_EQ(app::Renderer(), nullptr);
    EXPECT_EQ(app::Window(), nullptr);
    EXPECT_FALSE(app::RendererGone()) << "nothing was started, so nothing went";
    EXPECT_EQ(app::Behavior(), DefaultBehavior::GetInstance());
    EXPECT_FALSE(app::HasBegun());
    EXPECT_FALSE(app::IsQuitting());
    app::RequestQuit();
    EXPECT_FALSE(app::IsQuitting());
}

}  // namespace
