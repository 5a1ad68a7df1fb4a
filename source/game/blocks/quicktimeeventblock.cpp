/*
 * Runs named level blocks: the constructor sets up the box and picture from the name, then
 * NotifyInPool picks a handler for the few names that have one. Registration, overlap, update,
 * render, collision and damage reach that handler through Handle, which drops them for a block
 * without one. Update also runs the scenes, while the player touches the block or stateId is at
 * least 1. Blocks with gravity fall in Update and are carried by belts and moving platforms
 * through NotifyCollision.
 */
#include "game/blocks/quicktimeeventblock.h"

#include <cmath>

#include "core/app.h"
#include "core/app/gamebase.h"
#include "core/camera.h"
#include "core/saturate.h"
#include "game/blocks/conveyourbelt.h"
#include "game/blocks/movingblock.h"
#include "game/level/gamelevel.h"
#include "game/level/levelclass.h"
#include "game/player/genericplayer.h"
#include "graphics/renderhelp.h"
#include "objects/collision.h"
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
    if (name == "wall1" || name == "wall2") {
        // The picture is two cells high over a box of one.
        sprite = StateSheet(name == "wall1" ? "tolvanu:brokenbox1.png" : "tolvanu:brokenbox2.png");
        sprite.SetClip(0, 0, 16, 32);
        solid = name == "wall1";
    }
}

void QuickTimeEventBlock::NotifyInPool(void*) {
    // A reused slot is a fresh copy: whatever the slot held before is gone.
    handler = Handler::None;
    if (name == "lua")
        handler = Handler::Lua;
    else if (name == "robot")
        handler = Handler::Robot;
    else if (name == "lava1")
        handler = Handler::Lava;
    // The robot handler is left out here, so Render never sends it a RenderEvent.
    renderEnabled = handler == Handler::Lua || handler == Handler::Lava;
    // This must follow the choice above: with the handler still None, the registration would be
    // lost.
    Handle(0, Register, this);
}

void QuickTimeEventBlock::RegisterMethod() { Handle(1, Register, this); }

// The meaning of value depends on the event: frame time for PlayerOverlap and UpdateEvent, the
// amount for Damage, 0 for RenderEvent and Collision, and 0 or 1 for Register.
void QuickTimeEventBlock::Handle(float value, Event event, GameObject* other) {
    switch (handler) {
        case Handler::Lua: Lua(value, event); break;
        case Handler::Robot: PerformEnterRobot(value, event, other); break;
        case Handler::Lava: LavaFollow(value, event, other); break;
        case Handler::None: break;
    }
}

