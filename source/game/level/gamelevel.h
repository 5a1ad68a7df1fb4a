#pragma once

#include <string>
#include <vector>

#include "core/app/genericstate.h"
#include "core/geometry.h"
#include "graphics/colorreplacer.h"
#include "graphics/sprite.h"
#include "input/ovinput.h"

class BlockTileSet;
class CustomFont;
class GameMap;
class GameObject;
class GenericPlayer;
class Sound;

// The state that runs one level. Everything else reaches the running level
// through its statics; a level's destruction clears those that point into it.
class GameLevel : public State {
public:
    // Builds the whole level from its file before anything else sees it: restart is
    // true only for the rebuild after a death; slot is the save slot (-1: none).
    GameLevel(std::string file, bool restart, int slot);
    // A level that loads nothing, for tests and tools.
    GameLevel() = default;
    ~GameLevel() override;

    // Pause and Resume stay the empty ones of State: a menu pushed over the level
    // and popped again finds it as it left it.
    void Update(float dt) override;
    void Render() override;
    void Begin() override;
    void End() override;

    // The value `paused` had on entry.
    bool UpdateCheckPause(float dt);
    void UpdatePaused(float dt);
    // True when the rest of the frame's update is skipped.
    bool UpdatePlayerAliveStatus(float dt);
    void UpdateBossStatus(float dt);
    // A boss gone far out of the map (no floor under it, no wall before it) is put back
    // where its cell made it: a level can always be finished.
    void KeepBossInMap(GameObject* boss);
    // Whether the box lies far outside the running level's map, where nothing of the
    // level can reach it; false without a level or a map.
    static bool FarOutsideMap(const GenericRect<float>& box);
    // A creature far outside the map is ended; the first one is told.
    static void EndStray(GameObject* creature);
    // Now and then, every creature far outside the map is ended: fallen through a
    // floorless map or gone past its end, it could never come back, and it holds its slot.
    void EndStrayCreatures(float dt);
    void UpdateCameraPosition(float dt);

    // The run timer's text of a play time in milliseconds: "01' 23'' 456'''".
    static std::string RunTimerText(unsigned int milliseconds);

    // Fills the replacer from a palette file of twelve numbers and remembers the file
    // as "lastPallete"; with remake, re-makes every texture of the current state.
    static void LoadReplacer(std::string path, ColorReplacer& replacer, bool remake);
    // What the camera of the running level follows (null: nothing).
    static void SetFollowObject(GameObject* object, bool smooth);
    // Plays an effect once, placed by the source's position relative to the view.
    static void Make3DEffect(GameObject* source, const char* file);

    void LoadLevel(std::string file);
    // The background becomes the image, in the colours it was first loaded with.
    void ChangeBackground(std::string path);
    // Whether the object lives in one of this level's pools.
    bool Holds(const GameObject* object);

    std::vector<GenericPoint<float>> cameraBlockers;
    GenericRect<float> followRect{0, 0, 0, 0};
    GameObject* followObject = nullptr;
    float parallax = 0;
    float levelMusicVolume = 127;
    std::string levelFile;
    int saveLocation = -1;
    bool restart = false;
    bool completed = false;
    // The script's "finish" already ran for this level (before its restart was built).
    bool finishCalled = false;
    bool bossStrayTold = false;
    bool creatureStrayTold = false;
    float strayClock = 0;
    float endTimer = 50;
    Sprite background;
    Sprite bossBar;
    Sprite hpDot;
    Sprite playerHp;
    Sprite playerHpEasy;
    Sprite arrows;
    Sprite digits;
    Sprite letters;
    GameMap* map = nullptr;
    BlockTileSet* tileSet = nullptr;
    Sound* levelMusic = nullptr;
    Sound* bossMusic = nullptr;
    Sprite fancyEffect;
    float scrollClock = 0;
    bool musicSwitch = false;
    std::string restartFile;
    std::string bossType;
    std::vector<int> collisionPools;
    std::vector<int> creaturePools;
    CustomFont* font = nullptr;
    int pauseSelection = 0;
    bool paused = false;
    float pauseBlinkTimer = 10;
    bool pauseLabelVisible = false;
    float introTimer = 10;
    float readyBlinkTimer = 2.5f;
    bool readyVisible = true;
    // The boss music starts once a fight, whatever status the boss passes through later.
    bool bossMusicStarted = false;

    static GameLevel* instance;
    // True while a constructor loads its level file and runs its script; a level
    // started then would be built inside this one.
    static bool building;
    static GenericPlayer* PlayerInstance;
    static int CollisionPool;
    static int CreaturePool;
    static int SaveSlot;
    static float Duration;
    static bool CanFollowBackOnCombo;
    static ColorReplacer c_rep;
    static std::string LastPallete;
    static OVInput& g_input;
    static unsigned char lateralR, lateralG, lateralB;
    static unsigned char BorderR, BorderG, BorderB;

private:
    // The steps of Render, in the order it draws them.
    void RenderBackground();
    void RenderBossBar();
    void RenderPlayerHud();
    void RenderEffectStrip();
    void RenderPauseMenu();
    void RenderRunTimer();
    void RenderIntroText();
};
