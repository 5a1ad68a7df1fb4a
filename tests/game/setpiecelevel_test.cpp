// The set-piece level as the game ships it: the bike's mount, the pan to the gate, the
// roll and the hand-over, the ride, the fly-by and the ramp that throws the dog off,
// checked by the body the level has at each step; and the dog going on on foot when no
// bike can be made. A stand-in plays the level's boss there, which keeps the level open.
// Last, the whole level from the stage choice to the fanfare, played by its bot.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/camera.h"
#include "game/blocks/collisionblock.h"
#include "game/blocks/conveyourbelt.h"
#include "game/blocks/quicktimeeventblock.h"
#include "game/enemies/copterbot.h"
#include "game/enemies/meleebot.h"
#include "game/enemies/pyrobot.h"
#include "game/player/healthitem.h"
#include "game/level/gamelevel.h"
#include "game/level/levelclass.h"
#include "game/bosses/blastbear.h"
#include "game/bosses/blastbomb.h"
#include "game/bosses/lazor.h"
#include "game/player/bikeplayer.h"
#include "game/save/savestate.h"
#include "game/player/dogrobot.h"
#include "game/player/player.h"
#include "support/files.h"
#include "support/levelsim.h"
#include "support/playthrough.h"
#include "support/screentarget.h"
#include "support/standins.h"

