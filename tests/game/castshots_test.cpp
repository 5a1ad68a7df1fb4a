// The new cast as a player sees it in the shipped levels, in the real game's window: each
// creature on screen where it lives, a missile homing on the dog, and the finisher on the
// big gunner, its arrow prompt and a strike. Under a real display with TOLVANU_SHOTS set,
// each moment is saved as a picture; elsewhere the same moments are checked on screen.
#include <gtest/gtest.h>

#include <SDL.h>

#include <set>
#include <string>
#include <vector>

#include "core/app/gamebase.h"
#include "core/camera.h"
#include "game/blocks/quicktimeeventblock.h"
#include "game/enemies/arapaima.h"
#include "game/enemies/caterpilar.h"
#include "game/enemies/copterbot.h"
#include "game/enemies/dashbird.h"
#include "game/enemies/heavyranged.h"
#include "game/enemies/meleebot.h"
#include "game/enemies/missile.h"
#include "game/enemies/pyrobot.h"
#include "game/level/gamelevel.h"
#include "game/level/levelcatalog.h"
#include "game/player/genericplayer.h"
#include "game/player/player.h"
#include "objects/collision.h"
#include "support/draws.h"
#include "support/playthrough.h"

namespace {

using testkit::Shot;

class CastShots : public testkit::Playthrough {
protected:
    // The level opened as "--level FILE" opens it, past its intro.
    GameLevel* Open(const char* file) {
        Frame();
        Game::AddState(new GameLevel(file, false, -1), -1);
        level = PlayLevel();
        return level;
    }
    template <class T>
    T* First() {
        if (level == nullptr) return nullptr;
        for (GameObject* object : level->GetStatePoolManager()->ScanList(-1))
            if (object != nullptr && !object->IsDead() && object->typeId == Types::Get<T>())
                return static_cast<T*>(object);
        return nullptr;
    }
    template <class T>
    std::vector<T*> LiveOf() {
        std::vector<T*> found;
        if (level == nullptr) return found;
        for (GameObject* object : level->GetStatePoolManager()->ScanList(-1))
            if (object != nullptr && !object->IsDead() && object->typeId == Types::Get<T>())
                found.push_back(static_cast<T*>(object));
        return found;
    }
    Player* Dog() { return dynamic_cast<Player*>(GameLevel::PlayerInstance); }
    // The dog set down beside a creature, on the creature's foot line, facing it.
    void DogBeside(const GameObject& creature, float dx) {
        Player* dog = Dog();
        ASSERT_NE(dog, nullptr);
        dog->box.x = creature.box.x + dx;
        dog->box.y = creature.box.y + creature.box.h - dog->box.h;
        dog->wantFacing = dog->facing = dx < 0 ? 0 : 1;
    }
    void Frames(int count, const std::set<SDL_Keycode>& keys = {}) {
        for (int i = 0; i < count; ++i) HeldFrame(keys);
    }
    template <class Test>
    bool FramesUntil(Test test, int limit) {
        for (int i = 0; i < limit && !test(); ++i) HeldFrame({});
        return test();
    }
    static bool OnScreen(const GameObject& object) {
        const GenericRect<float> view{static_cast<float>(Camera::pos.x), static_cast<float>(Camera::pos.y),
                                      static_cast<float>(Camera::pos.w), static_cast<float>(Camera::pos.h)};
        return Collision::Overlaps(view, object.box);
    }

