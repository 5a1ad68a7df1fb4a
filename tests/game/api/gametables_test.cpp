// The game's global functions and tables as scripts call them: values read and
// written through g_level, g_player, g_controls and g_camera, the bounds that keep
// scripts inside the game's arrays, and the player functions with and without a body.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <functional>
#include <string>

#include "core/camera.h"
#include "game/api/gametables.h"
#include "game/blocks/collisionblock.h"
#include "game/level/gamelevel.h"
#include "game/player/genericplayer.h"
#include "game/save/savestate.h"
#include "gamescript.h"
#include "input/inputmanager.h"
#include "support/files.h"
#include "support/sdlsession.h"

namespace {

// A body that writes down what scripts ask of it.
class ProbeBody : public GenericPlayer {
public:
    // Four different numbers, so a binding that mixed up x with y or w with h would give a wrong
    // answer.
    ProbeBody() {
        box = {40, 50, 8, 16};
        hp = 20;
    }
    // The overrides only record the call: damage adds up and freezes counts, so a call made twice
    // would show as well.
    void NotifyDamage(GameObject* from, int amount) override {
        source = from;
        damage += amount;
    }
    void FreezeePlayer() override { ++freezes; }
    void MakeJump(float v) override { jump = v; }

    // Starts as an address that is neither null nor ever followed. A null found here later proves
    // that NotifyDamage ran and was given no source.
    GameObject* source = reinterpret_cast<GameObject*>(1);
    int damage = 0;
    int freezes = 0;
    float jump = 0;
};

// Every player value back at its start.
void ResetPlayerValues() {
    // These values are static and outlive each test, so tests call this before they begin in order
    // not to see what another one left. The body pointer goes first of all to null, which is the
    // state of a game with no player.
    GameLevel::PlayerInstance = nullptr;
    std::fill(std::begin(GenericPlayer::SavedStorage), std::end(GenericPlayer::SavedStorage), 0u);
    std::fill(std::begin(GenericPlayer::Storage), std::end(GenericPlayer::Storage), 0.0f);
    std::fill(std::begin(SaveState::GameProgress), std::end(SaveState::GameProgress), false);
    GameLevel::c_rep.clear();
}

// One row is one test: prepare the game's values, evaluate one expression, then compare its text
// and the log.
struct ValueCase {
    const char* name;
    // Runs after the values are reset and the script side exists. Null where the starting values
    // will do.
    std::function<void()> given;
    const char* expression;
    // Compared as text, since Eval gives every result as a string: a number reads "77", a boolean
    // "true".
    const char* value;
    const char* warning;  // a text the log mentions; null: no warning
};

// GoogleTest finds this by the argument's type and prints the row's name in failures instead of
// its raw bytes.
void PrintTo(const ValueCase& c, std::ostream* os) { *os << c.name; }

class GameTableValues : public testing::TestWithParam<ValueCase> {};

TEST_P(GameTableValues, GiveTheGameValue) {
    const ValueCase& c = GetParam();
    ResetPlayerValues();
    apitest::GameScript script;
    // A std::function made from nullptr is empty and tests as false; calling it would throw.
    if (c.given) c.given();
    // Cleared after the preparation, so that only what the expression itself logs is judged.
    script.lua.log.Clear();
    EXPECT_EQ(script.Eval(c.expression), c.value) << script.lua.lastError;
    if (c.warning != nullptr) {
        EXPECT_TRUE(script.lua.log.Mentions(c.warning)) << c.warning;
    } else {
        // A row without a warning demands that none at all was logged, so an index inside the
        // bounds must stay silent.
        EXPECT_FALSE(script.lua.log.Mentions("[Warning]"));
    }
    ResetPlayerValues();
}

// Red is in the lowest byte and a full alpha in the highest. Packed(1, 2, 3) is 1 + 512 + 196608 +
// 4278190080 = 4278387201, the value expected of the shade that goes through the palette.
constexpr unsigned int Packed(unsigned r, unsigned g, unsigned b) { return r + (g << 8) + (b << 16) + (255u << 24); }

// Shades run from 1 to 4, and 0 and 5 give 0. The darkest, 4278791451, is Packed(27, 45, 9). Level
// n is flag n - 1, so level 10 is the last of ten. The rows for levels 0 and 11 set every flag, so
// their false can come only from the bounds. Some rows call with a colon, which passes the table
// itself as an extra first argument that must be skipped. A setter returns nothing, so "or true"
// lets the expression go on to the getter.
INSTANTIATE_TEST_SUITE_P(
    Reads, GameTableValues,
    testing::Values(
        ValueCase{"ColorOfNoShadeZero", nullptr, "GetGameColor(0)", "0", nullptr},
        ValueCase{"ColorOfNoShadeFive", nullptr, "GetGameColor(5)", "0", nullptr},
        ValueCase{"DarkestShadeWithoutPalette", nullptr, "GetGameColor(1)", "4278791451", nullptr},
        ValueCase{"LightestShadeWithoutPalette", nullptr, "GetGameColor(4)", "4289195466", nullptr},
        ValueCase{"ShadeThroughThePalette",
                  [] { GameLevel::c_rep.AddReplacer(Packed(64, 106, 21), Packed(1, 2, 3)); }, "GetGameColor(2)",
                  "4278387201", nullptr},
        ValueCase{"LastSavedEntry", [] { GenericPlayer::SavedStorage[15] = 77; }, "g_player.GetSavedStorage(15)", "77",
                  nullptr},
        ValueCase{"SavedEntryPastTheEnd", nullptr, "g_player.GetSavedStorage(16)", "-1", nullptr},
        ValueCase{"SavedEntryBelowZero", nullptr, "g_player.GetSavedStorage(-1)", "-1", nullptr},
        ValueCase{"FloppiesOfTheFourLocations",
                  [] {
                      // Entry 1 is just outside the four that count. If it were taken in, its 100
                      // would spoil the expected 4.
                      GenericPlayer::SavedStorage[1] = 100;
                      // The four locations are entries 2 to 5, each holding 1.
                      for (int i = 2; i <= 5; ++i) GenericPlayer::SavedStorage[i] = 1;
                  },
                  "g_player.GetFloppy()", "4", nullptr},
        ValueCase{"FirstLevelIsTheFirstFlag", [] { SaveState::GameProgress[0] = true; },
                  "g_level.GetCompletionStatus(1)", "true", nullptr},
        ValueCase{"TenthLevelIsTheLastFlag", [] { SaveState::GameProgress[9] = true; },
                  "g_level:GetCompletionStatus(10)", "true", nullptr},
        ValueCase{"NoLevelZero", [] { std::fill_n(SaveState::GameProgress, 10, true); },
                  "g_level.GetCompletionStatus(0)", "false", "there is no level 0"},
        ValueCase{"NoLevelEleven", [] { std::fill_n(SaveState::GameProgress, 10, true); },
                  "g_level.GetCompletionStatus(11)", "false", "there is no level 11"},
        ValueCase{"LastStorageEntry", [] { GenericPlayer::Storage[254] = 2.5f; }, "g_player.GetStorage(254)", "2.5",
                  nullptr},
        ValueCase{"StoragePastTheEnd", nullptr, "g_player.GetStorage(255)", "0", "there is no storage entry 255"},
        ValueCase{"StorageBelowZero", nullptr, "g_player:GetStorage(-1)", "0", "there is no storage entry -1"},
        ValueCase{"NothingIsNoPlayer", nullptr, "isPlayer(nil)", "false", "isPlayer was given no object"},
        ValueCase{"NeverOnDebug", nullptr, "g_level.IsOnDebug()", "false", nullptr},
        ValueCase{"DifficultySetAndRead", nullptr, "(g_level.SetDificulty(7) or true) and g_level:GetDificulty()", "7",
                  nullptr},
        ValueCase{"TimerResetAndRead", [] { GameLevel::Duration = 12.5f; },
                  "(g_level.GetTimer() == 12.5) and (g_level.ResetTimer() or true) and g_level.GetTimer()", "0",
                  nullptr}),
    [](const testing::TestParamInfo<ValueCase>& info) { return std::string(info.param.name); });

TEST(GameTableStores, WritesOutsideTheArraysChangeNothing) {
    ResetPlayerValues();
    apitest::GameScript script;
    // Copies taken before the writes, so that a stray write into any entry shows and not only one
    // at the index used.
    std::array<float, 255> storage;
    std::copy(std::begin(GenericPlayer::Storage), std::end(GenericPlayer::Storage), storage.begin());
    std::array<unsigned int, 16> saved;
    std::copy(std::begin(GenericPlayer::SavedStorage), std::end(GenericPlayer::SavedStorage), saved.begin());
    // Storage has 255 entries and SavedStorage 16, so 255 and 16 are the first indices past the
    // end.
    script.Must("g_player.SetStorage(255, 5) g_player.SetStorage(-1, 5) g_player.SetSavedStorage(16, 9)");
    EXPECT_TRUE(std::equal(storage.begin(), storage.end(), std::begin(GenericPlayer::Storage)));
    EXPECT_TRUE(std::equal(saved.begin(), saved.end(), std::begin(GenericPlayer::SavedStorage)));
    EXPECT_TRUE(script.lua.log.Mentions("there is no storage entry 255"));
    EXPECT_TRUE(script.lua.log.Mentions("there is no storage entry -1"));

    // The last valid index of each array, 254 and 15, must still be written, with the dot form and
    // with the colon form.
    script.Must("g_player.SetStorage(254, 1.5) g_player:SetSavedStorage(15, 9) g_player.SetLives(3)");
    EXPECT_EQ(GenericPlayer::Storage[254], 1.5f);
    EXPECT_EQ(GenericPlayer::SavedStorage[15], 9u);
    EXPECT_EQ(script.Eval("g_player.GetLives()"), "3");
    // ResetPlayerValues does not touch Lives, so the 6 of a new game is put back here.
    GenericPlayer::Lives = 6;
}

// With no body every function answers or does nothing; the shared values still work.
TEST(PlayerTable, EveryFunctionWithNoBody) {
    ResetPlayerValues();
    apitest::GameScript script;
    struct Call {
        const char* expression;
        const char* value;  // null: a function without result, which must only not fail
    };
    // The order of the rows matters: GetLives reads the 2 set just before it, and the entries
    // numbered 3 are read as 0 before they are written.
    const Call calls[] = {
        {"g_player.notifyDamage(3)", nullptr},
        {"g_player.Freezee()", nullptr},
        {"g_player.getPosition().x .. ',' .. g_player.getPosition().y", "0,0"},
        {"g_player.getRect().x + g_player.getRect().y + g_player.getRect().w + g_player.getRect().h", "0"},
        {"g_player.setPosition({x = 5, y = 6})", nullptr},
        {"g_player.setNoRender(true)", nullptr},
        {"g_player.setFreezee(true)", nullptr},
        {"g_player.setJump(4)", nullptr},
        {"g_player.isOnDash()", "false"},
        {"g_player.SetLives(2)", nullptr},
        {"g_player.GetLives()", "2"},
        {"g_player.GetFloppy()", "0"},
        {"g_player.GetSavedStorage(3)", "0"},
        {"g_player.SetSavedStorage(3, 4)", nullptr},
        {"g_player.GetStorage(3)", "0"},
        {"g_player.SetStorage(3, 1)", nullptr},
        {"g_camera.SetFollowPlayer(true)", nullptr},
    };
    for (const Call& c : calls) {
        const std::string result = script.Eval(c.expression);
        // Functions without a result are checked only for raising no error. The message names the
        // expression, since all rows share this line.
        EXPECT_NE(result, "<error>") << c.expression << ": " << script.lua.lastError;
        if (c.value != nullptr) {
            EXPECT_EQ(result, c.value) << c.expression;
        }
    }
    // Read from the C++ arrays, which shows that the two setters in the list stored their values
    // although there is no body.
    EXPECT_EQ(GenericPlayer::SavedStorage[3], 4u);
    EXPECT_EQ(GenericPlayer::Storage[3], 1.0f);
    GenericPlayer::Lives = 6;
}

TEST(PlayerTable, EachFunctionReachesTheCurrentBody) {
    ResetPlayerValues();
    apitest::GameScript script;
    ProbeBody body;
    // The functions look up this pointer at each call, so setting it after the script side was
    // built is enough.
    GameLevel::PlayerInstance = &body;
    // The first call uses a dot and the second a colon; both have to reach the same body.
    EXPECT_EQ(script.Eval("g_player.getPosition().x .. ',' .. g_player:getPosition().y"), "40,50");
    EXPECT_EQ(script.Eval("g_player.getRect().w .. ',' .. g_player.getRect().h"), "8,16");
    script.Must("g_player.notifyDamage(4) g_player.Freezee() g_player:setJump(3.5)");
    EXPECT_EQ(body.damage, 4);
    EXPECT_EQ(body.source, nullptr) << "scripted damage has no source";
    EXPECT_EQ(body.freezes, 1);
    EXPECT_EQ(body.jump, 3.5f);
    script.Must("g_player.setPosition({x = 5, y = 6}) g_player.setNoRender(true) g_player.setFreezee(true)");
    EXPECT_EQ(body.box.x, 5);
    EXPECT_EQ(body.box.y, 6);
    EXPECT_EQ(body.box.w, 8) << "only the corner moves";
    EXPECT_TRUE(body.noRender);
    EXPECT_TRUE(body.inputLocked);
    EXPECT_EQ(script.Eval("g_player.isOnDash()"), "false");
    // Changed directly on the body between two reads, so the second answer must come from the live
    // field.
    body.dashing = true;
    EXPECT_EQ(script.Eval("g_player.isOnDash()"), "true");
    // The body ends with this scope, so the shared pointer must not keep its address.
    GameLevel::PlayerInstance = nullptr;
}

TEST(GameFunctions, OnlyAPlayerBodyIsThePlayer) {
    ProbeBody body;
    // Also an object of the game, but not a player, so being given some object is not enough for
    // isPlayer.
    CollisionBlock wall(0, 0);
    EXPECT_TRUE(GameFunctions::isPlayer(&body));
    EXPECT_FALSE(GameFunctions::isPlayer(&wall));
}

// The update area {10, 20, 100, 50}: its edges count, its size is not asked.
TEST(CameraExtras, InsideTheUpdateAreaByItsCornerEdgesIncluded) {
    apitest::GameScript script;
    // The right edge is at 10 + 100 = 110 and the lower one at 20 + 50 = 70.
    Camera::UpdateArea = GenericRect<int>{10, 20, 100, 50};
    struct Case {
        const char* rect;
        const char* inside;
    };
    // A corner at x = 110 is in and one at 111 is out; y = 70 is in and 71 is out. The first
    // rectangle reaches far outside and still counts, and the others give no size at all. A y of
    // 19.5 is out, so it must not be rounded up to the edge at 20.
    const Case cases[] = {
        {"{x = 110, y = 20, w = 500, h = 500}", "true"}, {"{x = 111, y = 20}", "false"},
        {"{x = 10, y = 70}", "true"},                    {"{x = 9, y = 20}", "false"},
        {"{x = 50, y = 71}", "false"},                   {"{x = 50, y = 19.5}", "false"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(script.Eval(std::string("g_camera.isInsideUpdate(") + c.rect + ")"), c.inside) << c.rect;
        EXPECT_EQ(script.Eval(std::string("g_camera:isInsideUpdate(") + c.rect + ")"), c.inside) << c.rect;
    }
}

TEST(CameraExtras, TheLevelsCameraFollowsTheBody) {
    apitest::GameScript script;
    GameLevel level;
    // The camera function works on the level found through this pointer. It refers to a local
    // object, so it is set back to null before the test ends.
    GameLevel::instance = &level;
    ProbeBody body;
    GameLevel::PlayerInstance = &body;
    script.Must("g_camera.SetFollowPlayer(true)");
    EXPECT_EQ(level.followObject, &body);
    EXPECT_TRUE(Camera::Smooth);
    // Turning the following off is seen in Smooth, which goes with the flag.
    script.Must("g_camera:SetFollowPlayer(false)");
    EXPECT_FALSE(Camera::Smooth);
    // With the body gone, the next call must replace the level's old followObject by null, or the
    // camera would go on following the former body.
    GameLevel::PlayerInstance = nullptr;
    script.Must("g_camera.SetFollowPlayer(true)");
    EXPECT_EQ(level.followObject, nullptr) << "no body: nothing to follow";
    GameLevel::instance = nullptr;
}

TEST(LevelTable, SetBackgroundWithNoLevelDoesNothing) {
    apitest::GameScript script;
    // The case makes sense only with no level running, so a pointer left by another test stops it
    // here.
    ASSERT_EQ(GameLevel::instance, nullptr);
    script.Must("g_level.SetBackground('tolvanu:bg.png')");
    EXPECT_TRUE(script.lua.log.Mentions("no level runs to take the background tolvanu:bg.png"));
}

// A slot is written into "saves/"; a plain file of that name cannot take it.
TEST(LevelTable, SaveOnFileGivesWhetherTheSlotWasWritten) {
    apitest::GameScript script;
    // The first save also has to create the "saves" folder, which does not exist in a new
    // session's folder.
    EXPECT_EQ(script.Eval("g_level.SaveOnFile(2)"), "true");
    EXPECT_EQ(std::filesystem::file_size(script.lua.dir.File("saves/2.sv")), 84u);
    EXPECT_EQ(script.Eval("g_level.GetHasSave(2)"), "true");
    // The folder must go before a plain file can take its name. After that no slot can be written,
    // so SaveOnFile gives false and does not raise an error.
    std::filesystem::remove_all(script.lua.dir.File("saves"));
    script.lua.dir.Write("saves", "not a folder");
    EXPECT_EQ(script.Eval("g_level.SaveOnFile(1)"), "false");
    EXPECT_EQ(script.Eval("g_level.GetHasSave(1)"), "false");
}

TEST(LevelTable, ResetSaveErasesTheSlotAndResetStartsANewGame) {
    apitest::GameScript script;
    // Both values differ from those of a new game, 6 lives and difficulty 1, so Reset and
    // LoadFromFile each make a visible change.
    GenericPlayer::Lives = 2;
    SaveState::Dificulty = 2;
    EXPECT_EQ(script.Eval("g_level.SaveOnFile(3)"), "true");
    script.Must("g_level.Reset()");
    EXPECT_EQ(GenericPlayer::Lives, 6);
    EXPECT_EQ(SaveState::Dificulty, 1);
    EXPECT_EQ(script.Eval("g_level.LoadFromFile(3)"), "true");
    EXPECT_EQ(GenericPlayer::Lives, 2);
    // The slot's file stays on disk with its content replaced by "dead", and GetHasSave counts
    // such a file as no save. That a file exists is therefore not enough to tell that a slot is
    // used.
    script.Must("g_level.ResetSave(3)");
    EXPECT_EQ(script.Eval("g_level.GetHasSave(3)"), "false");
    EXPECT_EQ(testkit::ReadWholeFile(script.lua.dir.File("saves/3.sv")), "dead");
}

class ControlsTable : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so no key is pushed without
        // SDL.
        ASSERT_TRUE(sdl.Ok()) << SDL_GetError();
        // Events left in SDL's queue by an earlier test would otherwise be read by the first
        // Update.
        testkit::SdlSession::FlushEvents();
        input->init();
        GameLevel::g_input.clear();
        // The only binding there is. The scripts below ask for it as action 0.
        GameLevel::g_input.RegisterInput(ActionUp, InputMethod("keyboard", SDLK_UP));
    }
    void TearDown() override {
        GameLevel::g_input.clear();
        // TearDown runs before the members are destroyed, so the input is closed while the SDL
        // session is still there.
        input->Close();
    }

