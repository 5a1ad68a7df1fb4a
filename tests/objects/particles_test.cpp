// Particles: lives, patterns, the pool and the spawners.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "core/app/genericstate.h"
#include "objects/particlecreator.h"
#include "objects/particles.h"
#include "objects/spp.h"
#include "support/logcapture.h"
#include "support/pushedstate.h"

namespace {

// A sprite visual without a texture: only its animation numbers matter here.
Sprite Frames(int count, float time) {
    // Only the frame count and time are set, so Frames(2, 0.5f) plays for one second in all.
    Sprite sprite;
    sprite.frameCount = count;
    sprite.frameTime = time;
    return sprite;
}

struct LifeRow {
    const char* name;
    // A factory and not a finished particle, so the rows can set fields after construction.
    std::function<Particle()> make;
    float dt;
    int updatesToDie;  // 0: dead as built
};

TEST(ParticleLife, EndsWhenFramesRunOutOrOpacityLeavesRange) {
    // Each frame lasts for the longer of its own time and the given minimum: two frames held for 6
    // make 12 seconds, or 24 updates of 0.5. Repeats come on top of the first run, so 3 frames
    // repeated once take 6 updates. The growing opacity goes 100, 200, 300 and leaves the range at
    // the second update.
    const LifeRow rows[] = {
        {"pool filler", [] { return Particle(); }, 1, 0},
        {"position only", [] { return Particle(3, 4); }, 1, 0},
        {"text of lifetime 3", [] { return Particle(0, 0, Text(), 3); }, 1, 3},
        {"text of lifetime 3, small steps", [] { return Particle(0, 0, Text(), 3); }, 0.25f, 12},
        {"text fading first",
         [] {
             Particle p(0, 0, Text(), 10);
             p.fadeSpeed = 100;
             return p;
         },
         1, 3},
        {"growing opacity",
         [] {
             Particle p(0, 0, Text(), 10);
             p.alpha = 100;
             p.fadeSpeed = -100;
             return p;
         },
         1, 2},
        {"sprite frames", [] { return Particle(0, 0, Frames(2, 0.5f), 0, 0); }, 0.5f, 2},
        {"sprite frames held longer", [] { return Particle(0, 0, Frames(2, 0.5f), 6, 0); }, 0.5f, 24},
        {"missing asset", [] { return Particle(0, 0, Sprite(), 0, 0); }, 1, 1},
        {"frame list repeated once", [] { return Particle(0, 0, nullptr, 3, 1.0f, 1); }, 1, 6},
        {"sprite repeated twice", [] { return Particle(0, 0, Frames(1, 1), 0, 2); }, 1, 3},
    };
    for (const LifeRow& row : rows) {
        Particle particle = row.make();
        int updates = 0;
        // The limit turns a particle that never dies into a failed row instead of an endless loop.
        while (!particle.IsDead() && updates < 1000) {
            particle.Update(row.dt);
            ++updates;
        }
        EXPECT_EQ(updates, row.updatesToDie) << row.name;
    }
}

TEST(ParticleLife, KillEndsItAtOnce) {
    Particle particle(0, 0, Text(), 10);
    ASSERT_FALSE(particle.IsDead());
    particle.Kill();
    EXPECT_TRUE(particle.IsDead());
}

TEST(ParticleKind, AnswersTwentyTwoOnly) {
    Particle particle;
    EXPECT_TRUE(particle.Is(22));
    // The particle's own typeId must not be accepted either; should that happen to be 22, the test
    // asks for -1 instead.
    EXPECT_FALSE(particle.Is(particle.typeId == 22 ? -1 : particle.typeId));
    EXPECT_TRUE(particle.canForceUpdate());
    // The answer is simply the layer, 10000 by default.
    EXPECT_EQ(particle.hasPerspective(), 10000);
    particle.layer = 9999;
    EXPECT_EQ(particle.hasPerspective(), 9999);
}

// The acceleration is added whole, not scaled by the time, and before the move. The speeds are
// 0.1, 0.2 and 0.3, and at 0.1 seconds each they add up to a distance of 0.06.
TEST(ParticlePatterns, LineAddsItsAccelerationOncePerUpdate) {
    Particle particle(0, 0, Text(), 100);
    particle.SetPatternMoveLine({0, 0}, {0, 0.1f});
    for (int i = 0; i < 3; ++i) particle.Update(0.1f);
    EXPECT_FLOAT_EQ(particle.velocity.y, 0.3f);
    EXPECT_NEAR(particle.box.y, 0.06f, 1e-6);
    EXPECT_EQ(particle.box.x, 0);
}

TEST(ParticlePatterns, FrictionStopsAnAxisOnlyAtExactZero) {
    Particle particle(0, 0, Text(), 100);
    particle.SetPatternMoveLineFriction({-5, -6}, {0.01f, 0.1f});
    // The same additions repeated in float, so that both sides round alike. After 70 updates y has
    // passed zero, at around the 60th, while x is still near -4.3.
    float vx = -5;
    float vy = -6;
    for (int i = 0; i < 70; ++i) {
        particle.Update(1);
        vx += 0.01f;
        vy += 0.1f;
    }
    // The float sums pass zero without landing on it, so nothing stopped.
    EXPECT_FLOAT_EQ(particle.velocity.x, vx);
    EXPECT_FLOAT_EQ(particle.velocity.y, vy);
    EXPECT_GT(particle.velocity.y, 0);

    // Halves and whole numbers are exact in binary, so these sums do land on zero. The third
    // update then changes nothing, because the accelerations were cleared too.
    Particle exact(0, 0, Text(), 100);
    exact.SetPatternMoveLineFriction({-1, 2}, {0.5f, -1});
    exact.Update(1);  // (-0.5, 1)
    exact.Update(1);  // (0, 0): both stop, with their accelerations
    exact.Update(1);
    EXPECT_EQ(exact.velocity, GenericPoint<float>(0, 0));
    EXPECT_EQ(exact.acceleration, GenericPoint<float>(0, 0));
    EXPECT_FLOAT_EQ(exact.box.x, -0.5f);
    EXPECT_FLOAT_EQ(exact.box.y, 1);
}

TEST(ParticlePatterns, CircleCustomSpinAndGrowth) {
    Particle circling(10, 20, Text(), 100);
    // Speed 0.5 for 2 seconds gives an angle of 1 radian on a circle of radius 5 around the
    // starting point 10,20.
    circling.SetPatternMoveCircle(0.5f, 0, 5);
    circling.Update(2);
    EXPECT_NEAR(circling.box.x, 10 + 5 * std::cos(1.0), 1e-5);
    EXPECT_NEAR(circling.box.y, 20 + 5 * std::sin(1.0), 1e-5);

    Particle custom(0, 0, Text(), 100);
    custom.pattern = 3;
    custom.Update(1);  // no function: stays put
    custom.param = 2;
    // The value comes by reference and is the particle's own param: the move is 2 * 0.5 = 1, and
    // then param becomes 3 for the next update.
    custom.moveFunction = [](Particle* p, float dt, float& value) {
        p->box.x += value * dt;
        value += 1;
    };
    custom.Update(0.5f);
    EXPECT_FLOAT_EQ(custom.box.x, 1);
    EXPECT_FLOAT_EQ(custom.param, 3);

    Particle spinning(0, 0, Text(), 100);
    spinning.rotationSpeed = 90;
    spinning.scaleSpeed = 0.5f;
    spinning.Update(0.5f);
    EXPECT_FLOAT_EQ(spinning.angle, 45);
    EXPECT_FLOAT_EQ(spinning.scale, 1.25f);
}

TEST(ParticlePool, AppendModeFillsTheNextSlotWithoutSearching) {
    SPP<Particle> pool(3);
    Particle* first = pool.AddInstance(Particle(0, 0, Text(), 5), true);
    Particle* second = pool.AddInstance(Particle(0, 0, Text(), 5), true);
    EXPECT_EQ(first, &pool.items[0]);
    EXPECT_EQ(second, &pool.items[1]);
    EXPECT_EQ(pool.highWater, 2);
    // Slot 0 is now free behind the high-water mark. The searching mode takes it and leaves the
    // mark at 2.
    first->Kill();
    EXPECT_EQ(pool.AddInstance(Particle(0, 0, Text(), 5), false), first) << "the search starts at 0";
    EXPECT_EQ(pool.highWater, 2);
}

// A state with a level's particle pool.
class ParticleState : public GenericState {
public:
    // The state owns the pool and deletes it in its destructor. Without one, particlePool is the
    // null case that the spawners have to handle.
    explicit ParticleState(bool withPool) {
        if (withPool) particlePool = new SPP<Particle>(100);
    }
    ~ParticleState() override { delete particlePool; }
    void Update(float) override {}
    void Render() override {}
    void Begin() override {}
    void End() override {}
};

TEST(ParticleCreator, SpawnersFillTheCurrentStatesPool) {
    testkit::LogCapture log;
    testkit::PushedState pushed(new ParticleState(true));
    SPP<Particle>& pool = *pushed.state->particlePool;

    Particle* sprite = ParticleCreator::CreateAnimatedSprite(5, 6, 1, -2, "data:missing.png", 3, 0.5f, 0);
    ASSERT_EQ(sprite, &pool.items[0]);
    EXPECT_EQ(sprite->layer, 99999);
    EXPECT_EQ(sprite->pattern, 1);
    EXPECT_EQ(sprite->velocity, GenericPoint<float>(1, -2));
    sprite->Update(1);
    EXPECT_TRUE(sprite->IsDead()) << "an empty sprite lives one frame of its minimum time";

    // The sprite above died in slot 0, so this one lands there and the text after it takes slot 1.
    Particle* custom = ParticleCreator::CreateCustomParticle(1, 2, 0, 1, nullptr, 2, 1, 0);
    ASSERT_EQ(custom, &pool.items[0]) << "the dead slot is reused";
    EXPECT_EQ(custom->fadeSpeed, 0.5f);
    EXPECT_EQ(custom->layer, 10000);

    Particle* text = ParticleCreator::CreateAnimatedText(1, 2, 3, 4, Text(), 2);
    ASSERT_EQ(text, &pool.items[1]);
    EXPECT_EQ(text->velocity, GenericPoint<float>(3, 4));
    EXPECT_EQ(text->layer, 10000);

    // Spawns until the pool refuses. The mark stops at 99 of 100, so the last slot is never handed
    // out.
    while (ParticleCreator::CreateAnimatedText(0, 0, 0, 0, Text(), 5) != nullptr) {}
    EXPECT_EQ(pool.highWater, 99);
    EXPECT_EQ(ParticleCreator::CreateCustomParticle(0, 0, 0, 0, nullptr, 1, 1, 0), nullptr);
    // Two refusals: the call that ended the loop and the one just above. The name in the message
    // is the mangled type name as GCC and Clang write it, with its length in front.
    EXPECT_EQ(log.Count("[ERROR] Maximum pool reached - 8Particle [99:100]"), 2);
}

TEST(ParticleCreator, RefusesWithoutAPoolOrAState) {
    testkit::LogCapture log;
    // No state has been pushed yet, so this covers the missing state; the calls after the push
    // cover a state without a pool. Each message names the spawner that refused.
    EXPECT_EQ(ParticleCreator::CreateAnimatedText(0, 0, 0, 0, Text(), 5), nullptr);
    EXPECT_TRUE(log.Has("[CreateAnimatedText] No current state to spawn a particle in"));
    testkit::PushedState pushed(new ParticleState(false));
    EXPECT_EQ(ParticleCreator::CreateAnimatedSprite(0, 0, 0, 0, "x", 1, 1, 0), nullptr);
    EXPECT_EQ(ParticleCreator::CreateCustomParticle(0, 0, 0, 0, nullptr, 1, 1, 0), nullptr);
    EXPECT_TRUE(log.Has("[CreateAnimatedSprite] The current state has no particle pool"));
    EXPECT_TRUE(log.Has("[CreateCustomParticle] The current state has no particle pool"));
}

}  // namespace
