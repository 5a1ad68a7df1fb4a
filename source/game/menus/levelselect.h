#pragma once

#include <string>

#include "core/app/genericstate.h"
#include "graphics/sprite.h"

// A stage select that nothing in the game opens: a map of four stages with a frame
// around the chosen one; a stage not yet completed starts its level for the slot.
class LevelSelect : public State {
public:
    static constexpr int kStages = 4;

    explicit LevelSelect(int slot);
    ~LevelSelect() override = default;

    void Update(float dt) override;
    void Render() override;
    void Begin() override;
    void End() override {}
    // Stops the title theme while a stage's level runs.
    void Pause(GenericState* incoming) override;
    // Back from the level: the theme again, then this screen closes too.
    void Resume(GenericState* previous) override;
    void Input();

    // The stage's level file, and the top left corner of its 34 x 34 frame.
    static const char* StageLevel(int stage);
    static GenericPoint<int> FramePlace(int stage);
    // Completed when the slot's progress entry stage + 1 is set.
    static bool Completed(int stage);

    int stage = 0;
    Sprite background;
    int saveSlot = -1;
    std::string texts[3];
};
