// The loudness of the game's sounds as OpenAL Soft mixes them for the player, at the top
// volumes: the loudest tune and the three loudest effects heard at once stay under full
// scale, however their peaks meet.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "resources/resourcefiles.h"
#include "resources/resourcemanager.h"
#include "sound/sound.h"
#include "support/files.h"
#include "support/soundfixtures.h"

namespace {

struct Heard {
    std::string entry;
    float peak = 0;
};

// One sound of the game archive played alone to its end, at volume 128 in its class at
// the top master volume: the peak of what the player hears.
float PeakAlone(testkit::LoopbackAudio& audio, const std::string& entry, int classType) {
    Sound sound(("tolvanu:" + entry).c_str(), classType);
    if (!sound.IsOpen() || !sound.Play(false)) return -1;
    float peak = 0;
    // A tenth of a second at a time; no tune of the game lasts ten minutes.
    for (int block = 0; block < 6000 && sound.IsPlaying(); ++block)
        peak = std::max(peak, testkit::PeakOf(audio.Render(testkit::LoopbackAudio::kRate / 10)));
    sound.Stop();
    return peak;
}

std::string Describe(const std::vector<Heard>& heard, size_t count) {
    std::string text;
    for (size_t i = 0; i < count && i < heard.size(); ++i)
        text += " " + heard[i].entry + " " + std::to_string(heard[i].peak);
    return text;
}

TEST(SoundMix, TheLoudestTuneAndThreeLoudestEffectsStayUnderFullScaleAtTheTopVolumes) {
    testkit::LoopbackAudio audio;
    ASSERT_TRUE(audio.IsOpen()) << "OpenAL Soft's loopback device";
    ASSERT_TRUE(ResourceManager::GetInstance()->Load(testkit::GameFolder() + "/data.krat", "tolvanu"));
    ASSERT_TRUE(Sound::SetMasterVolume(128, -1));
    ResourceFile archive(testkit::GameFolder() + "/data.krat");
    std::vector<Heard> tunes;
    std::vector<Heard> effects;
    for (const std::string& entry : archive.ListFiles()) {
        const bool tune = entry.size() > 4 && entry.compare(entry.size() - 4, 4, ".ogg") == 0;
        const bool effect = entry.size() > 4 && entry.compare(entry.size() - 4, 4, ".wav") == 0;
        if (!tune && !effect) continue;
        // Tunes play as music (class 1), effects in class 0, as the game plays them.
        const float peak = PeakAlone(audio, entry, tune ? 1 : 0);
        ASSERT_GT(peak, 0.0f) << entry << " is heard";
        (tune ? tunes : effects).push_back({entry, peak});
    }
    const auto louder = [](const Heard& a, const Heard& b) { return a.peak > b.peak; };
    std::sort(tunes.begin(), tunes.end(), louder);
    std::sort(effects.begin(), effects.end(), louder);
    ASSERT_FALSE(tunes.empty());
    ASSERT_GE(effects.size(), 3u);
    const float loudest = tunes[0].peak + effects[0].peak + effects[1].peak + effects[2].peak;
    EXPECT_LT(loudest, 1.0f) << "the loudest:" << Describe(tunes, 1) << Describe(effects, 3);
    ResourceManager::GetInstance()->Erase("tolvanu");
}

}  // namespace
