// The pickups: what each kind does to the body that takes it and in which order, the
// floppy's once-per-save rule, the overlap that takes one, and the map's pickups in a
// level the game ships.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "game/level/gamelevel.h"
#include "game/player/genericplayer.h"
#include "game/player/healthitem.h"
#include "game/player/player.h"
#include "game/save/savestate.h"
#include "sound/sound.h"
#include "support/levelsim.h"

namespace {

// What happened, in order: the sounds played and the damage the body was sent.
std::vector<std::string>& Events() {
    static std::vector<std::string> events;
    return events;
}

class RecordingBody : public GenericPlayer {
public:
    RecordingBody() {
        OBJ_REGISTER(RecordingBody);
        hp = 3;
        box = {100, 100, 8, 16};
    }
    bool IsDead() override { return hp <= 0; }
    void NotifyDamage(GameObject* source, int amount) override {
        Events().push_back("damage " + std::to_string(amount) + (source == taker ? " from the pickup" : ""));
    }
    const GameObject* taker = nullptr;
};

class Pickup : public ::testing::Test {
protected:
    void SetUp() override {
        Events().clear();
        for (unsigned int& slot : GenericPlayer::SavedStorage) slot = 0;
        level.saveLocation = 3;
        GameLevel::instance = &level;
        GameLevel::PlayerInstance = &body;
        Sound::onPlayOnce = [](const char* file) { Events().push_back(file); };
    }
    void TearDown() override {
        Sound::onPlayOnce = nullptr;
        GameLevel::PlayerInstance = nullptr;
    }
    // A pickup under the body.
    HealthItem At(int kind) { return HealthItem(body.box.x - 4, body.box.y, kind); }

