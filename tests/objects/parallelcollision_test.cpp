// Batched collision requests: filed, activated, answered in one go and read by index.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/app/genericstate.h"
#include "objects/parallelcollisionmanager.h"
#include "probes.h"
#include "support/logcapture.h"
#include "support/pushedstate.h"

namespace {

using Rect = GenericRect<float>;

// A state of the game with one pool of probes, group 0 holding it.
class Batch : public ::testing::Test {
protected:
    void SetUp() override {
        state = new testkit::IdleState();
        // MakeJobs finds the pools through the current state, so this state has to be pushed
        // before a batch is answered.
        pushed.emplace(state);
        state->statePoolManager.Register<ProbeA>(8);
        group = state->statePoolManager.CreatePoolGroup({0});
    }
    // Takes the state off again, so that it is not current for later tests; the raw pointers into
    // it are not used after this.
    void TearDown() override { pushed.reset(); }
    ProbeA* Probe(Rect box) {
        ProbeA prototype(box.x, box.y);
        prototype.box = box;
        return static_cast<ProbeA*>(state->statePoolManager.AddInstance(prototype));
    }
    // Files one rectangle, activates the batch and answers it.
    int Ask(Rect rect, GameObject* requester = nullptr, std::optional<int> in = std::nullopt) {
        // Leaving the group out means the fixture's group. It is optional because -1 is itself a
        // group number that a test wants to ask about.
        const int index = batch.requestCollision(rect, in.value_or(group), false, requester);
        // Reset moves the filed requests to the active side and MakeJobs answers them; the other
        // way round, the new request would not be in the batch being answered.
        batch.Reset();
        batch.MakeJobs();
        return index;
    }

