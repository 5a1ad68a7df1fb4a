#pragma once

#include "game/bosses/durrshot.h"

// The slam's wave: it rises from the floor point it stands on for 4.0 units, then runs
// 6 a unit left or right along the floor, 5 to the player it touches, until no block is
// under the point just ahead of it.
class DurrWave : public DurrShot {
public:
    static constexpr const char* kSheet = "tolvanu:aqua/fx thundeer 2.png";

    // The dead pool prototype.
    DurrWave();
    // Standing on the floor point (x, y); heading 0 runs right, 1 left.
    DurrWave(int x, int y, int heading, GameObject* owner);

    void Update(float dt) override;
    void Render() override;

    int heading = 0;
};
