// The random chooser: never the same value twice in a row, and only among the
// least used, so results come in shuffled cycles of all n values.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "core/plainrand.h"

namespace {

// Checks a random chooser through its results and its readable counts and last fields. Tests that
// draw from more than one value seed std::srand first, because the chooser's draws are meant to
// repeat for a given seed. The expectations hold for any seed, as they follow from the choosing
// rules and not from particular random numbers.
struct ChooserCase {
    int n;
    unsigned int seed;
};

void PrintTo(const ChooserCase& row, std::ostream* os) { *os << "n " << row.n << " seed " << row.seed; }

class PlainRandCycles : public testing::TestWithParam<ChooserCase> {};

TEST_P(PlainRandCycles, EveryBlockOfNIsAnArrangementAndNoValueRepeats) {
    const int n = GetParam().n;
    std::srand(GetParam().seed);
    PlainRand chooser(n);
    std::vector<int> results;
    for (int i = 0; i < n * 40; ++i) results.push_back(chooser.Generate());
    for (size_t i = 1; i < results.size(); ++i) ASSERT_NE(results[i], results[i - 1]) << "at " << i;
    for (size_t start = 0; start < results.size(); start += n) {
        // For n = 3 the 120 results form 40 blocks, and each must sort to 0, 1, 2.
        std::vector<int> block(results.begin() + start, results.begin() + start + n);
        std::sort(block.begin(), block.end());
        for (int v = 0; v < n; ++v) ASSERT_EQ(block[v], v) << "block at " << start;
    }
    for (int v = 0; v < n; ++v) EXPECT_EQ(chooser.counts[v], 40);
}

INSTANTIATE_TEST_SUITE_P(Sizes, PlainRandCycles,
                         testing::Values(ChooserCase{2, 1}, ChooserCase{2, 7}, ChooserCase{3, 1}, ChooserCase{3, 99},
                                         ChooserCase{4, 1}, ChooserCase{4, 12345}, ChooserCase{5, 1},
                                         ChooserCase{5, 2024}));

TEST(PlainRand, TwoValuesAlternateAfterTheFirst) {
    std::srand(3);
    PlainRand chooser(2);
    const int first = chooser.Generate();
    // Barring a repeat leaves one choice out of two: after a first 1 come (1 + 1) % 2 = 0, then 1,
    // and so on.
    for (int i = 1; i < 20; ++i) EXPECT_EQ(chooser.Generate(), (first + i) % 2);
}

TEST(PlainRand, ChoosersKeepSeparateHistories) {
    std::srand(5);
    PlainRand a(3);
    PlainRand b(3);
    std::vector<int> fromA;
    for (int i = 0; i < 2; ++i) fromA.push_back(a.Generate());
    // b's draws do not count against a's values.
    for (int i = 0; i < 7; ++i) b.Generate();
    // Two draws leave a with one unused value, so the third must complete the set. With shared
    // counts, b's seven draws would change which value is least used.
    fromA.push_back(a.Generate());
    std::sort(fromA.begin(), fromA.end());
    EXPECT_EQ(fromA, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(b.counts[0] + b.counts[1] + b.counts[2], 7);
}

TEST(PlainRand, StartsWithNoHistory) {
    PlainRand chooser(4);
    EXPECT_EQ(chooser.last, -1);
    EXPECT_EQ(chooser.counts.size(), 4u);
    for (const auto& [value, count] : chooser.counts) EXPECT_EQ(count, 0) << value;
}

TEST(PlainRand, OneValueAnswersWithoutHanging) {
    PlainRand chooser(1);
    // The sole value equals the previous one from the second call on, so a strict ban on repeats
    // would leave nothing to choose.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(chooser.Generate(), 0);
}

}  // namespace