    testkit::IdleState* state = nullptr;
    std::optional<testkit::PushedState> pushed;
    int group = -1;
    ParallelCollisionManager batch;
};

TEST(ParallelCollisionManager, StartsEmpty) {
    // Checks the shared global as well as a fresh instance, so it relies on other tests leaving
    // the global alone.
    for (ParallelCollisionManager* manager : {&g_parallelCollision, new ParallelCollisionManager()}) {
        EXPECT_EQ(manager->activeCount, 0);
        EXPECT_EQ(manager->requestCount, 0);
        EXPECT_FALSE(manager->MakeJobs());
        // The first, a middle and the last of the 100 records.
        for (int i : {0, 5, 99}) {
            EXPECT_EQ(manager->active[i].slot, i);
            EXPECT_EQ(manager->active[i].result, -1);
            EXPECT_EQ(manager->active[i].group, -1);
            EXPECT_EQ(manager->active[i].shape, CollisionRequest::Empty);
            EXPECT_TRUE(manager->requests[i].flag);
            EXPECT_EQ(manager->requests[i].slot, 0);
        }
        if (manager != &g_parallelCollision) delete manager;
    }
}

TEST_F(Batch, RectanglesThatTouchHitButNeverTheirRequester) {
    ProbeA* box = Probe({20, 20, 8, 8});
    struct Row {
        const char* name;
        Rect rect;
        bool requesterIsTheBox;
        int result;
    };
    const Row rows[] = {
        {"touching on the right", {28, 20, 4, 4}, false, 1},
        {"touching below", {20, 28, 4, 4}, false, 1},
        {"just apart", {28.5f, 20, 4, 4}, false, 0},
        {"inside", {22, 22, 1, 1}, false, 1},
        {"its own box", {20, 20, 8, 8}, true, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const int index = Ask(row.rect, row.requesterIsTheBox ? box : nullptr);
        EXPECT_EQ(batch.isColliding(static_cast<unsigned>(index)), row.result);
        const CollisionRequest info = batch.getInfo(static_cast<unsigned>(index));
        // The record names the object only for a hit, so the pointer is checked only then.
        if (row.result == 1) {
            EXPECT_EQ(info.object, box);
        }
    }
}

TEST_F(Batch, DeadObjectsAndOtherGroupsAreNotHit) {
    ProbeA* box = Probe({0, 0, 10, 10});
    box->Kill();
    EXPECT_EQ(batch.isColliding(static_cast<unsigned>(Ask({2, 2, 2, 2}))), 0);
    Probe({0, 0, 10, 10});
    // In a batch -1 means no group at all, whereas the direct Collision scans take it as the whole
    // live list.
    EXPECT_EQ(batch.isColliding(static_cast<unsigned>(Ask({2, 2, 2, 2}, nullptr, -1))), 0) << "group -1 checks nothing";
    EXPECT_EQ(batch.isColliding(static_cast<unsigned>(Ask({2, 2, 2, 2}, nullptr, 7))), 0) << "no such group";
    // The same rectangle in the right group does hit, so the two zeros above came from the group
    // and not from the position.
    EXPECT_EQ(batch.isColliding(static_cast<unsigned>(Ask({2, 2, 2, 2}))), 1);
}

TEST_F(Batch, TheBatchIsDoubleBuffered) {
    Probe({0, 0, 10, 10});
    Rect near{5, 5, 1, 1}, far{50, 50, 1, 1};
    EXPECT_EQ(batch.requestCollision(near, group, true, nullptr), 0);
    EXPECT_EQ(batch.requestCollision(far, group, true, nullptr), 1);
    batch.Reset();
    EXPECT_EQ(batch.activeCount, 2);
    EXPECT_EQ(batch.isColliding(0), -1) << "not checked yet";
    EXPECT_TRUE(batch.MakeJobs());
    // The filing side is empty again, so the next request starts over at index 0 while the answers
    // of this batch stay readable.
    EXPECT_EQ(batch.requestCount, 0);
    // The next batch is filed while this one's answers are read.
    EXPECT_EQ(batch.requestCollision(far, group, true, nullptr), 0);
    EXPECT_EQ(batch.isColliding(0), 1);
    EXPECT_EQ(batch.isColliding(1), 0);
    EXPECT_EQ(batch.isColliding(2), -1) << "an emptied record";
    batch.Reset();
    batch.MakeJobs();
    // Index 0 now belongs to the far rectangle of the second batch. Index 1 was not filed again,
    // so its old answer has to be gone and not read as a miss.
    EXPECT_EQ(batch.isColliding(0), 0);
    EXPECT_EQ(batch.isColliding(1), -1);
    EXPECT_EQ(batch.active[1].shape, CollisionRequest::Empty);
}

TEST_F(Batch, PointsAndCirclesAreCheckedByTheirOwnRules) {
    ProbeA* box = Probe({20, 20, 10, 10});
    struct Row {
        const char* name;
        int shape;
        float x, y, w;
        int result;
    };
    // For circles w is the radius, and a circle that just reaches an edge hits: 10 + 10 = 20,
    // while 10 + 9.9 falls short. Points on an edge miss. The far circle that reaches is about 3e9
    // away on each axis, some 4.24e9 in all, within its radius of 5e9.
    const Row rows[] = {
        {"a point inside", CollisionRequest::Point, 25, 25, 0, 1},
        {"a point on the left edge", CollisionRequest::Point, 20, 25, 0, 0},
        {"a point on the bottom edge", CollisionRequest::Point, 25, 30, 0, 0},
        {"a circle reaching the left edge", CollisionRequest::Round, 10, 25, 10, 1},
        {"a circle short of it", CollisionRequest::Round, 10, 25, 9.9f, 0},
        {"a circle off the corner", CollisionRequest::Round, 17, 17, 4.3f, 1},  // 3 and 3: 18 <= 18.49
        {"a circle centred inside", CollisionRequest::Round, 25, 25, 0, 1},
        // Gaps past an int, and their squares: counted in whole pixels all the same.
        {"a small circle far off", CollisionRequest::Round, 3e9f, -3e9f, 10, 0},
        {"a circle far off that reaches", CollisionRequest::Round, 3e9f, 3e9f, 5e9f, 1},
        {"a circle at the ends of floats", CollisionRequest::Round, -3.4e38f, 3.4e38f, 4, 0},
        {"an empty record", CollisionRequest::Empty, 25, 25, 5, 0},
        {"an unknown shape", 9, 25, 25, 5, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The record is written by hand and checked alone, without Reset or MakeJobs. It starts
        // from a default one so that nothing is carried over from the row before.
        batch.active[0] = CollisionRequest();
        batch.active[0].group = group;
        // Starting at 0 means that a 1 can come only from checkCB, and that a miss does not read
        // as the -1 of an unanswered record.
        batch.active[0].result = 0;
        batch.active[0].shape = row.shape;
        batch.active[0].x = row.x;
        batch.active[0].y = row.y;
        batch.active[0].w = row.w;
        batch.checkCB(0);
        EXPECT_EQ(batch.isColliding(0), row.result);
        if (row.result == 1) {
            EXPECT_EQ(batch.getInfo(0).object, box);
        }
    }
}

TEST_F(Batch, AFullBatchRefusesMoreAndIndicesOutsideAnswerNothing) {
    Probe({0, 0, 10, 10});
    Rect rect{1, 1, 1, 1};
    for (int i = 0; i < 100; ++i) ASSERT_EQ(batch.requestCollision(rect, group, false, nullptr), i);
    testkit::LogCapture log;
    // A full batch answers -1 and keeps its 100 requests, so the caller has to be ready for an
    // index that stands for nothing.
    EXPECT_EQ(batch.requestCollision(rect, group, false, nullptr), -1);
    EXPECT_TRUE(log.Mentions("A batch holds 100 collision requests"));
    EXPECT_EQ(batch.requestCount, 100);
    batch.Reset();
    EXPECT_TRUE(batch.MakeJobs());
    EXPECT_EQ(batch.isColliding(99), 1);
    // The last value is the refusal -1 turned into an unsigned index. Passing it back in must read
    // as an empty record, just like 100, the first index past the end.
    for (unsigned i : {100u, 101u, 5000u, static_cast<unsigned>(-1)}) {
        SCOPED_TRACE(i);
        EXPECT_EQ(batch.isColliding(i), -1);
        const CollisionRequest info = batch.getInfo(i);
        EXPECT_EQ(info.object, nullptr);
        EXPECT_EQ(info.result, -1);
        EXPECT_EQ(info.shape, CollisionRequest::Empty);
        // No result to compare here: the call only has to return for an index outside the batch.
        batch.checkCB(i);
    }
}

// A state without a second pool manager, like the menus.
class PlainState : public GenericState {
public:
    void Update(float) override {}
    void Render() override {}
    void Begin() override {}
    void End() override {}
};

TEST(ParallelCollisionManager, WithoutAStateOrItsPoolsEveryRequestAnswersNo) {
    ParallelCollisionManager batch;
    Rect rect{0, 0, 100, 100};
    batch.requestCollision(rect, 0, false, nullptr);
    batch.Reset();
    // The batch still counts as run without a state, and its answer becomes a plain 0 instead of
    // the unanswered -1.
    EXPECT_TRUE(batch.MakeJobs());
    EXPECT_EQ(batch.isColliding(0), 0) << "no current state";
    testkit::PushedState pushed(new PlainState());
    // Filed again because the first request was used up by the Reset above.
    batch.requestCollision(rect, 0, false, nullptr);
    batch.Reset();
    EXPECT_TRUE(batch.MakeJobs());
    EXPECT_EQ(batch.isColliding(0), 0) << "no second pool manager";
}

}  // namespace