    GameLevel level;
    RecordingBody body;
};

TEST_F(Pickup, EachKindGivesItsOwnAndIsTakenOnce) {
    const struct {
        int kind;
        std::vector<std::string> events;
    } cases[] = {
        {0, {"tolvanu:yay1.wav", "damage -5 from the pickup"}},
        {7, {"tolvanu:yay1.wav", "damage -5 from the pickup"}},
        {-1, {"tolvanu:yay1.wav", "damage -5 from the pickup"}},
        {1, {"damage -9999 from the pickup", "tolvanu:yay3.wav"}},
        {2, {"tolvanu:yay5.wav"}},
    };
    for (const auto& c : cases) {
        for (unsigned int& slot : GenericPlayer::SavedStorage) slot = 0;
        Events().clear();
        HealthItem item = At(c.kind);
        body.taker = &item;
        ASSERT_FALSE(item.IsDead()) << c.kind;
        item.Update(1.0f);
        EXPECT_TRUE(item.IsDead()) << c.kind;
        item.Update(1.0f);
        EXPECT_EQ(Events(), c.events) << "kind " << c.kind;
        // Only the floppy writes the storage: the slot after the save location.
        for (int slot = 0; slot < 16; ++slot)
            EXPECT_EQ(GenericPlayer::SavedStorage[slot], c.kind == 2 && slot == 4 ? 1u : 0u) << c.kind << "/" << slot;
    }
}

TEST_F(Pickup, AFloppyLivesOnlyAtLocations1To4UntilFound) {
    const struct {
        int location;
        bool found;
        bool alive;
    } cases[] = {{1, false, true}, {4, false, true}, {2, true, false}, {0, false, false},
                 {5, false, false}, {-1, false, false}};
    for (const auto& c : cases) {
        for (unsigned int& slot : GenericPlayer::SavedStorage) slot = 0;
        level.saveLocation = c.location;
        if (c.found) GenericPlayer::SavedStorage[c.location + 1] = 1;
        HealthItem item = At(2);
        EXPECT_EQ(!item.IsDead(), c.alive) << c.location << (c.found ? " found" : "");
        EXPECT_EQ(item.floppy, c.alive) << c.location;
    }
}

// A body that only touches the pickup's edge leaves it; one pixel into it takes it.
TEST_F(Pickup, TakenByAnOverlapNotByATouch) {
    const GenericRect<float> pickup{40, 60, 16, 16};
    const struct {
        float x, y;
        bool taken;
    } cases[] = {{56, 60, false}, {55, 60, true}, {32, 60, false}, {33, 60, true},
                 {40, 44, false}, {40, 45, true}, {44, 76, false}, {44, 75, true}};
    for (const auto& c : cases) {
        Events().clear();
        HealthItem item(pickup.x, pickup.y, 0);
        body.box.x = c.x;
        body.box.y = c.y;
        item.Update(0.5f);
        EXPECT_EQ(item.IsDead(), c.taken) << c.x << ", " << c.y;
    }
}

TEST_F(Pickup, WithoutABodyItOnlyWaits) {
    HealthItem item = At(1);
    GameLevel::PlayerInstance = nullptr;
    item.Update(1.0f);
    EXPECT_FALSE(item.IsDead());
    EXPECT_TRUE(Events().empty());
}

// The wolf's walk holds a small heal on the planks and a life in the cave; the dog that
// walks into them comes out healed and with a life more.
TEST(ShippedPickups, TheWolfsWalkHealsAndGivesALife) {
    SaveState::Dificulty = 1;
    GenericPlayer::Lives = 3;
    testkit::LevelSim sim{"tolvanu:wolf.xml"};
    sim.Start();
    std::vector<HealthItem*> pickups = sim.Live<HealthItem>();
    ASSERT_EQ(pickups.size(), 2u);
    HealthItem* heal = pickups[0]->extraLife ? pickups[1] : pickups[0];
    HealthItem* life = pickups[0]->extraLife ? pickups[0] : pickups[1];
    ASSERT_TRUE(life->extraLife);
    ASSERT_FALSE(heal->extraLife);
    EXPECT_TRUE(heal->sprite.IsLoaded());
    EXPECT_TRUE(life->sprite.IsLoaded());

    Player* dog = sim.Body();
    dog->hp = 10;
    for (HealthItem* item : {heal, life}) {
        dog->box.x = item->box.x + 4;
        dog->box.y = item->box.y;
        sim.Frames(2);
        EXPECT_TRUE(item->IsDead());
    }
    sim.Frames(20);
    EXPECT_EQ(dog->hp, 15) << "five points, one a unit";
    EXPECT_EQ(GenericPlayer::Lives, 4);
    EXPECT_EQ(sim.record.Played("tolvanu:yay1.wav"), 1);
    EXPECT_EQ(sim.record.Played("tolvanu:yay3.wav"), 1);
    EXPECT_FALSE(sim.log.Mentions("HealthItem is not built yet"));
}

// The road's floppies: one in each level whose save location holds one (the fire level's 1,
// the lake's 2), none in the wolf's (location 0 holds none); once found, none is spawned.
TEST(ShippedPickups, EachSaveLocationThatHoldsAFloppyShowsOneUntilFound) {
    const struct {
        const char* level;
        int location;
        size_t floppies;
    } cases[] = {{"tolvanu:wolf.xml", 0, 0}, {"tolvanu:2.xml", 1, 1}, {"tolvanu:3.xml", 2, 1}};
    for (const auto& c : cases)
        for (const bool foundBefore : {false, true}) {
            SCOPED_TRACE(std::string(c.level) + (foundBefore ? ", found before" : ""));
            for (unsigned int& slot : GenericPlayer::SavedStorage) slot = 0;
            if (foundBefore) GenericPlayer::SavedStorage[c.location + 1] = 1;
            testkit::LevelSim sim{c.level};
            sim.Start();
            ASSERT_NE(sim.Level(), nullptr);
            EXPECT_EQ(sim.Level()->saveLocation, c.location);
            size_t floppies = 0;
            for (HealthItem* item : sim.Live<HealthItem>())
                if (item->floppy) {
                    ++floppies;
                    EXPECT_TRUE(item->sprite.IsLoaded());
                }
            EXPECT_EQ(floppies, foundBefore ? 0u : c.floppies);
        }
    for (unsigned int& slot : GenericPlayer::SavedStorage) slot = 0;
}

// A death restarts the level at its save block with every pickup spawned again, those
// taken before the block and after it alike, through a second death too; only the floppy,
// found before the block, stays found.
TEST(CheckpointPickups, EveryPickupIsBackAfterADeathButAFoundFloppy) {
    const std::vector<std::string> kRows = {
        "                ",
        " Paf S  b       ",
        "###########   ##",
        "###########XXX##",
    };
    for (const auto& [kind, name] : std::vector<std::pair<uint32_t, const char*>>{{1, "a life"}, {0, "a heal"}}) {
        SCOPED_TRACE(name);
        SaveState::Dificulty = 1;
        GenericPlayer::Lives = 4;
        for (unsigned int& slot : GenericPlayer::SavedStorage) slot = 0;
        testkit::LevelSim sim;
        sim.builder.Set("save", "2");
        sim.Legend('a', testkit::Cell(2, kind))
            .Legend('b', testkit::Cell(2, kind))
            .Legend('f', testkit::Cell(2, 2))
            .Legend('S', testkit::Cell(15, 0, 0, "save"))
            .Instance("QuickTimeEventBlock", 2, 2);
        sim.Rows(kRows).Start();
        const auto standing = [&] {
            std::vector<std::pair<float, bool>> found;
            for (HealthItem* item : sim.Live<HealthItem>()) found.emplace_back(item->box.x, item->floppy);
            return found;
        };
        ASSERT_EQ(standing(), (std::vector<std::pair<float, bool>>{{2 * 16, false}, {3 * 16, true}, {8 * 16, false}}));
        for (int death = 1; death <= 2; ++death) {
            SCOPED_TRACE(death);
            auto dead = [&] {
                Player* dog = sim.Body();
                return dog == nullptr || dog->IsDead();
            };
            // First right along the floor, over the pickups and the block, into the deadly
            // pit; then killed where it stands, back on the block that saved it.
            if (death == 1) {
                for (int i = 0; i < 200 && !dead(); ++i) sim.Frame({ActionRight});
            } else {
                sim.Body()->Kill();
                sim.Frame();
            }
            ASSERT_TRUE(dead()) << "never fell";
            ASSERT_TRUE(sim.RunUntil(
                [&] { return !dead() && sim.CurrentLevel() != nullptr && sim.CurrentLevel()->introTimer <= 0; }, 1.0f,
                120))
                << "no restart";
            sim.Frames(3);
            ASSERT_NE(sim.Body(), nullptr);
            EXPECT_NEAR(sim.Body()->box.x, 5 * 16, 3) << "back at the save block";
            EXPECT_EQ(standing(), (std::vector<std::pair<float, bool>>{{2 * 16, false}, {8 * 16, false}}))
                << "both pickups again, the floppy gone";
            EXPECT_EQ(GenericPlayer::SavedStorage[3], 1u) << "the floppy stays found";
        }
        if (kind == 1) {
            EXPECT_EQ(GenericPlayer::Lives, 4 + 1 + 1 - 2);
        }
    }
}

}  // namespace
