// Spawning by copy, the unregistered fallback, and the live and group lists.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "objects/poolmanager.h"
#include "probes.h"
#include "support/logcapture.h"

// Outside the unnamed namespace, so that its registered name is plain.
class Crate : public GameObject {
public:
    // Default construction leaves alive false, so such a Crate reads as dead; the labelled
    // constructor below is the one that makes a live object.
    Crate() { typeId = Types::Get<Crate>(); }
    explicit Crate(std::string text) : label(std::move(text)) {
        typeId = Types::Get<Crate>();
        alive = true;
    }
    // Whether a slot is free is read from this answer, so a copy made from a prototype with alive
    // set to true takes its slot at once.
    bool IsDead() override { return !alive; }
    bool alive = false;
    std::string label;
};

namespace {

// Keeps the manager's own order, so a comparison checks order and membership together. The result
// mirrors the list as last rebuilt and may still hold objects that have died since.
std::vector<GameObject*> LiveList(PoolManager& manager) {
    std::vector<GameObject*> out;
    for (int i = 0; i < manager.GetMaxInstances(); ++i) out.push_back(manager.GetInstance(i));
    return out;
}

// Works like LiveList for one group. A group the manager does not know reports a count of 0, so it
// comes back empty.
std::vector<GameObject*> Group(PoolManager& manager, int group) {
    std::vector<GameObject*> out;
    for (int i = 0; i < manager.GetMaxInstancesGroup(group); ++i) out.push_back(manager.GetInstanceGroup(i, group));
    return out;
}

// One case for a single pool: how it is filled beforehand, where the next spawn must land and
// where the mark must then stand.
struct SpawnRow {
    int capacity;
    std::vector<bool> before;  // the slots filled first, and whether each stays alive
    int expectedSlot;          // -1: the spawn fails
    // An index, not a count: three objects in a pool of four give 2. It stays where it is when a
    // lower slot is refilled, and it reads 0 for a pool without any slots.
    int highWaterAfter;
};

// Second row traced: three objects fill slots 0 to 2 of four, slot 1 dies, and the spawn lands in
// slot 1 while the mark stays at 2. In the last row no slot below 3 is free, so the spawn takes
// slot 3 and moves the mark there.
TEST(Spawning, TakesTheLowestFreeSlot) {
    const SpawnRow rows[] = {
        {4, {}, 0, 0},
        {4, {true, false, true}, 1, 2},
        {4, {true, false, true, true}, 1, 3},
        {4, {false}, 0, 0},
        {3, {true, true, true}, -1, 2},
        {1, {true}, -1, 0},
        {0, {}, -1, 0},
        {4, {true, true, true}, 3, 3},
    };
    for (const SpawnRow& row : rows) {
        SPP<ProbeA> pool(row.capacity);
        for (size_t i = 0; i < row.before.size(); ++i) pool.AddInstance(ProbeA(0, 0), false);
        // The deaths wait for a second pass. Killing slot 1 during the filling would let the next
        // add reuse it, and the later objects would land one slot too low.
        for (size_t i = 0; i < row.before.size(); ++i)
            if (!row.before[i]) pool.items[i].Kill();
        ProbeA prototype(5, 6);
        // A marker value: the placed copy must get the index of its slot, while the prototype
        // keeps 42, which shows that the spawn writes to the copy alone.
        prototype.poolIndex = 42;
        ProbeA* placed = pool.AddInstance(prototype, false);
        // A refused spawn gives null, so the position checks apply only to rows that name a slot.
        if (row.expectedSlot < 0) {
            EXPECT_EQ(placed, nullptr) << "capacity " << row.capacity;
        } else {
            ASSERT_EQ(placed, &pool.items[row.expectedSlot]) << "capacity " << row.capacity;
            EXPECT_EQ(placed->poolIndex, row.expectedSlot);
            EXPECT_EQ(placed->box.x, 5);
        }
        EXPECT_EQ(pool.highWater, row.highWaterAfter) << "capacity " << row.capacity;
        EXPECT_EQ(prototype.poolIndex, 42);
        // The array has one element beyond the capacity, which makes this index valid even for a
        // pool of capacity 0. It must stay dead, since spawns may not use it.
        EXPECT_TRUE(pool.items[row.capacity].IsDead()) << "the spare slot stays unused";
    }
}

// The refusal line carries the class name with its length in front, then the highest filled index
// and the capacity: three crates in a pool of three give [2:3].
TEST(Spawning, AFullPoolLogsItsClassAndMarks) {
    testkit::LogCapture log;
    PoolManager manager(false, true);
    manager.Register<Crate>(3);
    for (int i = 0; i < 3; ++i) EXPECT_NE(manager.AddInstance(Crate("c")), nullptr);
    EXPECT_EQ(manager.AddInstance(Crate("c")), nullptr);
    EXPECT_EQ(log.Count("[ERROR] Maximum pool reached - 5Crate [2:3]"), 1);
    // A full pool never falls back to an object outside the pools.
    EXPECT_TRUE(manager.unregistered.empty());

    // A pool of capacity 0 still counts as the pool of its class, so the spawn is refused with a
    // line and no loose copy is made.
    PoolManager none(false, true);
    none.Register<Crate>(0);
    EXPECT_EQ(none.AddInstance(Crate("c")), nullptr);
    EXPECT_EQ(log.Count("[ERROR] Maximum pool reached - 5Crate [0:0]"), 1);
}

// A script spawning into a full pool every frame: the line a few times, then a count
// now and then; each pool keeps its own count.
TEST(Spawning, AFullPoolsLineIsCountedAfterAFewRepeats) {
    testkit::LogCapture log;
    PoolManager manager(false, true);
    manager.Register<Crate>(3);
    manager.Register<ProbeA>(1);
    for (int i = 0; i < 3; ++i) ASSERT_NE(manager.AddInstance(Crate("c")), nullptr);
    ASSERT_NE(manager.AddInstance(ProbeA(0, 0)), nullptr);
    // Drops whatever the set-up logged, because the last check of this test counts the lines in
    // total.
    log.Clear();
    for (int i = 0; i < 5000; ++i) {
        EXPECT_EQ(manager.AddInstance(Crate("c")), nullptr);
        // Two refusals from the second pool are mixed in among the first ones of the Crate pool.
        // With a shared count, the plain lines of the Crate pool would run out too early.
        if (i < 2) {
            EXPECT_EQ(manager.AddInstance(ProbeA(0, 0)), nullptr);
        }
    }
    // Ten, although the counted lines below begin with the same text: Count takes whole lines and
    // not beginnings.
    EXPECT_EQ(log.Count("[ERROR] Maximum pool reached - 5Crate [2:3]"), 10);
    EXPECT_EQ(log.Count("[Basepool] The pool of 5Crate refused 10 spawns; they are counted from now on, with a line "
                        "every 1000 times"),
              1);
    // With 5000 refusals the counted line falls due at 1000, 2000, 3000, 4000 and 5000, and the
    // number in it includes the ten refusals that were logged plainly.
    for (int count = 1000; count <= 5000; count += 1000) {
        EXPECT_EQ(log.Count("[ERROR] Maximum pool reached - 5Crate [2:3], " + std::to_string(count) + " times in all"),
                  1)
            << count;
    }
    const std::string probe = "[ERROR] Maximum pool reached - " + Types::NameOf<ProbeA>() + " [0:1]";
    EXPECT_EQ(log.Count(probe), 2) << "the other pool's refusals are its own";
    // Ten plain lines, one notice of the change to counting, five counted lines and two from the
    // ProbeA pool make 18, so nothing else was logged.
    EXPECT_EQ(log.Lines().size(), 10u + 1 + 5 + 2);
}

// The live list is rebuilt by a spawn and not by a death, even when the spawned class has no pool
// of its own.
TEST(Spawning, AFailedSpawnStillRefreshesTheLists) {
    PoolManager manager(false, true);
    manager.Register<ProbeA>(2);
    auto* first = static_cast<ProbeA*>(manager.AddInstance(ProbeA(0, 0)));
    manager.AddInstance(ProbeA(0, 0));
    ASSERT_EQ(manager.GetMaxInstances(), 2);
    first->Kill();
    EXPECT_EQ(manager.GetMaxInstances(), 2) << "a death alone changes no list";
    manager.pools[0].getInstance(1)->Kill();
    manager.AddInstance(ProbeB(0, 0));  // no pool: kept outside, lists refreshed
    // Both ProbeA objects are dead by now, so the one entry left is the loose ProbeB. A list that
    // had not been rebuilt would still give 2.
    EXPECT_EQ(manager.GetMaxInstances(), 1);
}

// The string must be copied along with the object: changing the prototype afterwards may not reach
// the placed Crate.
TEST(Spawning, ACopyOwnsItsMembers) {
    PoolManager manager(false, true);
    manager.Register<Crate>(2);
    Crate prototype("first");
    auto* placed = static_cast<Crate*>(manager.AddInstance(prototype));
    prototype.label = "changed";
    EXPECT_EQ(placed->label, "first");
}

// The dead copy is written into slot 0 and its address returned, but the slot still reads as dead.
// It therefore never enters the live list, and the next spawn overwrites it.
TEST(Spawning, ADeadPrototypeLeavesItsSlotFree) {
    PoolManager manager(false, true);
    manager.Register<ProbeA>(3);
    ProbeA dead(1, 1);
    dead.alive = false;
    GameObject* placed = manager.AddInstance(dead);
    EXPECT_EQ(placed, manager.pools[0].getInstance(0));
    EXPECT_EQ(manager.GetMaxInstances(), 0);
    EXPECT_EQ(manager.AddInstance(ProbeA(2, 2)), placed);
}

// With two pools for one class, the search ends at the first whose class matches the prototype's
// typeId, whether or not that pool has room.
TEST(Spawning, APoolMatchesByThePrototypesOwnTypeId) {
    PoolManager manager(false, true);
    manager.Register<ProbeA>(1);
    manager.Register<ProbeA>(1);
    EXPECT_EQ(manager.AddInstance(ProbeA(0, 0)), manager.pools[0].getInstance(0));
    // The first pool of the class is full: the second one is never tried.
    EXPECT_EQ(manager.AddInstance(ProbeA(0, 0)), nullptr);
}

// Two plain spawns first fill slots 0 and 1, so the mark stands at 1. The callback is set after
// them and thus runs for the third copy alone, which already knows its slot 2 while the mark has
// not moved yet.
TEST(Spawning, NotifyInPoolSeesItsSlotBeforeTheHighWaterMarkMoves) {
    Journal journal;
    PoolManager manager(false, true);
    manager.Register<ProbeA>(4);
    manager.Register<ProbeB>(4);
    SPP<ProbeA>* poolSeen = nullptr;
    int highWaterSeen = -1;
    ProbeA prototype(0, 0, &journal, "a");
    manager.AddInstance(prototype);
    manager.AddInstance(prototype);
    prototype.onInPool = [&](ProbeA* self, void* pool) {
        // The pool arrives as an untyped pointer, so this cast holds only while the callback
        // belongs to a prototype of the pool's own class.
        poolSeen = static_cast<SPP<ProbeA>*>(pool);
        highWaterSeen = poolSeen->highWater;
        // Spawning from inside a spawn, as some classes do.
        manager.AddInstance(ProbeB(0, 0, &journal, "b"));
        EXPECT_EQ(self->poolIndex, 2);
    };
    // Forgets the two set-up spawns, so that the journal compared below holds the nested pair
    // alone.
    journal.events.clear();
    manager.AddInstance(prototype);
    ASSERT_NE(poolSeen, nullptr);
    EXPECT_EQ(highWaterSeen, 1);
    EXPECT_EQ(poolSeen->highWater, 2);
    // The outer object comes first: it writes its journal entry before it runs the callback that
    // spawns the inner one.
    EXPECT_EQ(journal.events, (std::vector<std::string>{"inpool a pool index 2", "inpool b pool index 0"}));
    // Three ProbeA and one ProbeB. The nested spawn rebuilds the list while the outer one is
    // unfinished, so the list must also be right after the outer one ends.
    EXPECT_EQ(manager.GetMaxInstances(), 4);
}

TEST(Unregistered, AClassWithoutAPoolGetsAHeapCopy) {
    Journal journal;
    PoolManager manager(false, true);
    manager.Register<ProbeA>(2);
    ProbeB prototype(3, 4, &journal, "u");
    // A stale index on the prototype must not carry over: a copy outside the pools is marked with
    // -1.
    prototype.poolIndex = 9;
    GameObject* first = manager.AddInstance(prototype);
    GameObject* second = manager.AddInstance(prototype);
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first, second);
    EXPECT_NE(first, &prototype);
    EXPECT_EQ(first->poolIndex, -1);
    ASSERT_EQ(manager.unregistered.size(), 2u);
    // The manager owns the heap copy through a smart pointer, so callers hold a borrowed pointer
    // and must not delete it.
    EXPECT_EQ(manager.unregistered[0].get(), first);
    // Objects outside the pools are notified as well, with a null pool, so a class's handler has
    // to cope with null.
    EXPECT_EQ(journal.events, (std::vector<std::string>{"inpool u null index -1", "inpool u null index -1"}));
}

