#pragma once

#include <initializer_list>

#include <SDL.h>

#include "game/bosses/sheetanimation.h"
#include "graphics/sprite.h"
#include "objects/gameobject.h"

// The base of the five bosses: what the level, the HUD and the player read of a boss,
// and the steps of the fight protocol that every boss takes alike.
class Boss : public GameObject {
public:
    static constexpr int StatusNone = -1;
    static constexpr int StatusWaiting = 0;
    static constexpr int StatusIntro = 1;
    static constexpr int StatusFight = 3;
    // Time units between two points of the health fill.
    static constexpr float kFillStep = 1.4f;

    // Where a boss's protocol sounds are played: placed by the level, or plainly at 128.
    enum class Voice { Positional, Plain };
    // What a hit did.
    enum class Hit { Ignored, Immune, Hurt, Fatal };

    // The pool prototype: dead.
    Boss() { OBJ_REGISTER(Boss); }

    bool IsDead() override { return hp <= 0; }
    void Kill() override { hp = 0; }
    bool Is(int type) override;
    using GameObject::NotifyCollision;
    virtual void NotifyCollision(GameObject*, int) {}

    // The common damage rules: the counter-hit and hits on a corpse are ignored;
    // an immune boss sounds "tolvanu:invulnerability.wav" and keeps its hit points; any
    // other hit costs the amount. Fatal when the boss is left below 1: its remains are due.
    Hit TakeHit(int amount, bool immune, Voice voice = Voice::Positional);
    // One tick of the health fill, once the caller's timer has run out: a point more and
    // "tolvanu:bosshp.wav". True on the tick that fills the bar (20), which frees the
    // player and starts the fight.
    bool FillHealth(Voice voice = Voice::Positional);
    void PlayVoice(const char* file, Voice voice);
    // The fill's pace: when `timer` has run out, it is set again and FillHealth ticks;
    // true on the tick that fills the bar.
    bool FillStep(float& timer, Voice voice = Voice::Positional);

    // The arrival of a boss that rises from below: up 4 a time unit; true once it stands
    // at `top`, where it is held.
    bool RiseTo(float top, float dt);
    // The hover of a floating boss: the box moves to the base height plus `amplitude`
    // times the sine of bobAngle, the base following what else moved the box.
    void Bob(float amplitude);

    // The finisher carries the boss (the player's carry speed is not 0, the boss its
    // target): no longer open to it, it moves with the player, held on the first cell of
    // the carried row.
    void CarryPose(SheetAnimation& anim, int row, float dt);
    // Past the finisher's fifth step the boss is let go on the first cell of the row; the
    // loops count as long done, so that no wait on them holds its next step.
    void ReleasePose(SheetAnimation& anim, int row);

    // The body's sheet loaded as bodySprite, and the finisher's prompt as warningSprite.
    void LoadSheets(const char* body);
    // The body's current cell, flipped so, 8 left of the box and `lift` above it, moved
    // by the offset.
    void RenderBody(const SheetAnimation& anim, SDL_RendererFlip flip, float lift, float offsetX = 0,
                    float offsetY = 0);
    // The finisher's prompt over the player while the boss is open to it and the two
    // boxes' centres are within reach.
    void RenderPrompt();

    // One piece of a boss falling apart at its death: a "HalfDead" of the death sheet's
    // column, thrown from the box's corner moved by (dx, dy); its burst drawn offsetX off.
    struct RemainsPiece {
        float dx = 0;
        GenericPoint<float> velocity;
        int column = 0;
        int offsetX = 0;
    };
    // The pieces, all of one sheet row, exploding; big ones (a boss's size) when `big`.
    void SpawnPieces(std::initializer_list<RemainsPiece> pieces, float dy, int row, bool big = true);

    Sprite bodySprite;
    Sprite warningSprite;
    // The hover (Bob): its base height, its angle, and the offset it last added.
    float bobOffset = 0;
    float bobAngle = 0;
    float bobBaseY = 0;
    bool bobbing = false;

    int contactDamage = 2;
    int status = StatusNone;
    int hp = 0;
    int facing = 0;
    bool comboable = false;

    // The running level's boss, or null; the level's pool owns it.
    static Boss* instance;
};
