// A level's instance list as long as a level file may make it: every entry keeps a pool
// of its own, and the collision and creature groups name the pools of their entries.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "game/blocks/collisionblock.h"
#include "game/blocks/deathblock.h"
#include "game/blocks/plataformblock.h"
#include "game/level/gamelevel.h"
#include "game/player/player.h"
#include "objects/poolmanager.h"
#include "support/levelsim.h"

namespace {

using testkit::LevelSim;

// Each group's pool ids, distinct, and each naming a pool of one of the classes.
template <class Ids>
void ExpectGroupOf(LevelSim& sim, const Ids& ids, const std::set<int>& typeIds, const char* group) {
    PoolManager& pools = sim.Pools();
    std::set<int> seen;
    for (int id : ids) {
        EXPECT_TRUE(seen.insert(id).second) << group << ": pool " << id << " twice";
        ASSERT_GE(id, 0) << group;
        ASSERT_LT(static_cast<size_t>(id), pools.pools.size()) << group;
        EXPECT_EQ(pools.pools[static_cast<size_t>(id)].poolId, id) << group;
        EXPECT_TRUE(typeIds.count(pools.pools[static_cast<size_t>(id)].getTypeId())) << group << ": pool " << id;
    }
}

// 300 entries before the walls' own: past the 256th the ids once wrapped and the walls'
// group named another pool, so the dog fell through the floor.
TEST(LongInstanceList, TheDogStandsOnTheFloorAndEachGroupNamesItsOwnPools) {
    LevelSim sim;
    std::vector<content::InstanceEntry> entries;
    for (int k = 0; k < 300; ++k)
        entries.push_back(k % 2 == 0 ? content::InstanceEntry{"PlataformBlock", 2, 1}
                                     : content::InstanceEntry{"DeathBlock", 1, 1});
    entries.push_back({"CollisionBlock", 2, 0});
    entries.push_back({"DeathBlock", 1, 0});
    sim.Instances(entries);
    sim.Rows({"            ", "            ", "            ", "     P      ", "############"});
    sim.Start();
    ASSERT_NE(sim.Body(), nullptr);
    sim.Frames(30);
    ASSERT_NE(sim.Body(), nullptr);
    EXPECT_TRUE(sim.Body()->onGround);
    const float ground = sim.Body()->box.y;
    sim.Frames(30);
    EXPECT_EQ(sim.Body()->box.y, ground);

    GameLevel& level = *sim.Level();
    EXPECT_EQ(level.collisionPools.size(), 151u);
    ExpectGroupOf(sim, level.collisionPools, {Types::Get<CollisionBlock>(), Types::Get<PlataformBlock>()}, "blocks");
    const int deathBlocks =
        static_cast<int>(std::count_if(level.creaturePools.begin(), level.creaturePools.end(), [&](int id) {
            return sim.Pools().pools[static_cast<size_t>(id)].getTypeId() == Types::Get<DeathBlock>();
        }));
    EXPECT_EQ(deathBlocks, 151);

    // The walls' group holds the twelve walls and nothing else.
    int walls = 0;
    for (GameObject* object : sim.Pools().ScanList(GameLevel::CollisionPool)) {
        EXPECT_EQ(object->typeId, Types::Get<CollisionBlock>());
        ++walls;
    }
    EXPECT_EQ(walls, 12);
    bool dogAmongCreatures = false;
    for (GameObject* object : sim.Pools().ScanList(GameLevel::CreaturePool))
        dogAmongCreatures = dogAmongCreatures || object == sim.Body();
    EXPECT_TRUE(dogAmongCreatures);
}

}  // namespace
