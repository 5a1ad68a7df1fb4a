// The settings and the save slots beside what a write's temporary name may already hold:
// a planted link is removed, never written through, and a left-over file is replaced.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "game/level/gamelevel.h"
#include "game/save/gamesettings.h"
#include "game/save/savestate.h"
#include "support/files.h"

namespace {

namespace fs = std::filesystem;
using testkit::ReadWholeFile;

// One writer under test. Its target is relative to the current folder, and both functions run only
// when called, after the loop has set the state they read.
struct Planted {
    const char* what;
    const char* target;
    std::function<bool()> write;
    std::function<std::string()> expected;
};

TEST(SafeWrite, WritesAFileOfItsOwnWhateverLiesAtTheTemporary) {
    const std::vector<Planted> writes = {
        {"the settings", "conf.dat", [] { return g_setting.Save(); }, [] { return g_setting.Records(); }},
        {"a save slot", "saves/1.sv", [] { return SaveState::SaveOnFile(1); }, [] { return SaveState::SlotBytes(); }},
    };
    for (const Planted& w : writes) {
        for (const bool link : {true, false}) {
            SCOPED_TRACE(std::string(w.what) + (link ? ", a link at the temporary" : ", a stale temporary"));
            testkit::TempFolder folder;
            folder.Enter();
            // Creates the saves folder too, so that a temporary can be planted in it before the
            // first slot is saved.
            folder.Write("game/saves/keep", "");
            folder.Write("outside/victim", "outside");
            fs::current_path("game");
            const std::string temporary = std::string(w.target) + ".tmp";
            if (link) {
                std::error_code error;
                // Taking the error code turns a system without links into a skipped test instead
                // of an exception.
                fs::create_symlink(folder.File("outside/victim"), temporary, error);
                if (error) GTEST_SKIP() << "this system makes no links: " << error.message();
            } else {
                testkit::WriteWholeFile(temporary, "left by a killed write");
            }
            g_setting.Set();
            g_setting.SetField("volume", 7);
            g_setting.SetFieldS("lastPallete", "pallet:green");
            SaveState::Reset();
            GameLevel::SaveSlot = -1;

            ASSERT_TRUE(w.write());
            EXPECT_EQ(ReadWholeFile(folder.File("outside/victim")), "outside");
            // Looks at the entry itself without following it, so a link left at the target would
            // not pass as a regular file.
            EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(w.target)));
            EXPECT_EQ(ReadWholeFile(w.target), w.expected());
            // The same kind of query also notices a link whose own target is gone, which a plain
            // existence check would miss.
            EXPECT_FALSE(fs::exists(fs::symlink_status(temporary)));
        }
    }
}

}  // namespace
