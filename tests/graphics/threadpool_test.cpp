// The job runner with threads disabled: jobs run on the caller, newest first, inside
// Unlock or Help; ranges split in single precision; a broken job is dropped.
#include <gtest/gtest.h>

#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "graphics/light.h"
#include "graphics/threadpool.h"
#include "support/logcapture.h"

namespace {

const char kNotRunning[] = "[ThreadPool]Lock/Unlock with no threads running.";

struct Call {
    int a, b;
    void* pointer;
    bool operator==(const Call&) const = default;
};

TEST(ThreadPool, StartsOneWorkerWhateverItIsAskedAndStartsTheLightMap) {
    testkit::LogCapture log;
    ThreadPool* runner = ThreadPool::GetInstance(7);
    EXPECT_EQ(ThreadPool::GetInstance(2), runner);
    EXPECT_EQ(log.Count("Threads are disabled."), 1);
    EXPECT_EQ(runner->threadCount, 1);
    EXPECT_TRUE(runner->running);
    EXPECT_NE(Light::Slight, nullptr);
    EXPECT_FALSE(runner->Begin(3));
    EXPECT_TRUE(log.Has("[ThreadPool] Attempt to create thread when there are already threads!"));
    EXPECT_EQ(runner->threadCount, 1);
}

TEST(ThreadPool, JobsRunNewestFirstInsideUnlock) {
    ThreadPool runner(2);
    std::string order;
    for (const char* name : {"A", "B", "C"}) runner.AddLambdaJob([&order, name](int, int, void*) { order += name; });
    EXPECT_FALSE(runner.IsDone());
    EXPECT_EQ(order, "");
    runner.Lock();
    runner.Unlock();
    EXPECT_EQ(order, "CBA");
    EXPECT_TRUE(runner.IsDone());

    // A job queued by a running job runs in the same call.
    order.clear();
    runner.AddLambdaJob([&](int, int, void*) {
        order += "outer";
        runner.AddLambdaJob([&](int, int, void*) { order += "+inner"; });
    });
    testkit::LogCapture log;
    runner.Unlock();
    EXPECT_EQ(order, "outer+inner");
    runner.Unlock();  // nothing left: nothing runs, nothing is said
    EXPECT_EQ(order, "outer+inner");
    EXPECT_TRUE(log.Lines().empty());
}

TEST(ThreadPool, RangesAreSplitInSinglePrecisionAndTheLastRunsFirst) {
    struct Row {
        int start, count, parts;
        std::vector<std::pair<int, int>> ranAs;  // in the order they ran
    };
    const Row rows[] = {
        {0, 10, 3, {{6, 10}, {3, 6}, {0, 3}}},
        {0, 10, 0, {{0, 10}}},  // no parts: one per worker
        {0, 10, -2, {{0, 10}}},
        {5, 4, 2, {{7, 9}, {5, 7}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.count) + " in " + std::to_string(row.parts));
        ThreadPool runner(1);
        std::vector<std::pair<int, int>> ran;
        std::vector<void*> pointers;
        runner.AddParallelFor(
            [&](int from, int to, void* pool) {
                ran.emplace_back(from, to);
                pointers.push_back(pool);
            },
            row.start, row.count, row.parts);
        runner.Unlock();
        EXPECT_EQ(ran, row.ranAs);
        for (void* pool : pointers) EXPECT_EQ(pool, &runner);
    }
}

TEST(ThreadPool, LambdasAreToldWhichWorkerRunsThem) {
    ThreadPool runner(1);
    std::vector<Call> calls;
    const auto record = [&](int index, int count, void* pointer) { calls.push_back({index, count, pointer}); };
    runner.AddLambdaJob(record);
    runner.Unlock();
    runner.AddLambdaJob(record);
    testkit::LogCapture log;
    EXPECT_TRUE(runner.Help());
    EXPECT_EQ(calls, (std::vector<Call>{{0, 1, nullptr}, {1, 1, nullptr}}));
    EXPECT_TRUE(log.Has("Helping"));
}

TEST(ThreadPool, HelpRunsTheWholeQueueAndRefusesAnEmptyOne) {
    ThreadPool runner(1);
    testkit::LogCapture log;
    EXPECT_FALSE(runner.Help());
    EXPECT_TRUE(log.Lines().empty());
    int runs = 0;
    for (int i = 0; i < 3; ++i) runner.AddLambdaJob([&](int, int, void*) { ++runs; });
    EXPECT_TRUE(runner.Help());
    EXPECT_EQ(runs, 3);
    EXPECT_TRUE(runner.IsDone());
}

TEST(ThreadPool, AJobWithoutACallableIsSkippedAndTheRestRun) {
    for (int type : {int(Job::Lambda), int(Job::Range)}) {
        SCOPED_TRACE(type);
        ThreadPool runner(1);
        int runs = 0;
        runner.AddLambdaJob([&](int, int, void*) { ++runs; });
        Job broken;
        broken.type = type;
        broken.function = nullptr;
        runner.AddJob_(broken, false);
        testkit::LogCapture log;
        runner.Unlock();
        EXPECT_EQ(runs, 1);
        EXPECT_TRUE(log.Has("[ThreadPool] A job of type " + std::to_string(type) + " has no function; skipped"));
        EXPECT_TRUE(runner.IsDone());
    }
}

TEST(ThreadPool, JobsOfOtherTypesAreDroppedSilently) {
    ThreadPool runner(1);
    int runs = 0;
    for (int type : {1, 4, 9, -3}) {
        Job job;
        job.type = type;
        job.function = [&](int, int, void*) { ++runs; };
        runner.AddJob_(job, false);
    }
    testkit::LogCapture log;
    runner.Unlock();
    EXPECT_EQ(runs, 0);
    EXPECT_TRUE(runner.IsDone());
    EXPECT_TRUE(log.Lines().empty());
}

TEST(ThreadPool, AStoppedRunnerRunsNothingAndSaysSo) {
    ThreadPool runner(1);
    int runs = 0;
    runner.AddLambdaJob([&](int, int, void*) { ++runs; });
    EXPECT_TRUE(runner.KillThreads());
    EXPECT_FALSE(runner.KillThreads());
    testkit::LogCapture log;
    runner.Lock();
    runner.Unlock();
    EXPECT_FALSE(runner.TryLock());
    EXPECT_EQ(log.Count(kNotRunning), 3);
    EXPECT_EQ(runs, 0);
    // Helping still works, but a requested stop keeps the shared queue closed.
    EXPECT_TRUE(runner.Help());
    EXPECT_EQ(runs, 0);
}

TEST(ThreadPool, ClosingSaysGoodbyeOnlyWhileRunning) {
    testkit::LogCapture log;
    { ThreadPool runner(1); }
    std::string missing;
    EXPECT_TRUE(testkit::InOrder(log.Lines(), {"[ThreadPool] Closing threads!", "[ThreadPool] Bye!"}, &missing))
        << missing;
    log.Clear();
    {
        ThreadPool runner(1);
        runner.KillThreads();
    }
    EXPECT_FALSE(log.Mentions("Bye"));
}

// It spins until the processor clock has gone ms x 1000 ticks past its first reading,
// so at least that much processor time has passed when it returns; nothing or less
// returns at the first look. (How long beyond that is a matter for the benchmarks.)
TEST(ThreadPool, SleepWaitsOnTheProcessorClock) {
    for (const float ms : {0.0f, -5.0f, 3.0f, 12.5f}) {
        const std::clock_t before = std::clock();
        ThreadPool::sleep(ms);
        const std::clock_t spent = std::clock() - before;
        // The target is reckoned in single precision: a tick's rounding is allowed.
        const std::clock_t least = ms > 0 ? static_cast<std::clock_t>(ms * 1000.0f) - 1 : 0;
        EXPECT_GE(spent, least) << ms;
    }
}

}  // namespace
