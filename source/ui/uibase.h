#pragma once

#include <SDL.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/geometry.h"
#include "core/objectwatch.h"
#include "graphics/sprite.h"
#include "graphics/text.h"
#include "ui/uistyle.h"

// A node of a UI tree: an absolute rectangle in logical pixels, an optional sprite
// and text, owned children placed relative to it and five input callbacks. Each
// frame a node updates its children, then handles its own input; it draws its
// children first, then its own sprite and text.
class UIBase {
public:
    using PointCallback = std::function<void(UIBase*, GenericPoint<float>)>;
    using ButtonCallback = std::function<void(UIBase*, int, GenericPoint<float>)>;
    using KeyCallback = std::function<void(UIBase*, int)>;

    UIBase();
    UIBase(const UIBase&) = delete;
    UIBase& operator=(const UIBase&) = delete;
    virtual ~UIBase();

    // Reads the input hub and fires the callbacks.
    virtual void Input();
    // Draws the subtree; the offset is the caller's corner, unused here.
    virtual void Render(GenericPoint<float> offset);
    // One frame of the subtree: children first, then this node's own input.
    virtual void Update(float dt);
    // Deletes the children; while a walk runs through this subtree they are only
    // marked dead and deleted once no walk holds them.
    virtual void ClearChildrens();
    // Recomputes the absolute position of this node and its subtree.
    virtual void NotifyChildrens();

    // Adopts the child, which takes positions relative to this node. Refused (with a
    // log line, false) for null, this node, one of its ancestors or an owned node.
    bool AddComponent(UIBase* child);
    // Grows the size to the sprite and text, and places this node (not its children).
    void Refresh();
    // The first live direct child with that id, or null.
    UIBase* GetChildById(std::string wanted);
    void SetFocused(bool on) { focused = on; }
    void Close() { dead = true; }
    bool IsDead() const { return dead; }
    bool Is(int type) const { return typeId == type; }
    bool IsInside(int px, int py) const { return Contains(static_cast<float>(px), static_cast<float>(py)); }
    void Hide() { hidden = true; }
    void Show() { hidden = false; }
    void SetAlpha(int alpha);
    void SetId(std::string newId) { id = std::move(newId); }
    std::string GetId() const { return id; }
    // Answers false, also when it replaced the text.
    bool SetTextStr(std::string s);
    std::string GetText() const { return text.GetText(); }
    // The node's text becomes a copy of t, drawn afresh; t is left as it was.
    void SetTextObj(Text t);
    // Places the node at the mother's corner plus p; `position` keeps its value,
    // so the next layout puts the node back.
    void SetPosition(GenericPoint<float> p);
    // Owned by a mother's children or a state's window list. A widget made with a
    // mother only points at her until she adopts it.
    bool IsOwned() const { return adopted || windowed; }

    float x = 0;
    float y = 0;
    float w = 0;
    float h = 0;
    PointCallback onMouseEnter;
    PointCallback onMouseLeave;
    ButtonCallback onMousePress;
    ButtonCallback onMouseRelease;
    KeyCallback onKey;
    std::vector<std::unique_ptr<UIBase>> children;
    UIStyle style;
    SDL_Color color{100, 100, 110, 255};
    std::string id;
    GenericPoint<float> position;
    bool hidden = false;
    bool dead = false;
    bool mouseInside = false;
    bool focused = false;
    Sprite sprite;
    Text text;
    UIBase* mother = nullptr;
    // A plain node belongs to no class; derived constructors set their own.
    int typeId = -1;
    // Set by the state that took the node as a window.
    bool windowed = false;
    // Set by the mother that took the node as a child.
    bool adopted = false;
    // Cleared by the mother while a walk held it; deleted when the walk is over.
    bool dropped = false;

    // Node numbers: every constructor takes one, derived ones one more.
    static int g_ID;

protected:
    // Counts the walks (update, input, drawing) running on a node, so callbacks
    // that clear the tree cannot delete a node still being walked.
    class Walk {
    public:
        explicit Walk(UIBase& node);
        ~Walk();
        Walk(const Walk&) = delete;
        Walk& operator=(const Walk&) = delete;

    private:
        UIBase& node;
    };

    // A walk is running on this node or on one below it.
    bool Busy() const;
    // Deletes the dropped children no walk holds any more.
    void EraseDropped();

    // What every derived constructor does after setting its typeId: position,
    // mother, one further node number, and the absolute position.
    void Place(GenericPoint<float> at, UIBase* newMother);
    static void TakeNodeNumber() { ++g_ID; }
    // A widget's text: the style's font, size and text style, and its foreColor's
    // red, green and blue with an alpha byte of 0.
    Text StyledText(std::string s) const;
    // Mouse inside the rectangle, edges included; NaN bounds never hold.
    bool Contains(float px, float py) const { return px >= x && px <= x + w && py >= y && py <= y + h; }
    void PlaceSelf();

private:
    int walks = 0;
    bool dropPending = false;
};
