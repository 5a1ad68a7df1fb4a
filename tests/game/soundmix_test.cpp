// The loudness of the game's sounds as OpenAL Soft mixes them for the player, at the top
// volumes: the loudest tune and the three loudest effects heard at once stay under full
// scale, however their peaks meet; and what a level can play at once, its tune on one
// source and the loudest effects on the other fifteen, mixed together with their peaks
// meeting, stays under 0.99 of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "resources/resourcefiles.h"
#include "resources/resourcemanager.h"
#include "sound/sound.h"
#include "sound/soundpool.h"
#include "support/files.h"
#include "support/soundfixtures.h"

namespace {

struct Heard {
    std::string entry;
    float peak = 0;
    // The mixed frame, from the sound's start, at which the peak is heard.
    long long at = 0;
};

// One sound of the game archive played alone to its end, at volume 128 in its class at
// the top master volume: the peak of what the player hears, and when.
Heard PlayAlone(testkit::LoopbackAudio& audio, const std::string& entry, int classType) {
    Heard heard{entry, -1, 0};
    Sound sound(("tolvanu:" + entry).c_str(), classType);
    if (!sound.IsOpen() || !sound.Play(false)) return heard;
    heard.peak = 0;
    constexpr int kBlock = testkit::LoopbackAudio::kRate / 10;
    // A tenth of a second at a time; no tune of the game lasts ten minutes.
    for (int block = 0; block < 6000 && sound.IsPlaying(); ++block) {
        const std::vector<float> samples = audio.Render(kBlock);
        for (size_t i = 0; i < samples.size(); ++i)
            if (std::fabs(samples[i]) > heard.peak) {
                heard.peak = std::fabs(samples[i]);
                heard.at = static_cast<long long>(block) * kBlock + static_cast<long long>(i / 2);
            }
    }
    sound.Stop();
    return heard;
}

float PeakAlone(testkit::LoopbackAudio& audio, const std::string& entry, int classType) {
    return PlayAlone(audio, entry, classType).peak;
}

bool EndsWith(const std::string& text, const char* tail) {
    const std::string end(tail);
    return text.size() > end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The value of the attribute `file` of the first element of this name in the text.
std::string FileOf(const std::string& text, const std::string& element) {
    const std::string open = "<" + element + " file=\"";
    const size_t from = text.find(open);
    if (from == std::string::npos) return {};
    const size_t start = from + open.size();
    const size_t end = text.find('"', start);
    return end == std::string::npos ? std::string() : text.substr(start, end - start);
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

struct Level {
    const char* name;
    const char* file;  // the level's entry in the game archive
};

// Every effect of the game is a candidate for any level: creatures and blocks of all
// kinds meet in the levels, and the dog's own effects are heard in each. The level's
// stage tune and its boss tune each take one source; the other fifteen play the
// loudest effects, started so that every peak meets the tune's loudest moment.
class LevelMix : public ::testing::TestWithParam<Level> {};

TEST_P(LevelMix, TheTuneAndFifteenLoudestEffectsPlayedTogetherStayUnderFullScale) {
    testkit::LoopbackAudio audio;
    ASSERT_TRUE(audio.IsOpen()) << "OpenAL Soft's loopback device";
    ASSERT_TRUE(ResourceManager::GetInstance()->Load(testkit::GameFolder() + "/data.krat", "tolvanu"));
    ASSERT_TRUE(Sound::SetMasterVolume(128, -1));
    ResourceFile archive(testkit::GameFolder() + "/data.krat");
    int size = 0;
    char* bytes = archive.GetFileStream(GetParam().file, size);
    ASSERT_NE(bytes, nullptr) << GetParam().file;
    const std::string levelText(bytes, static_cast<size_t>(size));
    delete[] bytes;
    std::vector<Heard> effects;
    for (const std::string& entry : archive.ListFiles())
        if (EndsWith(entry, ".wav")) {
            effects.push_back(PlayAlone(audio, entry, 0));
            ASSERT_GT(effects.back().peak, 0.0f) << entry << " is heard";
        }
    std::sort(effects.begin(), effects.end(), [](const Heard& a, const Heard& b) { return a.peak > b.peak; });
    const size_t beside = std::min<size_t>(effects.size(), SoundPool::kSources - 1);
    ASSERT_EQ(beside, size_t(SoundPool::kSources - 1));
    // The fifteen loudest effects, each once; and the loudest of all on every source, as
    // when one frame plays the same effect for several creatures (heard in play: four
    // at once), which adds its peaks whole.
    std::vector<std::vector<size_t>> arrangements(2);
    for (size_t i = 0; i < beside; ++i) {
        arrangements[0].push_back(i);
        arrangements[1].push_back(0);
    }
    for (const char* element : {"bgm", "bossfight"}) {
        const std::string tuneName = FileOf(levelText, element);
        ASSERT_EQ(tuneName.rfind("tolvanu:", 0), 0u) << GetParam().file << " names its " << element;
        const Heard tuneAlone = PlayAlone(audio, tuneName.substr(8), 1);
        ASSERT_GT(tuneAlone.peak, 0.0f) << tuneName;
        for (const std::vector<size_t>& arrangement : arrangements) {
            // Every effect starts so that its peak falls on the tune's; the tune's peak is
            // held back far enough for the latest-peaking effect to have started by then.
            long long lead = 0;
            for (size_t index : arrangement) lead = std::max(lead, effects[index].at);
            const long long meet = std::max(tuneAlone.at, lead);
            std::vector<std::pair<long long, size_t>> starts;  // (frame, effect), the tune's start at 0
            for (size_t index : arrangement) starts.emplace_back(meet - effects[index].at, index);
            std::sort(starts.begin(), starts.end());
            const long long tuneStart = meet - tuneAlone.at;
            Sound tune(tuneName.c_str(), 1);
            std::vector<Sound> played;
            played.reserve(arrangement.size());
            float peak = 0;
            long long now = 0;
            const auto mixUntil = [&](long long frame) {
                if (frame > now) peak = std::max(peak, testkit::PeakOf(audio.Render(static_cast<int>(frame - now))));
                now = std::max(now, frame);
            };
            bool tuneStarted = false;
            for (const auto& [frame, index] : starts) {
                if (!tuneStarted && tuneStart <= frame) {
                    mixUntil(tuneStart);
                    ASSERT_TRUE(tune.Play(true)) << tuneName;
                    tuneStarted = true;
                }
                mixUntil(frame);
                played.emplace_back(("tolvanu:" + effects[index].entry).c_str(), 0);
                ASSERT_TRUE(played.back().Play(false)) << effects[index].entry;
            }
            if (!tuneStarted) {
                mixUntil(tuneStart);
                ASSERT_TRUE(tune.Play(true)) << tuneName;
            }
            ASSERT_EQ(testkit::PlayingSources(0) + testkit::PlayingSources(1), SoundPool::kSources)
                << "the tune and fifteen effects sound at once";
            // Half a second past the meeting: every effect's peak has been mixed.
            mixUntil(meet + testkit::LoopbackAudio::kRate / 2);
            std::string names;
            for (size_t index : arrangement) names += " " + effects[index].entry;
            EXPECT_LT(peak, 0.99f) << GetParam().file << " with " << tuneName << " (" << tuneAlone.peak << ") and"
                                   << names << "; alone the loudest:" << Describe(effects, 3);
            tune.Stop();
            for (Sound& effect : played) effect.Stop();
        }
    }
    ResourceManager::GetInstance()->Erase("tolvanu");
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelMix,
                         ::testing::Values(Level{"Wolf", "wolf.xml"}, Level{"Volcano", "2.xml"},
                                           Level{"Lake", "3.xml"}, Level{"Burrow", "4.xml"},
                                           Level{"Works", "5.xml"}, Level{"Demo", "demo.xml"}),
                         [](const ::testing::TestParamInfo<Level>& info) { return std::string(info.param.name); });

}  // namespace
