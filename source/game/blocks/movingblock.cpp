#include "game/blocks/movingblock.h"

#include "game/level/levelclass.h"

MovingBlock::MovingBlock() {
    OBJ_REGISTER(MovingBlock);
    dead = true;
}

MovingBlock::MovingBlock(int x, int y, GenericPoint<float> v, std::string kind) : velocity(v) {
    OBJ_REGISTER(MovingBlock);
    box = GenericRect<float>{static_cast<float>(x), static_cast<float>(y), kind == "small" ? 16.0f : 32.0f, 8};
    solid = kind != "floater";
    state = kind == "floater" ? StateFloating : StateMoving;
}

void MovingBlock::Update(float dt) {
    displacement = GenericPoint<float>{0, 0};
    if (duration >= 0) {
        duration -= dt;
        if (duration < 0) {
            dead = true;
            return;
        }
    }
    if (state != StateMoving) return;
    if (startWait > 0) {
        --startWait;
        return;
    }
    displacement = GenericPoint<float>{velocity.x * dt, velocity.y * dt};
    box.x += displacement.x;
    box.y += displacement.y;
}

void levelcatalog::ProvideMovingBlock() {
    ProvideClass("MovingBlock", [](const SpawnArgs& a) {
        return MovingBlock(static_cast<int>(a.x), static_cast<int>(a.y), a.velocity, a.text);
    });
}
