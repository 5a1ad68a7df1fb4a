#pragma once

#include "core/app/genericstate.h"

// A state with nothing in it: the black logical screen.
class BlankState : public State {
public:
    void Update(float) override {}
    void Render() override {}
    void Begin() override {}
    void End() override {}
};
