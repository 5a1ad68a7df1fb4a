/*
 * Adds up points in a local score that storing moves into a global one, and checks that the
 * achievements object is created once, on first request.
 */
#include <gtest/gtest.h>

#include "game/save/score.h"

namespace {

TEST(Score, AttemptsAddUpAndMoveOver) {
    Score score;
    // Together with the next call this reaches 4000000000, past a signed 32-bit int.
    score.Add(2000000000);
    score.Add(2000000000);
    score.Add(-5);
    EXPECT_EQ(score.GetLocalScore(), 3999999995LL);
    score.Store();
    score.Add(7);
    EXPECT_EQ(score.GetLocalScore(), 7);
    EXPECT_EQ(score.GetGlobalScore(), 3999999995LL);
    score.Reset();
    EXPECT_EQ(score.GetLocalScore(), 0);
    score.MasterReset();
    EXPECT_EQ(score.GetGlobalScore(), 0);
}

TEST(Achievements, OneInstanceMadeOnFirstUse) {
    EXPECT_EQ(Achievements::me, nullptr);
    Achievements* first = Achievements::GetInstance();
    EXPECT_EQ(Achievements::GetInstance(), first);
    EXPECT_EQ(Achievements::me, first);
    EXPECT_TRUE(first->achieved.empty());
}

}  // namespace
