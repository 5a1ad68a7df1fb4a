/*
 * Gives tests enemies that record the hooks the game calls on them. AddJournalMonsters ties a
 * spawn function to a catalogue entry and a map character, and that function builds each monster
 * with the shared spawnSpeed as it stands at that moment. Hooks then add to the monster's own
 * journal, which Count reads back. HoldCombo writes the player's static combo fields directly, and
 * they keep those values after it returns.
 */
#include "support/enemysim.h"

#include "core/app/gamebase.h"
#include "game/enemies/halfdead.h"
#include "game/level/gamelevel.h"
#include "game/level/levelclass.h"
#include "game/player/genericplayer.h"
#include "objects/collision.h"
#include "support/levelsim.h"

namespace testkit {

float JournalMonster::spawnSpeed = 2;

namespace {

GameObject* SpawnJournalMonster(const levelcatalog::SpawnArgs& a) {
    return SpawnInCurrentState(JournalMonster(a.x, a.y, JournalMonster::spawnSpeed));
}

std::string Entry(const char* hook, int number) { return std::string(hook) + ":" + std::to_string(number); }

}  // namespace

JournalMonster::JournalMonster(float x, float y, float walkSpeed) : Monster(x, y, 0, Normal) {
    OBJ_REGISTER(JournalMonster);
    // Within a constructor this runs JournalMonster's own OnMake, so a monster built here starts
    // its journal with "OnMake".
    OnMake();
    speed = walkSpeed;
}

void JournalMonster::OnDie(GameObject*) { journal.push_back("OnDie"); }

// Every hit but the counter-hit costs its amount.
void JournalMonster::OnDamaged(GameObject*, int amount) {
    // A hit of 9999 is still logged, though it leaves hp as it was.
    journal.push_back(Entry("OnDamaged", amount));
    if (amount != 9999) hp -= amount;
}

void JournalMonster::Attack() {
    journal.push_back("Attack");
    Monster::Attack();
}

bool JournalMonster::OnAttack() {
    journal.push_back("OnAttack");
    return attackEnds;
}

void JournalMonster::OnChangeDir(GenericRect<float> ahead) {
    journal.push_back("OnChangeDir");
    aheads.push_back(ahead);
    facing = facing == 1 ? 0 : 1;
    turnTimer = turnTime;
}

void JournalMonster::MyBehavior(float, float& vx, float&) {
    journal.push_back("MyBehavior");
    // Facing 1 is towards smaller x: a speed of 2 gives a vx of -2.
    vx = facing == 1 ? -speed : speed;
}

// A plain entry must match whole and a numbered one up to its colon, so "OnAttack" does not count
// "OnAttacking", while "OnDamaged" counts "OnDamaged:3".
int JournalMonster::Count(const std::string& hook) const {
    int count = 0;
    for (const std::string& entry : journal)
        if (entry == hook || entry.rfind(hook + ":", 0) == 0) ++count;
    return count;
}

void SpawningMonster::OnDie(GameObject* killer) {
    JournalMonster::OnDie(killer);
    GenericState* state = Game::GetCurrentState();
    if (state == nullptr) return;
    PoolManager& pools = *state->GetStatePoolManager();
    // Its remains, as every enemy leaves them.
    pools.AddInstance(HalfDead(box.x, box.y, {1, -3}, 0, 0, false, false, 0));
    // A look at the group, as any scan of its own would: the manager rebuilds it now,
    // without the dead.
    Collision::CheckCollision(box, this, pools, GameLevel::CreaturePool, false);
}

void AddJournalMonsters(LevelSim& sim, char c, int count) {
    levelcatalog::Provide(JournalMonster::kListed, PoolOf<JournalMonster>, SpawnJournalMonster);
    sim.Legend(c, Cell(10, 0, 0, JournalMonster::kCreature)).Instance(JournalMonster::kListed, 1, count);
}

void HoldCombo(int combo, GameObject* target, float carry) {
    GenericPlayer::Combo = combo;
    GenericPlayer::CStatus.target = target;
    GenericPlayer::CStatus.carrySpeed = carry;
}

}  // namespace testkit
