// The beam: where it lies and how it turns as its owner moves, how it is drawn, how
// long it lives, and that copies share its sprite.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/camera.h"
#include "graphics/assetmanager.h"
#include "graphics/sprite.h"
#include "objects/poolmanager.h"
#include "objects/shooteffect.h"
#include "support/files.h"
#include "support/headlessgraphics.h"

namespace {

class Owner : public GameObject {
public:
    explicit Owner(GenericRect<float> at) { box = at; }
    bool IsDead() override { return false; }
};

// A beam answers to 1 and not even to its own typeId, so a search by registered type id does not
// find it through Is. Both angles start at 180 before the first update.
TEST(ShootEffect, AnswersOnlyToTheFixedNumber) {
    Owner owner({0, 0, 16, 16});
    ShootEffect beam(&owner, GenericPoint<float>(10, 10), nullptr, 5, true);
    EXPECT_TRUE(beam.Is(1));
    for (int n : {0, 2, 22, 1337, beam.typeId}) EXPECT_FALSE(beam.Is(n)) << n;
    EXPECT_EQ(beam.layer, 1);
    EXPECT_EQ(beam.angle, 180);
    EXPECT_EQ(beam.spareAngle, 180);
}

// The source is the owner's centre moved by 8 on both axes: 8 + 8 = 16. Without a sprite the box
// corner lies halfway to the target, so target 24,8 gives 20,12, and the length is the distance,
// the root of 128. Angles are in degrees, with 180 to the right, 270 downwards and 360 to the
// left.
TEST(ShootEffect, FollowsItsOwnerAndTurnsToItsTarget) {
    struct Row {
        const char* name;
        GenericPoint<float> target;
        GenericPoint<float> corner;
        float length;
        float angle;
    };
    const Row rows[] = {
        {"up and to the right", {24, 8}, {20, 12}, 11.3137085f, 135},
        {"straight to the right", {40, 16}, {28, 16}, 24, 180.00002f},
        {"straight to the left", {-8, 16}, {4, 16}, 24, 360},
        {"straight below", {16, 40}, {16, 28}, 24, 270},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Owner owner({0, 0, 16, 16});
        ShootEffect beam(&owner, row.target, nullptr, 5, true);
        // Corner, length and angle come from Update, not from the constructor.
        beam.Update(1);
        EXPECT_EQ(beam.source.x, 16);
        EXPECT_EQ(beam.source.y, 16);
        EXPECT_FLOAT_EQ(beam.box.x, row.corner.x);
        EXPECT_FLOAT_EQ(beam.box.y, row.corner.y);
        EXPECT_FLOAT_EQ(beam.length, row.length);
        // Compared exactly, unlike the values above, so the rounding in 180.00002 is part of what
        // is expected.
        EXPECT_EQ(beam.angle, row.angle);
    }
    // The beam keeps to the owner as it moves.
    Owner owner({0, 0, 16, 16});
    ShootEffect beam(&owner, GenericPoint<float>(100, 24), nullptr, 5, true);
    owner.box.x = 20;
    beam.Update(1);
    EXPECT_EQ(beam.source.x, 36);
    // The owner's position is read again at each update while the target stays put: (36 + 100) / 2
    // = 68.
    EXPECT_EQ(beam.box.x, 68);
}

// Four updates of 0.5 make up the duration of 2. The beam is alive at 1.5 and dead once the sum
// reaches 2, not first when it goes past.
TEST(ShootEffect, LivesForItsDurationOfUpdates) {
    Owner owner({0, 0, 16, 16});
    ShootEffect beam(&owner, GenericPoint<float>(30, 30), nullptr, 2, true);
    for (int i = 0; i < 3; ++i) {
        beam.Update(0.5f);
        EXPECT_FALSE(beam.IsDead()) << "after " << (i + 1) * 0.5f << " units";
    }
    beam.Update(0.5f);
    EXPECT_TRUE(beam.IsDead());

    EXPECT_TRUE(ShootEffect(&owner, GenericPoint<float>(1, 1), nullptr, 5, false).IsDead()) << "made dead";
    EXPECT_TRUE(ShootEffect(&owner, GenericPoint<float>(1, 1), nullptr, 0, true).IsDead()) << "no lifetime";
    EXPECT_TRUE(ShootEffect().IsDead()) << "a free pool slot";
}

class ShootEffectDrawing : public testkit::HeadlessGraphics {
protected:
    void SetUp() override {
        HeadlessGraphics::SetUp();
        // With the camera at the origin, world positions and pixels are the same, so the tests can
        // give both as plain numbers.
        Camera::RealPos = GenericRect<float>{0, 0, 160, 144};
        Camera::pos = GenericRect<int>{0, 0, 160, 144};
        const std::vector<uint32_t> solid(64 * 4, kBeam);
        path = folder.Write("beam.png", testkit::EncodePng(64, 4, solid));
    }
    void TearDown() override {
        // Emptied before the base class takes the graphics down, since SDL textures belong to
        // their renderer.
        cache.erase();
        HeadlessGraphics::TearDown();
    }
    Sprite* NewSprite() { return new Sprite(cache.make<Sprite>(path.c_str())); }
    // The smallest rectangle holding every pixel of the beam's colour.
    SDL_Rect Covered() {
        const std::vector<uint32_t> pixels = Read(SDL_Rect{0, 0, 200, 200});
        // The bounds start inside out, so the first matching pixel sets all four. If right is
        // still -1 afterwards, nothing matched and the result is an empty rectangle.
        int left = 200, top = 200, right = -1, bottom = -1;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 200; ++x)
                if (pixels[static_cast<size_t>(y * 200 + x)] == kBeam) {
                    left = std::min(left, x);
                    top = std::min(top, y);
                    right = std::max(right, x);
                    bottom = std::max(bottom, y);
                }
        if (right < 0) return SDL_Rect{0, 0, 0, 0};
        // Both bounds are inclusive, hence the 1: columns 36 to 75 are 40 wide.
        return SDL_Rect{left, top, right - left + 1, bottom - top + 1};
    }