    testkit::SdlSession sdl;
    InputManager* input = InputManager::GetInstance();
};

TEST_F(ControlsTable, AnswersForTheBoundKeysUntilTheyAreCleared) {
    apitest::GameScript script;
    testkit::PushKey(SDLK_UP, true);
    // The pushed event takes effect only when Update reads the queue. There is no second Update,
    // so all the questions below are answered for the same frame.
    input->Update(1);
    // In the frame in which the key goes down, KeyPress and IsKeyDown are both true and the two
    // opposite questions are false.
    const char* const down[][2] = {{"KeyPress", "true"}, {"IsKeyDown", "true"}, {"IsKeyUp", "false"},
                                   {"KeyRelease", "false"}};
    for (const auto& row : down) {
        EXPECT_EQ(script.Eval(std::string("g_controls.") + row[0] + "(0)"), row[1]) << row[0];
        EXPECT_EQ(script.Eval(std::string("g_controls:") + row[0] + "(0)"), row[1]) << row[0];
    }
    EXPECT_EQ(script.Eval("g_controls.KeyPress(5)"), "false") << "an action never bound";
    // The key is still held, so the false answers after this come from the missing binding and not
    // from a release.
    script.Must("g_controls.clear()");
    EXPECT_EQ(script.Eval("g_controls.KeyPress(0)"), "false");
    EXPECT_EQ(script.Eval("g_controls.IsKeyDown(0)"), "false");
}

}  // namespace
