/*
 * Defines the one shared score, the achievements object created on first request, and a constant
 * table of three achievement records.
 */
#include "game/save/score.h"

Score g_score;

Achievements* Achievements::me = nullptr;

Achievements* Achievements::GetInstance() {
    if (me == nullptr) me = new Achievements();
    return me;
}

const AchievementRecord achievementRecords[3] = {
    {0, "TOLVANU_FIRST_STEP", "First step", "", false, 0},
    {1, "TOLVANU_BOUNCE_100", "Bouncer", "", false, 0},
    {2, "TOLVANU_BOUNCE_BOOP", "Boop", "", false, 0},
};
