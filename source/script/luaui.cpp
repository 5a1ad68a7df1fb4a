/*
 * Turns a UI node's drawing, updating and mouse callbacks into script events, and gives scripts
 * their way through the node tree. The constructor installs the mouse callbacks, which go through
 * Raise, while Render and Update call the script directly. Either step may clear the node away, so
 * both methods check dropped between the script call and the base class's work. Lookups cast to
 * LuaUi, so a node of another class comes back as null or is left out.
 */
#include "script/luaui.h"

#include "objects/typechecker.h"
#include "script/luacaller.h"

namespace {
// The node a callback names is the object id of its event.
void Raise(const UIBase* node, const char* event, GenericPoint<float> point) {
    LuaCaller::CallField(LuaManager::CurrentState(), node, event, point);
}
void Raise(const UIBase* node, const char* event, int button, GenericPoint<float> point) {
    LuaCaller::CallField(LuaManager::CurrentState(), node, event, button, point);
}
}  // namespace

LuaUi::LuaUi() {
    typeId = Types::Get<LuaUi>();
    TakeNodeNumber();
    // No callback captures this: the node it speaks for arrives as an argument.
    onMousePress = [](UIBase* node, int button, GenericPoint<float> at) { Raise(node, "OnMousePress", button, at); };
    onMouseRelease = [](UIBase* node, int button, GenericPoint<float> at) {
        Raise(node, "OnMouseRelease", button, at);
    };
    onMouseEnter = [](UIBase* node, GenericPoint<float> at) { Raise(node, "OnMouseEnter", at); };
    onMouseLeave = [](UIBase* node, GenericPoint<float> at) { Raise(node, "OnMouseLeave", at); };
}

void LuaUi::Input() { UIBase::Input(); }

void LuaUi::Render(GenericPoint<float> offset) {
    if (hidden) return;
    const Walk walk(*this);
    LuaCaller::CallField(LuaManager::CurrentState(), this, "Render", offset);
    // The handler may have cleared this node away.
    if (!dropped) UIBase::Render(offset);
}

void LuaUi::Update(float dt) {
    if (hidden) return;
    UIBase::Update(dt);
    // The base update may have cleared this node, which then gets no event.
    if (dropped) return;
    const Walk walk(*this);
    LuaCaller::CallField(LuaManager::CurrentState(), this, "Update", dt);
}

void LuaUi::ClearChildrens() { UIBase::ClearChildrens(); }

void LuaUi::NotifyChildrens() { UIBase::NotifyChildrens(); }

void LuaUi::SetX(float value) {
    // Stored first, so the new value is in place when the children are notified.
    position.x = value;
    NotifyChildrens();
}

void LuaUi::SetY(float value) {
    position.y = value;
    NotifyChildrens();
}

// The first child from the end that is not dropped decides: if it is no LuaUi, the result is null
// even when an earlier sibling is one.
LuaUi* LuaUi::GetLastComponent_Lua() {
    // Children cleared during a walk stay until it ends; for scripts they are gone.
    for (auto child = children.rbegin(); child != children.rend(); ++child)
        if (!(*child)->dropped) return dynamic_cast<LuaUi*>(child->get());
    return nullptr;
}

LuaUi* LuaUi::GetChildById_Lua(std::string wanted) { return dynamic_cast<LuaUi*>(GetChildById(std::move(wanted))); }

LuaUi* LuaUi::GetMother() { return dynamic_cast<LuaUi*>(mother); }

std::vector<LuaUi*> LuaUi::GetChilds() {
    std::vector<LuaUi*> live;
    for (const auto& child : children)
        if (!child->dead)
            if (LuaUi* node = dynamic_cast<LuaUi*>(child.get())) live.push_back(node);
    return live;
}
