// The update pass and the draw selection: camera areas, render keys and order.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "core/camera.h"
#include "core/saturate.h"
#include "objects/poolmanager.h"
#include "probes.h"

namespace {

// The two camera rectangles are static and outlive a test, and AnUntouchedPoolVisitsOnlySlotZero
// overwrites one, so they are set again before each test. They overlap without being equal: the
// point 0,0 lies in the update area but not in the effect area, so a pass that read the wrong
// rectangle would give other results.
class Passes : public ::testing::Test {
protected:
    void SetUp() override {
        Camera::UpdateArea = {0, 0, 100, 50};
        Camera::EffectArea = {10, 20, 100, 50};
    }
};

struct UpdateRow {
    float x, y;
    bool forceUpdate;
    bool alive;
    bool updated;
};

// A rectangle holds x, y, width and height, so the update area spans x 0 to 100 and y 0 to 50 with
// both ends included: 100,50 is updated, while 101,25 and -0.01,0 are not. A NaN position counts
// as outside. The force flag overrides the area, as for 5000,-5000, but it does not revive a dead
// object.
TEST_F(Passes, UpdateAreaIncludesItsEdges) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const UpdateRow rows[] = {
        {0, 0, false, true, true},       {100, 50, false, true, true},   {50, 25, false, true, true},
        {101, 25, false, true, false},   {50, 51, false, true, false},   {-1, 25, false, true, false},
        {-0.01f, 0, false, true, false}, {101, 25, true, true, true},    {50, 25, true, false, false},
        {nan, 10, false, true, false},   {5000, -5000, true, true, true},
    };
    for (const UpdateRow& row : rows) {
        // Declared before the manager, because pooled probes still write to the journal from their
        // destructors, which run when the manager goes out of scope.
        Journal journal;
        PoolManager manager(false, true);
        manager.Register<ProbeA>(2);
        ProbeA prototype(row.x, row.y, &journal);
        prototype.forceUpdate = row.forceUpdate;
        auto* placed = static_cast<ProbeA*>(manager.AddInstance(prototype));
        // Set on the pooled copy after it was added alive, so the dead row tests a slot that has
        // been in use.
        placed->alive = row.alive;
        manager.Update(0.5f);
        EXPECT_EQ(placed->updates, row.updated ? 1 : 0) << row.x << "," << row.y;
        // Every live object is asked first, inside the area or not; the dead are asked nothing.
        EXPECT_EQ(journal.forceUpdateAsked, row.alive ? 1 : 0) << row.x << "," << row.y;
    }
}

TEST_F(Passes, ASpawnAboveTheCurrentSlotIsUpdatedInTheSamePass) {
    PoolManager manager(false, true);
    manager.Register<ProbeA>(4);
    ProbeA* spawned = nullptr;
    ProbeA spawner(1, 1);
    // The hook travels with the copy into the pool, so self is the pooled spawner and not the
    // local variable.
    spawner.onUpdate = [&](ProbeA* self) {
        if (spawned != nullptr) return;
        ProbeA child(2, 2);
        spawned = static_cast<ProbeA*>(manager.AddInstance(child));
        EXPECT_GT(spawned->poolIndex, self->poolIndex);
    };
    manager.AddInstance(spawner);
    manager.Update(1);
    ASSERT_NE(spawned, nullptr);
    // The spawner sits in slot 0 and the child lands above it while the pass is running. The pass
    // has to notice the raised slot count as it goes; a limit fixed at the start would leave this
    // at 0.
    EXPECT_EQ(spawned->updates, 1);
}

