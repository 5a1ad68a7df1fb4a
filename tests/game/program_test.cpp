// The real program started on a level of a generated game archive: it loads the level,
// runs its script, and closes cleanly on SIGINT.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/childprocess.h"
#include "support/files.h"
#include "support/levelbuilder.h"
#include "support/logcapture.h"

namespace {

namespace fs = std::filesystem;

// The build's game folder without its game archive: the level brings its own.
void LayOutGame(const std::string& folder) {
    const fs::path from = testkit::GameFolder();
    const fs::path to = folder;
    for (const char* part : {"engine", "data", "lua"}) fs::copy(from / part, to / part, fs::copy_options::recursive);
    fs::copy_file(from / "pallet.krat", to / "pallet.krat");
    fs::create_directories(to / "saves");
    fs::create_symlink(from / "tolvanu", to / "tolvanu");
}

TEST(LevelProgram, LoadsTheLevelNamedOnTheCommandLineAndClosesOnSigint) {
    testkit::LevelBuilder b(testkit::LevelBuilder::Storage::Archive);
    LayOutGame(b.folder.Path());
    content::MapDescription map = content::MapDescription::Blank(20, 10, 3);
    map.Tile(0, 3, 9) = {1, 0};
    map.Tile(2, 19, 0) = {1, 0};
    b.Named("test.xml").Map(map).Rules({{0, 1, 5}, {1, 0, 5}});
    b.Script("function onLoad() g_console.Print('the test level is loaded') end", "lua/levels/test.lua");
    ASSERT_EQ(b.Write(), "tolvanu:test.xml");

    testkit::ChildProcess game;
    ASSERT_TRUE(game.Start(b.folder.Path(), "tolvanu", {"--level", "tolvanu:test.xml"}));
    ASSERT_TRUE(game.WaitForOutput("\nDone\n")) << game.Output();
    ASSERT_TRUE(game.Signal(SIGINT));
    const int status = game.Wait();
    ASSERT_TRUE(WIFEXITED(status)) << "status " << status << "\n" << game.Output();
    EXPECT_EQ(WEXITSTATUS(status), 0) << game.Output();

    std::vector<std::string> lines = testkit::SplitLines(testkit::ReadWholeFile(b.folder.File("console.txt")), "\r\n");
    for (std::string& line : lines) line = testkit::WithoutNotStartedMark(line);
    std::string missing;
    EXPECT_TRUE(testkit::InOrder(
        lines,
        {"Loading sounds", "Loading basic assets", "[LoadFile] [Map] Size: 20 x 10 with 3 layers", "[Map] Done",
         "Loading script: lua/levels/test.lua", "[Lua]: the test level is loaded", "Done", "[Close] Quit game"},
        &missing))
        << missing << "\n"
        << game.Output();
}

// A walk of walls, platforms and a death zone with the dog on it, as the real program
// runs it for a while: every load line, no error, and a clean close.
TEST(LevelProgram, RunsAWalkLevelWithTheDogAndClosesOnSigint) {
    testkit::LevelBuilder b(testkit::LevelBuilder::Storage::Archive);
    LayOutGame(b.folder.Path());
    const std::vector<std::string> rows = {
        "                    ", "                    ", "          ----       ", "   P                ",
        "#######   #####XX###", "####################",
    };
    content::MapDescription map = content::MapDescription::Blank(20, 6, 1);
    const std::map<char, unsigned> kinds = {{'#', 1}, {'-', 4}, {'X', 8}, {'P', 9}};
    for (unsigned y = 0; y < rows.size(); ++y)
        for (unsigned x = 0; x < 20; ++x)
            if (rows[y][x] != ' ') {
                map.Cell(x, y).value = kinds.at(rows[y][x]);
                map.Cell(x, y).properties = {content::MapProperty::Number(0), content::MapProperty::Number(0)};
            }
    b.Named("walk.xml").Map(map).Rules({{0, 1, 5}, {1, 0, 5}}).Instances(
        {{"CollisionBlock", 2, 120}, {"PlataformBlock", 2, 8}, {"DeathBlock", 1, 4}, {"Player", 0, 1}});
    // The script tells when the level has run 5 units of play, counted in the frame times
    // it was given, however long the frames took on the clock.
    b.Script("played = 0 function onLoad() end function begin() end function finish() end "
             "function update(dt) played = played + dt "
             "if played >= 5 and not told then told = true g_console.Print('5 units played') end end",
             "lua/levels/walk.lua");
    // The pictures and sounds every level loads, from the game's own content.
    for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(testkit::BuiltContent("data"))))
        if (entry.is_regular_file() && entry.path().extension() != ".xml" && entry.path().extension() != ".ovm")
            b.PutInGame(entry.path().filename().string(), testkit::ReadWholeFile(entry.path().string()));
    ASSERT_EQ(b.Write(), "tolvanu:walk.xml");

    testkit::ChildProcess game;
    ASSERT_TRUE(game.Start(b.folder.Path(), "tolvanu", {"--level", "tolvanu:walk.xml"}));
    ASSERT_TRUE(game.WaitForOutput("\nDone\n")) << game.Output();
    // Some frames of play: the intro runs and the dog falls onto the ground.
    ASSERT_TRUE(game.WaitForOutput("[Lua]: 5 units played\n")) << game.Output();
    ASSERT_TRUE(game.Signal(SIGINT));
    const int status = game.Wait();
    ASSERT_TRUE(WIFEXITED(status)) << "status " << status << "\n" << game.Output();
    EXPECT_EQ(WEXITSTATUS(status), 0) << game.Output();

    std::vector<std::string> lines = testkit::SplitLines(testkit::ReadWholeFile(b.folder.File("console.txt")), "\r\n");
    for (std::string& line : lines) line = testkit::WithoutNotStartedMark(line);
    std::string missing;
    EXPECT_TRUE(testkit::InOrder(lines,
                                 {"Loading sounds", "Loading basic assets", "[LoadFile] [Map] Size: 20 x 6 with 1 layers",
                                  "[Map] Done", "Loading script: lua/levels/walk.lua", "Done", "[Lua]: 5 units played",
                                  "[Close] Quit game"},
                                 &missing))
        << missing << "\n"
        << game.Output();
    for (const std::string& line : lines)
        for (const char* fault : {"Error", "error", "Cannot locate", "[Level] missing", "Pool full"})
            EXPECT_EQ(line.find(fault), std::string::npos) << line;
}