namespace {

constexpr const char* kLevel = "tolvanu:5.xml";
// The bike's block and the gate the pan ends on, as the map places them.
constexpr float kBikeX = 202 * 16;
constexpr float kFloorY = 272;
// The crates of the ride, to jump.
constexpr float kCrates[] = {232 * 16, 249 * 16};

// The level's boss is not built yet: a still stand-in at its cell keeps the level open.
GameObject* SpawnStandinBoss(const levelcatalog::SpawnArgs& a) {
    testkit::BossStandin boss = testkit::BossStandin::Live(a.x, a.y);
    boss.hp = 100;
    return SpawnInCurrentState(boss);
}
void StandInForTheBoss() { levelcatalog::Provide("BlastRara", PoolOf<testkit::BossStandin>, SpawnStandinBoss); }

bool BodyIs(int type) { return GameLevel::PlayerInstance != nullptr && GameLevel::PlayerInstance->typeId == type; }

QuickTimeEventBlock* Named(testkit::LevelSim& sim, const std::string& name) {
    for (QuickTimeEventBlock* block : sim.Live<QuickTimeEventBlock>())
        if (block->name == name) return block;
    return nullptr;
}

// The dog set down on the floor, touching the bike's block.
void WalkUpToTheBike(testkit::LevelSim& sim) {
    Player* dog = sim.Body();
    ASSERT_NE(dog, nullptr);
    dog->box.x = kBikeX - 6;
    // Dropped from a little above, as it lands from a jump: a box set touching the floor
    // would meet it when it walks.
    dog->box.y = kFloorY - 24;
    sim.Frames(3);
}

TEST(SetPieceLevel, TheBikeRidesFromItsMountThroughThePanTheGateAndTheRampToTheThrownDog) {
    testkit::LevelSim sim(kLevel);
    StandInForTheBoss();
    sim.shielded = true;
    sim.Start();
    ASSERT_NE(Named(sim, "wall2"), nullptr);
    WalkUpToTheBike(sim);
    ASSERT_TRUE(sim.RunUntil([] { return BodyIs(Types::Get<BikePlayer>()); }, 1.0f, 40)) << "the dog mounts";
    auto* bike = static_cast<BikePlayer*>(GameLevel::PlayerInstance);
    EXPECT_TRUE(bike->autoRun) << "held while the view pans";

    // The pan: right at 6 a unit, never above y 152, ending at exactly (3264, 152).
    ASSERT_TRUE(sim.RunUntil([] { return Camera::pos.x >= 3264; }, 1.0f, 120));
    EXPECT_EQ(Camera::pos.x, 3264);
    EXPECT_EQ(Camera::pos.y, 152);
    QuickTimeEventBlock* gate = Named(sim, "wall2");
    ASSERT_NE(gate, nullptr);
    EXPECT_EQ(gate->stateId, 1) << "the gate in view starts breaking";
    ASSERT_TRUE(sim.RunUntil([&] { return gate->stateId == 2; }, 1.0f, 12)) << "four bursts, the last fells it";
    EXPECT_EQ(sim.record.Played("tolvanu:echo2.wav"), 1);

    // A second after the pan the bike rolls; at x 3328 it is handed over.
    ASSERT_TRUE(sim.RunUntil([&] { return bike->rideMode == BikePlayer::ScriptedRoll; }, 1.0f, 12));
    ASSERT_TRUE(sim.RunUntil([&] { return bike->rideMode == 2; }, 1.0f, 60));
    EXPECT_GE(bike->box.x, QuickTimeEventBlock::BikeHandOverX);

    // The ride: jump held as each crate comes near (the bike takes off from the ground),
    // the fly-by hides the rider, the ramp throws it off.
    bool hidden = false;
    for (int frame = 0; frame < 200 && BodyIs(Types::Get<BikePlayer>()); ++frame) {
        bool jump = false;
        for (float crate : kCrates) {
            const float gap = crate - (bike->box.x + bike->box.w);
            jump = jump || (gap >= 16 && gap <= 72);
        }
        sim.Frame(jump ? std::set<OVKeyBinds>{ActionJump} : std::set<OVKeyBinds>{});
        hidden = hidden || bike->hideBody;
        ASSERT_GT(bike->hp, 0) << "crashed at x " << bike->box.x;
    }
    EXPECT_TRUE(hidden) << "the fly-by came";
    ASSERT_TRUE(BodyIs(Types::Get<Player>())) << "the ramp threw the dog off";
    Player* dog = sim.Body();
    ASSERT_NE(dog, nullptr);
    EXPECT_TRUE(dog->autoRun);
    ASSERT_TRUE(sim.RunUntil([&] { return !dog->autoRun; }, 1.0f, 60)) << "the dog lands and is handed control";
    EXPECT_GT(dog->hp, 0);
    const float landedAt = dog->box.x;
    sim.Frames(10, {ActionRight});
    EXPECT_GT(dog->box.x, landedAt) << "and walks on towards the arena";
}

// Every crate of the ride, jumped as late as the bike allows (the worst case for the next
// one), comes into the picture with the bike on the ground, under control and with the
// view's full lead, so that a player has the whole time the view gives to jump it: from
// first sight to the bike's sensor meeting it at least 7 of the 7.5 units of the flat.
TEST(SetPieceLevel, EachCrateOfTheRideShowsWithTheBikeOnTheGroundInTimeToJump) {
    constexpr float kDt = 0.25f;
    testkit::LevelSim sim(kLevel);
    StandInForTheBoss();
    sim.shielded = true;
    sim.Start();
    QuickTimeEventBlock* flyBy = Named(sim, "blastbear");
    ASSERT_NE(flyBy, nullptr);
    const float flyByX = flyBy->box.x;
    // The crates: the one-cell walls standing on the floor between the gate and the fly-by.
    std::vector<float> crates;
    for (CollisionBlock* wall : sim.Live<CollisionBlock>())
        if (wall->box.y == kFloorY - 16 && wall->box.h == 16 && wall->box.x > kBikeX && wall->box.x < flyByX)
            crates.push_back(wall->box.x);
    std::sort(crates.begin(), crates.end());
    ASSERT_GE(crates.size(), 2u);
    WalkUpToTheBike(sim);
    ASSERT_TRUE(sim.RunUntil([] { return BodyIs(Types::Get<BikePlayer>()); }, 1.0f, 40));
    auto* bike = static_cast<BikePlayer*>(GameLevel::PlayerInstance);
    ASSERT_TRUE(sim.RunUntil([&] { return bike->rideMode == 2; }, kDt, 200)) << "handed over";
    std::vector<bool> seen(crates.size(), false);
    while (bike->box.x < flyByX && bike->hp > 0 && BodyIs(Types::Get<BikePlayer>())) {
        bool jump = false;
        for (size_t i = 0; i < crates.size(); ++i) {
            const float gap = crates[i] - (bike->box.x + bike->box.w);
            jump = jump || (gap >= 16 && gap < 16 + 1.5f * 14 * kDt);
            if (seen[i] || crates[i] >= static_cast<float>(Camera::pos.x + Camera::pos.w)) continue;
            seen[i] = true;
            // The bike's sensor, 21 to 31 ahead of its corner, meets the crate.
            const float toImpact = (crates[i] - 31 - bike->box.x) / 14;
            SCOPED_TRACE(testing::Message() << "the crate at column " << crates[i] / 16);
            EXPECT_TRUE(bike->onGround) << "it shows while the bike is in the air";
            EXPECT_TRUE(bike->leadDone) << "it shows before the view has its lead";
            EXPECT_GE(toImpact, 7.0f) << "units from first sight to the crash";
        }
        sim.Frame(jump ? std::set<OVKeyBinds>{ActionJump} : std::set<OVKeyBinds>{}, kDt);
        ASSERT_GT(bike->hp, 0) << "crashed at x " << bike->box.x;
    }
    for (size_t i = 0; i < crates.size(); ++i) EXPECT_TRUE(seen[i]) << crates[i] / 16;
}

// A crash on the ride restarts at the checkpoint by the bike: walking on from there, the
// dog is riding on its own within a few seconds, the pan to the gate short.
TEST(SetPieceLevel, ARetryOfTheRideStartsAtTheBike) {
    testkit::LevelSim sim(kLevel);
    StandInForTheBoss();
    sim.Start();
    GameLevel* first = sim.CurrentLevel();
    QuickTimeEventBlock* save = nullptr;
    for (QuickTimeEventBlock* block : sim.Live<QuickTimeEventBlock>())
        if (block->name == "save" && block->box.x < kBikeX && (save == nullptr || block->box.x > save->box.x))
            save = block;
    ASSERT_NE(save, nullptr);
    Player* dog = sim.Body();
    ASSERT_NE(dog, nullptr);
    dog->box.x = save->box.x + 4;
    dog->box.y = kFloorY - 24;
    ASSERT_TRUE(sim.RunUntil([&] { return SaveState::g_saveState.position.x == static_cast<int>(save->box.x); }, 1.0f, 20));
    sim.Body()->Kill();
    ASSERT_TRUE(sim.RunUntil([&] { return sim.CurrentLevel() != nullptr && sim.CurrentLevel() != first; }, 1.0f, 60));
    float spent = 0;
    for (; spent < 200; spent += 1) {
        auto* bike = dynamic_cast<BikePlayer*>(GameLevel::PlayerInstance);
        if (bike != nullptr && bike->rideMode == 2) break;
        sim.Frame(bike == nullptr ? std::set<OVKeyBinds>{ActionRight} : std::set<OVKeyBinds>{});
    }
    EXPECT_LE(spent, 60) << "time units from the restart to the ride";
}

// The bike's pool has no room: the scene leaves the dog on foot.
GameObject* SpawnBike(const levelcatalog::SpawnArgs& a) { return SpawnInCurrentState(BikePlayer(a.x, a.y)); }
int NoBikes(PoolManager& pools, int) { return pools.Register<BikePlayer>(0); }

TEST(SetPieceLevel, WithNoRoomForTheBikeTheDogGoesOnOnFoot) {
    testkit::LevelSim sim(kLevel);
    levelcatalog::Provide("BikePlayer", NoBikes, SpawnBike);
    StandInForTheBoss();
    sim.shielded = true;
    sim.Start();
    WalkUpToTheBike(sim);
    sim.Frames(5);
    EXPECT_TRUE(BodyIs(Types::Get<Player>()));
    Player* dog = sim.Body();
    ASSERT_NE(dog, nullptr);
    EXPECT_GT(dog->hp, 0);
    EXPECT_TRUE(sim.log.Mentions("The bike cannot be made"));
    const float at = dog->box.x;
    sim.Frames(10, {ActionRight});
    EXPECT_GT(dog->box.x, at + 40) << "still playing";
    EXPECT_EQ(Named(sim, "bike")->stateId, 4);
}

// The suit just boarded powers up with the dog already in its cockpit: in every frame from
// the hand-over until control begins, the cockpit's inside (the cell's x 12-19, y 7-10)
// shows more than one shade, not a plain glass box.
TEST(SetPieceLevel, TheSuitsCockpitShowsTheDogFromTheFirstFrameAfterBoarding) {
    testkit::LevelSim sim(kLevel);
    StandInForTheBoss();
    sim.shielded = true;
    sim.Start();
    QuickTimeEventBlock* parked = Named(sim, "robot");
    ASSERT_NE(parked, nullptr);
    Player* dog = sim.Body();
    ASSERT_NE(dog, nullptr);
    // Beside the suit until the view has come, then dropped onto it from above.
    dog->box.x = parked->box.x - 40;
    dog->box.y = kFloorY - 24;
    sim.Frames(40);
    dog->box.x = parked->box.x + 2;
    dog->box.y = parked->box.y - 40;
    ASSERT_TRUE(sim.RunUntil([] { return BodyIs(Types::Get<DogRobot>()); }, 1.0f, 60)) << "the dog boards";
    auto* suit = static_cast<DogRobot*>(GameLevel::PlayerInstance);
    int frames = 0;
    while (suit->entering && frames < 30) {
        const GenericRect<int> view = Camera::pos;
        std::set<uint32_t> cockpit;
        {
            testkit::ScreenTarget screen;
            ASSERT_NE(screen.renderer, nullptr);
            Camera::pos = view;
            screen.Clear();
            sim.Level()->Render();
            const int left = static_cast<int>(suit->box.x - static_cast<float>(view.x) - 9);
            const int top = static_cast<int>(suit->box.y - static_cast<float>(view.y) - 6);
            ASSERT_GE(left, 0);
            ASSERT_GE(top, 0);
            ASSERT_LE(left + 32, 160);
            ASSERT_LE(top + 32, 144);
            for (int y = 7; y <= 10; ++y)
                for (int x = 12; x <= 19; ++x) cockpit.insert(screen.Pixel(left + x, top + y) | 0xFF000000u);
        }
        Camera::pos = view;
        EXPECT_GE(cockpit.size(), 2u) << "frame " << frames << " after boarding, column " << suit->column;
        sim.Frame();
        ++frames;
    }
    EXPECT_FALSE(suit->entering) << "the power-up ends";
    EXPECT_GE(frames, 10);
}

// The level from the stage choice as a player meets it: a bot plays it whole, the yard,
// the suit, the stairs and the lava, the bike's ride and the boss, to the fanfare; the
// slot keeps the works done.
class SetPieceRun : public testkit::Playthrough {
protected:
    static constexpr size_t kProgress = 6 + 2 + 16 * 4 + 2;
    static constexpr int kWorks = 3;

