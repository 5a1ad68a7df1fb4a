// The level's name table and the built classes agree: every class a level file or a map
// can name is built, unless it is on the list of the classes still to come; and no class
// on that list is built, so that the list stays true.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "game/level/levelcatalog.h"
#include "game/level/levelclass.h"
#include "support/standins.h"
#include "support/pushedstate.h"

using testkit::Provide;
using testkit::Standin;

namespace {

// The classes the table names that are not built yet; each change that builds one takes it off.
const std::vector<std::string> kStillToCome = {
    // Creatures of the instance lists and the mob strings.
    "Arapaima", "Caterpilar", "CopterBot", "DashBird", "HeavyRanged", "MeleeBot", "Missile", "PyroBot",
    // Bosses and their pools.
    "BlastBomb", "BlastRara", "FlamingFlamingo", "FlamingoBall",
    "FlamingoHuricane", "Lazor"};

// What a class needs to be built: a pool wherever it is named, and a spawn where a map
// cell makes it.
struct Use {
    bool spawned = false;
    std::string namedBy;  // the first name that names it, for the failure message
};

// Every class the table's names lead to, through the finders a level's loader and its
// map's spawner ask.
std::map<std::string, Use> NamedClasses() {
    std::map<std::string, Use> uses;
    const auto add = [&uses](const char* className, bool spawned, const std::string& namedBy) {
        if (className == nullptr) {
            ADD_FAILURE() << namedBy << " names no class";
            return;
        }
        Use& use = uses[className];
        if (use.namedBy.empty()) use.namedBy = namedBy;
        use.spawned = use.spawned || spawned;
    };
    const levelcatalog::AnsweredNames names = levelcatalog::EveryAnsweredName();
    for (const std::string& name : names.listedCreatures)
        add(levelcatalog::ListedClass(name, 1), false, "the creature '" + name + "' of an instance list");
    for (const std::string& name : names.listedBlocks)
        add(levelcatalog::ListedClass(name, 2), false, "the block '" + name + "' of an instance list");
    for (const std::string& type : names.bossTypes) {
        const levelcatalog::BossKind* boss = levelcatalog::FindBoss(type);
        if (boss == nullptr) {
            ADD_FAILURE() << "the boss type '" << type << "' finds no boss";
            continue;
        }
        add(boss->className, true, "the boss type '" + type + "'");
        for (const levelcatalog::PoolSize& pool : boss->pools)
            add(pool.className, false, "a pool of the boss type '" + type + "'");
    }
    for (const std::string& mob : names.mobStrings) {
        const levelcatalog::CreatureKind* kind = levelcatalog::FindCreature(mob);
        add(kind != nullptr ? kind->className : nullptr, true, "the mob string '" + mob + "'");
    }
    for (const std::string& text : names.namedBlocks)
        add(levelcatalog::NamedBlockClass(levelcatalog::FindNamedBlock(text)), true, "the named block '" + text + "'");
    for (const char* plain : {levelcatalog::kWall, levelcatalog::kPickup, levelcatalog::kPlatform,
                              levelcatalog::kDamageZone, levelcatalog::kPlayer, levelcatalog::kEventBlock})
        add(plain, true, "a plain map cell");
    return uses;
}

enum class Disagreement { NotBuilt, BuiltNow, NamedByNothing };

struct Finding {
    std::string className;
    Disagreement kind;
    bool operator==(const Finding&) const = default;
};

void PrintTo(const Finding& f, std::ostream* os) {
    const char* const kinds[] = {"not built and not on the list", "built, yet still on the list",
                                 "on the list, yet named by nothing"};
    *os << f.className << ": " << kinds[static_cast<int>(f.kind)];
}

// Each class is asked as a level asks it: a pool of it (-1 when it is not built), then,
// for a class a cell makes, one spawned into the current state.
std::vector<Finding> Disagreements(const std::vector<std::string>& stillToCome) {
    testkit::PushedState pushed{new testkit::IdleState};
    PoolManager& pools = *pushed.state->GetStatePoolManager();
    const std::set<std::string> listed(stillToCome.begin(), stillToCome.end());
    std::vector<Finding> findings;
    const std::map<std::string, Use> uses = NamedClasses();
    for (const auto& [className, use] : uses) {
        const bool built = levelcatalog::RegisterPool(pools, className, 2) >= 0 &&
                           (!use.spawned || levelcatalog::Spawn(className, levelcatalog::SpawnArgs{}) != nullptr);
        if (!built && !listed.count(className)) findings.push_back({className, Disagreement::NotBuilt});
        if (built && listed.count(className)) findings.push_back({className, Disagreement::BuiltNow});
    }
    for (const std::string& className : stillToCome)
        if (!uses.count(className)) findings.push_back({className, Disagreement::NamedByNothing});
    return findings;
}

TEST(CatalogNames, EveryNamedClassIsBuiltOrStillToCome) {
    const std::map<std::string, Use> uses = NamedClasses();
    for (const Finding& finding : Disagreements(kStillToCome)) {
        const auto use = uses.find(finding.className);
        ADD_FAILURE() << testing::PrintToString(finding)
                      << (use != uses.end() ? " (named by " + use->second.namedBy + ")" : std::string());
    }
}

GameObject* SpawnStandin(const levelcatalog::SpawnArgs& args) {
    return SpawnInCurrentState(Standin<2>::Live(args.x, args.y));
}

std::vector<std::string> Without(const std::string& name) {
    std::vector<std::string> list = kStillToCome;
    list.erase(std::remove(list.begin(), list.end(), name), list.end());
    return list;
}

std::vector<std::string> With(const std::string& name) {
    std::vector<std::string> list = kStillToCome;
    list.push_back(name);
    return list;
}

// The check itself: each way the table and the list can part finds its class.
struct CheckCase {
    const char* name;
    std::function<void()> given;
    std::vector<std::string> stillToCome;
    std::vector<Finding> expected;
};

void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.name; }

class CatalogNamesCheck : public testing::TestWithParam<CheckCase> {};

TEST_P(CatalogNamesCheck, FindsEachWayTheListGoesStale) {
    const CheckCase& c = GetParam();
    if (c.given) c.given();
    EXPECT_EQ(Disagreements(c.stillToCome), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CatalogNamesCheck,
    testing::Values(
        CheckCase{"AListedClassBuiltSince",
                  [] { Provide<Standin<1>>("Missile"); },
                  kStillToCome,
                  {{"Missile", Disagreement::BuiltNow}}},
        CheckCase{"ACellsClassWithItsSpawnBuiltSince",
                  [] { levelcatalog::Provide("Caterpilar", PoolOf<Standin<2>>, SpawnStandin); },
                  kStillToCome,
                  {{"Caterpilar", Disagreement::BuiltNow}}},
        // A map cell makes nothing of a class that only has its pool: still to come.
        CheckCase{"ACellsClassWithAPoolAlone", [] { Provide<Standin<1>>("Caterpilar"); }, kStillToCome, {}},
        CheckCase{"AClassLeftOffTheListUnbuilt", nullptr, Without("PyroBot"), {{"PyroBot", Disagreement::NotBuilt}}},
        CheckCase{"ABuiltClassNoLongerMakingItsObject",
                  [] { levelcatalog::Provide("Ranged", PoolOf<Standin<1>>, nullptr); },
                  kStillToCome,
                  {{"Ranged", Disagreement::NotBuilt}}},
        CheckCase{"AListedNameNothingNames", nullptr, With("Unnamed"), {{"Unnamed", Disagreement::NamedByNothing}}}),
    [](const testing::TestParamInfo<CheckCase>& info) { return std::string(info.param.name); });

}  // namespace
