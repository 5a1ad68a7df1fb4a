#pragma once

#include <string>
#include <vector>

#include "core/geometry.h"

// One record of the boss trace: where the boss stood, its status and facing, when.
struct BossState {
    std::string label;
    GenericPoint<float> pos{0, 0};
    int state = 0;
    float time = 0;
    int dir = 0;
};

// The trace of a boss fight: a record each time the boss reports a change of its
// action, written on request to "bossdbg.txt" in the working folder, a line a record.
class BossDebugger {
public:
    // Forgets every record and starts the clock again.
    void Begin();
    // The clock runs in frame-time units.
    void Update(float dt);
    // Records the running level's boss as it stands now; nothing without a boss.
    void AddState(std::string label);
    // Writes every record, oldest first, over any earlier file; keeps the records.
    void Output();
    // Where Output writes; a test seam, "bossdbg.txt" in play.
    void OutputTo(const std::string& path);

    std::vector<BossState> states;
    float totalTime = 0;

    static BossDebugger g_bossdbg;
};
