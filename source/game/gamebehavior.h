#pragma once

#include "core/defaultbehavior.h"

// The game's start-up and its answers to the application's events.
class GameBehavior : public DefaultBehavior {
public:
    static GameBehavior* GetInstance();

    // Before any service starts: gives the log console its on-screen lines.
    void Begin() override;
    bool OnLoad() override;
    void OnClose() override;
    bool OnResize(int w, int h) override;
    void OnFocus(bool gained) override;
    void OnRestored() override;
    void OnMinimized() override;

    // The game's per-frame hook; the application calls it after the input pump.
    void OnUpdate(float dt);

    // "--sr": the level shows the run timer.
    static bool ShowTimer;

private:
    float countdown = 10;
};