// A class without a pool is said once; a spawn of it after an update takes the place of
// a dead one of the same class, so that spawns and deaths for ever keep the heap flat.
TEST(Unregistered, ADeadObjectsPlaceIsReusedByItsClassAndTheMissingPoolSaidOnce) {
    testkit::LogCapture log;
    PoolManager manager(false, true);
    GameObject* first = manager.AddInstance(ProbeB(1, 1));
    GameObject* other = manager.AddInstance(ProbeC(2, 2));
    manager.AddInstance(ProbeB(3, 3));
    EXPECT_EQ(log.Count("[PoolManager] No pool for " + Types::GetInstance()->getTypeName(first->typeId) +
                        ": its objects are kept apart, each made on its own"),
              1);
    EXPECT_EQ(log.CountMentions("[PoolManager] No pool for "), 2) << "once a class";
    first->Kill();
    other->Kill();
    // The deaths alone do not free the places; the update is what makes them available to later
    // spawns.
    manager.Update(1);
    GameObject* again = manager.AddInstance(ProbeB(4, 4));
    // The address is the same but the object is a new one: position, life and index all come from
    // the fresh copy. A pointer kept to the dead object now points at its successor.
    EXPECT_EQ(again, first) << "the dead one's place";
    EXPECT_FLOAT_EQ(again->box.x, 4);
    EXPECT_FALSE(again->IsDead());
    EXPECT_EQ(again->poolIndex, -1);
    EXPECT_NE(manager.AddInstance(ProbeB(5, 5)), other) << "never one of another class";
    // Three objects were made at first. One ProbeB reused a dead place, and the last one found
    // only the dead ProbeC, so it was added as the fourth.
    EXPECT_EQ(manager.unregistered.size(), 4u);
    // The first pass may add a fifth object, since no dead ProbeB is left. Each later pass finds
    // the one killed and updated in the pass before, so 100 spawns add no more than that one.
    for (int frame = 0; frame < 100; ++frame) {
        GameObject* made = manager.AddInstance(ProbeB(0, 0));
        manager.Update(1);
        made->Kill();
        manager.Update(1);
    }
    EXPECT_LE(manager.unregistered.size(), 5u);
    EXPECT_EQ(log.CountMentions("[PoolManager] No pool for "), 2);
}

