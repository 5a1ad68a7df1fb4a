/*
 * Carries a visual effect from its spawn to its death. The constructors set place and content, a
 * pattern setter chooses the motion, and Update then fades, scales, turns, moves and counts down
 * the frame clock. Death is not stored: IsDead derives it from the frame number and the opacity,
 * so whatever changes those can end the particle. Several fields change meaning with the pattern,
 * so a pattern should be switched through its setter where it has one.
 */
#include "objects/particles.h"

#include <algorithm>
#include <cmath>

#include "core/camera.h"
#include "graphics/smarttexture.h"
#include "objects/typechecker.h"

// With frameCount at 0 the particle counts as dead until it is given frames, for example by
// SetSprite.
Particle::Particle() {
    typeId = Types::Get<Particle>();
    layer = 10000;
    box = {0, 0, 1, 1};
}

Particle::Particle(int x, int y) {
    typeId = Types::Get<Particle>();
    Place(x, y);
    box.w = 1;
    box.h = 1;
}

Particle::Particle(int x, int y, Sprite visual, float minimumFrameTime, int repeatCount) {
    typeId = Types::Get<Particle>();
    Place(x, y);
    SetSprite(std::move(visual), minimumFrameTime, repeatCount);
}

Particle::Particle(int x, int y, SmartTexture** frameList, int count, float time, int repeatCount) {
    typeId = Types::Get<Particle>();
    Place(x, y);
    frames = frameList;
    frameCount = count;
    // The clock starts full, so the first frame lasts as long as the later ones.
    frameClock = time;
    frameTime = time;
    repeats = repeatCount;
}

Particle::Particle(int x, int y, Text visual, float lifetime) : text(visual) {
    typeId = Types::Get<Particle>();
    Place(x, y);
    // A text is a single frame that lasts the whole lifetime, so the particle dies when the clock
    // first runs out.
    frameCount = 1;
    frameClock = lifetime;
    frameTime = lifetime;
}

void Particle::Place(int x, int y) {
    layer = 10000;
    // Kept apart from the box because the circle pattern needs a fixed centre while the box moves.
    origin = GenericPoint<float>(static_cast<float>(x), static_cast<float>(y));
    box.x = static_cast<float>(x);
    box.y = static_cast<float>(y);
}

void Particle::SetSprite(Sprite visual, float minimumFrameTime, int repeatCount) {
    sprite = std::move(visual);
    hasSprite = true;
    frameCount = sprite.GetFrameCount();
    frameTime = std::max(minimumFrameTime, sprite.GetFrameTime());
    frameClock = frameTime;
    frame = 0;
    frames = nullptr;
    repeats = repeatCount;
}

void Particle::SetPatternMoveLine(GenericPoint<float> newVelocity, GenericPoint<float> newAcceleration) {
    velocity = newVelocity;
    acceleration = newAcceleration;
    pattern = 1;
}

void Particle::SetPatternMoveLineFriction(GenericPoint<float> newVelocity, GenericPoint<float> newAcceleration) {
    velocity = newVelocity;
    acceleration = newAcceleration;
    pattern = 4;
}

void Particle::SetPatternMoveCircle(float angularSpeed, float startAngle, float radius) {
    // The circle stores its speed and angle in the acceleration field, so values set for a line
    // are lost.
    acceleration.x = angularSpeed;
    acceleration.y = startAngle;
    param = radius;
    pattern = 2;
}

namespace {
// One axis of the line with friction: stops, with its acceleration, only when the
// old or the new value is exactly zero; a sign change without zero keeps going.
void FrictionAxis(float& speed, float& push) {
    // From speed 3 with push -1 the axis moves at 2, then at 1, then stops. A value that is not
    // finite also stops it, before it can reach the box.
    const float next = speed + push;
    if (speed == 0 || next == 0 || !std::isfinite(speed) || !std::isfinite(next)) {
        speed = 0;
        push = 0;
        return;
    }
    speed = next;
}
}  // namespace

