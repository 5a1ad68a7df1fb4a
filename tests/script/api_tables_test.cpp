// The engine's global tables as scripts call them: each function with a dot and
// with a colon, its one result, and the engine state it reads or writes.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <ostream>
#include <string>

#include "core/camera.h"
#include "core/saturate.h"
#include "core/screenmanager.h"
#include "input/inputmanager.h"
#include "support/luasession.h"

using testkit::LuaSession;
using testkit::LuaStart;

namespace {

// "g_t.F(args)" and "g_t:F(args)" must answer alike.
struct Call {
    const char* table;
    const char* function;
    const char* arguments;
    // The text that the Lua helper in the test makes of the result, without the result count. A
    // table becomes its sorted key=value pairs joined by commas, and an empty table an empty
    // string.
    const char* result;
};

// googletest finds this by argument-dependent lookup and prints the call itself for a failing case
// instead of the bytes of the struct.
void PrintTo(const Call& c, std::ostream* os) { *os << c.table << "." << c.function << "(" << c.arguments << ")"; }

class TableCallTest : public testing::TestWithParam<Call> {};

TEST_P(TableCallTest, DotAndColonAnswerAlike) {
    const Call& c = GetParam();
    LuaSession session{LuaStart::Engine};
    // The camera cases read these numbers back: GetBox must answer h=4,w=3,x=1,y=2 and GetPosition
    // x=1,y=2. The window size below serves GetScreenSize in the same way.
    Camera::pos = GenericRect<int>{1, 2, 3, 4};
    ScreenManager::GetInstance()->windowSize = GenericPoint<int>(640, 576);
    const std::string call = std::string(c.function) + "(" + c.arguments + ")";
    // Tables come back in a fixed text form so that they compare.
    const std::string show = R"lua((function(...)
        local v = ...
        if type(v) ~= 'table' then return tostring(v) .. '#' .. select('#', ...) end
        local keys = {}
        for k in pairs(v) do keys[#keys + 1] = tostring(k) end
        table.sort(keys)
        local parts = {}
        for _, k in ipairs(keys) do parts[#parts + 1] = k .. '=' .. tostring(v[k] or v[tonumber(k)]) end
        return table.concat(parts, ',') .. '#' .. select('#', ...)
    end))lua";
    // The helper ends its text with the number of values it was given, so "#1" demands exactly one
    // result. A function that returned nothing would give "nil#0" and fail, where a plain
    // comparison with nil would pass.
    const std::string expected = std::string(c.result) + "#1";
    EXPECT_EQ(session.Eval(show + "(" + c.table + "." + call + ")"), expected) << session.lastError;
    // The colon puts the table itself in front of the arguments. The same answer as above shows
    // that the function does not take it for the first argument. Both calls share one session, so
    // a listed function must not change what it reports.
    EXPECT_EQ(session.Eval(show + "(" + c.table + ":" + call + ")"), expected) << session.lastError;
}

// Packed colours have the first argument in the lowest byte: 1, 2, 3, 4 gives 1 + 2*256 + 3*65536
// + 4*16777216 = 67305985. In the out-of-range row 300 becomes 44, -1 becomes 255, 2.7 becomes 2
// and NaN 0, so 44 + 255*256 + 2*65536 = 196396. Rectangles that share an edge collide: the first
// ends at x = 10, so one that starts at 10 hits and one that starts at 10.5 does not.
INSTANTIATE_TEST_SUITE_P(
    Tables, TableCallTest,
    testing::Values(
        Call{"g_render", "FormatRGBA", "1, 2, 3, 4", "67305985"},
        Call{"g_render", "FormatARGB", "1, 2, 3, 4", "33751300"}, Call{"g_render", "GetR", "67305985", "1"},
        Call{"g_render", "GetG", "67305985", "2"}, Call{"g_render", "GetB", "67305985", "3"},
        Call{"g_render", "GetA", "67305985", "4"}, Call{"g_render", "GetA", "4294967295", "255"},
        // Out-of-range numbers: a byte keeps its low eight bits of the truncated
        // number, NaN is 0; a colour keeps its low 32 bits.
        Call{"g_render", "FormatRGBA", "300, -1, 2.7, 0/0", "196396"}, Call{"g_render", "GetR", "-1", "255"},
        Call{"g_render", "GetR", "2^32 + 7", "7"}, Call{"g_render", "GetR", "2^70", "255"},
        Call{"g_collision", "IsColliding", "{x = 0, y = 0, w = 10, h = 10}, {x = 10, y = 0, w = 5, h = 5}", "true"},
        Call{"g_collision", "IsColliding", "{x = 0, y = 0, w = 10, h = 10}, {x = 10.5, y = 0, w = 5, h = 5}", "false"},
        Call{"g_collision", "IsColliding", "{x = 0, y = 0, w = 10, h = 10}, {x = 0, y = 11, w = 5, h = 5}", "false"},
        Call{"g_collision", "GetCollidingObjects", "nil, -1, false", ""},
        Call{"g_camera", "GetBox", "", "h=4,w=3,x=1,y=2"}, Call{"g_camera", "GetPosition", "", "x=1,y=2"},
        Call{"g_input", "MousePress", "16", "false"}, Call{"g_input", "MouseRelease", "-1", "false"},
        Call{"g_input", "IsMousePressed", "1000", "false"}, Call{"g_input", "IsMouseReleased", "16", "true"},
        Call{"g_input", "IsMouseReleased", "1", "true"}, Call{"g_input", "IsMouseReleased", "2^40", "true"},
        Call{"g_input", "KeyPress", "97", "false"}, Call{"g_input", "IsKeyUp", "97", "true"},
        Call{"g_input", "GetKeyState", "97", "0"}, Call{"g_input", "IsAnyKeyPressed", "", "false"},
        Call{"g_screen", "GetScreenSize", "", "x=640,y=576"}, Call{"g_sound", "PlayOnce", "'nothing.ogg'", "-1"}),
    [](const testing::TestParamInfo<Call>& info) {
        // The leading "g_" is cut off and the index added, because googletest wants unique names
        // of letters, digits and underscores and several functions appear more than once. The
        // first GetA case becomes "render_GetA_5".
        std::string name =
            std::string(info.param.table).substr(2) + "_" + info.param.function + "_" + std::to_string(info.index);
        return name;
    });

// The functions that change engine state, with what each leaves behind.
struct Effect {
    const char* name;
    const char* chunk;
    // Runs after the chunk, with the session still open, and reads the engine's own state rather
    // than anything the script returned.
    std::function<bool()> check;
};

// "%" in a chunk stands for the separator between a table and its function.
std::string Spell(std::string chunk, char separator) {
    // Each marker is replaced, so a chunk of two calls, such as FollowRect, is written with dots
    // in one pass and with colons in the other, never mixed.
    for (char& c : chunk)
        if (c == '%') c = separator;
    return chunk;
}

TEST(TableEffectTest, DotAndColonChangeTheSameState) {
    const Effect effects[] = {
        {"SetSpeed", "g_camera%SetSpeed(5)", [] { return Camera::speed == 5; }},
        {"SetSmooth", "g_camera%SetSmooth(true)", [] { return Camera::Smooth; }},
        {"UpdateByPosLocksTheLimits", "g_camera%UpdateByPos(0, 0, 100, 50)",
         [] {
             // The four numbers become the limits, and the view stays where the loop put it:
             // position 7, 8 and size 160 by 144.
             return Camera::UseLimits && Camera::minX == 0 && Camera::minY == 0 && Camera::maxX == 100 &&
                    Camera::maxY == 50 && Camera::pos == GenericRect<int>{7, 8, 160, 144};
         }},
        {"UnlockLimits", "g_camera%UpdateByPos(0, 0, 100, 50) g_camera%UnlockLimits()",
         [] { return !Camera::UseLimits; }},
        {"FollowRect", "g_camera%SetFollowRect(1, 2, 3, 4) g_camera%SetFollowRectPos(5, 6)",
         [] {
             // SetFollowRectPos moves the rectangle without resizing it: 5 and 6 replace 1 and 2,
             // while 3 and 4 remain from the first call.
             return Camera::MyFollowPos == GenericRect<float>{5, 6, 3, 4};
         }},
        {"FollowOnRect", "g_camera%SetFollowOnRect(true)",
         [] { return Camera::focusRect == &Camera::MyFollowPos && Camera::Smooth; }},
        {"FollowOnNothing", "g_camera%SetFollowOnRect(true) g_camera%SetFollowOnObject(nil, false)",
         [] { return Camera::focusRect == nullptr && Camera::focus == nullptr; }},
        {"ScreenShake", "g_screen%ScreenShake(1.5, 2, 3, 4)",
         [] {
             const ScreenManager* s = ScreenManager::GetInstance();
             // The first two arguments are the amplitude. The third fills both the interval and
             // the step, and the fourth is the time.
             return s->shaking && s->shakeAmplitude == GenericPoint<float>(1.5f, 2) && s->shakeInterval == 3 &&
                    s->shakeStep == 3 && s->shakeTime == 4;
         }},
        {"HaltInput", "g_input%HaltInput()", [] { return InputManager::GetInstance()->halted; }},
    };
    for (const Effect& e : effects) {
        for (const char separator : {'.', ':'}) {
            SCOPED_TRACE(std::string(e.name) + " with " + separator);
            // Camera, screen and input state lives outside the session, so it is reset for each
            // pass; otherwise the colon pass could succeed on what the dot pass left. The reset
            // values differ from those the checks look for. The followed target is not reset here,
            // which is why FollowOnNothing first follows the rectangle in its own chunk and then
            // lets go.
            Camera::UseLimits = false;
            Camera::speed = 0;
            Camera::Smooth = false;
            Camera::pos = GenericRect<int>{7, 8, 160, 144};
            Camera::MyFollowPos = GenericRect<float>{};
            ScreenManager::GetInstance()->shaking = false;
            InputManager::GetInstance()->halted = false;
            LuaSession session{LuaStart::Engine};
            std::string chunk = Spell(e.chunk, separator);
            // "g_camera%F" reads as "g_camera.F" once the marker is gone.
            for (size_t at = chunk.find(" ."); at != std::string::npos; at = chunk.find(" .")) chunk.erase(at, 1);
            for (size_t at = chunk.find(" :"); at != std::string::npos; at = chunk.find(" :")) chunk.erase(at, 1);
            ASSERT_TRUE(session.Run(chunk)) << chunk << ": " << session.lastError;
            EXPECT_TRUE(e.check()) << chunk;
        }
    }
}

constexpr int kLimit = orvik::kPixelLimit;
// The same bound as a float. The camera's view and areas are compared as whole numbers with
// kLimit, its real position, limits and followed rectangle with this one.
constexpr float kHeld = static_cast<float>(kLimit);

struct FarCameraCase {
    const char* name;
    const char* chunk;
    // A plain function pointer is enough, as the checks capture nothing: they read static camera
    // state and the two constants.
    bool (*check)();
};

void PrintTo(const FarCameraCase& c, std::ostream* os) { *os << c.name; }

class CameraFromScripts : public testing::TestWithParam<FarCameraCase> {};

// Sizes, places and limits a script gives the camera are held to the pixel range, so that
// neither the areas nor a view that follows, glides or stays at them pass what an int or
// a float holds.
TEST_P(CameraFromScripts, FarNumbersAreHeldToThePixels) {
    // The camera is static and keeps what an earlier test left, so each case starts from the same
    // 160 by 144 view at the origin, without limits.
    Camera::UseLimits = false;
    Camera::speed = 12;
    Camera::Initiate(GenericRect<float>{0, 0, 160, 144}, 32, 32);
    Camera::MyFollowPos = GenericRect<float>{};
    LuaSession session{LuaStart::Engine};
    ASSERT_TRUE(session.Run(GetParam().chunk)) << session.lastError;
    // Checked before the first Update, so it sees what the script's call stored and not what a
    // later frame made of it.
    EXPECT_TRUE(GetParam().check());
    // The view then follows the rectangle, gliding and snapping, a few frames.
    ASSERT_TRUE(session.Run("g_camera.SetFollowOnRect(true)")) << session.lastError;
    for (int frame = 0; frame < 4; ++frame) {
        // Four frames let a glide build on its own result, where a value too large would grow into
        // infinity or NaN. The assertion stops at the first position that is not finite.
        Camera::Update(1.2f);
        ASSERT_TRUE(std::isfinite(Camera::RealPos.x) && std::isfinite(Camera::RealPos.y)) << frame;
        EXPECT_LE(std::fabs(Camera::RealPos.x), kHeld) << frame;
        EXPECT_LE(std::fabs(Camera::RealPos.y), kHeld) << frame;
    }
    // SetFollowOnRect(true) turned smoothing on. With it off, the next Update takes the other path
    // and snaps to the rectangle.
    Camera::Smooth = false;
    Camera::Update(1.0f);
    EXPECT_LE(std::fabs(Camera::RealPos.x), kHeld);
    // Drops the followed target, which would otherwise stay set for the tests after this one. The
    // cast gives the null pointer its type for the call.
    Camera::Follow(static_cast<GameObject*>(nullptr), false);
}

// 3.4e38 lies just under the largest float, about 3.403e38. It therefore reaches the camera as a
// finite number, but doubling it overflows a float and it fits no int. The last case has nothing
// of its own to check; it gives the frame loop an extreme speed together with a far target.
INSTANTIATE_TEST_SUITE_P(
    FarNumbers, CameraFromScripts,
    testing::Values(
        FarCameraCase{"ASizePastAnyScreen", "g_camera.Resize({x = 3.4e38, y = 3.4e38})",
                      [] {
                          return Camera::pos.w == kLimit && Camera::pos.h == kLimit && Camera::EffectArea.w == kLimit &&
                                 Camera::UpdateArea.h == kLimit && Camera::RealPos.w <= kHeld;
                      }},
        FarCameraCase{"ASizeBelowNothing", "g_camera.Resize({x = -3.4e38, y = -3.4e38})",
                      [] { return Camera::pos.w == -kLimit && Camera::pos.h == -kLimit && Camera::EffectArea.h < 0; }},
        FarCameraCase{"LimitsAtAFloatsEnds", "g_camera.UpdateByPos(-3.4e38, -3.4e38, 3.4e38, 3.4e38)",
                      [] { return Camera::minX == -kHeld && Camera::maxY == kHeld; }},
        FarCameraCase{"AFollowedRectangleOutThere", "g_camera.SetFollowRect(3.4e38, -3.4e38, 3.4e38, 3.4e38)",
                      [] {
                          return Camera::MyFollowPos == GenericRect<float>{kHeld, -kHeld, kHeld, kHeld};
                      }},
        FarCameraCase{"AGlideAtAFloatsSpeed", "g_camera.SetSpeed(3.4e38) g_camera.SetFollowRect(3.4e38, 3.4e38, 8, 8)",
                      [] { return true; }}),
    [](const testing::TestParamInfo<FarCameraCase>& info) { return std::string(info.param.name); });

TEST(ConsoleTableTest, PrintEndsTheLineAtTheFirstNewline) {
    LuaSession session{LuaStart::Engine};
    // The doubled backslash leaves the escape to Lua, so the string itself holds a newline. What
    // follows it must not reach the log, and a number is printed as well as a string.
    ASSERT_TRUE(session.Run("g_console.Print('one\\ntwo') g_console:Print(42)"));
    EXPECT_TRUE(session.log.Has("[Lua]: one"));
    EXPECT_FALSE(session.log.Has("two"));
    EXPECT_TRUE(session.log.Has("[Lua]: 42"));
}

TEST(CollisionTableTest, QueriesWithoutAnObjectOrAGroupAnswerEmpty) {
    LuaSession session{LuaStart::Engine};
    // No object is an empty table and a warning, not nil or an error, so a script can loop over
    // the answer without testing it first.
    EXPECT_EQ(session.Eval("#g_collision.GetCollidingObjects(nil, -1, false)"), "0");
    EXPECT_TRUE(session.log.Has("[GetCollidingObjects] [Warning] no object to test; nothing collides."));
}

}  // namespace
