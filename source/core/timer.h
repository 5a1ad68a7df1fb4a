#pragma once

// A countdown in frame-time units (1.0 = 100 ms); it moves only when its owner
// passes it the frame time, so it stops while the owner is not updated.
class Timer {
public:
    Timer() = default;
    Timer(float duration, int repeats) : enabled(true), duration(duration), repeats(repeats) {}

    void Update(float dt) {
        if (enabled) m_time -= dt;
    }
    void SetDuration(float value) { duration = value; }
    void Restart() {
        m_time = duration;
        enabled = true;
        if (repeats > 0) --repeats;
    }
    float Get() const { return m_time; }
    bool HasFinished() const { return enabled && m_time <= 0; }
    float GetDuration() const { return duration < 0 ? 0 : duration; }
    int GetRepeats() const { return repeats; }
    void Disable() { enabled = false; }
    void Enable() { enabled = true; }
    bool IsEnabled() const { return enabled; }

    // The time left; public because scripts read and write it as a property.
    float m_time = 0;

private:
    bool enabled = false;
    float duration = 0;
    int repeats = 0;
};

// Wall-clock milliseconds since it was set, independent of the frame loop.
class Stopwatch {
public:
    Stopwatch();
    void Set(int ms);
    void Reset();
    unsigned int Get() const;

private:
    int start = 0;
};
