#pragma once

#include <memory>
#include <string>

#include "core/app/genericstate.h"

class CustomFont;

// The sound menu: the music level, the effects level and a close line. Levels run
// 0..128 in steps of 12.8 and are heard at once; closing saves both into "conf.dat".
class VolumeSelection : public State {
public:
    static constexpr float kStep = 12.8f;

    VolumeSelection();
    // Stores both master volumes times 100 and saves the settings, however the menu closed.
    ~VolumeSelection() override;

    void Update(float dt) override;
    void Render() override;
    void Begin() override {}
    void End() override {}
    void Input() {}

    // k "|" then 10 - k "'" for a level in (12.8 (k - 1), 12.8 k]; eleven "|" just above 128.
    static std::string Bar(float level);

    bool refresh = true;
    int selection = 0;
    float musicLevel = 0;
    float soundLevel = 0;
    std::unique_ptr<CustomFont> font;
    std::string lines[10];

private:
    void ChangeLevels(bool& musicChanged, bool& soundChanged);
    // Bounds the level to 0..128 and sets the class's master volume to its integer part.
    static void ClampAndApply(float& level, int classType);
};
