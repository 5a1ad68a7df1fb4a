#pragma once

#include <cstdint>
#include <map>

// Points of the current attempt and points moved over from earlier ones. Enemies add
// to the local score; a restart after a death clears it.
class Score {
public:
    Score() = default;
    ~Score() {}

    void Add(int points) { localScore += points; }
    void Reset() { localScore = 0; }
    void Store() {
        globalScore += localScore;
        localScore = 0;
    }
    void MasterReset() { globalScore = 0; }
    std::int64_t GetLocalScore() const { return localScore; }
    std::int64_t GetGlobalScore() const { return globalScore; }

private:
    std::int64_t localScore = 0;
    std::int64_t globalScore = 0;
};

extern Score g_score;

// Where achievements would be reported to a store front; the game reports to none,
// so this only exists once it is first asked for.
class Achievements {
public:
    static Achievements* GetInstance();
    static Achievements* me;

    std::map<int, bool> achieved;
};

struct AchievementRecord {
    int id;
    const char* apiName;
    char displayName[128];
    char description[256];
    bool achieved;
    int icon;
};

// Nothing reads these yet; they wait for a store front.
extern const AchievementRecord achievementRecords[3];