// AddInstance returns null without a line here, unlike InternalAddInstance, which logs the same
// refusal.
TEST(Unregistered, RefusedQuietlyWhenTheManagerKeepsNone) {
    testkit::LogCapture log;
    PoolManager manager(false, true);
    manager.insertUnregistered = false;
    EXPECT_EQ(manager.AddInstance(ProbeB(0, 0)), nullptr);
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_TRUE(manager.unregistered.empty());
}

TEST(Unregistered, ObjectsAreDeletedWithTheManagerInInsertionOrder) {
    Journal journal;
    {
        // The inner block ends the manager's life before the final check, while the journal
        // outlives the objects that write to it.
        PoolManager manager(false, true);
        for (int i = 0; i < 3; ++i) {
            // The prototype has no journal, so its own destruction and that of any temporary copy
            // go uncounted. The kept object gets the journal afterwards.
            ProbeB prototype(0, 0, nullptr, "u");
            GameObject* kept = manager.AddInstance(prototype);
            static_cast<ProbeB*>(kept)->journal = &journal;
            // Objects outside the pools would all carry -1, so each gets its insertion number,
            // which the journal then records as it is destroyed.
            kept->poolIndex = i;
        }
        EXPECT_EQ(journal.destroyed, 0);
    }
    EXPECT_EQ(journal.destroyedSlots, (std::vector<int>{0, 1, 2}));
}

