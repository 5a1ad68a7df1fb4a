// Every test binary runs headless, whoever starts it, and runs one test case per
// process: the engine's singletons live for the whole process, so a second case
// would start from what the first one left.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "support/headless.h"

namespace testkit {
namespace {

// CTest starts each case alone (--gtest_filter=Suite.Case), and so do death tests
// for their child; listing (--gtest_list_tests) stops before this runs.
class OneCasePerProcess : public testing::EmptyTestEventListener {
    void OnTestProgramStart(const testing::UnitTest& unit) override {
        const int cases = unit.test_to_run_count();
        if (cases <= 1 && GTEST_FLAG_GET(repeat) == 1) return;
        std::fprintf(stderr,
                     "Each test case needs a process of its own: run the cases with ctest, or one at a time "
                     "with --gtest_filter=Suite.Case (and no --gtest_repeat).\n");
        std::fflush(nullptr);
        std::_Exit(2);
    }
};

struct HeadlessEnvironment {
    HeadlessEnvironment() {
        ChooseHeadlessDrivers();
        SetEnvironment("TOLVANU_GAME_DIR", TOLVANU_GAME_DIR, false);
        SetEnvironment("TOLVANU_SOURCE_DIR", TOLVANU_SOURCE_DIR, false);
        testing::UnitTest::GetInstance()->listeners().Append(new OneCasePerProcess);
    }
} environment;

}  // namespace
}  // namespace testkit
