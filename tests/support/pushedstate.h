#pragma once

#include "core/app/genericstate.h"

namespace testkit {

// A state with nothing of its own to update, draw, begin or end, for tests that
// only need one to exist.
class IdleState : public State {
public:
    void Update(float) override {}
    void Render() override {}
    void Begin() override {}
    void End() override {}
};

// Makes a state the game's current one without starting any service, as the frame
// loop would push it; pops and deletes it again when the scope ends.
class PushedState {
public:
    explicit PushedState(GenericState* state);
    ~PushedState();
    PushedState(const PushedState&) = delete;
    PushedState& operator=(const PushedState&) = delete;

    GenericState* state;

private:
    int savedFlags;
};

}  // namespace testkit
