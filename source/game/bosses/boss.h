#pragma once

#include <initializer_list>

#include "objects/gameobject.h"

// The base of the five bosses: what the level, the HUD and the player read of a boss,
// and the steps of the fight protocol that every boss takes alike.
class Boss : public GameObject {
public:
    static constexpr int StatusNone = -1;
    static constexpr int StatusWaiting = 0;
    static constexpr int StatusIntro = 1;
    static constexpr int StatusFight = 3;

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

    int contactDamage = 2;
    int status = StatusNone;
    int hp = 0;
    int facing = 0;
    bool comboable = false;

    // The running level's boss, or null; the level's pool owns it.
    static Boss* instance;
};
