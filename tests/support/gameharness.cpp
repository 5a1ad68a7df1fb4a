/*
 * Points the global game at an event-recording behaviour for as long as a harness exists, with
 * neither init nor Begin called on it.
 */
#include "support/gameharness.h"

#include "core/app/gamebase.h"

namespace testkit {

bool RecordingBehavior::OnLoad() {
    events.push_back("load");
    return true;
}

void RecordingBehavior::OnClose() { events.push_back("close"); }

bool RecordingBehavior::OnResize(int w, int h) {
    events.push_back("resize " + std::to_string(w) + "x" + std::to_string(h));
    return true;
}

void RecordingBehavior::OnFocus(bool gained) { events.push_back(gained ? "focus on" : "focus off"); }
void RecordingBehavior::OnRestored() { events.push_back("restored"); }
void RecordingBehavior::OnMinimized() { events.push_back("minimized"); }

GameHarness::GameHarness() : game(g_game) {
    Game::instance = &game;
    game.SetBehavior(&behavior);
}

GameHarness::~GameHarness() {
    // g_game outlives the harness but behavior is its member, so the pointer is cleared before
    // that member dies.
    game.SetBehavior(nullptr);
    Game::instance = nullptr;
}

}  // namespace testkit
