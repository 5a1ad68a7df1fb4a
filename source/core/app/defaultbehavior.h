/*
 * Declares a behaviour that accepts loading and ignores focus, restore and minimise events,
 * leaving subclasses to override what they need.
 */
#pragma once

#include "core/behavior.h"

// The engine's own answers; resizing follows ConfigManager's resize mode.
class DefaultBehavior : public Behavior {
public:
    static DefaultBehavior* GetInstance();

    bool OnLoad() override { return true; }
    void OnClose() override;
    bool OnResize(int w, int h) override;
    void OnFocus(bool) override {}
    void OnRestored() override {}
    void OnMinimized() override {}
    virtual void Begin() {}

    void OnUpdate(float) {}

protected:
    // Protected, so outside code cannot delete through a DefaultBehavior pointer.
    ~DefaultBehavior() = default;
};
