#pragma once

#include <string>

#include "core/timer.h"
#include "graphics/sprite.h"
#include "objects/gameobject.h"
#include "script/luacell.h"

// The level's named event block: an invisible (or sprite-dressed) box whose name picks
// what it does. "lua" hands every event to its script instance's "call" (dt, event);
// "robot" is the parked suit the dog climbs into, "lava1" the wall of lava that chases
// it. The scenes run inside the block's frame: "save" takes the checkpoint at its own
// corner, "bike" mounts the bike and pans the camera to the wall, "ramp" sends the bike
// up, "blastbear" flies the jet-pack figure over the body, and "wall1" / "wall2" break
// when g_event names them (eventscenes.cpp).
class QuickTimeEventBlock : public GameObject {
public:
    // The events a handler receives; scripts get their numbers.
    enum Event { Register = 0, PlayerOverlap = 1, UpdateEvent = 2, RenderEvent = 3, Collision = 4, Damage = 5 };

    // Dead: the pools' free slot.
    QuickTimeEventBlock();
    QuickTimeEventBlock(int x, int y, std::string name);

    void Update(float dt) override;
    void Render() override;
    bool IsDead() override { return dead; }
    void Kill() override { dead = true; }
    void NotifyCollision(GameObject* other) override;
    bool Is(int type) override { return type == typeId; }
    void NotifyDamage(GameObject* source, int amount) override;
    bool canForceUpdate() override { return forceUpdate; }
    int hasPerspective() override { return perspective; }
    bool canForceRender() override { return forceRender; }
    // In its final slot: the handler is bound to this address only now.
    void NotifyInPool(void*) override;

    // The script's "Register": the registration event again, with 1.0.
    void RegisterMethod();
    void SetSprite(Sprite newSprite) { sprite = newSprite; }

    static std::string g_event;

    float startDelay = 0;
    bool gravity = false;
    float fallSpeed = 0;
    int perspective = 999;
    std::string name;
    bool dead = false;
    int stateId = 0;
    bool forceUpdate = false;
    // Scene registers; each scene and handler says what it keeps in them.
    float sceneA = 0;
    float sceneB = 0;
    float sceneC = 0;
    bool sceneFlag = false;
    bool showCb = false;
    // A belt or platform moved the block since the robot's pull last looked.
    bool carried = false;
    bool forceRender = false;
    int storeInt = 0;
    int ExtraX = 0;
    int ExtraY = 0;
    Timer timer;
    Sprite sprite;

    // The pan of the "bike" scene ends with the view's corner here.
    static constexpr int BikePanEndX = 3264;
    static constexpr int BikePanFloorY = 152;
    // The bike takes control once the body's x reaches this.
    static constexpr float BikeHandOverX = 3328;

private:
    enum class Handler { None, Lua, Robot, Lava };

    bool HasHandler() const { return handler != Handler::None; }
    void Handle(float value, Event event, GameObject* other = nullptr);
    // The "lua" handler: the script's "call" (dt, event).
    void Lua(float value, Event event);
    void PerformEnterRobot(float dt, Event event, GameObject* other);
    void LavaFollow(float dt, Event event, GameObject* other);
    void Fall(float dt);
    void Ride(GameObject* other);
    bool TouchesBody() const;

    // Scenes, in eventscenes.cpp.
    void RunScene(float dt);
    void BikeScene(float dt);
    void StartFlyBy();
    void WallAndFlyBy(float dt);
    void BreakWall(float dt);
    void FlyBy(float dt);

    // The robot's steps, in eventhandlers.cpp.
    void ParkRobot();
    void RobotOverlap();
    void RobotUpdate(float dt);
    void BuildSuit();

    Handler handler = Handler::None;
    bool renderEnabled = false;
};

// The side of `block` from which `body` touches it: 0 left, 1 above, 2 right, 3 below;
// -1 when the boxes are apart.
int ContactSide(const GenericRect<float>& block, const GenericRect<float>& body);

// Event block handles also pass where scripts hand over a GameObject.
template <>
struct ScriptBase<QuickTimeEventBlock> {
    using type = GameObject;
};