TEST_F(Passes, ASpawnIntoALowerFreeSlotWaitsForTheNextPass) {
    PoolManager manager(false, true);
    manager.Register<ProbeA>(4);
    auto* first = static_cast<ProbeA*>(manager.AddInstance(ProbeA(1, 1)));
    ProbeA* spawned = nullptr;
    ProbeA spawner(1, 1);
    spawner.onUpdate = [&](ProbeA*) {
        if (spawned == nullptr) spawned = static_cast<ProbeA*>(manager.AddInstance(ProbeA(2, 2)));
    };
    manager.AddInstance(spawner);
    // Must follow the adding of the spawner. Killed earlier, slot 0 would be free for the spawner
    // itself, and the spawn would then land above it.
    first->Kill();
    manager.Update(1);
    ASSERT_EQ(spawned, first) << "slot 0 was free";
    // The spawner runs from slot 1 and its child takes slot 0, which the pass has already gone by.
    EXPECT_EQ(spawned->updates, 0);
    manager.Update(1);
    EXPECT_EQ(spawned->updates, 1);
}

// Objects of a class without a pool are updated wherever they are, and, as a dead slot
// is, not once they are dead.
TEST_F(Passes, UnregisteredObjectsAreUpdatedWhereverWhileAlive) {
    PoolManager manager(false, true);
    auto* kept = static_cast<ProbeB*>(manager.AddInstance(ProbeB(9000, 9000)));
    ProbeB gone(9000, 9000);
    gone.alive = false;
    auto* dead = static_cast<ProbeB*>(manager.AddInstance(gone));
    ProbeB* late = nullptr;
    // Set through the returned pointer, on the object the manager holds. The hook adds to the
    // unregistered objects while the manager is walking them, so that walk has to cope with
    // growth.
    kept->onUpdate = [&](ProbeB*) {
        if (late == nullptr) late = static_cast<ProbeB*>(manager.AddInstance(ProbeB(0, 0)));
    };
    manager.Update(1);
    EXPECT_EQ(kept->updates, 1);
    EXPECT_EQ(dead->updates, 0) << "a dead one";
    ASSERT_NE(late, nullptr);
    EXPECT_EQ(late->updates, 0) << "objects added during the pass wait for the next one";
}

// The key is read just for rows that are drawn; the others hold a 0 that means nothing.
struct DrawRow {
    float x, y;
    int perspective;
    bool forceRender;
    bool alive;
    bool drawn;
    int key;
};

// An object is drawn if it is alive and either inside the effect area or forced. Its key is the
// perspective if that is not zero, otherwise y cut towards zero: 37.9 gives 37, -3.7 gives -3 and
// -0.5 gives 0. With y 30 and perspective 12 the key is 12. A NaN y gives key 0.
TEST_F(Passes, DrawSelectionAndRenderKeys) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Effect area: x 10..110, y 20..70.
    const DrawRow rows[] = {
        {10, 20, 0, false, true, true, 20},     {110, 70, 0, false, true, true, 70},
        {110.01f, 30, 0, false, true, false, 0}, {50, 70.01f, 0, false, true, false, 0},
        {9.99f, 30, 0, false, true, false, 0},  {50, 19.99f, 0, false, true, false, 0},
        {50, 37.9f, 0, false, true, true, 37},  {50, 30, 12, false, true, true, 12},
        {500, 500, 5, true, true, true, 5},     {500, -3.7f, 0, true, true, true, -3},
        {500, -0.5f, 0, true, true, true, 0},   {500, -1.5f, 0, true, true, true, -1},
        {500, 15.9f, 0, true, true, true, 15},  {50, 30, 0, true, false, false, 0},
        {nan, 30, 0, false, true, false, 0},    {-40, 19, 0, false, true, false, 0},
        // Bodies thrown out of every range draw under a key held to the pixels.
        {500, 3e38f, 0, true, true, true, orvik::kPixelLimit},
        {500, -3e38f, 0, true, true, true, -orvik::kPixelLimit},
        {500, nan, 0, true, true, true, 0},
    };
    for (const DrawRow& row : rows) {
        Journal journal;
        PoolManager manager(false, true);
        manager.Register<ProbeA>(2);
        ProbeA prototype(row.x, row.y, &journal);
        prototype.box.w = 400;  // the box's extent plays no part
        prototype.box.h = 400;
        prototype.perspective = row.perspective;
        prototype.forceRender = row.forceRender;
        prototype.alive = row.alive;
        GameObject* placed = manager.AddInstance(prototype);
        DepthMap depthMap;
        manager.PreRender(depthMap);
        if (row.drawn) {
            // Fatal on failure, because the lines below dereference begin(), which an empty map
            // does not allow.
            ASSERT_EQ(depthMap.size(), 1u) << row.x << "," << row.y;
            EXPECT_EQ(depthMap.begin()->first, row.key) << row.x << "," << row.y;
            EXPECT_EQ(depthMap.begin()->second, std::vector<GameObject*>{placed});
        } else {
            EXPECT_TRUE(depthMap.empty()) << row.x << "," << row.y;
        }
        // The force flag is asked only of live objects outside the area.
        const bool inside = InsideArea(row.x, row.y, Camera::EffectArea);
        EXPECT_EQ(journal.forceRenderAsked, row.alive && !inside ? 1 : 0) << row.x << "," << row.y;
    }
}

