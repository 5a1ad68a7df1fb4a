#include "game/bosses/chakramwolf.h"

#include <cmath>

#include "core/app/gamebase.h"
#include "core/app/genericstate.h"
#include "core/camera.h"
#include "game/bosses/wolfang.h"
#include "game/level/gamelevel.h"
#include "game/level/levelclass.h"
#include "game/player/genericplayer.h"
#include "objects/collision.h"

namespace {

constexpr double kPi = 3.14159265;
constexpr double kTwoPi = 6.2831853;
// Degrees per time unit the wall blade may turn towards its way point.
constexpr double kTurnRate = 25;
constexpr int kDamage = 4;

Wolfang* WolfOf(GameObject* thrower) {
    return thrower != nullptr && thrower->typeId == Types::Get<Wolfang>() ? static_cast<Wolfang*>(thrower) : nullptr;
}

// The angle in degrees, a negative one taken a turn up first.
double Degrees(float radians) {
    const double turned = radians < 0 ? radians + kTwoPi : radians;
    return turned * 180 / kPi;
}

// Whole degrees in 1 .. 360: 0 counts as 360.
int WholeDegrees(float radians) {
    int whole = static_cast<int>(Degrees(radians)) % 360;
    if (whole <= 0) whole += 360;
    return whole;
}

// Wholly outside the view; touching its edges is inside.
bool OutsideView(const GenericRect<float>& box) {
    const GenericRect<int>& view = Camera::pos;
    return box.y > view.y + view.h || box.y + box.h < view.y || box.x > view.x + view.w || box.x + box.w < view.x;
}

}  // namespace

Chakramwolf::Chakramwolf() {
    OBJ_REGISTER(Chakramwolf);
    anim.frameCount = 1;
    anim.frameTime = anim.clock = 1.0f;
    anim.looping = true;
}

Chakramwolf::Chakramwolf(int x, int y, int bladeKind, GameObject* thrower) {
    OBJ_REGISTER(Chakramwolf);
    dead = false;
    speed = 20;
    solid = false;
    screenBound = true;
    kind = bladeKind;
    range = 9999;
    shooter = thrower;
    const float fx = static_cast<float>(x);
    const float fy = static_cast<float>(y);
    spawnPoint = {fx, fy};
    box = {fx, fy, 4, 4};
    // Not quite pi: the left loop starts a hair off straight left.
    angle = heading = kind == kLoopLeft ? 3.14f : 0.0f;
    if (WolfOf(thrower) == nullptr) sprite = StateSheet(kSheet);
    anim.frameWidth = anim.frameHeight = 16;
    anim.frameCount = 4;
    anim.frameTime = anim.clock = 1.0f;
    anim.looping = true;
    // Appended in this order and visited from the last: out at the throw's height, down
    // and back under the throw, then up past it. The two loops are not mirror images.
    const bool right = kind == kLoopRight;
    const GenericPoint<float> points[kWayPoints] = {
        {fx + (right ? 16 : 4), fy - 96},     {fx + (right ? 16 : 4), fy + 16}, {fx + (right ? 80 : -76), fy + 96},
        {fx + (right ? 128 : -108), fy + 32}, {fx + (right ? 96 : -92), fy},
    };
    for (int i = 0; i < kWayPoints; ++i) wayPoints[i] = points[i];
    wayPointCount = kWayPoints;
}

Chakramwolf::Chakramwolf(int x, int y, GameObject* thrower, float startAngle, int spinSide)
    : Chakramwolf(x, y, kRadial, thrower) {
    angle = startAngle;
    speed = 5;
    spin = spinSide == 1 ? -0.25f : 0.25f;
}

void Chakramwolf::Update(float dt) {
    anim.Step(dt);
    if (shooter != nullptr && shooter->IsDead()) {
        dead = true;
        return;
    }
    if (kind == kLoopRight || kind == kLoopLeft) Steer(dt);
    if (kind == kRadial) {
        speed += 3.2f * dt;
        angle += spin * dt;
        Spiral();
    }
    box.x = static_cast<float>(box.x + std::cos(angle) * speed * dt);
    box.y = static_cast<float>(box.y + std::sin(angle) * speed * dt);
    GenericPlayer* player = GameLevel::PlayerInstance;
    if (player != nullptr && Collision::Overlaps(player->box, box)) player->NotifyDamage(shooter, kDamage);
}

void Chakramwolf::Steer(float dt) {
    if (wayPointCount > 0) {
        const GenericPoint<float> target = wayPoints[wayPointCount - 1];
        const float cx = static_cast<float>(box.x + box.w / 2.0);
        const float cy = static_cast<float>(box.y + box.h / 2.0);
        const double dx = target.x - cx;
        const double dy = target.y - cy;
        // A point inside the blade's turning circle is never reached: the blade would
        // circle it for ever, and the wolf waits for its blade. A full turn gives it up.
        if (std::sqrt(dx * dx + dy * dy) <= 16 || std::fabs(turned) >= 360) {
            --wayPointCount;
            turned = 0;
        }
        heading = static_cast<float>(std::atan2(dy, dx));
    }
    // Compared in whole degrees; equal ones still turn, so the blade weaves about its heading.
    int diff = WholeDegrees(angle) - WholeDegrees(heading);
    if (diff <= 0) diff += 360;
    double degrees = Degrees(angle);
    double turn = 0;
    if (diff > 180) turn = kTurnRate * dt;
    if (diff < 180) turn = -kTurnRate * dt;
    degrees += turn;
    if (wayPointCount > 0) turned = static_cast<float>(turned + turn);
    if (degrees < 0) degrees += 360;
    angle = static_cast<float>(degrees * kPi / 180);
}

// Tested before this frame's move: the blade still moves and may hit once more.
void Chakramwolf::Spiral() {
    if (OutsideView(box)) dead = true;
}

// A wolf's blades share its sheet; the pool keeps a dead wolf's slot, and so its sheet.
Sprite* Chakramwolf::Sheet() {
    Wolfang* wolf = WolfOf(shooter);
    return sprite.IsLoaded() || wolf == nullptr ? &sprite : &wolf->bladeSprite;
}

void Chakramwolf::Render() {
    Sprite& sheet = *Sheet();
    if (!sheet.IsLoaded()) return;
    sheet.SetFlip(SDL_FLIP_NONE);
    anim.ClipCell(sheet);
    const int left = orvik::ToPixels(box.x - Camera::pos.x - 8);
    const int top = orvik::ToPixels(box.y - Camera::pos.y - 7);
    sheet.Render(GenericPoint<int>(left, top), 0);
}

void levelcatalog::ProvideChakramwolf() {
    ProvideClass("Chakramwolf", [](const SpawnArgs& a) {
        return Chakramwolf(orvik::ToPixels(a.x), orvik::ToPixels(a.y), a.n0, nullptr);
    });
}
