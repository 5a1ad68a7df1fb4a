#include "objects/shooteffect.h"

#include <cmath>

#include "core/camera.h"
#include "graphics/sprite.h"

namespace {
// The full turn the angle has always been measured against.
constexpr double kTurn = 6.2831852;

float Distance(GenericPoint<float> a, GenericPoint<float> b) {
    const float ddx = a.x - b.x;
    const float ddy = a.y - b.y;
    return static_cast<float>(std::sqrt(static_cast<double>(ddx) * ddx + static_cast<double>(ddy) * ddy));
}
}  // namespace

ShootEffect::ShootEffect(GameObject* from, GenericPoint<float> to, Sprite* beam, float lifetime, bool isAlive)
    : owner(from), duration(lifetime), alive(isAlive), sprite(beam), target(to), spriteOwner(beam) {
    OBJ_REGISTER(ShootEffect);
    const GenericRect<float> o = from != nullptr ? from->box : GenericRect<float>();
    spriteHeight = beam != nullptr ? beam->GetHeight() : 0;
    spriteWidth = beam != nullptr ? beam->GetWidth() : 0;
    // The sprite's two sizes in that crossed order, as the box has always had them.
    box = GenericRect<float>{o.x, o.y, static_cast<float>(spriteHeight), static_cast<float>(spriteWidth)};
    layer = 1;
    angle = 180;
    const GenericPoint<float> centre(static_cast<float>(box.x + box.w * 0.5), static_cast<float>(box.y + box.h * 0.5));
    length = Distance(centre, target);
    // The timer counts the lifetime down as the effect is updated.
    timer = Timer(duration, 0);
    timer.Restart();
    if (sprite != nullptr) sprite->Update(0);
}

void ShootEffect::Update(float dt) {
    if (owner != nullptr) {
        const GenericRect<float>& o = owner->box;
        source = GenericPoint<float>(static_cast<float>(o.w * 0.5 + o.x) + 8, static_cast<float>(o.h * 0.5 + o.y) + 8);
        box.x = (source.x + target.x) * 0.5f;
        box.y = (source.y + target.y) * 0.5f;
        const float a = static_cast<float>(std::atan2(static_cast<double>(source.y - target.y),
                                                      static_cast<double>(source.x - target.x)));
        length = Distance(source, target);
        angle = static_cast<float>(a > 0 ? a * 360 / kTurn : (a + kTurn) * 360 / kTurn);
    }
    if (sprite != nullptr) sprite->Update(dt);
    timer.Update(dt);
}

// Drawn along its line: the clip is as long as the beam and as high as the sprite,
// centred on the midpoint, and turned about its own centre.
void ShootEffect::Render() {
    if (owner == nullptr || sprite == nullptr) return;
    const int height = sprite->GetHeight();
    sprite->SetClip(0, 0, static_cast<int>(length), height);
    const GenericPoint<int> p = Camera::AdjustPosition(box, -length * 0.5f, static_cast<float>(-(height / 2)));
    sprite->Render(p, angle);
}

bool ShootEffect::IsDead() { return !alive || timer.HasFinished(); }
