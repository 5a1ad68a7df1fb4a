/*
 * Collects snapshots of the running boss in memory and writes them out as text when asked. Begin
 * empties the list and zeroes the clock, Update moves the clock on, and AddState stamps each
 * record with it, so times count from the last Begin. Output leaves the list as it is and can be
 * called again.
 */
#include "game/bosses/bossdebugger.h"

#include <cstdio>

#include "core/orvik.h"
#include "game/bosses/boss.h"
#include "resources/userfile.h"

BossDebugger BossDebugger::g_bossdbg;

namespace {
orvik::outstream out;
}  // namespace

void BossDebugger::Begin() {
    states.clear();
    totalTime = 0;
}

void BossDebugger::Update(float dt) { totalTime += dt; }

void BossDebugger::AddState(std::string label) {
    const Boss* boss = Boss::instance;
    if (boss == nullptr) return;
    BossState record;
    record.label = std::move(label);
    record.pos = {boss->box.x, boss->box.y};
    record.state = boss->status;
    record.time = totalTime;
    record.dir = boss->facing;
    states.push_back(std::move(record));
}

void BossDebugger::Output() { OutputTo("bossdbg.txt"); }

void BossDebugger::OutputTo(const std::string& path) {
    UserFile file;
    if (!file.Open(path)) {
        // No line end: the text waits in the log's pending line.
        out << "Cannot save log boss.";
        return;
    }
    for (const BossState& record : states) {
        char line[400];
        // A line longer than the buffer is cut: labels are short.
        int length = std::snprintf(line, sizeof line, "Pos[%f , %f], State[%d] Dir[%d] at %f = %s\r\n",
                                   static_cast<double>(record.pos.x), static_cast<double>(record.pos.y), record.state,
                                   record.dir, static_cast<double>(record.time), record.label.c_str());
        if (length < 0) continue;
        // snprintf returns the length the full text would have had. A text of 450 is therefore
        // written as 399 characters, without its line end, instead of reading past the buffer.
        if (length >= static_cast<int>(sizeof line)) length = static_cast<int>(sizeof line) - 1;
        file.Write(line, length);
    }
    file.Close();
}