TEST(InternalAdd, PlacesCopiesOrKeepsTheObject) {
    testkit::LogCapture log;
    Journal journal;
    PoolManager manager(false, true);
    manager.Register<ProbeA>(2);
    auto* source = new ProbeA(1, 1, &journal, "s");
    // Passing true hands the object over: with a pool for its class, it is copied into a slot and
    // the source is deleted, so source must not be used after this call.
    GameObject* placed = manager.InternalAddInstance(source, true);
    EXPECT_EQ(placed, manager.pools[0].getInstance(0));
    // The pool's one temporary copy, and the source.
    EXPECT_EQ(journal.destroyed, 2);

    auto* loose = new ProbeB(1, 1);
    // Without a pool the very object passed in is kept, not a copy, and the manager becomes its
    // owner.
    EXPECT_EQ(manager.InternalAddInstance(loose, true), loose);
    EXPECT_EQ(manager.unregistered.back().get(), loose);
    EXPECT_EQ(LiveList(manager), (std::vector<GameObject*>{placed, loose}));

    manager.insertUnregistered = false;
    ProbeC refused(0, 0);
    // This object lives on the stack, so it goes in with false; the manager may not delete it.
    EXPECT_EQ(manager.InternalAddInstance(&refused, false), nullptr);
    EXPECT_TRUE(log.Has("Cannot add object with PoolManager::insertUnregistered as false."));
    EXPECT_TRUE(log.Has("Object typeid is " + std::to_string(refused.typeId) + " named as " +
                        Types::GetInstance()->getTypeName(refused.typeId)));
    EXPECT_EQ(manager.InternalAddInstance(nullptr, false), nullptr);
}

