#pragma once

#include <cstdint>

#include "core/geometry.h"
#include "core/objectwatch.h"
#include "core/saturate.h"
#include "objects/typechecker.h"

// The first statement of every constructor of a class whose objects are built:
// the object carries its own class's id, which pools and Is() compare.
#define OBJ_REGISTER(Self) typeId = Types::Get<Self>()

// The base of everything that lives in a level. Objects are values: pools copy
// a prototype into a free slot, so subclasses stay copy-assignable member by
// member, and a default-constructed object reports itself dead (a free slot).
class GameObject {
public:
    virtual void Update(float) {}
    virtual ~GameObject() { objectwatch::Gone(this); }
    virtual void Render() {}
    virtual bool IsDead() { return true; }
    virtual void Kill() {}
    virtual void NotifyCollision(GameObject*) {}
    virtual bool Is(int type) { return typeId == type; }
    virtual void NotifyDamage(GameObject*, int) {}
    virtual bool canForceUpdate() { return false; }
    virtual int hasPerspective() { return 0; }
    virtual bool canForceRender() { return false; }
    virtual void NotifyInPool(void*) {}

    // Scripts set boxes through these: held to the pixel range (orvik::HoldToPixels).
    float GetX() const { return box.x; }
    void SetX(float v) { box.x = orvik::HoldToPixels(v); }
    float GetY() const { return box.y; }
    void SetY(float v) { box.y = orvik::HoldToPixels(v); }
    float GetWidth() const { return box.w; }
    void SetWidth(float v) { box.w = orvik::HoldToPixels(v); }
    float GetHeight() const { return box.h; }
    void SetHeight(float v) { box.h = orvik::HoldToPixels(v); }
    GenericRect<float> GetBox() const { return box; }
    void SetBox(GenericRect<float> b) {
        box = GenericRect<float>{orvik::HoldToPixels(b.x), orvik::HoldToPixels(b.y), orvik::HoldToPixels(b.w),
                                 orvik::HoldToPixels(b.h)};
    }
    bool GetSolid() const { return solid; }
    void SetSolid(bool s) { solid = s; }
    uintptr_t GetMyRef() const { return reinterpret_cast<uintptr_t>(this); }

    // The key an object is drawn under: its own when it has one, else its box's y.
    int RenderKey() {
        const int key = hasPerspective();
        return key != 0 ? key : orvik::ToPixels(box.y);
    }

    int layer = 0;
    GenericRect<float> box;
    Circle circle;
    bool solid = false;
    int poolIndex = -1;
    float angle = 0;
    int typeId = -1;
};
