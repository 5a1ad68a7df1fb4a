/*
 * Declares a single shared camera whose state is all static: Initiate sets the view, Follow picks
 * a target, and Update moves the view before AdjustPosition maps world points to the screen with
 * it. Callers can also write the public fields directly.
 */
#pragma once

#include "core/geometry.h"

class GameObject;

// The one world-to-screen camera: a view that follows an object or a rectangle,
// kept inside optional limits, and the areas in which objects are updated and drawn.
class Camera {
public:
    Camera() = delete;

    static void Initiate(GenericRect<float> view, int offsetEffect, int offsetUpdate);
    static void Resize(GenericPoint<float> size);
    static void LockLimits(float minX, float minY, float maxX, float maxY);
    static void Follow(GameObject* object, bool smooth);
    static void Follow(GenericRect<float>* rectangle, bool smooth);
    static void Update(float dt);
    static void UpdateByPos(GenericRect<float> target, float dt);

    static GenericPoint<int> AdjustPosition(GenericPoint<float> p);
    static GenericPoint<int> AdjustPosition(GenericRect<float> r);
    static GenericPoint<int> AdjustPosition(Circle c);
    static GenericPoint<int> AdjustPosition(GenericPoint<float> p, float dx, float dy);
    static GenericPoint<int> AdjustPosition(GenericRect<float> r, float dx, float dy);
    static GenericPoint<int> AdjustPosition(Circle c, float dx, float dy);

    // The view in world units, from which the other rectangles are computed; moving pos instead is
    // undone by the next update with a target.
    static GenericRect<float> RealPos;
    static GenericRect<int> pos;
    static GenericRect<int> EffectArea;
    static GenericRect<int> UpdateArea;
    static int OffsetEffect;
    static int OffsetUpdate;
    // Borrowed pointers: Follow sets one and clears the others, and Update tries object, point,
    // then rectangle.
    static GameObject* focus;
    static GenericRect<float>* focusRect;
    static GenericPoint<float>* focusPoint;
    static bool Smooth;
    static float speed;
    static bool UseLimits;
    static float minX;
    static float minY;
    static float maxX;
    static float maxY;
    static int Offset_x;
    static int Offset_y;
    static GenericRect<float> MyFollowPos;
    static float MouseRange;

private:
    static void RefreshAreas();
    static void ClearTargets();
};