    // From a slot whose opening level is done, the third stage chosen, played by the bot.
    Run PlayTheWorks(testkit::LevelBot& bot) {
        Run none;
        if (!SaveSlot(1, {0})) {
            ADD_FAILURE() << "no slot saved";
            return none;
        }
        LuaGameState* menu = ChooseSlot(1);
        if (menu == nullptr || FramesUntilChoice(menu) == nullptr) {
            ADD_FAILURE() << "no stage choice";
            return none;
        }
        Frame({SDLK_DOWN});
        Frame({SDLK_DOWN});
        Frame({SDLK_z});
        GameLevel* level = PlayLevel();
        if (level == nullptr) {
            ADD_FAILURE() << "no level started";
            return none;
        }
        EXPECT_EQ(level->levelFile, kLevel);
        const bool trace = std::getenv("TOLVANU_BOT_TRACE") != nullptr;
        cast.Add("works-cast-belts", Types::Get<ConveyourBelt>());
        cast.Add("works-cast-melee", Types::Get<MeleeBot>());
        cast.Add("works-cast-copter", Types::Get<CopterBot>());
        cast.Add("works-cast-floppy", Types::Get<HealthItem>(),
                 [](const GameObject& o) { return static_cast<const HealthItem&>(o).floppy; });
        cast.Add("works-cast-pyro", Types::Get<PyroBot>());
        cast.Add("works-cast-suit-sign", Types::Get<QuickTimeEventBlock>(),
                 [](const GameObject& o) { return static_cast<const QuickTimeEventBlock&>(o).name == "robot"; });
        Run run = PlayWithBot(bot, 30000, [&](GameLevel& running) {
            Watch(running, bot.frame, trace);
            cast.See(running);
        });
        if (trace) std::fprintf(stderr, "run: %d frames, %d restarts\n", run.frames, run.restarts);
        return run;
    }

