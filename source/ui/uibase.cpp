/*
 * Runs a tree of UI nodes frame by frame: an update goes through the children, then the node's own
 * input, and drawing puts the children under the node's own sprite and text. Callbacks may clear
 * the tree while it is being walked, so a walk counts itself on its node, and children cleared
 * meanwhile are only flagged until nothing on or below them is being walked. Absolute corners are
 * stored rather than worked out on demand, so a moved mother has to pass her new place down
 * through NotifyChildrens.
 */
#include "ui/uibase.h"

#include <algorithm>
#include <cstdio>

#include "core/console.h"
#include "input/inputmanager.h"

UIStyle UIStyle::BaseStyle;
int UIBase::g_ID = 0;

// The counter is padded to four digits: 7 gives "uiobj0007" and 12345 gives "uiobj12345".
// Constructors that take a further number leave gaps between the ids.
UIBase::UIBase() : style(UIStyle::BaseStyle) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "uiobj%.4d", g_ID);
    id = buffer;
    ++g_ID;
}

// Children are deleted before this node is reported gone, so the reports run from the leaves up.
UIBase::~UIBase() {
    children.clear();
    objectwatch::Gone(this);
}

void UIBase::Place(GenericPoint<float> at, UIBase* newMother) {
    position = at;
    mother = newMother;
    TakeNodeNumber();
    PlaceSelf();
}

Text UIBase::StyledText(std::string s) const {
    const SDL_Color colour{style.foreColor.r, style.foreColor.g, style.foreColor.b, 0};
    return Text(style.font, style.fontSize, static_cast<TextStyle>(style.textStyle), std::move(s), colour, 0, 0);
}

void UIBase::PlaceSelf() {
    x = position.x + (mother != nullptr ? mother->x : 0.0f);
    y = position.y + (mother != nullptr ? mother->y : 0.0f);
}

UIBase::Walk::Walk(UIBase& node) : node(node) { ++node.walks; }

UIBase::Walk::~Walk() {
    if (--node.walks == 0 && node.dropPending) node.EraseDropped();
}

// Looks below this node too, because deleting it would delete its whole subtree, including a
// descendant whose callback is still running.
bool UIBase::Busy() const {
    if (walks > 0) return true;
    for (const auto& child : children)
        if (child->Busy()) return true;
    return false;
}

// A dropped child that is still busy survives the sweep; the flag is then worked out afresh, so a
// later walk tries again.
void UIBase::EraseDropped() {
    std::erase_if(children, [](const std::unique_ptr<UIBase>& child) { return child->dropped && !child->Busy(); });
    dropPending = std::any_of(children.begin(), children.end(), [](const auto& child) { return child->dropped; });
}

void UIBase::Input() {
    const Walk walk(*this);
    InputManager* input = InputManager::GetInstance();
    const int press = input->GetMouseMousePressKey();
    const GenericPoint<float> mouse(static_cast<float>(input->GetMouseX()), static_cast<float>(input->GetMouseY()));
    if (Contains(mouse.x, mouse.y)) {
        // A callback may clear this node away: it hears nothing more this frame.
        if (press != 0 && onMousePress) onMousePress(this, press, mouse);
        if (dropped) return;
        const int release = input->GetMouseMouseReleaseKey();
        if (release != 0 && onMouseRelease) onMouseRelease(this, release, mouse);
        if (dropped) return;
        // The stored flag turns a position into two events: enter fires on the first frame inside,
        // leave on the first one outside.
        if (!mouseInside) {
            mouseInside = true;
            if (onMouseEnter) onMouseEnter(this, mouse);
            if (dropped) return;
        }
    } else if (mouseInside) {
        mouseInside = false;
        if (onMouseLeave) onMouseLeave(this, mouse);
        if (dropped) return;
    }
    // Keys reach onKey wherever the mouse is and whether or not the node is focused.
    const int key = input->IsAnyKeyPressed(false);
    if (key != 0 && onKey) onKey(this, key);
}

