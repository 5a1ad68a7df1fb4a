// A level with every creature name of the shooters, each wall side, both gun facings and
// all four cone kinds. The dog walks it from left to right with the stand-in boss on, kept
// alive, and slashes one of each class on its way: every class fires within 300 units, and
// what each kill leaves is counted. Then the real program runs the same level beside the
// built archives and closes cleanly.
#include <gtest/gtest.h>

// The program case starts and signals a child process, which the Windows build lacks.
#ifndef _WIN32
#include <signal.h>
#include <sys/wait.h>
#endif

#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "game/enemies/bomb.h"
#include "game/enemies/bulletbig.h"
#include "game/enemies/halfdead.h"
#include "game/enemies/ranged.h"
#include "game/enemies/rotateturret.h"
#include "game/enemies/shuriken.h"
#include "game/enemies/stillbomber.h"
#include "game/enemies/stillranged.h"
#include "game/enemies/succinator.h"
#include "game/enemies/turret.h"
#include "game/level/gamelevel.h"
#include "game/player/player.h"
#include "objects/particles.h"
#ifndef _WIN32
#include "support/childprocess.h"
#endif
#include "support/files.h"
#include "support/headlessgraphics.h"
#include "support/levelbuilder.h"
#include "support/levelsim.h"
#include "support/logcapture.h"

namespace {

namespace fs = std::filesystem;
using testkit::Cell;

// The walkway is row 8 on the floor of row 9; a shelf over it (row 4) carries the gun
// facing right and three of the cone creatures, and holds the ceiling gun below it. The
// wall guns hang on two short pillars the dog walks under. On the walkway, in the dog's
// way: the floor gun (c), the gun facing left (T), the robots (R, S), the swallowing
// creature facing left (e) and the bomber (O).
const std::vector<std::string> kRows = {
    "                                                    ", "                                                    ",
    "                                                    ", "        t                         f  g  h           ",
    "      ####################################          ", "          a                                         ",
    "              b##d                                  ", "                                                    ",
    " P      c   T    R   S   e    O                    #", "####################################################",
};

const std::map<char, content::MapEntry>& Legend() {
    static const std::map<char, content::MapEntry> legend = {
        {'R', Cell(10, 0, 0, "ranged")},       {'S', Cell(10, 0, 0, "ranged-still")},
        {'t', Cell(10, 0, 0, "turret")},       {'T', Cell(10, 0, 0, "turret1")},
        {'a', Cell(10, 0, 0, "wallie")},       {'b', Cell(10, 1, 0, "wallie")},
        {'c', Cell(10, 2, 0, "wallie")},       {'d', Cell(10, 3, 0, "wallie")},
        {'O', Cell(10, 0, 0, "bomber-still")}, {'e', Cell(10, 0, 0, "engole-left")},
        {'f', Cell(10, 0, 0, "cospe-left")},   {'g', Cell(10, 0, 0, "engole-right")},
        {'h', Cell(10, 0, 0, "cospe-right")},
    };
    return legend;
}

const std::vector<content::InstanceEntry> kPools = {
    {"Ranged", 1, 2},     {"StillRanged", 1, 2}, {"RotateTurret", 1, 4}, {"Turret", 1, 2}, {"StillBomber", 1, 2},
    {"Succinator", 1, 4}, {"Shuriken", 1, 40},   {"BulletBig", 1, 10},   {"Bomb", 1, 10},
};

// The pictures and sounds of the game's own content, as the game's archive holds them.
void PutBuiltContent(testkit::LevelBuilder& b) {
    const fs::path data = testkit::BuiltContent("data");
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(data)) {
        if (!entry.is_regular_file() || entry.path().extension() == ".xml" || entry.path().extension() == ".ovm")
            continue;
        b.PutInGame(fs::relative(entry.path(), data).generic_string(), testkit::ReadWholeFile(entry.path().string()));
    }
}

