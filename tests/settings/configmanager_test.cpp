// Start-up configuration: defaults, the command line, MinimumDT's fixing moment
// and the window icon's failure lines.
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

#include "core/app/gamebase.h"
#include "core/console.h"
#include "settings/configmanager.h"
#include "support/files.h"
#include "support/gamerig.h"
#include "support/logcapture.h"

namespace {

// Stands at the front of every raw line these tests compare, and Count adds it to the start it
// looks for.
const std::string kMark = testkit::kNotStarted;

TEST(ConfigDefaults, LogicalScreenModesAndFrameLimits) {
    ConfigManager* config = ConfigManager::GetInstance();
    EXPECT_EQ(config->GetScreenSize(), GenericPoint<int>(160, 144));
    EXPECT_EQ(config->GetResizeMode(), 1);
    EXPECT_FALSE(config->IsAudioOn());
    EXPECT_EQ(ConfigManager::MinFps, 30);
    EXPECT_EQ(ConfigManager::MaxFps, 300);
    // The longest frame in milliseconds follows from the lowest rate: 1000 / 30 is about 33.333.
    EXPECT_NEAR(ConfigManager::MinimumDT, 33.333f, 1e-3);
}

// Needs a process in which the singleton does not exist yet. The first GetInstance computes 1000 /
// 50 = 20; a MinFps of 40 would give 25, but the later call leaves the value alone.
TEST(ConfigMinimumDT, FixedWhenTheSingletonIsMade) {
    ConfigManager::MinFps = 50;
    ConfigManager::GetInstance();
    EXPECT_FLOAT_EQ(ConfigManager::MinimumDT, 20);
    ConfigManager::MinFps = 40;
    ConfigManager::GetInstance();
    EXPECT_FLOAT_EQ(ConfigManager::MinimumDT, 20);
}

TEST(ConfigArgs, NoneStored) {
    testkit::LogCapture capture;
    ConfigManager::GetInstance()->DisplayArgs();
    // This message ends in a line break of its own, unlike the argument lines below.
    EXPECT_EQ(capture.Raw(), std::vector<std::string>{kMark + "There are no args\n"});
}

TEST(ConfigArgs, ProgramNameOnly) {
    // argv holds pointers to writable char, so the arguments are arrays and not string literals.
    char program[] = "/games/tolvanu";
    char* argv[] = {program};
    ConfigManager::GetInstance()->RegisterArgs(1, argv);
    testkit::LogCapture capture;
    ConfigManager::GetInstance()->DisplayArgs();
    EXPECT_EQ(capture.Raw(), std::vector<std::string>{kMark + "Argument [0]: /games/tolvanu"});
}

TEST(ConfigArgs, NumberedFromZeroInOrder) {
    char a0[] = "./tolvanu";
    char a1[] = "--level";
    char a2[] = "2";
    char* argv[] = {a0, a1, a2};
    ConfigManager::GetInstance()->RegisterArgs(3, argv);
    EXPECT_EQ(ConfigManager::GetInstance()->GetArgs(), (std::vector<std::string>{"./tolvanu", "--level", "2"}));
    testkit::LogCapture capture;
    ConfigManager::GetInstance()->DisplayArgs();
    EXPECT_EQ(capture.Raw(), (std::vector<std::string>{kMark + "Argument [0]: ./tolvanu", kMark + "Argument [1]: --level",
                                                       kMark + "Argument [2]: 2"}));
}

TEST(ConfigScreenSize, BeforeBeginOnlyStoresTheSize) {
    // No GameRig is set up here, so the size is set and read back without a window.
    ConfigManager::GetInstance()->SetScreenSize(320, 240);
    EXPECT_EQ(ConfigManager::GetInstance()->GetScreenSize(), GenericPoint<int>(320, 240));
}

// The capture already exists when SetUp starts the game, so lines from the start can be in it;
// each test clears it just before the call it examines. Members are destroyed in reverse order,
// which ends the capture and the folder before the rig.
class WindowIcon : public testing::Test {
protected:
    void SetUp() override { rig.Init(); }
    int Count(const std::string& start) {
        int n = 0;
        for (const std::string& line : capture.Raw())
            if (line.rfind(kMark + start, 0) == 0) ++n;
        return n;
    }
    testkit::GameRig rig{StartFlag::Sdl | StartFlag::Screen};
    testkit::TempFolder dir;
    testkit::LogCapture capture;
};

TEST_F(WindowIcon, MissingArchiveEntryLogsTwoLines) {
    capture.Clear();
    ConfigManager::GetInstance()->SetWindowIcon("nosuch:icon.png");
    // The total of two, together with one match for each text below, rules out a third line from
    // SetWindowIcon.
    EXPECT_EQ(capture.CountMentions("[SetWindowIcon]"), 2);
    EXPECT_EQ(Count("[SetWindowIcon] Cannot open the rw file nosuch:icon.png"), 1);
    EXPECT_EQ(Count("[SetWindowIcon] The surface nosuch:icon.png cannot be loaded because "), 1);
}

TEST_F(WindowIcon, MissingPlainFileLogsOneLine) {
    capture.Clear();
    const std::string path = dir.File("missing.png");
    ConfigManager::GetInstance()->SetWindowIcon(path);
    // Exactly one raw line: a missing plain file ends with the preload message and no surface line
    // follows it, unlike the archive name above.
    EXPECT_EQ(capture.Raw().size(), 1u);
    EXPECT_EQ(Count("[SetWindowIcon] Cannot preload sprite [" + path + "] because: "), 1);
}

TEST_F(WindowIcon, FileThatIsNoImageLogsTheSurfaceLine) {
    const std::string path = dir.File("icon.png");
    // The file exists and can be read, so the failure comes from its content and is reported by
    // the surface line alone.
    testkit::WriteWholeFile(path, "not an image at all");
    capture.Clear();
    ConfigManager::GetInstance()->SetWindowIcon(path);
    EXPECT_EQ(capture.Raw().size(), 1u);
    EXPECT_EQ(Count("[SetWindowIcon] The surface " + path + " cannot be loaded because "), 1);
}

TEST_F(WindowIcon, ImageSetsTheIconSilently) {
    // A small real image is saved as BMP, which SDL writes itself, so the test needs no image file
    // of its own.
    SDL_Surface* image = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 24, SDL_PIXELFORMAT_RGB24);
    ASSERT_NE(image, nullptr);
    SDL_FillRect(image, nullptr, SDL_MapRGB(image->format, 121, 202, 40));
    const std::string path = dir.File("icon.bmp");
    ASSERT_EQ(SDL_SaveBMP(image, path.c_str()), 0);
    SDL_FreeSurface(image);
    capture.Clear();
    ConfigManager::GetInstance()->SetWindowIcon(path);
    // The message after << is evaluated only when the check fails, so Raw()[0] is not read from an
    // empty list.
    EXPECT_TRUE(capture.Raw().empty()) << capture.Raw()[0];
}

}  // namespace
