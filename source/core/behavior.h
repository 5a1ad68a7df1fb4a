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
