// The test kit's own promise: each case starts as from a fresh process, and the cases
// a filter names are the ones run.
#include <gtest/gtest.h>

#include <string>

#include "support/caseprocess.h"

namespace {

int cases_seen = 0;

// Both cases see the counter at zero, whichever runs first.
TEST(FreshProcess, FirstCaseStartsFromTheStateAtStartUp) { EXPECT_EQ(++cases_seen, 1); }
TEST(FreshProcess, SecondCaseStartsFromTheStateAtStartUp) { EXPECT_EQ(++cases_seen, 1); }

TEST(CaseFilter, MatchesAsGtestDoes) {
    struct Case {
        const char* filter;
        const char* name;
        bool matches;
    };
    const Case cases[] = {
        {"*", "A.b", true},
        {"", "A.b", true},
        {"A.*", "A.b", true},
        {"A.*", "AB.b", false},
        {"Pieces/Out.*", "Pieces/Out.Sends/Empty", true},
        {"A.?", "A.b", true},
        {"A.?", "A.bc", false},
        {"X.*:A.b", "A.b", true},
        {"A.*-A.b", "A.b", false},
        {"A.*-A.b", "A.c", true},
        {"-A.b", "A.c", true},
        {"-A.*:B.*", "B.c", false},
        {"*b*", "A.abc", true},
    };
    for (const Case& c : cases) EXPECT_EQ(testkit::FilterMatches(c.filter, c.name), c.matches) << c.filter << " " << c.name;
}

}  // namespace