// Lines that tell of a fault.
bool FaultLine(const std::string& line, const std::vector<const char*>& faults) {
    // The simulated level's own: a stand-in plays the boss of a type whose pictures it
    // does not have, and its map comes without tile rules.
    if (line.find("moleninja.png") != std::string::npos || line.find("rules.txt") != std::string::npos) return false;
    for (const char* fault : faults)
        if (line.find(fault) != std::string::npos) return true;
    return false;
}

constexpr const char* kSmallBurst = "tolvanu:fx explosao peq.png";
constexpr const char* kBigBurst = "tolvanu:fx explosao big.png";

// What one class did in the walk; bursts are the small ones, blasts the big.
struct Tally {
    int fired = 0;
    float firstShot = -1;
    int killed = 0;
    int halves = 0;
    int bursts = 0;
    int blasts = 0;
};

class ShooterWalk {
public:
    ShooterWalk() {
        PutBuiltContent(sim.builder);
        for (const auto& [c, cell] : Legend()) sim.Legend(c, cell);
        for (const content::InstanceEntry& entry : kPools) sim.Instance(entry.name, entry.type, entry.count);
        for (const char* name : {"fx explosao peq.png", "fx explosao big.png"})
            sim.builder.PutInGame(name, testkit::EncodePng(8, 8, std::vector<uint32_t>(64, 0xFF4080C0u)));
        sim.Rows(kRows).Start();
    }

    // A slash pressed now may land frames later, so every frame looks for the deaths of
    // the watched targets; what appears in the frame of a death is the victim's own.
    void Frame(const std::set<OVKeyBinds>& held, float dt) {
        HalvesNow();
        for (Watched& w : watched) w.bursts = Bursts(*w.object);
        sim.Frame(held, dt);
        clock += dt;
        const std::set<const void*> halvesBefore = halves;
        HalvesNow();
        for (Watched& w : watched) {
            if (w.dead || !w.object->IsDead()) continue;
            w.dead = true;
            Tally& t = tally[w.name];
            t.killed += 1;
            for (const void* half : halves) t.halves += halvesBefore.count(half) ? 0 : 1;
            for (const void* burst : Bursts(*w.object)) {
                if (w.bursts.count(burst)) continue;
                const bool big = static_cast<const Particle*>(burst)->sprite.GetName() == kBigBurst;
                (big ? t.blasts : t.bursts) += 1;
            }
        }
        if (Player* body = sim.Body()) {
            if (body->pushX != 0) Fired("Succinator");
            // Kept alive: the walk is about what the creatures do.
            body->hp = 20;
        }
        for (Shuriken* shot : New<Shuriken>()) Fired(ClassOf(shot->shooter));
        for (size_t i = 0; i < New<BulletBig>().size(); ++i) Fired("Turret");
        for (size_t i = 0; i < New<Bomb>().size(); ++i) Fired("StillBomber");
    }

    // Walks towards the target until the dog's front is within `gap` of its box; the dog
    // then faces it.
    void WalkUpTo(const GameObject& target, float gap) {
        for (int i = 0; i < 400; ++i) {
            const Player* body = sim.Body();
            if (body == nullptr) return;
            const float ahead = target.box.x - (body->box.x + body->box.w);
            const float behind = body->box.x - (target.box.x + target.box.w);
            const bool onRight = target.box.x + target.box.w / 2 > body->box.x + body->box.w / 2;
            if (ahead > gap || (onRight && body->facing != 0)) {
                Frame({ActionRight}, 0.25f);
            } else if (behind > gap || (!onRight && body->facing == 0)) {
                Frame({ActionLeft}, 0.25f);
            } else {
                return;
            }
        }
    }
    void Stand(float units) {
        for (float t = 0; t < units; t += 0.25f) Frame({}, 0.25f);
    }
    void Watch(GameObject& target, const std::string& name) { watched.push_back({&target, name, false, {}}); }
    // Slashes until the target dies, from the moment `ready` says so; until then the dog
    // keeps at least `keepAway` from it.
    void Kill(
        GameObject& target, const std::function<bool()>& ready = [] { return true; }, float keepAway = 0) {
        for (int i = 0; i < 400 && !ready() && !target.IsDead(); ++i) {
            const Player* body = sim.Body();
            const bool near = body != nullptr && target.box.x - (body->box.x + body->box.w) < keepAway;
            Frame(near ? std::set<OVKeyBinds>{ActionLeft} : std::set<OVKeyBinds>{}, 0.25f);
        }
        for (int round = 0; round < 40 && !target.IsDead(); ++round) {
            WalkUpTo(target, 10);
            for (int i = 0; i < 14 && !target.IsDead(); ++i)
                Frame(i % 2 == 0 ? std::set<OVKeyBinds>{ActionAttack} : std::set<OVKeyBinds>{}, 0.25f);
        }
    }