    GameLevel* level = nullptr;
};

// The demo's creatures, each met by the dog on its way.
struct DemoCase {
    const char* shot;
    float dogOffset;
    GameObject* (*find)(CastShots&);
};

class DemoCast : public CastShots, public ::testing::WithParamInterface<DemoCase> {
public:
    template <class T>
    static GameObject* Find(CastShots& shots) {
        return static_cast<DemoCast&>(shots).First<T>();
    }
};

TEST_P(DemoCast, TheCreatureIsSeenWhereItLives) {
    const DemoCase& c = GetParam();
    testkit::SeededDraws draws(7);
    ASSERT_NE(Open("tolvanu:demo.xml"), nullptr);
    GameObject* creature = c.find(*this);
    ASSERT_NE(creature, nullptr);
    DogBeside(*creature, c.dogOffset);
    Frames(8);
    ASSERT_FALSE(creature->IsDead());
    EXPECT_TRUE(OnScreen(*creature)) << c.shot;
    Shot(c.shot);
}

INSTANTIATE_TEST_SUITE_P(Creatures, DemoCast,
                         ::testing::Values(DemoCase{"melee-robot", -40, DemoCast::Find<MeleeBot>},
                                           DemoCase{"pyro-robot", -48, DemoCast::Find<PyroBot>},
                                           DemoCase{"caterpillar", -40, DemoCast::Find<Caterpilar>},
                                           DemoCase{"copter", -40, DemoCast::Find<CopterBot>},
                                           DemoCase{"dash-bird", -90, DemoCast::Find<DashBird>}),
                         [](const auto& info) {
                             std::string name = info.param.shot;
                             for (char& ch : name)
                                 if (ch == '-') ch = '_';
                             return name;
                         });

// The caterpillar's rocket leaves upwards and turns onto the dog.
TEST_F(CastShots, AMissileHomesOnTheDog) {
    testkit::SeededDraws draws(7);
    ASSERT_NE(Open("tolvanu:demo.xml"), nullptr);
    Caterpilar* caterpillar = First<Caterpilar>();
    ASSERT_NE(caterpillar, nullptr);
    DogBeside(*caterpillar, -56);
    ASSERT_TRUE(FramesUntil([this] { return First<Missile>() != nullptr; }, 60));
    Missile* missile = First<Missile>();
    ASSERT_TRUE(FramesUntil([missile] { return missile->IsDead() || missile->straightTime <= 0; }, 30));
    // Far enough into its homing to have turned off the straight line.
    Frames(5);
    ASSERT_FALSE(missile->IsDead());
    EXPECT_TRUE(OnScreen(*missile));
    Shot("missile-homing");
}

// The big gunner of the works opens to the finisher while it aims; a slash starts it, the
// prompt asks an arrow over it, each arrow pressed strikes, and the fifth strike kills it.
TEST_F(CastShots, TheBigGunnersFinisherPromptAndStrike) {
    testkit::SeededDraws draws(7);
    ASSERT_NE(Open("tolvanu:5.xml"), nullptr);
    HeavyRanged* gunner = First<HeavyRanged>();
    ASSERT_NE(gunner, nullptr);
    // Close enough for its window, and settled on the floor before the slash.
    DogBeside(*gunner, -14);
    Frames(6);
    EXPECT_TRUE(OnScreen(*gunner));
    Shot("heavy-gunner");
    ASSERT_TRUE(FramesUntil([gunner] { return gunner->Is(1337); }, 200));
    Shot("heavy-gunner-open");
    HeldFrame({SDLK_x});
    ASSERT_TRUE(FramesUntil([] { return GenericPlayer::Combo != 0; }, 4));
    ASSERT_TRUE(FramesUntil([] { return GenericPlayer::Combo == 5 && GenericPlayer::CStatus.promptReady; }, 60));
    Frames(1);
    Shot("arrow-prompt");
    const SDL_Keycode arrows[4] = {SDLK_LEFT, SDLK_RIGHT, SDLK_UP, SDLK_DOWN};
    const int hits = GenericPlayer::CStatus.hits;
    HeldFrame({arrows[GenericPlayer::CStatus.arrow]});
    HeldFrame({});
    EXPECT_EQ(GenericPlayer::CStatus.hits, hits + 1);
    Shot("strike");
    Frames(1);
    Shot("strike-after");
    // Every arrow asked struck in turn: the fifth kills it, and its death breaks the works'
    // first wall (the wall takes the event as it reads it).
    QuickTimeEventBlock* wall = nullptr;
    for (QuickTimeEventBlock* block : LiveOf<QuickTimeEventBlock>())
        if (block->name == "wall1") wall = block;
    ASSERT_NE(wall, nullptr);
    ASSERT_EQ(wall->stateId, 0);
    for (int i = 0; i < 400 && GenericPlayer::Combo == 5; ++i) {
        if (GenericPlayer::CStatus.promptReady && !gunner->IsDead()) HeldFrame({arrows[GenericPlayer::CStatus.arrow]});
        HeldFrame({});
    }
    EXPECT_TRUE(gunner->IsDead());
    EXPECT_EQ(GenericPlayer::CStatus.hits, 5);
    EXPECT_TRUE(QuickTimeEventBlock::g_event == "wall1" || wall->stateId != 0);
    EXPECT_TRUE(FramesUntil([] { return GenericPlayer::Combo == 0; }, 80));
    Shot("heavy-gunner-finished");
}

// The first lava fish of the fire level's narrow lava run (column 237) leaps out of its pit.
TEST_F(CastShots, ALavaFishLeapsFromTheFireLevelsPit) {
    testkit::SeededDraws draws(7);
    ASSERT_NE(Open("tolvanu:2.xml"), nullptr);
    Player* dog = Dog();
    ASSERT_NE(dog, nullptr);
    // On the ground between the lidded pits and the fish's.
    dog->box.x = 3736;
    dog->box.y = 288 - dog->box.h;
    dog->invulnTimer = 100;
    ASSERT_TRUE(FramesUntil([this] { return First<Arapaima>() != nullptr; }, 40));
    Arapaima* fish = First<Arapaima>();
    ASSERT_TRUE(FramesUntil([fish] { return !fish->IsDead() && fish->box.y < fish->RestingY() - 12; }, 400));
    EXPECT_TRUE(OnScreen(*fish));
    Shot("lava-fish");
}

}  // namespace
