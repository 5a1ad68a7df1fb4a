#pragma once

// The old global names, for core/console_test.cpp alone until it says testkit::
// and includes support/files.h; then this file goes.
#include "support/files.h"

using TempDir = testkit::TempFolder;
using testkit::FileExists;
using testkit::ReadWholeFile;
using testkit::ScopedCwd;
using testkit::WriteWholeFile;