    testkit::LevelSim sim;
    std::map<std::string, Tally> tally;
    float clock = 0;

private:
    void Fired(const std::string& name) {
        Tally& t = tally[name];
        if (t.fired == 0) t.firstShot = clock;
        t.fired += 1;
    }
    static std::string ClassOf(const GameObject* shooter) {
        if (shooter == nullptr) return "none";
        for (const auto& [id, name] : std::map<int, std::string>{{Types::Get<Ranged>(), "Ranged"},
                                                                 {Types::Get<StillRanged>(), "StillRanged"},
                                                                 {Types::Get<RotateTurret>(), "RotateTurret"}})
            if (shooter->typeId == id) return name;
        return "other";
    }
    // The objects of T that were not there, as themselves, at the last look.
    template <class T>
    std::vector<T*> New() {
        std::set<Key>& before = seen[Types::Get<T>()];
        std::set<Key> now;
        std::vector<T*> fresh;
        for (T* object : sim.Live<T>()) {
            const Key key{object, object->spawnPoint.x, object->spawnPoint.y, object->box.w};
            if (!before.count(key)) fresh.push_back(object);
            now.insert(key);
        }
        before = now;
        return fresh;
    }
    // The live remains; a piece lives 10 units, longer than any frame.
    void HalvesNow() {
        halves.clear();
        for (HalfDead* half : sim.Live<HalfDead>()) halves.insert(half);
    }
    // The live small and big bursts about the box.
    std::set<const void*> Bursts(const GameObject& target) const {
        std::vector<GameObject*> live;
        sim.Level()->particlePool->AppendLive(live);
        std::set<const void*> near;
        for (GameObject* object : live) {
            const auto* particle = static_cast<const Particle*>(object);
            const std::string name = particle->sprite.GetName();
            if (name != kSmallBurst && name != kBigBurst) continue;
            if (std::fabs(particle->box.x - target.box.x) > 48 || std::fabs(particle->box.y - target.box.y) > 48)
                continue;
            near.insert(particle);
        }
        return near;
    }

    struct Watched {
        GameObject* object;
        std::string name;
        bool dead = false;
        std::set<const void*> bursts;
    };
    using Key = std::tuple<const void*, float, float, float>;
    std::map<int, std::set<Key>> seen;
    std::set<const void*> halves;
    std::vector<Watched> watched;
};

template <class T>
T* Nearest(testkit::LevelSim& sim, float x) {
    T* best = nullptr;
    for (T* object : sim.Live<T>())
        if (best == nullptr || std::fabs(object->box.x - x) < std::fabs(best->box.x - x)) best = object;
    return best;
}