// The objects are spawned in the order b0, a0, u0, a1, yet the list runs by pool, then by slot,
// with the loose object last.
TEST(LiveList, PoolsInRegistrationAndSlotOrderThenUnregistered) {
    PoolManager manager(false, true);
    manager.Register<ProbeA>(3);
    manager.Register<ProbeB>(3);
    GameObject* b0 = manager.AddInstance(ProbeB(0, 0));
    GameObject* a0 = manager.AddInstance(ProbeA(0, 0));
    GameObject* u0 = manager.AddInstance(ProbeC(0, 0));
    GameObject* a1 = manager.AddInstance(ProbeA(0, 0));
    EXPECT_EQ(LiveList(manager), (std::vector<GameObject*>{a0, a1, b0, u0}));
    EXPECT_EQ(manager.GetMaxInstancesOptimized(), 3);
}

// A rebuild drops the dead: a1 is still listed after its death until the ProbeB spawn, which
// leaves a2 in the reused slot 0 and the new loose object.
TEST(LiveList, DeadObjectsLingerUntilTheNextSpawn) {
    PoolManager manager(false, true);
    manager.Register<ProbeA>(3);
    GameObject* a0 = manager.AddInstance(ProbeA(0, 0));
    GameObject* a1 = manager.AddInstance(ProbeA(0, 0));
    EXPECT_EQ(LiveList(manager), (std::vector<GameObject*>{a0, a1}));
    a0->Kill();
    EXPECT_EQ(LiveList(manager), (std::vector<GameObject*>{a0, a1}));
    GameObject* a2 = manager.AddInstance(ProbeA(0, 0));
    EXPECT_EQ(a2, a0) << "the free slot is reused";
    a1->Kill();
    GameObject* u = manager.AddInstance(ProbeB(0, 0));
    EXPECT_EQ(LiveList(manager), (std::vector<GameObject*>{a2, u}));
}