void UIBase::Render(GenericPoint<float>) {
    if (hidden) return;
    const Walk walk(*this);
    // The count is read again each step: a child added while drawing is drawn too.
    for (size_t i = 0; i < children.size(); ++i)
        if (!children[i]->dead) children[i]->Render(GenericPoint<float>(x, y));
    if (sprite.IsLoaded()) sprite.Render(static_cast<int>(x), static_cast<int>(y), 0.0);
    if (text.IsWorking()) text.Render(static_cast<int>(x), static_cast<int>(y), 0);
}

void UIBase::Update(float dt) {
    if (hidden) return;
    const Walk walk(*this);
    // Children cleared while a walk from elsewhere held them go now.
    if (walks == 1 && dropPending) EraseDropped();
    for (size_t i = 0; i < children.size(); ++i)
        if (!children[i]->dead) children[i]->Update(dt);
    if (!dropped) Input();
}

void UIBase::ClearChildrens() {
    if (!Busy()) {
        children.clear();
        dropPending = false;
        return;
    }
    for (const auto& child : children) {
        // The dead flag stops drawing, updates and lookup by id at once; EraseDropped goes by the
        // dropped flag alone.
        child->dead = true;
        child->dropped = true;
    }
    dropPending = true;
}

void UIBase::NotifyChildrens() {
    // This node comes first, since the children add its fresh x and y to their own positions.
    PlaceSelf();
    for (size_t i = 0; i < children.size(); ++i)
        if (!children[i]->dead) children[i]->NotifyChildrens();
}

bool UIBase::AddComponent(UIBase* child) {
    if (child == nullptr) {
        OV_LOG("Refusing a null node for %s", id);
        return false;
    }
    if (child == this) {
        OV_LOG("Refusing to add %s to itself", id);
        return false;
    }
    // A node that holds this one would become its own descendant: the walks would never end.
    for (const UIBase* above = mother; above != nullptr; above = above->mother) {
        if (above == child) {
            OV_LOG("Refusing %s: it holds %s", child->id, id);
            return false;
        }
    }
    // A second owner would delete the node twice. A refused child stays with the caller.
    if (child->IsOwned()) {
        OV_LOG("Refusing %s: it already has an owner", child->id);
        return false;
    }
    // The mother must be set before the layout: a child at (70, 40) under a mother at (100, 50)
    // lands on (170, 90).
    child->mother = this;
    child->adopted = true;
    child->NotifyChildrens();
    children.emplace_back(child);
    return true;
}

void UIBase::Refresh() {
    if (sprite.IsLoaded()) {
        // The size never shrinks to the sprite, but it loses its fraction: a width of 80.5 with a
        // 64 wide sprite becomes 80.
        w = static_cast<float>(std::max(static_cast<int>(w), sprite.GetWidth()));
        h = static_cast<float>(std::max(static_cast<int>(h), sprite.GetHeight()));
    }
    if (text.IsWorking()) {
        w = std::max(w, text.GetWidth());
        h = std::max(h, text.GetHeight());
    }
    PlaceSelf();
}

UIBase* UIBase::GetChildById(std::string wanted) {
    for (const auto& child : children)
        if (!child->dead && child->id == wanted) return child.get();
    return nullptr;
}

void UIBase::SetAlpha(int alpha) {
    if (text.IsWorking()) text.SetAlpha(alpha);
}

bool UIBase::SetTextStr(std::string s) {
    if (!text.IsWorking()) return false;
    text.SetText(std::move(s));
    Refresh();
    return false;
}

void UIBase::SetTextObj(Text t) {
    // Assignment lets the old texture go and never takes t's.
    text = t;
    Refresh();
}

void UIBase::SetPosition(GenericPoint<float> p) {
    x = p.x + (mother != nullptr ? mother->x : 0.0f);
    y = p.y + (mother != nullptr ? mother->y : 0.0f);
}