// A level whose instance list names 100,000 pools reaches its first frame soon, and
// SIGTERM then ends the program cleanly: its checkpoint's record, in Begin, once walked
// the pools from the start for every slot (54 s).
TEST(LevelProgram, ALevelOfManyPoolsReachesItsFirstFrameSoonAndClosesOnSigterm) {
    testkit::LevelBuilder b(testkit::LevelBuilder::Storage::Archive);
    LayOutGame(b.folder.Path());
    b.Named("pools.xml").Instances(std::vector<content::InstanceEntry>(100000, {"CollisionBlock", 2, 1}));
    // The script's begin runs at the end of the level's Begin, after the record.
    b.Script("function onLoad() end function begin() g_console.Print('begun') end", "lua/levels/pools.lua");
    ASSERT_EQ(b.Write(), "tolvanu:pools.xml");
    testkit::ChildProcess game;
    ASSERT_TRUE(game.Start(b.folder.Path(), "tolvanu", {"--level", "tolvanu:pools.xml"}));
    ASSERT_TRUE(game.WaitForOutput("\nDone\n", 120)) << game.Output();
    // A signal before Begin would end the program without it: it goes once Begin is over.
    // Far beyond what Begin takes now, far below what it took.
    ASSERT_TRUE(game.WaitForOutput("[Lua]: begun\n", 30)) << game.Output();
    ASSERT_TRUE(game.Signal(SIGTERM));
    const int status = game.Wait(30);
    ASSERT_TRUE(WIFEXITED(status)) << "status " << status << "\n" << game.Output();
    EXPECT_EQ(WEXITSTATUS(status), 0) << game.Output();
    const std::string console = testkit::ReadWholeFile(b.folder.File("console.txt"));
    const std::string end = console.substr(console.size() > 2000 ? console.size() - 2000 : 0);
    EXPECT_NE(console.find("[Close] Quit game\r\n"), std::string::npos) << end;
}