// A dead prototype without a pool is still copied and kept, so two objects are stored while one is
// listed.
TEST(LiveList, OnlyLiveUnregisteredObjectsAreListed) {
    PoolManager manager(false, true);
    manager.Register<ProbeA>(3);
    GameObject* live = manager.AddInstance(ProbeB(0, 0));
    ProbeB dead(0, 0);
    dead.alive = false;
    manager.AddInstance(dead);
    EXPECT_EQ(LiveList(manager), (std::vector<GameObject*>{live}));
    EXPECT_EQ(manager.unregistered.size(), 2u);
}

TEST(Groups, KeepValidIdsInTheirOrderAndRepeats) {
    PoolManager manager(false, true);
    manager.Register<ProbeA>(2);
    manager.Register<ProbeB>(2);
    manager.Register<ProbeC>(2);
    GameObject* a = manager.AddInstance(ProbeA(0, 0));
    GameObject* b = manager.AddInstance(ProbeB(0, 0));
    GameObject* c = manager.AddInstance(ProbeC(0, 0));
    // Ids that name no pool are dropped and the others keep their order: {1, 7, 0} becomes pools 1
    // and 0, so b comes before a. The call returns the group's number, counted from 0.
    EXPECT_EQ(manager.CreatePoolGroup({1, 7, 0}), 0);
    EXPECT_EQ(manager.CreatePoolGroup({2, 2, -1}), 1);
    EXPECT_EQ(manager.CreatePoolGroup({}), 2);
    EXPECT_EQ(Group(manager, 0), (std::vector<GameObject*>{b, a}));
    // A pool named twice is walked twice, so its object appears twice; code that acts on each
    // entry would act on it twice.
    EXPECT_EQ(Group(manager, 1), (std::vector<GameObject*>{c, c}));
    EXPECT_TRUE(Group(manager, 2).empty());
    EXPECT_EQ(manager.GetMaxInstancesGroup(3), 0) << "an unknown group holds nothing";

    b->Kill();
    EXPECT_EQ(Group(manager, 0), (std::vector<GameObject*>{b, a})) << "rebuilt only by a spawn";
    // The new ProbeB takes the slot of the dead one, so b2 and b are the same address. The ProbeA
    // goes to slot 1, behind a.
    GameObject* b2 = manager.AddInstance(ProbeB(1, 1));
    GameObject* a2 = manager.AddInstance(ProbeA(1, 1));
    EXPECT_EQ(Group(manager, 0), (std::vector<GameObject*>{b2, a, a2}));
}

// Numbers start at 0 again after the erase, so a group number held from before would name whatever
// group is created next.
TEST(Groups, ErasingThemStartsTheNumberingAgain) {
    PoolManager manager(false, true);
    manager.Register<ProbeA>(2);
    manager.CreatePoolGroup({0});
    manager.CreatePoolGroup({0});
    manager.EraseGroups();
    EXPECT_EQ(manager.CreatePoolGroup({0}), 0);
}

// The lists point into the slots of the pools, so erasing the pools must empty the list and the
// groups too; leftover entries would dangle.
TEST(ErasedPools, LeaveNothingToScan) {
    PoolManager manager(false, true);
    manager.Register<ProbeA>(2);
    manager.CreatePoolGroup({0});
    manager.AddInstance(ProbeA(0, 0));
    ASSERT_EQ(manager.GetMaxInstances(), 1);
    manager.ErasePools();
    EXPECT_EQ(manager.GetMaxInstances(), 0);
    EXPECT_EQ(manager.GetMaxInstancesGroup(0), 0);
}

}  // namespace