// The loose ProbeC is added first yet drawn last, and both ProbeA come before the ProbeB added
// earlier, because pools go in order of registration. The y values 30.5, 30.2, 30.9 and 30 share
// key 30, and their fractions do not sort them.
TEST_F(Passes, SameKeyKeepsPoolThenSlotThenUnregisteredOrder) {
    PoolManager manager(false, true);
    manager.Register<ProbeA>(3);
    manager.Register<ProbeB>(3);
    GameObject* loose = manager.AddInstance(ProbeC(50, 30.5f));
    GameObject* b0 = manager.AddInstance(ProbeB(60, 30.2f));
    GameObject* a0 = manager.AddInstance(ProbeA(70, 30.9f));
    GameObject* a1 = manager.AddInstance(ProbeA(80, 30));
    GameObject* high = manager.AddInstance(ProbeB(10, 69));
    DepthMap depthMap;
    manager.PreRender(depthMap);
    ASSERT_EQ(depthMap.size(), 2u);
    EXPECT_EQ(depthMap[30], (std::vector<GameObject*>{a0, a1, b0, loose}));
    EXPECT_EQ(depthMap[69], std::vector<GameObject*>{high});

    // The map is only ever added to.
    manager.PreRender(depthMap);
    // Four objects from the first call and the same four again. A caller that reuses a map has to
    // empty it between frames.
    EXPECT_EQ(depthMap[30].size(), 8u);
}

// Alive from its default constructor, so every slot of its pool would qualify.
class Lamp : public GameObject {
public:
    Lamp() { typeId = Types::Get<Lamp>(); }
    bool IsDead() override { return false; }
    void Update(float) override { ++updates; }
    // Static, because the pool builds the slots itself and the test counts updates over the whole
    // pool. It has to be reset for each row.
    static int updates;
};
int Lamp::updates = 0;

TEST_F(Passes, AnUntouchedPoolVisitsOnlySlotZero) {
    // Moved to the origin so that default-built lamps, which are expected under key 0, fall
    // inside; the fixture's area starts at 10,20.
    Camera::EffectArea = {0, 0, 100, 50};
    for (const auto& [capacity, visited] : {std::pair{5, 1}, std::pair{1, 1}, std::pair{0, 0}}) {
        Lamp::updates = 0;
        PoolManager manager(false, true);
        manager.Register<Lamp>(capacity);
        DepthMap depthMap;
        manager.Update(1);
        manager.PreRender(depthMap);
        EXPECT_EQ(Lamp::updates, visited) << capacity;
        // Indexing creates an empty entry if the key is missing, so the row with capacity 0 reads
        // a size of 0.
        EXPECT_EQ(depthMap[0].size(), static_cast<size_t>(visited)) << capacity;
        EXPECT_EQ(manager.GetMaxInstances(), visited) << capacity;
    }
}

}  // namespace
