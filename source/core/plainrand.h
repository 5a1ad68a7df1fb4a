#pragma once

#include <map>

#include "core/gamerand.h"

// Picks one of n values so that it feels varied: never the last value again, and
// only among the least used, so results come in shuffled cycles of all n values.
class PlainRand {
public:
    explicit PlainRand(int choices) : n(choices), last(-1) {
        for (int i = 0; i < n; ++i) counts[i] = 0;
    }

    int Generate() {
        // With fewer than two values the rules cannot both hold; answer plainly.
        if (n < 2) {
            last = 0;
            if (n == 1) ++counts[0];
            return 0;
        }
        int least = 9999;
        for (int i = 0; i < n; ++i)
            if (counts[i] < least) least = counts[i];
        // Past the starting bound every count is above "least": keep cycling anyway.
        if (least == 9999) {
            least = counts[0];
            for (int i = 1; i < n; ++i)
                if (counts[i] < least) least = counts[i];
        }
        int r;
        do {
            r = orvik::GameRand() % n;
        } while (r == last || counts[r] != least);
        last = r;
        ++counts[r];
        return r;
    }

    int n;
    int last;
    std::map<int, int> counts;
};