void Particle::Move(float dt) {
    switch (pattern) {
        case 1:
            // The acceleration is added once per update, whatever dt is.
            velocity.x += acceleration.x;
            velocity.y += acceleration.y;
            // The new velocity is used at once: from rest with acceleration 2 and dt 1, the first
            // step already moves 2.
            box.x += velocity.x * dt;
            box.y += velocity.y * dt;
            break;
        case 4:
            FrictionAxis(velocity.x, acceleration.x);
            FrictionAxis(velocity.y, acceleration.y);
            box.x += velocity.x * dt;
            box.y += velocity.y * dt;
            break;
        case 2: {
            acceleration.y += acceleration.x * dt;
            const double turn = acceleration.y;
            // The place is computed from the centre each time, so rounding errors do not add up
            // along the circle. Centre (100, 50), radius 10 and angle 0 give (110, 50).
            box.x = static_cast<float>(origin.x + std::cos(turn) * param);
            box.y = static_cast<float>(origin.y + std::sin(turn) * param);
            break;
        }
        case 3:
            // Calling an empty std::function would throw, hence the test. The function gets param
            // by reference and can keep a value in it between updates.
            if (moveFunction) moveFunction(this, dt, param);
            break;
        default:
            break;
    }
}

void Particle::Update(float dt) {
    if (hasSprite) sprite.Update(dt);
    if (fadeSpeed != 0) {
        alpha -= fadeSpeed * dt;
        // Written as a negation so that a NaN opacity also becomes 0.
        if (!(alpha > 0)) alpha = 0;
    }
    scale += scaleSpeed * dt;
    angle += rotationSpeed * dt;
    Move(dt);
    frameClock -= dt;
    if (frameClock <= 0) {
        // At most one frame passes per update and the overshoot is dropped: with frameTime 10, a
        // dt of 25 still advances one frame and refills the clock to 10.
        frameClock = frameTime;
        frame += 1;
    }
    // A run ends when either the sprite's repeats or the particle's frames are used up. Spending a
    // repeat rewinds both before IsDead is asked below, so the particle lives on; repeats = 2
    // allows two restarts.
    const bool running = sprite.repeatsDone < sprite.repeatCount && frame < frameCount;
    if (!running && repeats > 0) {
        repeats -= 1;
        sprite.repeatsDone = 0;
        sprite.frame.x = 0;
        sprite.frameClock = 0;
        frame = 0;
    }
    if (IsDead() && text.IsWorking()) text.Close();
}

// An opacity above 255 is also death, so a negative fadeSpeed ends the particle once it passes
// that limit.
bool Particle::IsDead() { return frame >= frameCount || !(alpha > 0) || alpha > 255; }

void Particle::Kill() {
    // With no frames, even a repeat that sets frame back to 0 leaves the particle dead.
    frameCount = 0;
    alpha = 0;
}

void Particle::Render() {
    if (hasSprite) {
        // The cast needs a value from 0 to 255, which holds as long as the particle is alive.
        sprite.SetAlpha(static_cast<Uint8>(alpha));
        sprite.SetCenter(GenericPoint<float>(16, 16));
        sprite.SetScale(GenericPoint<float>(scale, scale));
        // Against the drawing view, screen-shake nudge included.
        sprite.Render(orvik::ToPixels(box.x - static_cast<float>(Camera::pos.x)),
                      orvik::ToPixels(box.y - static_cast<float>(Camera::pos.y)), angle);
        return;
    }
    if (frames != nullptr) {
        // The frame number may already be past the list when a finished particle is drawn, and
        // single entries may be null.
        if (frame < frameCount && frames[frame] != nullptr) frames[frame]->Render(Camera::AdjustPosition(box), angle);
        return;
    }
    if (text.IsWorking()) {
        text.SetRotation(angle);
        text.SetAlpha(static_cast<int>(alpha));
        const GenericPoint<int> at = Camera::AdjustPosition(box);
        text.Render(at.x, at.y, 0);
    }
}