    // The bodies the dog was in; the moments worth a picture, each taken some frames after
    // it first comes, once the scene is in view. A trace names where the dog was hurt.
    void Watch(GameLevel& level, int frame, bool trace) {
        GenericPlayer* body = GameLevel::PlayerInstance;
        if (body == nullptr) return;
        bodies.insert(body->typeId);
        if (trace && frame % 20 == 0)
            std::fprintf(stderr, "frame %d type %d at %.0f, %.0f hp %d\n", frame, body->typeId, body->box.x,
                         body->box.y, body->hp);
        auto* boss = dynamic_cast<BlastRara*>(Boss::instance);
        if (trace && boss != nullptr && body->hp < lastHp)
            std::fprintf(stderr, "hurt %d -> %d in boss state %d, dog %.0f,%.0f boss %.0f,%.0f facing %d\n", lastHp,
                         body->hp, boss->actionState, body->box.x, body->box.y, boss->box.x, boss->box.y, boss->facing);
        lastHp = body->hp;
        const bool onBike = body->typeId == Types::Get<BikePlayer>();
        const QuickTimeEventBlock* lava = nullptr;
        for (GameObject* object : level.GetStatePoolManager()->ScanList(-1))
            if (object != nullptr && !object->IsDead() && object->typeId == Types::Get<QuickTimeEventBlock>()) {
                auto* block = static_cast<QuickTimeEventBlock*>(object);
                if (block->name == "lava1" && block->stateId == 1) lava = block;
            }
        auto shot = [&](const char* name, bool now, int after) {
            if (now && !seen.count(name)) seen[name] = frame;
            if (seen.count(name) && frame - seen[name] == after) testkit::Shot(name);
        };
        shot("01-suit", body->typeId == Types::Get<DogRobot>() && body->box.x > 45 * 16, 0);
        shot("02-lava", lava != nullptr && body->box.y < 80 && lava->box.x + lava->box.w > Camera::pos.x + 8, 0);
        shot("03-pan", onBike && Camera::pos.x >= 3264, 0);
        shot("04-ride", onBike && body->box.x > 240 * 16, 0);
        shot("05-flyby", onBike && body->hideBody, 30);
        const bool descending = boss != nullptr && boss->actionState == BlastRara::Descending;
        shot("06-entrance", descending && boss->descentOffset > -48, 0);
        shot("07-bombs", testkit::AnyLive<BlastBomb>(level), 8);
        shot("08-laser", testkit::AnyLive<Lazor>(level), 4);
        shot("09-crash", boss != nullptr && boss->actionState == BlastRara::Crashed, 4);
        shot("10-fanfare", Boss::instance == nullptr, 24);
    }

