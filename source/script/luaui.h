#pragma once

#include <string>
#include <vector>

#include "ui/uibase.h"

// A UI node whose behaviour is script code: drawing, updating and the mouse
// callbacks raise events on the node's script instance in the current state.
// Nodes handed back to scripts are the LuaUi ones only; a node of another class
// reads as none, so a script never calls LuaUi methods on it.
class LuaUi : public UIBase {
public:
    LuaUi();
    ~LuaUi() override = default;

    void Input() override;
    // "Render" with the offset, then the node's children, sprite and text.
    void Render(GenericPoint<float> offset) override;
    // The children and the node's own input, then "Update".
    void Update(float dt) override;
    void ClearChildrens() override;
    void NotifyChildrens() override;

    // Relative position; 0 while the node is the main one.
    float GetX() const { return asMain ? 0.0f : position.x; }
    float GetY() const { return asMain ? 0.0f : position.y; }
    float GetTrueX() const { return position.x; }
    float GetTrueY() const { return position.y; }
    // Moves the node and its whole subtree.
    void SetX(float value);
    void SetY(float value);
    float GetScreenX() const { return x; }
    float GetScreenY() const { return y; }
    float GetWidth() const { return w; }
    float GetHeight() const { return h; }
    void SetWidth(float value) { w = value; }
    void SetHeight(float value) { h = value; }
    // The last child, closed or not; null without children.
    LuaUi* GetLastComponent_Lua();
    LuaUi* GetChildById_Lua(std::string wanted);
    LuaUi* GetMother();
    // The children that are not closed, in order.
    std::vector<LuaUi*> GetChilds();
    // AddComponent for scripts: false (with a log line) when refused.
    bool AddComponent2(LuaUi* child) { return AddComponent(child); }
    void SetAsMain(bool on) { asMain = on; }

    bool asMain = false;
};
