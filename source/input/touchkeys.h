#pragma once

#include <memory>
#include <string>

#include "core/geometry.h"

class Keyboard;
class Mouse;
class Text;
class Touch;

// An on-screen key: a rectangle in window pixels that holds a keyboard key down
// while a finger or the left mouse button rests on it, so touch screens can drive
// code written for the keyboard.
class TouchKeys {
public:
    TouchKeys();
    TouchKeys(int key, GenericPoint<int> position, GenericPoint<int> size, std::string label);

    void Update(float dt, Keyboard& keyboard, Touch& touch, Mouse& mouse);
    void Render();

    // Copies of a key share its label.
    std::shared_ptr<Text> label;
    GenericRect<float> rect;
    // -1: inactive, neither updated nor drawn.
    int key = -1;
    bool pressed = false;

private:
    // Edges count as inside.
    bool Contains(float x, float y) const;
    bool Touched(const Touch& touch, const Mouse& mouse) const;
};
