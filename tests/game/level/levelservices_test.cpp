// What the rest of the game asks of the running level: a positional effect, the
// camera's target, and a new background.
#include <gtest/gtest.h>

#include <AL/al.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/camera.h"
#include "game/level/gamelevel.h"
#include "game/level/levelfixture.h"
#include "sound/sound.h"
#include "sound/soundpool.h"
#include "support/pushedstate.h"
#include "support/soundfixtures.h"
#include "support/standins.h"

namespace {

using testkit::Standin;

// The defaults of looping and soundClass match no expected value (AL_FALSE is 0, the class is 0),
// so a query that writes nothing fails the test instead of passing by luck.
struct Played {
    GenericPoint3<float> position;
    float gain = 0;
    int looping = -1;
    int soundClass = -1;
};

// The sources of the pool cleared of buffers, so that the one an effect takes shows.
void ForgetPlayed(SoundPool& pool) {
    // The stop has to come first: OpenAL refuses to change AL_BUFFER on a source that is playing
    // or paused. Buffer 0 detaches whatever the source held.
    for (ALuint source : pool.sources) {
        alSourceStop(source);
        alSourcei(source, AL_BUFFER, 0);
    }
}

// Returns the first source in pool order that holds a buffer, so the answer is only meaningful
// when ForgetPlayed ran before the one effect in question. A source that has finished playing
// still holds its buffer, so the sound need not be running any more.
std::optional<Played> LastPlayed(SoundPool& pool) {
    for (size_t i = 0; i < pool.sources.size(); ++i) {
        ALint buffer = 0;
        alGetSourcei(pool.sources[i], AL_BUFFER, &buffer);
        if (buffer == 0) continue;
        Played played;
        alGetSource3f(pool.sources[i], AL_POSITION, &played.position.x, &played.position.y, &played.position.z);
        alGetSourcef(pool.sources[i], AL_GAIN, &played.gain);
        alGetSourcei(pool.sources[i], AL_LOOPING, &played.looping);
        // The pool's classes run parallel to its sources: the same index serves both.
        played.soundClass = pool.classes[i];
        return played;
    }
    return std::nullopt;
}

TEST(Make3DEffect, PlacesTheEffectByTheSourceAgainstTheViewCentre) {
    testkit::AudioDevice audio;
    ASSERT_TRUE(audio.IsOpen());
    testkit::TempFolder folder;
    testkit::WavLayout second;
    second.frames = 22050;
    const std::string file = folder.Write("hit.wav", testkit::MakeWav(second));
    // The effect's buffer is kept by the current state's cache.
    testkit::PushedState pushed(new testkit::IdleState());
    Sound::SetMasterVolume(128, 0);
    Camera::pos = GenericRect<int>{0, 0, 160, 144};
    // The view grown by 64 on each side: it spans -64 to 224 across and -64 to 208 down.
    Camera::UpdateArea = GenericRect<int>{-64, -64, 288, 272};
    SoundPool& pool = *SoundPool::GetInstance(true);

    struct Case {
        const char* name;
        GenericRect<float> box;  // the view's centre is (80, 72)
        std::optional<GenericPoint3<float>> position;
    };
    // The expected position is the distance from the view's centre to the box's centre, divided by
    // 100 and negated, with the vertical part in z. The box at 116 has its centre at 120, 40 right
    // of 80, hence -0.4. The box at -72 ends at -64 and so still touches the update area; at -73
    // it ends at -65 and must be silent.
    const Case cases[] = {
        {"right of the centre", {116, 68, 8, 8}, GenericPoint3<float>(-0.4f, 0, 0)},
        {"left of the centre", {36, 68, 8, 8}, GenericPoint3<float>(0.4f, 0, 0)},
        {"below the centre", {76, 98, 8, 8}, GenericPoint3<float>(0, 0, -0.3f)},
        {"at the centre", {76, 68, 8, 8}, GenericPoint3<float>(0, 0, 0)},
        {"touching the update area's edge", {-72, 68, 8, 8}, GenericPoint3<float>(1.48f, 0, 0)},
        {"outside the update area", {-73, 68, 8, 8}, std::nullopt},
        {"below the update area", {76, 209, 8, 8}, std::nullopt},
    };
    for (const Case& c : cases) {
        // Without this, a silent case would find the buffer of the case before it.
        ForgetPlayed(pool);
        Standin<1> source = Standin<1>::Live(c.box.x, c.box.y, c.box.w, c.box.h);
        GameLevel::Make3DEffect(&source, file.c_str());
        const std::optional<Played> played = LastPlayed(pool);
        ASSERT_EQ(played.has_value(), c.position.has_value()) << c.name;
        // A case that expects silence is done here; the checks below read the optional.
        if (!played) continue;
        EXPECT_NEAR(played->position.x, c.position->x, 1e-5) << c.name;
        EXPECT_EQ(played->position.y, 0) << c.name;
        EXPECT_NEAR(played->position.z, c.position->z, 1e-5) << c.name;
        EXPECT_FLOAT_EQ(played->gain, 127 / 128.0f) << c.name;
        EXPECT_EQ(played->looping, AL_FALSE) << c.name;
        EXPECT_EQ(played->soundClass, 0) << c.name;
    }
    // Cleared again so that a buffer found next could only come from the call with a null source.
    // It also leaves no source holding a buffer when the state's assets are erased.
    ForgetPlayed(pool);
    GameLevel::Make3DEffect(nullptr, file.c_str());
    EXPECT_FALSE(LastPlayed(pool).has_value());
    pushed.state->assetManager.erase();
}

TEST(SetFollowObject, TheCameraFollowsARectangleAroundTheObject) {
    GameLevel level;
    GenericRect<float> elsewhere{1, 2, 3, 4};
    Standin<1> object = Standin<1>::Live(30, 40, 20, 10);

    // No level: nothing changes.
    GameLevel::instance = nullptr;
    // The camera starts on another rectangle and not smooth, the opposite of what the next call
    // asks for, so either change would show.
    Camera::Follow(&elsewhere, false);
    GameLevel::SetFollowObject(&object, true);
    EXPECT_EQ(Camera::focusRect, &elsewhere);
    EXPECT_FALSE(Camera::Smooth);

    GameLevel::instance = &level;
    struct Case {
        const char* name;
        GameObject* object;
        bool smooth;
        GenericRect<float>* rectangle;
        GenericRect<float> followRect;
    };
    // The object's centre is (40, 45), and the rectangle stands 8 left of it and 8 above it,
    // without size: (32, 37). The rows without an object expect the same numbers because they run
    // after the others on the same level, so their order matters.
    const Case cases[] = {
        {"an object, smoothly", &object, true, &level.followRect, {32, 37, 0, 0}},
        {"an object", &object, false, &level.followRect, {32, 37, 0, 0}},
        {"nothing, smoothly", nullptr, true, nullptr, {32, 37, 0, 0}},
        {"nothing", nullptr, false, nullptr, {32, 37, 0, 0}},
    };
    for (const Case& c : cases) {
        // The opposite smoothness goes in first, so that a call which leaves it alone is caught.
        Camera::Follow(&elsewhere, !c.smooth);
        GameLevel::SetFollowObject(c.object, c.smooth);
        EXPECT_EQ(level.followObject, c.object) << c.name;
        EXPECT_EQ(Camera::focusRect, c.rectangle) << c.name;
        EXPECT_EQ(Camera::focus, nullptr) << c.name;
        EXPECT_EQ(Camera::Smooth, c.smooth) << c.name;
        EXPECT_EQ(level.followRect, c.followRect) << c.name;
    }
    // The level is a local of this test; the static pointer must not outlive it.
    GameLevel::instance = nullptr;
}

class ChangeBackground : public LevelTest {};

TEST_F(ChangeBackground, CachedImagesKeepTheirFirstColours) {
    LevelBuilder b;
    const LevelBuilder::Palette palette = testkit::Greys(40);
    b.Pallet(palette);
    const std::string listed = b.Image("listed.png", 16, 16, ShadeRow());
    b.Sprites({listed});
    b.Set("parallax", "30");
    // Written to the folder but not listed among the sprites, so the level meets this image only
    // in ChangeBackground.
    const std::string fresh = b.Image("fresh.png", 16, 16, ShadeRow());
    std::unique_ptr<GameLevel> level(b.Build());

    struct Case {
        const char* name;
        std::string path;
        std::vector<uint32_t> row;  // empty: no background
    };
    std::vector<uint32_t> ownColours = ShadeRowIn(nullptr);
    // The new image is compared with the row as it is without a palette, except for its fifth
    // pixel, which must be white.
    ownColours[4] = shades::White;
    const Case cases[] = {
        {"an image the level loaded with its palette", listed, ShadeRowIn(&palette)},
        {"a new image", fresh, ownColours},
        {"a missing image", b.folder.File("missing.png"), {}},
    };
    // The cases share one level, and the missing image comes last: it has to unload the background
    // that the new image left, not merely fail to load. The parallax of 30 must outlast all three.
    for (const Case& c : cases) {
        level->ChangeBackground(c.path);
        EXPECT_EQ(level->background.IsLoaded(), !c.row.empty()) << c.name;
        EXPECT_EQ(TopRow(level->background.texture), c.row) << c.name;
        EXPECT_EQ(level->parallax, 30) << c.name;
    }
}

}  // namespace
