#pragma once

#include "core/objectwatch.h"
#include "objects/geometry.h"

// The base of a state's windows. The widgets themselves come with the UI toolkit.
class UIBase {
public:
    UIBase() = default;
    UIBase(const UIBase&) = delete;
    UIBase& operator=(const UIBase&) = delete;
    virtual ~UIBase() { objectwatch::Gone(this); }

    virtual void Update(float) {}
    virtual void Render(GenericPoint<float>) {}

    bool dead = false;
    int typeId = -1;
};
