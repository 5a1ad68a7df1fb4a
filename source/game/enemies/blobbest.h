#pragma once

#include <array>

#include "game/enemies/monster.h"

// The blob mini-boss of one arena, bound to fixed world points: when the player reaches
// x 5728 it holds the player, takes the camera and closes the arena with four walls.
// It gathers its three blobs into its body, then throws its whole head (a big bouncing
// head that drops blobs and re-forms the body where it stops) or a volley of eleven small
// heads. It dies when the player strikes the big head, or when hit in its smallest form;
// its death opens the arena.
class Blobbest : public Monster {
public:
    static constexpr int StateFullForm = 2;
    static constexpr int StateIntroPause = 900;
    static constexpr int StateRelease = 901;
    static constexpr int StateVolleyWindUp = 990;
    static constexpr int StateVolley = 991;
    static constexpr int StateAfterVolley = 997;
    // Waiting, or gathering while the blobs are called back.
    static constexpr int StateWaiting = 998;
    static constexpr int StateHeadThrow = 999;
    // The amount that kills it whatever it shows.
    static constexpr int KillingHit = 1234;
    // The player's x that starts the fight.
    static constexpr float StartX = 5728;

    // The dead pool prototype.
    Blobbest();
    Blobbest(float x, float y, int mobId);

    // Its three blobs come with it.
    void NotifyInPool(void*) override;
    void OnDie(GameObject* killer) override;
    void OnDamaged(GameObject* source, int amount) override;
    void Attack() override {}
    void OnMake() override;
    void OnAnimationEnd() override;
    void OnPrepareAttackIdle() override {}
    void OnChangeDir(GenericRect<float>) override {}
    void MyBehavior(float dt, float& vx, float& vy) override;
    void OnAttacking(float) override {}
    // The arena walls are drawn with the body, hidden or not: their blocks show nothing.
    bool OnRender() override;

    // The four arena walls, each recorded when its pool took it.
    void MakeBlocks();
    // A blob has merged into the body.
    void notifyBlob() { ++absorbed; }
    // A blob due to come back could not be made (its pool was full): the gathering does
    // not wait for it.
    void notifyLostBlob() { ++lostBlobs; }
    // The head is away (hide) or has stopped and the body re-forms at its x.
    void Halt(bool hide, bool movingRight);

    // The blobs are called back; each of its blobs reads it.
    bool recall = false;
    // Blobs merged since the body last re-formed; in a volley, the column seen last update.
    int absorbed = 0;
    // Blobs that never came to be since the body last took its full form.
    int lostBlobs = 0;
    int volleyCount = 0;
    bool started = false;
    // The first full form ends in the intro pause instead of an attack.
    bool introPending = true;
    float phaseTimer = 0;
    float savedCameraSpeed = 0;
    // The head is away: the body is not drawn, sits 64 lower and keeps still.
    bool hidden = false;
    // The arena walls in the order made; their pool owns them.
    std::array<GameObject*, 4> arenaBlocks{};
    int arenaBlockCount = 0;
    // The player is held and the camera is ours, from the start to the release.
    bool holdingPlayer = false;
    Sprite wallSprite;

private:
    void Start();
    void Release();
    void ThrowHead();
    void ThrowVolleyHead();
    void Facing();
};
