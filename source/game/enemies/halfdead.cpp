#include "game/enemies/halfdead.h"

#include "core/camera.h"
#include "core/gamerand.h"
#include "game/level/levelclass.h"
#include "objects/particlecreator.h"

namespace {

constexpr float kLife = 10.0f;
constexpr float kFirstStep = 2.0f;
constexpr float kStepTime = 3.0f;
// At this step the piece stops bursting and flies off.
constexpr int kLastStep = 9;
constexpr int kCellHeight = 32;

}  // namespace

HalfDead::HalfDead() { OBJ_REGISTER(HalfDead); }

HalfDead::HalfDead(float x, float y, GenericPoint<float> flight, int sheetRow, int sheetColumn, bool bigSheet,
                   bool burstsFirst, int offsetX) {
    OBJ_REGISTER(HalfDead);
    box.x = x;
    box.y = y;
    solid = false;
    exploding = burstsFirst;
    big = bigSheet;
    life = kLife;
    stepTimer = kFirstStep;
    step = 0;
    row = sheetRow;
    column = sheetColumn;
    velocity = flight;
    burstOffsetX = offsetX;
    sprite = StateSheet(big ? "tolvanu:fx dead mobs big.png" : "tolvanu:fx dead mobs.png");
}

void HalfDead::Update(float dt) {
    // A piece of a level without a pool for it is kept off the pools and updated even dead.
    if (IsDead()) return;
    if (exploding)
        ExplodeStep(dt);
    else
        Fly(dt);
}

void HalfDead::Fly(float dt) {
    life -= dt;
    // The move uses the vertical speed from before this update's gravity.
    box.x += velocity.x * dt;
    box.y += velocity.y * dt;
    velocity.y += dt;
    if (life <= 0) Bursts(1, 0, 0);
}

void HalfDead::ExplodeStep(float dt) {
    stepTimer -= dt;
    if (stepTimer > 0) return;
    stepTimer = kStepTime;
    step += 1;
    if (step >= 2 && step <= 4) Bursts(1, 4, big ? 8 : 4);
    if (step >= 5 && step <= 7) Bursts(2, 4, big ? 8 : 4);
    if (step == kLastStep) {
        exploding = false;
        life = kLife;
        Bursts(4, 6, big ? 12 : 4);
    }
}

// A spread of 0 is the flight's last burst, at (x, y + 8); the others draw y first, then x.
void HalfDead::Bursts(int count, int spread, int depth) {
    for (int i = 0; i < count; ++i) {
        float bx = box.x;
        float by = box.y + 8;
        if (spread > 0) {
            const int a = orvik::GameRand();
            const int b = orvik::GameRand();
            bx = box.x + static_cast<float>(burstOffsetX) + static_cast<float>(spread / 2 - b % spread);
            by = box.y + 8 + static_cast<float>(a % depth);
        }
        ParticleCreator::CreateAnimatedSprite(static_cast<int>(bx), static_cast<int>(by), 0, 0,
                                              "tolvanu:fx explosao peq.png", 6, 1.0f, 0);
    }
}

void HalfDead::Render() {
    const int width = big ? 32 : 16;
    sprite.SetClip(width * column, row * kCellHeight, width, kCellHeight);
    sprite.Render(orvik::ToPixels(box.x - Camera::pos.x), orvik::ToPixels(box.y - Camera::pos.y), 0);
}

void SpawnHalves(const Remains& remains) {
    const auto half = [&remains](float speedX, int column) {
        SpawnInCurrentState(HalfDead(remains.at.x, remains.at.y, {speedX, -3}, remains.row, column, remains.big,
                                     remains.exploding, remains.burstOffsetX));
    };
    half(1.5f, 1);
    half(-1.5f, 0);
}

void levelcatalog::ProvideHalfDead() {
    ProvideClass("HalfDead", [](const SpawnArgs& a) {
        return HalfDead(a.x, a.y, a.velocity, a.n0, a.n1, a.flag, a.exploding, a.offsetX);
    });
}
