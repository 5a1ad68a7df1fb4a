#pragma once

#include <SDL.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/app/defaultbehavior.h"
#include "core/app/gamebase.h"
#include "core/app/genericstate.h"

namespace testkit {

// One ordered record of what the loop did: state calls, waits, frame marks.
class EventLog {
public:
    void Add(const std::string& entry) { entries.push_back(entry); }
    void Name(const GenericState* state, const std::string& name) { names[state] = name; }
    std::string NameOf(const GenericState* state) const;
    const std::vector<std::string>& Entries() const { return entries; }
    std::string Joined() const;
    void Clear() { entries.clear(); }

private:
    std::vector<std::string> entries;
    std::map<const GenericState*, std::string> names;
};

// A state that writes each call the loop makes on it ("A.Begin", "A.Pause(B)", ...).
class ScriptedState : public State {
public:
    ScriptedState(std::string name, EventLog& log);
    ~ScriptedState() override;

    void Update(float dt) override;
    void Render() override;
    void Begin() override;
    void End() override;
    void Pause(GenericState* incoming) override;
    void Resume(GenericState* removed) override;

    // Called after the update is logged, with the count of updates so far (from 1).
    std::function<void(ScriptedState&, int)> onUpdate;
    // Called after the render is logged: what the state draws.
    std::function<void()> onRender;
    std::vector<float> dts;
    std::string name;

private:
    EventLog& log;
};

// A behaviour whose OnLoad runs the test's set-up and logs OnClose.
class TestBehavior : public DefaultBehavior {
public:
    explicit TestBehavior(EventLog& log) : log(log) {}
    ~TestBehavior() = default;

    bool OnLoad() override;
    void OnClose() override;

    std::function<void()> onLoad;
    bool loadResult = true;

private:
    EventLog& log;
};

// The real application object driven with a fake millisecond clock: ticks read
// `now`, and every sleep is logged as "wait N" instead of slept.
class GameRig {
public:
    // What every rig's game seeds its draws with.
    static constexpr unsigned int kDrawSeed = 1;

    explicit GameRig(int flags);
    ~GameRig();
    GameRig(const GameRig&) = delete;
    GameRig& operator=(const GameRig&) = delete;

    ScriptedState* Make(const std::string& name);
    // init and Begin; Init alone leaves Begin to the test.
    void Start();
    void Init();
    // Runs as main does: frames while CanStop is false, each marked "#n" in the
    // log; "stop" when CanStop ends the loop. At most maxFrames frames.
    int Loop(int maxFrames);
    // One frame as Loop runs it; false (and "stop" logged) when CanStop said so.
    bool Frame();
    void Close();
    // After Close, the program started again in the same process, as a second run starts.
    void StartAgain();

    EventLog log;
    TestBehavior behavior{log};
    Game& game = g_game;
    Uint32 now = 1000;
    std::vector<Uint32> waits;
    // Off for a long run: its frame marks and waits are not kept, so that the rig's
    // own memory stays flat however many frames run.
    bool recording = true;

private:
    int frames = 0;
    bool closed = false;
};

}  // namespace testkit
