// Every test binary's main. It runs headless, whoever starts it, and gives each test
// case a process of its own: the engine's singletons live for the whole process, so
// a second case would start from what the first one left.
//
// On Linux the binary runs every selected case in a child forked from its own state
// at start-up, before any case ran: each case starts as from a fresh process, for a
// fork's price instead of a program start (a sanitizer build spends a quarter of a
// second starting). Elsewhere ctest starts each case alone.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/caseprocess.h"
#include "support/headless.h"

// SDL's header, precompiled into every test file, renames main for its own entry on
// Windows; the tests keep a plain main, as gtest's own main was.
#ifdef main
#undef main
#endif

namespace testkit {
namespace {

// Listing (--gtest_list_tests) stops before this runs.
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
    }
} environment;

}  // namespace
}  // namespace testkit

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    // A death test's child names its one case, and so runs it here.
    if (testkit::CanForkCases() && !GTEST_FLAG_GET(list_tests)) {
        const std::vector<std::string> cases = testkit::SelectedCases();
        if (cases.size() > 1 || GTEST_FLAG_GET(repeat) != 1) return testkit::RunEachCaseInAChild(cases);
    }
    testing::UnitTest::GetInstance()->listeners().Append(new testkit::OneCasePerProcess);
    return RUN_ALL_TESTS();
}
