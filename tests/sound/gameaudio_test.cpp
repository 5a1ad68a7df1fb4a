/*
 * Runs the engine's init and Close with audio as the sole start flag, once on OpenAL Soft's null
 * driver and once on a driver name that does not exist. Each test sets ALSOFT_DRIVERS before
 * g_game.init, then reads the outcome from the captured log, the audio setting and the sound pool.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/app/gamebase.h"
#include "settings/configmanager.h"
#include "sound/sound.h"
#include "sound/soundpool.h"
#include "support/headless.h"
#include "support/logcapture.h"

namespace {
// The game's own start and close with only audio chosen, as the engine does it.
class GameAudio : public ::testing::Test {
protected:
    void SetUp() override { Game::startFlags = StartFlag::Audio; }

    testkit::LogCapture log;
};

TEST_F(GameAudio, OpensAndClosesTheDevice) {
    testkit::SetEnvironment("ALSOFT_DRIVERS", "null");
    g_game.init("test");
    EXPECT_TRUE(log.Has("Opening audio"));
    EXPECT_TRUE(ConfigManager::GetInstance()->IsAudioOn());
    EXPECT_TRUE(SoundPool::GetInstance(true)->IsOpen());
    // The values start at -1, so a listener query that writes nothing fails the check on z.
    float x = -1, y = -1, z = -1;
    alGetListener3f(AL_POSITION, &x, &y, &z);
    EXPECT_EQ(z, 0.0f);
    EXPECT_FALSE(log.Has("Cannot start audio"));
    g_game.Close();
    EXPECT_TRUE(log.Has("[Close] Closing audio"));
    EXPECT_TRUE(log.Has("[Close] Closing OpenAl"));
    EXPECT_FALSE(SoundPool::GetInstance(true)->IsOpen());
    for (const std::string& line : log.Lines()) EXPECT_EQ(line.find("[AL ERROR]"), std::string::npos) << line;
}

TEST_F(GameAudio, WithoutADeviceSoundStaysOff) {
    testkit::SetEnvironment("ALSOFT_DRIVERS", "no-such-driver");
    g_game.init("test");
    EXPECT_TRUE(log.Has("Cannot start audio"));
    EXPECT_FALSE(ConfigManager::GetInstance()->IsAudioOn());
    EXPECT_FALSE(SoundPool::GetInstance(true)->IsOpen());
    Sound sound("any.wav", 0);
    EXPECT_FALSE(sound.Play(true));
    EXPECT_EQ(Sound::PlayOnce("any.wav", true, 128, {}, 0), Sound::kNothingPlayed);
    // Class -1 stands for every class, and setting the volumes succeeds with no device open.
    EXPECT_TRUE(Sound::SetMasterVolume(64, -1));
    g_game.Close();
    for (const std::string& line : log.Lines()) EXPECT_EQ(line.find("[AL ERROR]"), std::string::npos) << line;
}
}  // namespace
