#pragma once

// The small value types the whole engine shares. Coordinates are world pixels
// unless a caller says otherwise; (x, y) of a rectangle is its top-left corner.

template <class T>
class GenericPoint {
public:
    T x{};
    T y{};

    GenericPoint() = default;
    GenericPoint(T px, T py) : x(px), y(py) {}
    GenericPoint(const GenericPoint&) = default;
    GenericPoint& operator=(const GenericPoint&) = default;
    virtual ~GenericPoint() {}

    bool operator==(const GenericPoint& other) const { return x == other.x && y == other.y; }
};

template <class T>
class GenericPoint3 {
public:
    T x{};
    T y{};
    T z{};

    GenericPoint3() = default;
    GenericPoint3(T px, T py, T pz) : x(px), y(py), z(pz) {}
    GenericPoint3(const GenericPoint3&) = default;
    GenericPoint3& operator=(const GenericPoint3&) = default;
    virtual ~GenericPoint3() {}

    bool operator==(const GenericPoint3& other) const {
        return x == other.x && y == other.y && z == other.z;
    }
};

template <class T>
struct GenericRect {
    T x{};
    T y{};
    T w{};
    T h{};

    bool operator==(const GenericRect&) const = default;
};

class Circle {
public:
    float x = 0;
    float y = 0;
    float radius = 1;

    Circle() = default;
    Circle(float px, float py, float r) : x(px), y(py), radius(r) {}
    Circle(const Circle&) = default;
    Circle& operator=(const Circle&) = default;
    virtual ~Circle() {}
};

// A circle with an angle range in radians; one enemy tests the player against it.
class Cone : public Circle {
public:
    float angleFrom = 0;
    float angleTo = 0;

    Cone() = default;
    Cone(float px, float py, float r, float from, float to)
        : Circle(px, py, r), angleFrom(from), angleTo(to) {}
    ~Cone() override {}
};