    void ExpectTheWorksDone(const Run& run) {
        EXPECT_TRUE(run.completed) << run.frames << " frames, " << run.restarts << " restarts";
        EXPECT_LE(run.restarts, 5);
        EXPECT_EQ(run.fanfares, 1);
        EXPECT_TRUE(bodies.count(Types::Get<DogRobot>())) << "the suit was worn";
        EXPECT_TRUE(bodies.count(Types::Get<BikePlayer>())) << "the bike was ridden";
        const std::string bytes = testkit::ReadWholeFile(folder.File("saves/1.sv"));
        ASSERT_GT(bytes.size(), kProgress + kWorks);
        EXPECT_EQ(bytes[kProgress + kWorks], 1) << "the works' save location";
        EXPECT_EQ(bytes[kProgress + 0], 1);
    }

    std::set<int> bodies;
    testkit::CastShots cast;
    int lastHp = 0;
    std::map<std::string, int> seen;
};

TEST_F(SetPieceRun, TheBotPlaysTheWorksFromTheStageChoiceToTheFanfareAndTheSlotKeepsIt) {
    auto bot = testkit::MakeSetPieceBot();
    ASSERT_NE(bot, nullptr);
    ExpectTheWorksDone(PlayTheWorks(*bot));
}

}  // namespace
