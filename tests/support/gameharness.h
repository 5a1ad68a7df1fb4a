#pragma once

#include <string>
#include <vector>

#include "core/app/defaultbehavior.h"

class Game;

namespace testkit {

// A behaviour that writes down the application events it hears, in order.
class RecordingBehavior : public DefaultBehavior {
public:
    bool OnLoad() override;
    void OnClose() override;
    bool OnResize(int w, int h) override;
    void OnFocus(bool gained) override;
    void OnRestored() override;
    void OnMinimized() override;

    std::vector<std::string> events;
};

// Makes the program's Game the running one, with a recording behaviour, without
// starting any service; puts everything back when it goes.
class GameHarness {
public:
    GameHarness();
    ~GameHarness();
    GameHarness(const GameHarness&) = delete;
    GameHarness& operator=(const GameHarness&) = delete;

    Game& game;
    RecordingBehavior behavior;
};

}  // namespace testkit
