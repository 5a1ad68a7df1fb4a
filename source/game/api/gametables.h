#pragma once

#include <string>

#include "core/geometry.h"

class GameObject;

// The bodies of the game's global functions and tables, one namespace per table and one
// source file per table, like the engine's in script/api. Each is a thin step from
// script values to one game operation; the registration binds them under their names.

namespace GameFunctions {
// False, with a warning, for an argument that holds no object.
bool isPlayer(GameObject* object);
// The level palette's colour for base shade 1 to 4; 0 for any other n.
unsigned int GetGameColor(int n);
}  // namespace GameFunctions

namespace LevelTable {
// False, with a warning, outside levels 1 to 10.
bool GetCompletionStatus(int n);
bool GetHasSave(int slot);
bool LoadFromFile(int slot);
// Whether the slot really was written.
bool SaveOnFile(int slot);
void Reset();
void ResetSave(int slot);
void SetDificulty(int n);
int GetDificulty();
void ResetTimer();
float GetTimer();
bool IsOnDebug();
void SetLastReplacer();
// The palette file the front end and the next SetLastReplacer use; the current
// state is drawn in it at once.
void SetPallete(std::string file);
// Hands the script a new replacer of the last palette, which the script side owns.
void GetColorReplacer();
void StartLevel(std::string file, int slot);
// Nothing, with a warning, while no level runs.
void SetBackground(std::string file);
void GetTitleBGM();
}  // namespace LevelTable

namespace MakerTable {
void MovingBlock(int x, int y, float vx, float vy, std::string kind);
void QuickTimeEventBlock(int x, int y);
}  // namespace MakerTable

namespace ControlsTable {
bool KeyPress(int bind);
bool IsKeyDown(int bind);
bool IsKeyUp(int bind);
bool KeyRelease(int bind);
void clear();
}  // namespace ControlsTable

namespace PlayerTable {
void notifyDamage(int amount);
void Freezee();
GenericPoint<float> getPosition();
GenericRect<float> getRect();
void setPosition(GenericPoint<float> p);
void setNoRender(bool b);
void setFreezee(bool b);
void setJump(float v);
bool isOnDash();
void SetLives(int n);
int GetLives();
int GetFloppy();
int GetSavedStorage(unsigned int i);
void SetSavedStorage(unsigned int i, unsigned int v);
// 0.0 and nothing, with a warning, outside 0 to 254.
float GetStorage(int i);
void SetStorage(int i, float v);
}  // namespace PlayerTable

namespace CameraExtras {
void SetFollowPlayer(bool smooth);
// r's corner within the update area, edges included; its size is not looked at.
bool isInsideUpdate(GenericRect<float> r);
}  // namespace CameraExtras
