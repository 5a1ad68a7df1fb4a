#pragma once

#include <string>
#include <vector>

#include "game/enemies/monster.h"

namespace testkit {

class LevelSim;

// A monster whose hooks write what they were called with, in order, and whose behaviour
// is to walk in its facing at a set speed and to turn when its turn timer runs out.
class JournalMonster : public Monster {
public:
    // The creature name a map cell gives it, and the instance list's class it stands in for.
    static constexpr const char* kCreature = "ranged";
    static constexpr const char* kListed = "Ranged";
    // The speed of the monsters spawned from now on.
    static float spawnSpeed;

    JournalMonster() { OBJ_REGISTER(JournalMonster); }
    JournalMonster(float x, float y, float speed);

    void OnDie(GameObject* killer) override;
    void OnDamaged(GameObject* source, int amount) override;
    void Attack() override;
    void OnMake() override { journal.push_back("OnMake"); }
    void OnAnimationEnd() override { journal.push_back("OnAnimationEnd"); }
    void OnPrepareAttackIdle() override { journal.push_back("OnPrepareAttackIdle"); }
    bool OnAttack() override;
    void OnChangeDir(GenericRect<float> ahead) override;
    void MyBehavior(float dt, float& vx, float& vy) override;
    void OnAttacking(float) override { journal.push_back("OnAttacking"); }
    bool OnRender() override { return renders; }

    // How many entries name the hook (an entry is the hook's name, a colon and its number).
    int Count(const std::string& hook) const;

    std::vector<std::string> journal;
    float speed = 0;
    bool attackEnds = true;
    bool renders = true;
    std::vector<GenericRect<float>> aheads;
};

// An enemy whose death spawns: its OnDie leaves remains and then looks at the creature
// group, so the group is rebuilt while a pass walks it.
class SpawningMonster : public JournalMonster {
public:
    SpawningMonster() { OBJ_REGISTER(SpawningMonster); }
    SpawningMonster(float x, float y) : JournalMonster(x, y, 0) { OBJ_REGISTER(SpawningMonster); }
    void OnDie(GameObject* killer) override;
};

// The map character `c` becomes a journal monster; the level gets a pool of `count`.
void AddJournalMonsters(LevelSim& sim, char c, int count);
// The player's finisher as the enemies see it: its step, target and carry speed.
void HoldCombo(int combo, GameObject* target = nullptr, float carry = 0);

}  // namespace testkit