void QuickTimeEventBlock::Lua(float value, Event event) {
    // Cleared before each event, so Render draws the yellow box only if the flag was set again
    // during the last event before it.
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

void QuickTimeEventBlock::Fall(float dt) {
    PoolManager* pools = app::StatePools();
    if (pools == nullptr) return;
    // The limit is tested before the step, so the speed can end above 15: from 15, a dt of 1 gives
    // 17.
    if (fallSpeed <= 15) fallSpeed += 2 * dt;
    float dx = 0;
    // The collision calls work on this copy, so fallSpeed keeps its value whatever they do to dy.
    float dy = fallSpeed;
    Collision::AdjustCollisionIndependent(dx, dy, dt, this, *pools, GameLevel::CollisionPool, 1.0f, true);
    Collision::AdjustCollisionIndependent(dx, dy, dt, this, *pools, GameLevel::CreaturePool, 1.0f, true);
    Collision::AdjustCollision(dx, dy, dt, this, *pools, GameLevel::CollisionPool, true);
    Collision::AdjustCollision(dx, dy, dt, this, *pools, GameLevel::CreaturePool, true);
    box.y += dy * dt;
}

void QuickTimeEventBlock::Update(float dt) {
    if (gravity) Fall(dt);
    // The delay holds back the overlap, the scenes, the update event and the timer, but not the
    // fall above.
    if (startDelay > 0) {
        startDelay -= dt;
        return;
    }
    if (GameLevel::PlayerInstance != nullptr) {
        if (TouchesBody()) Handle(dt, PlayerOverlap, this);
        // The handler may have moved either box.
        if (TouchesBody() || stateId >= 1) RunScene(dt);
        // The pointer is read again because the handler and the scene have run since the first
        // test.
        if (GameLevel::PlayerInstance != nullptr) WallAndFlyBy(dt);
    }
    // This comes after the scenes, so the handler sees their result; it is sent without a player
    // too.
    Handle(dt, UpdateEvent, this);
    timer.Update(dt);
}

void QuickTimeEventBlock::Render() {
    const GenericRect<int>& view = Camera::pos;
    if (showCb)
        RenderHelp::DrawSquareColorA(orvik::ToPixels(box.x) - view.x, orvik::ToPixels(box.y) - view.y,
                                     orvik::ToPixels(box.w), orvik::ToPixels(box.h), 255, 255, 0, 100, false);
    if (sprite.IsLoaded())
        sprite.Render(orvik::ToPixels(box.x - static_cast<float>(view.x) + static_cast<float>(ExtraX)),
                      orvik::ToPixels(box.y - static_cast<float>(view.y) + static_cast<float>(ExtraY)), 0);
    if (renderEnabled) Handle(0, RenderEvent, this);
}

void QuickTimeEventBlock::NotifyCollision(GameObject* other) {
    Handle(0, Collision, other);
    if (gravity) Ride(other);
}

// Carried by a belt or a platform: the move stands unless something solid would meet the
// moved box, the carrier itself included, touching counting.
void QuickTimeEventBlock::Ride(GameObject* other) {
    if (other == nullptr) return;
    MovingBlock* platform = other->Is(Types::Get<MovingBlock>()) ? static_cast<MovingBlock*>(other) : nullptr;
    GenericPoint<float> shift{0, 0};
    if (platform != nullptr)
        shift = platform->displacement;
    else if (other->Is(Types::Get<ConveyourBelt>()))
        shift = static_cast<ConveyourBelt*>(other)->displacement;
    else
        return;
    PoolManager* pools = app::StatePools();
    if (pools == nullptr) return;
    GenericRect<float> moved = box;
    moved.x += shift.x;
    moved.y += shift.y;
    // The move is all or nothing: one solid block in the way cancels both axes and leaves the box
    // and carried as they were.
    for (GameObject* block : pools->ScanList(GameLevel::CollisionPool))
        if (block != nullptr && block != this && !block->IsDead() && block->solid && Collision::Overlaps(moved, block->box))
            return;
    box = moved;
    carried = true;
    // The platform is drawn in step with what it carries.
    if (platform != nullptr) platform->riderFraction = box.x - std::trunc(box.x);
}

void QuickTimeEventBlock::NotifyDamage(GameObject* source, int amount) {
    Handle(static_cast<float>(amount), Damage, source);
}

// The side comes from the angle between the two centres, with y growing downward. For 16 by 16
// boxes, a block at (100, 100) and a body at (104, 88) differ by (-4, 12), about 108 degrees,
// which gives 1, above.
int ContactSide(const GenericRect<float>& block, const GenericRect<float>& body) {
    if (!Collision::Overlaps(block, body)) return -1;
    double a = std::atan2((block.y + 0.5 * block.h) - (body.y + 0.5 * body.h),
                          (block.x + 0.5 * block.w) - (body.x + 0.5 * body.w));
    // atan2 returns negative angles for a body below the block; a full turn brings them into the
    // range the tests use, so -108 degrees becomes 252 and gives 3.
    if (a < 0) a += 6.2831853;
    const double d = a * 180 / 3.14159265;
    if (d <= 45 || d > 315) return 0;
    if (d <= 135) return 1;
    if (d <= 225) return 2;
    return 3;
}

void levelcatalog::ProvideQuickTimeEventBlock() {
    // The spawn text becomes the block's name, and so decides its handler and scene.
    ProvideClass("QuickTimeEventBlock", [](const SpawnArgs& a) {
        return QuickTimeEventBlock(orvik::ToPixels(a.x), orvik::ToPixels(a.y), a.text);
    });
}
