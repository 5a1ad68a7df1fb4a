#pragma once

#include "game/bosses/sheetanimation.h"
#include "game/enemies/projectile.h"

// The flamingo's fireball: a fan ball shot at the player, a drop ball that hangs and then
// falls with a sway, or a ring ball that circles its shooter until it lets the ring go.
// 4 to the player it touches; a solid block bursts it after its wall delay.
class FlamingoBall : public Projectile {
public:
    static constexpr const char* kSheet = "tolvanu:fogo/fx flamingo 1.png";
    static constexpr const char* kFlightSheet = "tolvanu:fogo/fx flamingo 2.png";

    // The dead pool prototype.
    FlamingoBall();
    // n >= 0: a fan or drop ball shown after n units; n < 0: a ring ball at -n degrees.
    FlamingoBall(int x, int y, int n, GameObject* owner, bool aimed);

    void Update(float dt) override;
    void Render() override;

    GameObject* shooter = nullptr;
    bool orbiting = false;
    bool fireSoundPlayed = false;
    bool launchSoundPlayed = false;
    float angle = 0;
    bool aimed = false;
    float startDelay = 0;
    float wallDelay = 0;
    float holdTimer = 0;
    SheetAnimation anim;
    GenericPoint<float> velocity{0, 0};
    // The second sheet, taken over at the launch.
    Sprite flightSprite;

private:
    void Launch();
};
