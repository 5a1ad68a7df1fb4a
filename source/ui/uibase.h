#pragma once

#include "objects/geometry.h"

// The base of a state's windows. The widgets themselves come with the UI toolkit.
class UIBase {
public:
    UIBase() = default;
    UIBase(const UIBase&) = delete;
    UIBase& operator=(const UIBase&) = delete;
    virtual ~UIBase() {}

    virtual void Update(float) {}
    virtual void Render(GenericPoint<float>) {}

    bool dead = false;
    int typeId = -1;
};
