/*
 * Stands between the level's map and its object pools: while a recorder lives, the catalog sends
 * spawns to Record, which notes them and answers with an object the recorder owns. The callback is
 * static and finds its recorder through `current`, so only one recorder can be active at a time.
 */
#include "support/spawnrecorder.h"

#include "support/standins.h"

namespace testkit {
namespace {

SpawnRecorder* current = nullptr;

const char* const kBossClasses[] = {"MoleNinja", "BlastRara", "ThunderDurr", "FlamingFlamingo", "Wolfang"};

class Block : public GameObject {
public:
    bool IsDead() override { return false; }
};

std::unique_ptr<GameObject> Make(const std::string& className) {
    if (className == levelcatalog::kPlayer) return std::make_unique<PlayerStandin>(PlayerStandin::Live());
    for (const char* boss : kBossClasses)
        if (className == boss) return std::make_unique<BossStandin>(BossStandin::Live());
    return std::make_unique<Block>();
}

}  // namespace

SpawnRecorder::SpawnRecorder() {
    current = this;
    levelcatalog::RecordSpawns(&Record);
}

SpawnRecorder::~SpawnRecorder() {
    levelcatalog::RecordSpawns(nullptr);
    current = nullptr;
}

std::vector<Spawned> SpawnRecorder::Of(const std::string& className) const {
    std::vector<Spawned> found;
    for (const Spawned& s : spawns)
        if (s.className == className) found.push_back(s);
    return found;
}

std::map<std::string, int> SpawnRecorder::Counts() const {
    std::map<std::string, int> counts;
    for (const Spawned& s : spawns) ++counts[s.className];
    return counts;
}

GameObject* SpawnRecorder::Record(const std::string& className, const levelcatalog::SpawnArgs& args) {
    SpawnRecorder& self = *current;
    // Noted before the capacity check, so refused spawns are listed too, with a null object. With
    // a capacity of 2, the third spawn is refused and the count stays at 2.
    self.spawns.push_back({className, args});
    const auto limit = self.capacity.find(className);
    int& count = self.madeOf[className];
    if (limit != self.capacity.end() && count >= limit->second) return nullptr;
    ++count;
    // Held by unique_ptr, so objects keep their addresses as the list grows.
    self.made.push_back(Make(className));
    GameObject* object = self.made.back().get();
    object->box = {args.x, args.y, 16, 16};
    self.spawns.back().object = object;
    return object;
}

}  // namespace testkit
