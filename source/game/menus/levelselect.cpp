/*
 * Lets the player pick one of four stages and starts the chosen level for the save slot given at
 * construction. Input moves the selection and opens stages that are not completed, while Render
 * frames the selected one. The title music stops while a level covers the menu, and coming back
 * closes the menu.
 */
#include "game/menus/levelselect.h"

#include "core/app/gamebase.h"
#include "core/orvik.h"
#include "game/level/gamelevel.h"
#include "game/menus/menukit.h"
#include "game/menus/title.h"
#include "game/save/savestate.h"
#include "graphics/renderhelp.h"
#include "input/inputmanager.h"
#include "sound/sound.h"

namespace {

orvik::outstream out;

constexpr int kBackspace = 8;
constexpr int kFrameSize = 34;
constexpr const char* kMoveSound = "tolvanu:menu select.wav";

struct Stage {
    const char* level;
    GenericPoint<int> frame;
};
const Stage kStageTable[LevelSelect::kStages] = {
    {"tolvanu:2.xml", {63, 6}}, {"tolvanu:3.xml", {121, 55}}, {"tolvanu:5.xml", {63, 105}}, {"tolvanu:4.xml", {5, 55}}};

// An index outside the table falls back to stage 0, so the lookups below accept any number.
int Clamped(int stage) { return stage >= 0 && stage < LevelSelect::kStages ? stage : 0; }

}  // namespace

LevelSelect::LevelSelect(int slot) : saveSlot(slot) {}

const char* LevelSelect::StageLevel(int s) { return kStageTable[Clamped(s)].level; }
GenericPoint<int> LevelSelect::FramePlace(int s) { return kStageTable[Clamped(s)].frame; }
// Progress is counted from 1 by place in the table, not by level file: stage 2, which loads 5.xml,
// reads entry 3.
bool LevelSelect::Completed(int s) { return SaveState::GameProgress[Clamped(s) + 1]; }

void LevelSelect::Begin() {
    ColorReplacer replacer = menukit::PaletteReplacer(false);
    for (bool entry : SaveState::GameProgress) out << (entry ? 1 : 0) << "\n";
    background = menukit::MakeSprite(*this, "tolvanu:level select.png", replacer);
}

void LevelSelect::Update(float) { Input(); }

void LevelSelect::Input() {
    OVInput& input = GameLevel::g_input;
    if (input.KeyPress(ActionDown)) {
        stage = stage + 1 >= kStages ? 0 : stage + 1;
        menukit::PlaySound(kMoveSound);
    }
    if (InputManager::GetInstance()->KeyPress(kBackspace)) finished = true;
    if (input.KeyPress(ActionUp)) {
        stage = stage - 1 < 0 ? kStages - 1 : stage - 1;
        menukit::PlaySound(kMoveSound);
    }
    // A completed stage can be selected but not entered; Render marks it with a red frame.
    if (input.KeyPress(ActionJump) && !Completed(stage))
        Game::AddState(new GameLevel(StageLevel(stage), false, saveSlot), -1);
}

void LevelSelect::Render() {
    menukit::ClearScreen();
    background.Render(0, 0, 0);
    const GenericPoint<int> frame = FramePlace(stage);
    if (Completed(stage))
        RenderHelp::DrawSquareColorA(frame.x, frame.y, kFrameSize, kFrameSize, 255, 0, 0, 255, true);
    else
        RenderHelp::DrawSquareColorA(frame.x, frame.y, kFrameSize, kFrameSize, GameLevel::BorderR, GameLevel::BorderG,
                                     GameLevel::BorderB, 255, true);
}

void LevelSelect::Pause(GenericState*) {
    // The music may not exist, so both Pause and Resume test for it.
    if (Title::bgm != nullptr) Title::bgm->Stop();
}

void LevelSelect::Resume(GenericState*) {
    menukit::PaletteReplacer(true);
    if (Title::bgm != nullptr) Title::bgm->Play(true);
    for (bool entry : SaveState::GameProgress) out << (entry ? 1 : 0) << " progress\n";
    // The menu ends itself after a level instead of offering the stages again.
    finished = true;
}
