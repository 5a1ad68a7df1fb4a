#pragma once

class GenericState;

namespace testsupport {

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

}  // namespace testsupport
