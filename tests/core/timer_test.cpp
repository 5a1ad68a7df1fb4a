// Countdowns in frame-time units and the wall-clock stopwatch.
#include <gtest/gtest.h>

#include "core/timer.h"

namespace {

// Exercises a countdown that Restart loads from the duration, Update lowers and HasFinished reads,
// and a stopwatch that can be set, read and reset. A timer built with a duration holds no
// countdown until Restart, so it reads as finished at once. Each Restart also takes one from the
// repeat count while any are left.
TEST(Timer, FinishedBeforeTheFirstRestartThenCountsDown) {
    Timer timer(5, 2);
    EXPECT_TRUE(timer.HasFinished());
    timer.Restart();
    EXPECT_FLOAT_EQ(timer.Get(), 5);
    EXPECT_EQ(timer.GetRepeats(), 1);
    EXPECT_FALSE(timer.HasFinished());
    timer.Update(3);
    EXPECT_FALSE(timer.HasFinished());
    timer.Update(3);
    // 5 - 3 - 3 = -1: the overshoot is kept and not cut to zero.
    EXPECT_FLOAT_EQ(timer.Get(), -1);
    EXPECT_TRUE(timer.HasFinished());
}

TEST(Timer, ExactlyZeroCountsAsFinished) {
    Timer timer(1, 0);
    timer.Restart();
    // Two halves add up to exactly 1, so the countdown ends on 0 with no rounding error.
    timer.Update(0.5f);
    timer.Update(0.5f);
    EXPECT_TRUE(timer.HasFinished());
}

TEST(Timer, DisabledTimerIgnoresUpdatesAndNeverFinishes) {
    Timer timer;
    EXPECT_FALSE(timer.IsEnabled());
    timer.Update(10);
    EXPECT_FLOAT_EQ(timer.Get(), 0);
    // The countdown is 0 here, so it is the disabled state that keeps the timer from counting as
    // finished.
    EXPECT_FALSE(timer.HasFinished());
    Timer running(2, 0);
    running.Restart();
    running.Disable();
    running.Update(5);
    EXPECT_FLOAT_EQ(running.Get(), 2);
    EXPECT_FALSE(running.HasFinished());
    // Enable does not reload the countdown.
    running.Enable();
    EXPECT_FLOAT_EQ(running.Get(), 2);
}

TEST(Timer, RepeatCountStopsAtZero) {
    Timer timer(1, 0);
    timer.Restart();
    timer.Restart();
    EXPECT_EQ(timer.GetRepeats(), 0);
}

TEST(Timer, SetDurationLeavesTheRunningCountdown) {
    Timer timer(4, 0);
    timer.Restart();
    timer.SetDuration(9);
    EXPECT_FLOAT_EQ(timer.Get(), 4);
    timer.Restart();
    EXPECT_FLOAT_EQ(timer.Get(), 9);
}

TEST(Timer, NegativeDurationReadsAsZeroButLoadsAsGiven) {
    Timer timer;
    timer.SetDuration(-2);
    EXPECT_FLOAT_EQ(timer.GetDuration(), 0);
    // Restart loads the stored -2 and not the 0 that GetDuration reports, so the timer is finished
    // straight away.
    timer.Restart();
    EXPECT_FLOAT_EQ(timer.Get(), -2);
    EXPECT_TRUE(timer.HasFinished());
}

TEST(Stopwatch, SetReadsBackAtOnce) {
    Stopwatch watch;
    watch.Set(1500);
    const unsigned int read = watch.Get();
    EXPECT_GE(read, 1500u);
    // Only a guard against a wrong sign or unit, not a measurement.
    EXPECT_LT(read, 11500u);
    watch.Reset();
    EXPECT_LT(watch.Get(), 10000u);
}

}  // namespace
