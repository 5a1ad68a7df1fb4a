#pragma once

// What the built levels' tests share: a spawner that records every cell of the map's walk
// and a wrapper of the level script's onMakeObject.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/level/levelcatalog.h"
#include "objects/gameobject.h"
#include "support/standins.h"

namespace levelcells {

using levelcatalog::SpawnArgs;

struct Spawned {
    std::string className;
    SpawnArgs args;
    GameObject* object;
};

class Block : public GameObject {
public:
    bool IsDead() override { return false; }
};

// Takes every spawn of the map's walk and answers with a live stand-in of a 16 x 16 box,
// so that walls take their trim and the player is followed.
class Recorder {
public:
    Recorder() {
        current = this;
        levelcatalog::RecordSpawns(&Record);
    }
    ~Recorder() {
        levelcatalog::RecordSpawns(nullptr);
        current = nullptr;
    }
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    std::vector<Spawned> Of(const std::string& className) const {
        std::vector<Spawned> found;
        for (const Spawned& s : spawns)
            if (s.className == className) found.push_back(s);
        return found;
    }
    std::map<std::string, int> Counts() const {
        std::map<std::string, int> counts;
        for (const Spawned& s : spawns) ++counts[s.className];
        return counts;
    }

    std::vector<Spawned> spawns;

private:
    static GameObject* Record(const std::string& className, const SpawnArgs& args) {
        Recorder& self = *current;
        if (className == levelcatalog::kPlayer)
            self.made.push_back(std::make_unique<testkit::PlayerStandin>(testkit::PlayerStandin::Live()));
        else
            self.made.push_back(std::make_unique<Block>());
        GameObject* object = self.made.back().get();
        object->box = {args.x, args.y, 16, 16};
        self.spawns.push_back({className, args, object});
        return object;
    }

    std::vector<std::unique_ptr<GameObject>> made;
    static Recorder* current;
};
inline Recorder* Recorder::current = nullptr;

// Wraps the level's own onMakeObject: each call is written down and then handed on.
const char* const kWatchScriptCells = R"lua(
scriptCells = {}
local levels = onMakeObject
function onMakeObject(x, y, text, n0, n1)
    scriptCells[#scriptCells + 1] = string.format("%d,%d,%s,%d,%d", x, y, text, n0, n1)
    return levels(x, y, text, n0, n1)
end
)lua";

}  // namespace levelcells