TEST(ShooterLevel, EveryClassFiresAndOneOfEachFalls) {
    ShooterWalk walk;
    testkit::LevelSim& sim = walk.sim;
    ASSERT_NE(sim.Body(), nullptr);
    // Every name made its creature.
    EXPECT_EQ(sim.Live<Ranged>().size(), 1u);
    EXPECT_EQ(sim.Live<StillRanged>().size(), 1u);
    EXPECT_EQ(sim.Live<RotateTurret>().size(), 4u);
    EXPECT_EQ(sim.Live<Turret>().size(), 2u);
    EXPECT_EQ(sim.Live<StillBomber>().size(), 1u);
    EXPECT_EQ(sim.Live<Succinator>().size(), 4u);
    std::set<int> sides;
    for (const RotateTurret* turret : sim.Live<RotateTurret>()) sides.insert(turret->wallSide);
    EXPECT_EQ(sides, (std::set<int>{0, 1, 2, 3}));
    std::set<std::pair<int, bool>> kinds;
    for (const Succinator* creature : sim.Live<Succinator>()) kinds.insert({creature->facing, creature->spits});
    EXPECT_EQ(kinds.size(), 4u);

    // The targets on the walkway, from left to right (cells 8, 12, 17, 21, 25 and 30).
    struct Target {
        const char* name;
        GameObject* object;
    };
    const std::vector<Target> targets = {
        {"RotateTurret", Nearest<RotateTurret>(sim, 128)},
        {"Turret", Nearest<Turret>(sim, 192)},
        {"Ranged", Nearest<Ranged>(sim, 272)},
        {"StillRanged", Nearest<StillRanged>(sim, 336)},
        {"Succinator", Nearest<Succinator>(sim, 400)},
        {"StillBomber", Nearest<StillBomber>(sim, 480)},
    };
    for (const Target& target : targets) {
        ASSERT_NE(target.object, nullptr) << target.name;
        walk.Watch(*target.object, target.name);
    }
    for (const Target& target : targets) {
        walk.WalkUpTo(*target.object, 40);
        walk.Stand(14);
        if (std::string(target.name) == "StillBomber") {
            // Struck between two throws, once the thrown bomb has blown up away from it: a
            // blast beside it would kill it before the slashes do, and a hit in the wind-up
            // drops the bomb at its feet.
            auto* bomber = static_cast<StillBomber*>(target.object);
            walk.Kill(
                *target.object,
                [bomber, &sim] { return sim.Live<Bomb>().empty() && bomber->state == StillBomber::StateThrowing; }, 48);
        } else {
            walk.Kill(*target.object);
        }
        EXPECT_TRUE(target.object->IsDead()) << target.name;
    }

    struct Expected {
        const char* name;
        int halves;
        int bursts;
    };
    for (const Expected& e : {Expected{"RotateTurret", 0, 1}, Expected{"Turret", 2, 0}, Expected{"Ranged", 2, 0},
                              Expected{"StillRanged", 2, 0}, Expected{"Succinator", 2, 1}}) {
        const Tally& t = walk.tally[e.name];
        EXPECT_GE(t.fired, 1) << e.name;
        EXPECT_GE(t.firstShot, 0) << e.name;
        EXPECT_LE(t.firstShot, 300) << e.name;
        EXPECT_EQ(t.killed, 1) << e.name;
        EXPECT_EQ(t.halves, e.halves) << e.name;
        EXPECT_EQ(t.bursts, e.bursts) << e.name;
        // A bomb may blow up near by, but no death here is the bomber's four-blast one.
        EXPECT_LT(t.blasts, 4) << e.name;
    }
    // The slashed bomber is finished by a bomb of its own here: hit while it winds up it
    // drops the bomb at its feet, and that blast beside it kills at any health. Its death
    // is then the blast's: four big bursts (and the bomb's own) and no halves. Its slash
    // death is the bomber's own test's.
    const Tally& bomber = walk.tally["StillBomber"];
    EXPECT_GE(bomber.fired, 1);
    EXPECT_GE(bomber.firstShot, 0);
    EXPECT_LE(bomber.firstShot, 300);
    EXPECT_EQ(bomber.killed, 1);
    EXPECT_EQ(bomber.bursts, 0);
    EXPECT_TRUE((bomber.halves == 2 && bomber.blasts < 4) || (bomber.halves == 0 && bomber.blasts >= 4))
        << bomber.halves << " halves, " << bomber.blasts << " blasts";
    EXPECT_EQ(walk.tally["none"].fired + walk.tally["other"].fired, 0);
    EXPECT_FALSE(sim.Body()->IsDead());
    for (const std::string& line : sim.log.Lines())
        EXPECT_FALSE(
            FaultLine(line, {"Error", "error", "ERROR", "not built yet", "Unknow mob-string", "Cannot locate"}))
            << line;
}

