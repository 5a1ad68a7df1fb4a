#pragma once

#include <string>
#include <vector>

namespace testkit {

// Whether this platform can fork a child per case (Linux).
bool CanForkCases();

// The full names (Suite.Case) of the cases that --gtest_filter and the disabled rule
// select, in the order they are defined.
std::vector<std::string> SelectedCases();

// Runs each case, --gtest_repeat times over, in a child of its own, one after another;
// prints a summary with each case that failed and how. 0 when all passed.
int RunEachCaseInAChild(const std::vector<std::string>& cases);

// Whether a name matches a gtest filter: patterns separated by ':', '*' and '?'
// wildcards, and after a '-' the patterns that exclude.
bool FilterMatches(const std::string& filter, const std::string& name);

}  // namespace testkit