// A level that cannot be read closes itself before its first frame; with nothing
// below it the stack is empty and the program ends by itself.
TEST(LevelProgram, EndsByItselfWhenTheLevelCannotBeRead) {
    testkit::LevelBuilder b(testkit::LevelBuilder::Storage::Archive);
    LayOutGame(b.folder.Path());
    b.Write();
    testkit::ChildProcess game;
    ASSERT_TRUE(game.Start(b.folder.Path(), "tolvanu", {"--level", "tolvanu:nowhere.xml"}));
    const int status = game.Wait();
    ASSERT_TRUE(WIFEXITED(status)) << "status " << status << "\n" << game.Output();
    EXPECT_EQ(WEXITSTATUS(status), 0) << game.Output();
    const std::string console = testkit::ReadWholeFile(b.folder.File("console.txt"));
    EXPECT_EQ(console.find("Loading sounds"), std::string::npos) << console;
    EXPECT_NE(console.find("[Close] Quit game\r\n"), std::string::npos) << console;
}

// The demo level of the game's own archive, as a player starts it from the command line:
// every file it names is found.
TEST(LevelProgram, StartsTheDemoLevelOfTheGameArchiveWithEveryFileFound) {
    testkit::TempFolder folder;
    LayOutGame(folder.Path());
    fs::copy_file(fs::path(testkit::GameFolder()) / "data.krat", fs::path(folder.Path()) / "data.krat");
    testkit::ChildProcess game;
    ASSERT_TRUE(game.Start(folder.Path(), "tolvanu", {"--level", "tolvanu:demo.xml"}));
    ASSERT_TRUE(game.WaitForOutput("\nDone\n")) << game.Output();
    ASSERT_TRUE(game.Signal(SIGINT));
    const int status = game.Wait();
    ASSERT_TRUE(WIFEXITED(status)) << "status " << status << "\n" << game.Output();
    EXPECT_EQ(WEXITSTATUS(status), 0) << game.Output();
    const std::string console = testkit::ReadWholeFile(folder.File("console.txt"));
    EXPECT_NE(console.find("Loading script: lua/levels/demo.lua"), std::string::npos) << console;
    EXPECT_EQ(console.find("Cannot locate"), std::string::npos) << console;
    EXPECT_EQ(console.find("[Level] missing"), std::string::npos) << console;
}

// The game started at its title from its own folder: "console.txt" holds the three lines
// that start-up logs about its environment, after the window is made.
TEST(TitleProgram, LogsItsEnvironmentIntoTheConsoleFile) {
    testkit::TempFolder folder;
    LayOutGame(folder.Path());
    fs::copy_file(fs::path(testkit::GameFolder()) / "data.krat", fs::path(folder.Path()) / "data.krat");
    testkit::ChildProcess game;
    ASSERT_TRUE(game.Start(folder.Path(), "tolvanu"));
    ASSERT_TRUE(game.WaitForOutput("There is ")) << game.Output();
    ASSERT_TRUE(game.Signal(SIGINT));
    const int status = game.Wait();
    ASSERT_TRUE(WIFEXITED(status)) << "status " << status << "\n" << game.Output();
    EXPECT_EQ(WEXITSTATUS(status), 0) << game.Output();

    std::vector<std::string> lines = testkit::SplitLines(testkit::ReadWholeFile(folder.File("console.txt")), "\r\n");
    for (std::string& line : lines) line = testkit::WithoutNotStartedMark(line);
    std::vector<std::string> environment;
    for (const std::string& line : lines)
        if (line.rfind("Started with ", 0) == 0 || line.rfind("There is ", 0) == 0) environment.push_back(line);
    ASSERT_EQ(environment.size(), 3u) << testkit::ReadWholeFile(folder.File("console.txt"));
    EXPECT_EQ(environment[0].rfind("Started with display ", 0), 0u) << environment[0];
    EXPECT_EQ(environment[1], "Started with screen 160 x 144");
    EXPECT_EQ(environment[2], "There is 0 joysticks");
    std::string missing;
    // The main script has run by then: the game's part of start-up comes after the engine's.
    EXPECT_TRUE(testkit::InOrder(lines, {"[init] Screen is on!", "[lua] Lua started!", environment[0]}, &missing))
        << missing;
}

}  // namespace
