#include "game/blocks/quicktimeeventblock.h"

#include "core/app/gamebase.h"
#include "core/camera.h"
#include "game/level/gamelevel.h"
#include "game/level/levelclass.h"
#include "game/player/genericplayer.h"
#include "game/save/savestate.h"
#include "graphics/renderhelp.h"
#include "script/luacaller.h"

std::string QuickTimeEventBlock::g_event;

QuickTimeEventBlock::QuickTimeEventBlock() {
    OBJ_REGISTER(QuickTimeEventBlock);
    dead = true;
}

QuickTimeEventBlock::QuickTimeEventBlock(int x, int y, std::string blockName) : name(std::move(blockName)) {
    OBJ_REGISTER(QuickTimeEventBlock);
    layer = 999;
    box = GenericRect<float>{static_cast<float>(x), static_cast<float>(y), 16, 16};
    if (name == "save") box.h = 32;
}

void QuickTimeEventBlock::NotifyInPool(void*) {
    // A reused slot is a fresh copy: whatever the slot held before is gone.
    hasHandler = name == "lua";
    renderEnabled = hasHandler;
    Handle(0, Register);
}

void QuickTimeEventBlock::RegisterMethod() { Handle(1, Register); }

void QuickTimeEventBlock::Handle(float value, Event event) {
    if (HasHandler()) Lua(value, event);
}

void QuickTimeEventBlock::Lua(float value, Event event) {
    showCb = false;
    forceRender = true;
    forceUpdate = true;
    // The pool's own registration (0.0) is not the script's business; its Register (1.0) is.
    if (event != Register || value > 0)
        LuaCaller::CallField(LuaManager::CurrentState(), this, "call", value, static_cast<int>(event));
    if (sprite.IsLoaded()) sprite.Update(value);
}

bool QuickTimeEventBlock::TouchesBody() const {
    const GenericPlayer* body = GameLevel::PlayerInstance;
    if (body == nullptr) return false;
    const GenericRect<float>& b = body->box;
    // Closed intervals: touching edges count.
    return b.x <= box.x + box.w && box.x <= b.x + b.w && b.y <= box.y + box.h && box.y <= b.y + b.h;
}

void QuickTimeEventBlock::RunScene() {
    if (name == "save") {
        SaveState::g_saveState.Save(GameLevel::instance, this);
        dead = true;
    }
}

void QuickTimeEventBlock::Update(float dt) {
    if (startDelay > 0) {
        startDelay -= dt;
        return;
    }
    if (GameLevel::PlayerInstance != nullptr) {
        if (TouchesBody()) Handle(dt, PlayerOverlap);
        // The handler may have moved either box.
        if ((TouchesBody() || stateId >= 1) && GameLevel::instance != nullptr) RunScene();
    }
    Handle(dt, UpdateEvent);
    timer.Update(dt);
}

void QuickTimeEventBlock::Render() {
    const GenericRect<int>& view = Camera::pos;
    if (showCb)
        RenderHelp::DrawSquareColorA(static_cast<int>(box.x) - view.x, static_cast<int>(box.y) - view.y,
                                     static_cast<int>(box.w), static_cast<int>(box.h), 255, 255, 0, 100, false);
    if (sprite.IsLoaded())
        sprite.Render(static_cast<int>(box.x - static_cast<float>(view.x) + static_cast<float>(ExtraX)),
                      static_cast<int>(box.y - static_cast<float>(view.y) + static_cast<float>(ExtraY)), 0);
    if (renderEnabled) Handle(0, RenderEvent);
}

void QuickTimeEventBlock::NotifyCollision(GameObject*) { Handle(0, Collision); }

void QuickTimeEventBlock::NotifyDamage(GameObject*, int amount) { Handle(static_cast<float>(amount), Damage); }

void levelcatalog::ProvideQuickTimeEventBlock() {
    ProvideClass("QuickTimeEventBlock", [](const SpawnArgs& a) {
        return QuickTimeEventBlock(static_cast<int>(a.x), static_cast<int>(a.y), a.text);
    });
}
