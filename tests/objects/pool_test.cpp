// Typed pools: registration, slot counts, slot access, erase and capacity limits.
#include <gtest/gtest.h>

#include <vector>

#include "objects/poolmanager.h"
#include "probes.h"
#include "support/logcapture.h"

namespace {

// Counts every destruction, default slot objects included.
std::vector<int> g_destroyedSlots;

class Counted : public GameObject {
public:
    Counted() { typeId = Types::Get<Counted>(); }
    // Records the slot number rather than a plain count, so tests can check the order of
    // destruction as well. The list is global and keeps its entries between tests, so a test
    // clears it first.
    ~Counted() override { g_destroyedSlots.push_back(poolIndex); }
};

// A default object that is alive, and one whose constructor forgets its type id.
class BornAlive : public GameObject {
public:
    BornAlive() { typeId = Types::Get<BornAlive>(); }
    bool IsDead() override { return false; }
    // Keeps the pointer it was given, so the test can check which pool did the telling as well as
    // how often.
    void NotifyInPool(void* pool) override { notified.push_back(pool); }
    static std::vector<void*> notified;
};
std::vector<void*> BornAlive::notified;

class Forgetful : public GameObject {};

struct SlotCountRow {
    int capacity;
    int spawns;  // all kept alive
    int expected;
};

// The count is the largest number of slots used so far, at least 1 if the pool has room and at
// most the capacity. For capacity 5, no spawns give 1, four give 4 and nine give 5. Capacity 0
// gives 0.
TEST(TypedPool, SlotCountFollowsTheHighWaterMark) {
    const SlotCountRow rows[] = {
        {0, 0, 0}, {5, 0, 1}, {1, 0, 1}, {5, 4, 4}, {5, 5, 5}, {5, 9, 5}, {3, 3, 3},
    };
    for (const SlotCountRow& row : rows) {
        SPP<ProbeA> pool(row.capacity);
        for (int i = 0; i < row.spawns; ++i) pool.AddInstance(ProbeA(0, 0), false);
        EXPECT_EQ(pool.SlotCount(), row.expected) << "capacity " << row.capacity;
        // Deaths never shrink the count.
        for (int i = 0; i < pool.capacity; ++i) pool.items[i].Kill();
        // The number stays where it was even with the slots dead, so code that walks up to it has
        // to ask IsDead.
        EXPECT_EQ(pool.SlotCount(), row.expected) << "capacity " << row.capacity;
    }
}

// A pool holds one slot more than its capacity. With capacity 3, indexes 0 to 3 are valid and 3 is
// the spare; 4 and -1 give null and one logged line with the index and the capacity.
TEST(TypedPool, SlotAccessReachesTheSpareSlotAndNothingBeyond) {
    testkit::LogCapture log;
    SPP<ProbeA> pool(3);
    EXPECT_EQ(pool.GetInstance(3), &pool.items[3]);
    EXPECT_EQ(pool.GetInstance(0), &pool.items[0]);
    EXPECT_EQ(pool.GetInstance(4), nullptr);
    EXPECT_EQ(pool.GetInstance(-1), nullptr);
    EXPECT_EQ(log.Count("[ERROR] Required more than alloc. 4 / 3"), 1);
    EXPECT_EQ(log.Count("[ERROR] Required more than alloc. -1 / 3"), 1);

    SPP<ProbeA> empty(0);
    EXPECT_EQ(empty.SlotCount(), 0);
    // Even a pool of capacity 0 has its spare slot, so a pointer that is not null does not mean
    // the slot counts as used; SlotCount is 0 here.
    EXPECT_EQ(empty.GetInstance(0), &empty.items[0]);
}

TEST(TypedPool, EverySlotKnowsItsIndexAndClass) {
    SPP<ProbeA> pool(4);
    EXPECT_EQ(pool.typeId, Types::Get<ProbeA>());
    // Runs up to and including 4, because the spare slot has to be set up like the rest. The slots
    // are dead because a default-built probe is not alive.
    for (int i = 0; i <= 4; ++i) {
        EXPECT_EQ(pool.items[i].poolIndex, i);
        EXPECT_EQ(pool.items[i].typeId, pool.typeId);
        EXPECT_TRUE(pool.items[i].IsDead());
    }
}

TEST(TypedPool, LiveDefaultObjectsAreToldOnceAtRegistration) {
    // The list is static and would otherwise keep what earlier pools left in it.
    BornAlive::notified.clear();
    SPP<BornAlive> pool(2);
    // Capacity 2 plus the spare slot makes three objects, and each is told once.
    ASSERT_EQ(BornAlive::notified.size(), 3u);
    for (void* p : BornAlive::notified) EXPECT_EQ(p, &pool);
}

TEST(TypedPool, SlotsWithoutTheirClassIdAreReportedOncePerSlot) {
    // Created before the pool, because the reports are written while the pool is being
    // constructed.
    testkit::LogCapture log;
    SPP<Forgetful> pool(2);
    const std::string name = Types::GetInstance()->getTypeName(Types::Get<Forgetful>());
    const std::string line = "[Basepool:create] There is something wrong about the type " + name +
                             ". You forgot to set OBJ_REGISTER() in creator -1x " +
                             std::to_string(pool.typeId) + "?";
    // Three lines for capacity 2, since the spare slot is checked too.
    EXPECT_EQ(log.Count(line), 3);
}

// Capacity 3 means four objects, numbered 0 to 3 with the spare at 3, so the spare goes first.
// Erasing also empties the manager's list, which keeps its destructor from erasing the same pool
// twice.
TEST(TypedPool, EraseDestroysEverySlotLastFirst) {
    g_destroyedSlots.clear();
    {
        PoolManager manager(false, true);
        manager.Register<Counted>(3);
        manager.ErasePools();
        EXPECT_EQ(g_destroyedSlots, (std::vector<int>{3, 2, 1, 0}));
        EXPECT_TRUE(manager.pools.empty());
    }
    // The manager's destructor finds nothing left to erase.
    EXPECT_EQ(g_destroyedSlots.size(), 4u);
}

TEST(TypedPool, DestroyingTheManagerErasesItsPools) {
    g_destroyedSlots.clear();
    { PoolManager manager(false, true); manager.Register<Counted>(2); }
    EXPECT_EQ(g_destroyedSlots, (std::vector<int>{2, 1, 0}));
}

struct CapacityRow {
    int requested;
    int expected;
    bool logged;
};

// A negative request becomes 0 and one above kMaxPoolCapacity becomes that limit, each with a
// logged line. A request of 0 or of exactly the limit is taken as it is, without a message.
TEST(TypedPool, CapacityFromDataIsKeptWithinBounds) {
    const CapacityRow rows[] = {
        {0, 0, false},   {40, 40, false}, {kMaxPoolCapacity, kMaxPoolCapacity, false},
        {kMaxPoolCapacity + 1, kMaxPoolCapacity, true}, {2000000000, kMaxPoolCapacity, true},
        {-1, 0, true},   {-70000, 0, true},
    };
    for (const CapacityRow& row : rows) {
        testkit::LogCapture log;
        PoolManager manager(false, true);
        const int id = manager.Register<ProbeA>(row.requested);
        ASSERT_EQ(id, 0);
        // The spare slot at index capacity is the last valid one. This index giving a slot and the
        // next giving null together pin the capacity exactly: a request of -1 leaves index 0 valid
        // and index 1 not.
        GameObject* spare = manager.pools[0].getInstance(row.expected);
        EXPECT_NE(spare, nullptr) << row.requested;
        EXPECT_EQ(manager.pools[0].getInstance(row.expected + 1), nullptr) << row.requested;
        const std::string line = "[Basepool:create] Capacity " + std::to_string(row.requested) + " of " +
                                 Types::GetInstance()->getTypeName(Types::Get<ProbeA>()) +
                                 " is out of range, using " + std::to_string(row.expected) + ".";
        EXPECT_EQ(log.Count(line), row.logged ? 1 : 0) << row.requested;
    }
}

// A pool's id is its position in the order of registration. The empty ProbeB pool still takes id
// 1, so ProbeC gets 2. Registering a pool of 4 leaves GetMaxInstances at 0 while nothing has been
// added.
TEST(PoolManagerRegistration, PoolIdsCountUpAndEmptyPoolsAddNothing) {
    PoolManager manager(false, true);
    EXPECT_EQ(manager.GetMaxInstances(), 0);
    EXPECT_EQ(manager.Register<ProbeA>(4), 0);
    EXPECT_EQ(manager.GetMaxInstances(), 0);
    EXPECT_EQ(manager.Register<ProbeB>(0), 1);
    EXPECT_EQ(manager.Register<ProbeC>(2), 2);
    EXPECT_EQ(manager.poolCount, 3);
    for (uint8_t k = 0; k < 3; ++k) EXPECT_EQ(manager.pools[k].poolId, k);
    EXPECT_EQ(manager.pools[1].getTypeId(), Types::Get<ProbeB>());
}

TEST(PoolManagerRegistration, ErasePoolsErasesPoolsKeptForTheirOwner) {
    int erased = 0;
    {
        PoolManager manager(false, true);
        auto none = [] { return 0; };
        // Just the third callback matters here: it erases the pool and counts the call. The
        // closing false marks the pool as kept for its owner, which holds back the manager's
        // destructor but not an explicit ErasePools.
        manager.RegisterPool(none, [](int) { return static_cast<GameObject*>(nullptr); }, [&] { ++erased; },
                             [](DepthMap&) {}, [](float) {}, [](GameObject*) { return static_cast<GameObject*>(nullptr); },
                             [] { return 77; }, false);
        manager.ErasePools();
        EXPECT_EQ(erased, 1);
    }
    // Still 1 after the manager is gone, so the pool was not erased a second time.
    EXPECT_EQ(erased, 1);
    {
        PoolManager manager(false, true);
        manager.RegisterPool([] { return 0; }, [](int) { return static_cast<GameObject*>(nullptr); },
                             [&] { ++erased; }, [](DepthMap&) {}, [](float) {},
                             [](GameObject*) { return static_cast<GameObject*>(nullptr); }, [] { return 77; },
                             false);
    }
    // A pool kept for its owner survives the manager.
    EXPECT_EQ(erased, 1);
}

// A global index runs through the used slots of one pool after another, not through their
// capacities of 5. With three ProbeA and two ProbeB, 0 to 2 are in pool 0, 3 and 4 in pool 1, and
// 5 gives null. The indexes shift as pools grow: a fourth ProbeA would move the first ProbeB from
// 3 to 4.
TEST(PoolManagerRegistration, GlobalIndexWalksThePoolsInOrder) {
    PoolManager manager(false, true);
    manager.Register<ProbeA>(5);
    manager.Register<ProbeB>(5);
    for (int i = 0; i < 3; ++i) manager.AddInstance(ProbeA(0, 0));
    for (int i = 0; i < 2; ++i) manager.AddInstance(ProbeB(0, 0));
    ASSERT_EQ(manager.GetMaxInstancesGlobal(-1), 5);
    EXPECT_EQ(manager.GetMaxInstancesGlobal(1), 2);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(manager.GetInstanceGlobal(i, -1), manager.pools[0].getInstance(i));
    for (int i = 0; i < 2; ++i) EXPECT_EQ(manager.GetInstanceGlobal(3 + i, -1), manager.pools[1].getInstance(i));
    EXPECT_EQ(manager.GetInstanceGlobal(5, -1), nullptr);
    // With a pool id in place of -1, the index counts within that pool.
    EXPECT_EQ(manager.GetInstanceGlobal(1, 1), manager.pools[1].getInstance(1));
}

}  // namespace
