#pragma once

// The application's life as events: loaded, closing, resized, focus, restored.
class Behavior {
public:
    virtual bool OnLoad() = 0;
    virtual void OnClose() = 0;
    virtual bool OnResize(int w, int h) = 0;
    virtual void OnFocus(bool gained) = 0;
    virtual void OnRestored() = 0;
    virtual void OnMinimized() = 0;

protected:
    ~Behavior() = default;
};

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
    ~DefaultBehavior() = default;
};
