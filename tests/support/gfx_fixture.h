#pragma once

// The old global names, for graphics/archive_gfx_test.cpp alone until it says
// testkit:: and includes the headers below; then this file goes.
#include "support/archivewriter.h"
#include "support/files.h"
#include "support/headlessgraphics.h"
#include "support/logcapture.h"

namespace testsupport {
using testkit::LogCapture;
}  // namespace testsupport

namespace shades = testkit::shades;
using TempDir = testkit::TempFolder;
using testkit::ArchiveWriter;
using testkit::BuiltContent;
using testkit::EncodePng;
using testkit::GameFolder;
using testkit::HeadlessGraphics;
using testkit::ReadWholeFile;
using testkit::SourceContent;

inline bool LogHas(const testkit::LogCapture& log, const std::string& text) { return log.Mentions(text); }
