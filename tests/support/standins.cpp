#include "support/standins.h"

#include "support/levelsim.h"

namespace testkit {

BossStandin BossStandin::Live(float x, float y) {
    BossStandin boss;
    boss.box = {x, y, 16, 16};
    boss.hp = 10;
    return boss;
}

bool BossStandin::Is(int type) { return (answersFor != -1 && type == answersFor) || Boss::Is(type); }

// The fill as the bosses step it: a tick when the timer has run out, then the countdown.
void BossStandin::Update(float dt) {
    if (!filling) return;
    if (fillTimer <= 0) {
        fillTimer += 1.4f;
        if (FillHealth(voice)) filling = false;
    }
    fillTimer -= dt;
}

void BossStandin::NotifyCollision(GameObject* other) { touched.push_back(other); }

void BossStandin::NotifyDamage(GameObject* source, int amount) {
    if (SimRecord* record = CurrentRecord()) record->damage.push_back({this, source, amount});
    if (!takesHits) return;
    const Hit hit = TakeHit(amount, immune, voice);
    hits.push_back(hit);
    if (hit == Hit::Fatal) remains += 1;
}

PlayerStandin PlayerStandin::Live() {
    PlayerStandin body;
    body.hp = 3;
    return body;
}

}  // namespace testkit
