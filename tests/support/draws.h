#pragma once

#include <cstddef>
#include <vector>

#include "core/gamerand.h"

namespace testkit {

// The game's draws come from this list, over and over, while the feeder lives.
class FedDraws {
public:
    explicit FedDraws(std::vector<int> values) {
        Values() = std::move(values);
        Next() = 0;
        orvik::SetRandSource(Draw);
    }
    ~FedDraws() { orvik::SetRandSource(nullptr); }
    FedDraws(const FedDraws&) = delete;
    FedDraws& operator=(const FedDraws&) = delete;

private:
    static std::vector<int>& Values() {
        static std::vector<int> values;
        return values;
    }
    static size_t& Next() {
        static size_t next = 0;
        return next;
    }
    static int Draw() {
        const std::vector<int>& values = Values();
        if (values.empty()) return 0;
        const int value = values[Next() % values.size()];
        ++Next();
        return value;
    }
};

// The game's draws from a seeded generator of the test's own while the seeder lives:
// rand() is shared with code outside the game, which would make runs of one seed differ.
class SeededDraws {
public:
    explicit SeededDraws(unsigned seed) {
        State() = seed;
        orvik::SetRandSource(Draw);
    }
    ~SeededDraws() { orvik::SetRandSource(nullptr); }
    SeededDraws(const SeededDraws&) = delete;
    SeededDraws& operator=(const SeededDraws&) = delete;

private:
    static unsigned& State() {
        static unsigned state = 1;
        return state;
    }
    static int Draw() {
        State() = State() * 1103515245u + 12345u;
        return static_cast<int>((State() >> 16) & 0x7FFF);
    }
};

}  // namespace testkit