#ifndef _WIN32
// The build's game folder without its game archive: the level brings its own.
void LayOutGame(const std::string& folder) {
    const fs::path from = testkit::GameFolder();
    const fs::path to = folder;
    for (const char* part : {"engine", "data", "lua"}) fs::copy(from / part, to / part, fs::copy_options::recursive);
    fs::copy_file(from / "pallet.krat", to / "pallet.krat");
    fs::create_directories(to / "saves");
    fs::create_symlink(from / "tolvanu", to / "tolvanu");
}

TEST(ShooterLevelProgram, RunsTheLevelBesideTheBuiltArchivesAndClosesOnSigint) {
    testkit::LevelBuilder b(testkit::LevelBuilder::Storage::Archive);
    LayOutGame(b.folder.Path());
    std::map<char, content::MapEntry> legend = Legend();
    legend['#'] = Cell(1);
    legend['P'] = Cell(9);
    std::optional<content::MapDescription> rows = testkit::MapOfRows(kRows, legend);
    ASSERT_TRUE(rows.has_value());
    content::MapDescription& map = *rows;
    const unsigned width = map.width;
    // A level without a boss ends by itself within a second; the wolf, built and far to the
    // right, keeps this one running while it waits.
    map.Cell(width - 3, 2) = Cell(11);
    std::vector<content::InstanceEntry> pools = kPools;
    pools.push_back({"CollisionBlock", 2, 200});
    pools.push_back({"Player", 0, 1});
    b.Set("boss", "wolfang");
    b.Named("shooters.xml").Map(map).Rules({{0, 1, 5}, {1, 0, 5}}).Instances(pools);
    // The script tells when the level has run 25 units of play (after its intro), counted in
    // the frame times the level was given, however long the frames took on the clock.
    b.Script("played = 0 function onLoad() end function begin() end function finish() end "
             "function update(dt) played = played + dt "
             "if played >= 25 and not told then told = true g_console.Print('25 units played') end end",
             "lua/levels/shooters.lua");
    PutBuiltContent(b);
    ASSERT_EQ(b.Write(), "tolvanu:shooters.xml");

    testkit::ChildProcess game;
    ASSERT_TRUE(game.Start(b.folder.Path(), "tolvanu", {"--level", "tolvanu:shooters.xml"}));
    ASSERT_TRUE(game.WaitForOutput("\nDone\n")) << game.Output();
    // Frames of play in which the guns nearest the dog wake; the level is still on then.
    ASSERT_TRUE(game.WaitForOutput("[Lua]: 25 units played\n")) << game.Output();
    EXPECT_EQ(game.Output().find("[Close] Quit game"), std::string::npos) << game.Output();
    ASSERT_TRUE(game.Signal(SIGINT));
    const int status = game.Wait();
    ASSERT_TRUE(WIFEXITED(status)) << "status " << status << "\n" << game.Output();
    EXPECT_EQ(WEXITSTATUS(status), 0) << game.Output();
    std::vector<std::string> lines = testkit::SplitLines(testkit::ReadWholeFile(b.folder.File("console.txt")), "\r\n");
    std::string missing;
    for (std::string& line : lines) line = testkit::WithoutNotStartedMark(line);
    EXPECT_TRUE(testkit::InOrder(
        lines, {"[Map] Done", "Loading script: lua/levels/shooters.lua", "Done", "[Close] Quit game"}, &missing))
        << missing << "\n"
        << game.Output();
    for (const std::string& line : lines)
        EXPECT_FALSE(FaultLine(line, {"Cannot locate", "[Level] missing", "not built yet", "Unknow mob-string"}))
            << line;
}

#endif

}  // namespace