    static constexpr uint32_t kBeam = 0xFF2060C0;
    testkit::TempFolder folder;
    AssetMannager cache;
    std::string path;
};

// Drawn along its line from the owner's centre (moved 8 right and down) to the target.
TEST_F(ShootEffectDrawing, TheBeamFillsTheLineFromItsSourceToItsTarget) {
    struct Row {
        const char* name;
        GenericPoint<float> target;
        SDL_Rect covered;
    };
    // The source is 60 + 8 + 8 = 76 on both axes. To the left the beam runs from x 36 to 75, and
    // its 4 pixels of thickness lie around y 76, from 74 to 77. Its length follows the distance of
    // 40, not the image's width of 64.
    const Row rows[] = {
        {"to the left", {36, 76}, {36, 74, 40, 4}},
        {"downwards", {76, 116}, {74, 76, 4, 40}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Owner owner({60, 60, 16, 16});
        ShootEffect beam(&owner, row.target, NewSprite(), 5, true);
        beam.Update(1);
        // Wipes the beam of the row before, which Covered would otherwise include.
        Clear(0xFF000000);
        beam.Render();
        const SDL_Rect covered = Covered();
        EXPECT_EQ(covered.x, row.covered.x);
        EXPECT_EQ(covered.y, row.covered.y);
        EXPECT_EQ(covered.w, row.covered.w);
        EXPECT_EQ(covered.h, row.covered.h);
        // Covered gives just the outer bounds, so this makes sure there are no gaps within them.
        for (uint32_t p : Read(row.covered)) ASSERT_EQ(p, kBeam);
    }
}

// Updating and drawing must both get by with a null owner or a null sprite. The width of 0 is what
// Covered returns when it finds no pixel of the beam's colour.
TEST_F(ShootEffectDrawing, WithoutAnOwnerOrASpriteNothingIsDrawn) {
    Owner owner({60, 60, 16, 16});
    ShootEffect noOwner(nullptr, GenericPoint<float>(36, 76), NewSprite(), 5, true);
    noOwner.Update(1);
    noOwner.Render();
    ShootEffect noSprite(&owner, GenericPoint<float>(36, 76), nullptr, 5, true);
    noSprite.Update(1);
    noSprite.Render();
    EXPECT_EQ(Covered().w, 0) << "nothing";
}

TEST_F(ShootEffectDrawing, ACopyInAPoolSharesTheSprite) {
    Owner owner({60, 60, 16, 16});
    PoolManager manager(false, true);
    ASSERT_GE(manager.Register<ShootEffect>(2), 0);
    Sprite* sprite = NewSprite();
    ShootEffect* pooled = nullptr;
    {
        // The inner scope destroys the prototype before the pooled copy is used, so a destructor
        // that freed the sprite would leave the copy with a dangling pointer.
        ShootEffect prototype(&owner, GenericPoint<float>(36, 76), sprite, 5, true);
        pooled = static_cast<ShootEffect*>(manager.AddInstance(prototype));
    }
    ASSERT_NE(pooled, nullptr);
    EXPECT_EQ(pooled->sprite, sprite);
    pooled->Update(1);
    pooled->Render();
    // This pixel lies within the beam to the left worked out above, x 36 to 75 and y 74 to 77.
    EXPECT_EQ(Pixel(40, 75), kBeam) << "the sprite outlived the prototype";
    manager.ErasePools();
}

}  // namespace
