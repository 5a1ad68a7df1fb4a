#include "support/caseprocess.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "support/sanitizer.h"

#if defined(__linux__)
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <iostream>
#if TOLVANU_ASAN
#include <sanitizer/lsan_interface.h>
#endif

#include <cerrno>
#include <csignal>
#include <cstring>
#endif

namespace testkit {
namespace {

bool GlobMatches(std::string_view pattern, std::string_view name) {
    if (pattern.empty()) return name.empty();
    if (pattern.front() == '*') {
        for (std::size_t skip = 0; skip <= name.size(); ++skip)
            if (GlobMatches(pattern.substr(1), name.substr(skip))) return true;
        return false;
    }
    if (name.empty() || (pattern.front() != '?' && pattern.front() != name.front())) return false;
    return GlobMatches(pattern.substr(1), name.substr(1));
}

bool AnyMatches(std::string_view patterns, std::string_view name) {
    for (;;) {
        const std::size_t end = patterns.find(':');
        if (GlobMatches(patterns.substr(0, end), name)) return true;
        if (end == std::string_view::npos) return false;
        patterns.remove_prefix(end + 1);
    }
}

}  // namespace

bool FilterMatches(const std::string& filter, const std::string& name) {
    std::string_view positive = filter;
    std::string_view negative;
    const std::size_t dash = positive.find('-');
    if (dash != std::string_view::npos) {
        negative = positive.substr(dash + 1);
        positive = positive.substr(0, dash);
    }
    if (positive.empty()) positive = "*";
    if (!AnyMatches(positive, name)) return false;
    return dash == std::string_view::npos || !AnyMatches(negative, name);
}

std::vector<std::string> SelectedCases() {
    const std::string filter = GTEST_FLAG_GET(filter);
    const bool disabled_too = GTEST_FLAG_GET(also_run_disabled_tests);
    std::vector<std::string> cases;
    const testing::UnitTest& unit = *testing::UnitTest::GetInstance();
    for (int s = 0; s < unit.total_test_suite_count(); ++s) {
        const testing::TestSuite& suite = *unit.GetTestSuite(s);
        for (int c = 0; c < suite.total_test_count(); ++c) {
            const testing::TestInfo& info = *suite.GetTestInfo(c);
            std::string name = suite.name();
            name.append(".").append(info.name());
            const bool disabled = name.rfind("DISABLED_", 0) == 0 || name.find(".DISABLED_") != std::string::npos ||
                                  name.find("/DISABLED_") != std::string::npos;
            if (disabled && !disabled_too) continue;
            if (FilterMatches(filter, name)) cases.push_back(name);
        }
    }
    return cases;
}

#if defined(__linux__)

bool CanForkCases() { return true; }

namespace {

// A child whose case skipped itself says so with this status: the summary lists it, so
// that a check left out (under a sanitizer, say) is seen, not counted as passed.
constexpr int kSkippedStatus = 77;

// How a child ended, or "" when it passed or skipped.
std::string Failure(int status) {
    if (WIFEXITED(status)) {
        const int code = WEXITSTATUS(status);
        return code == 0 || code == kSkippedStatus ? std::string() : "exit status " + std::to_string(code);
    }
    if (WIFSIGNALED(status)) return std::string("signal ") + strsignal(WTERMSIG(status));
    return "stopped";
}

}  // namespace

int RunEachCaseInAChild(const std::vector<std::string>& cases) {
    const int repeat = GTEST_FLAG_GET(repeat);
    std::vector<std::string> failures;
    std::vector<std::string> skipped;
    std::size_t runs = 0;
    for (int round = 0; repeat < 0 || round < repeat; ++round) {
        for (const std::string& name : cases) {
            // What is buffered would be written again by the child.
            std::fflush(nullptr);
            ++runs;
            const pid_t child = fork();
            if (child < 0) {
                std::perror("fork");
                return 1;
            }
            if (child == 0) {
                // A parent killed by ctest's timeout takes its child with it.
                prctl(PR_SET_PDEATHSIG, SIGKILL);
                GTEST_FLAG_SET(filter, name);
                GTEST_FLAG_SET(repeat, 1);
                int result = RUN_ALL_TESTS();
                if (result == 0 && testing::UnitTest::GetInstance()->skipped_test_count() > 0) result = kSkippedStatus;
                // The leak check as at the end of any program, but not the static
                // destructors: under the sanitizers, unregistering every global takes
                // a quarter of a case's time. The real program's own end is tested by
                // the cases that start it.
#if TOLVANU_ASAN
                __lsan_do_leak_check();
#endif
                std::cout.flush();
                std::fflush(nullptr);
                _exit(result);
            }
            int status = 0;
            while (waitpid(child, &status, 0) < 0) {
                if (errno != EINTR) {
                    std::perror("waitpid");
                    return 1;
                }
            }
            const std::string failure = Failure(status);
            if (!failure.empty()) failures.push_back(name + " (" + failure + ")");
            else if (WIFEXITED(status) && WEXITSTATUS(status) == kSkippedStatus) skipped.push_back(name);
        }
    }
    std::printf("[==========] %zu runs of a case, each in a process of its own: %zu failed, %zu skipped\n", runs,
                failures.size(), skipped.size());
    for (const std::string& name : skipped) std::printf("[  SKIPPED ] %s\n", name.c_str());
    for (const std::string& failure : failures) std::printf("[  FAILED  ] %s\n", failure.c_str());
    std::fflush(nullptr);
    return failures.empty() ? 0 : 1;
}

#else

bool CanForkCases() { return false; }

int RunEachCaseInAChild(const std::vector<std::string>&) { return 1; }

#endif

}  // namespace testkit
