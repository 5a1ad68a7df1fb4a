#pragma once

#include "core/app/defaultbehavior.h"
#include "input/ovinput.h"

// The game's start-up and its answers to the application's events.
class GameBehavior : public DefaultBehavior {
public:
    static GameBehavior* GetInstance();

    // Before any service starts: gives the log console its on-screen lines.
    void Begin() override;
    // Start-up: PrepareStart, then the first state (the title, or the "--level" level).
    bool OnLoad() override;
    // Start-up up to the first state: archives, window, log lines, the script API, bindings.
    static void PrepareStart();
    void OnClose() override;
    bool OnResize(int w, int h) override;
    void OnFocus(bool gained) override;
    void OnRestored() override;
    void OnMinimized() override;

    // The game's per-frame hook; the application calls it after the input pump.
    void OnUpdate(float dt);

    // "--sr": the level shows the run timer.
    static bool ShowTimer;
    // The default keys of the seven stored bindings, in the settings' order.
    static constexpr int DefaultKeys[7] = {0x40000052, 0x40000051, 0x40000050, 0x4000004F, 'x', 'z', 13};
    // The bindings start-up installed; the controls menu gives back from them what
    // a rebinding run cleared and did not bind again.
    static OVInput StartupBindings;

private:
    float countdown = 10;
};
