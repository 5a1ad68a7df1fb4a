#pragma once

#include <string>
#include <vector>

#include "core/geometry.h"

class GameObject;
class GenericState;
class LuaUi;
class PoolManager;

// The bodies of the engine's global script tables, one namespace per table and
// one source file per table. Each is a thin step from script values to one
// engine operation; the registration binds them under the table's name.

namespace ScriptApi {
// The pool manager where a state keeps its game objects: the second one when it
// has one (levels, script states), else its own. Null without a state.
PoolManager* PoolsOf(GenericState* state);
PoolManager* CurrentPools();
}  // namespace ScriptApi

namespace ConsoleTable {
void Print(std::string text);
}  // namespace ConsoleTable

namespace CollisionTable {
// The live objects overlapping `object` in the group (-1: all); empty, with a
// warning, without an object, a current state or such a group.
std::vector<GameObject*> GetCollidingObjects(GameObject* object, int group, bool solidOnly);
// Touching rectangles collide.
bool IsColliding(GenericRect<float> a, GenericRect<float> b);
}  // namespace CollisionTable

namespace CameraTable {
void Initiate();
GenericRect<float> GetBox();
GenericPoint<int> GetPosition();
void SetSpeed(float speed);
float GetSpeed();
void SetSmooth(bool smooth);
void Resize(GenericPoint<float> size);
// The first form bound under "UpdateByPos"; the four-number form replaces it.
void UpdateByRect(GenericRect<float> target, int dt);
void UnlockLimits();
void UpdateByPos(float minX, float minY, float maxX, float maxY);
void SetFollowRect(float x, float y, float w, float h);
void SetFollowRectPos(float x, float y);
void SetFollowOnRect(bool smooth);
// Without an object every follow target is cleared.
void SetFollowOnObject(GameObject* object, bool smooth);
}  // namespace CameraTable

namespace InputTable {
// The mouse keeps 16 buttons; any other number reads as a button that is up.
constexpr int kMouseButtons = 16;
bool KeyPress(int key);
bool IsKeyDown(int key);
bool KeyRelease(int key);
bool IsKeyUp(int key);
bool IsAnyKeyPressed();
GenericPoint<float> GetMouse();
bool MousePress(int button);
bool MouseRelease(int button);
bool IsMousePressed(int button);
bool IsMouseReleased(int button);
bool IsMouseInside(GenericRect<float> rect);
int GetKeyState(int key);
void HaltInput();
}  // namespace InputTable

namespace RenderTable {
void DrawFillSquare(GenericRect<float> rect, unsigned char r, unsigned char g, unsigned char b, unsigned char a);
void DrawOutlineSquare(GenericRect<float> rect, unsigned char r, unsigned char g, unsigned char b, unsigned char a);
void DrawLineColor(GenericPoint<float> from, GenericPoint<float> to, unsigned char r, unsigned char g, unsigned char b,
                   unsigned char a);
unsigned int FormatARGB(unsigned char p1, unsigned char p2, unsigned char p3, unsigned char p4);
unsigned int FormatRGBA(unsigned char p1, unsigned char p2, unsigned char p3, unsigned char p4);
unsigned char GetR(unsigned int color);
unsigned char GetG(unsigned int color);
unsigned char GetB(unsigned int color);
unsigned char GetA(unsigned int color);
}  // namespace RenderTable

namespace ScreenTable {
void ScreenShake(float intensityX, float intensityY, int interval, float duration);
float GetFps();
GenericPoint<float> GetScreenSize();
}  // namespace ScreenTable

namespace UiTable {
// The current state's window list takes the element; null, an element that
// already has an owner, or no current state is refused with a warning.
void AddWindow(LuaUi* element);
}  // namespace UiTable

namespace SoundTable {
// The buffer of the sound played, or -1 when nothing could play.
int PlayOnce(std::string file);
}  // namespace SoundTable
