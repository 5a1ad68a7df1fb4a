// The frame loop's sequencing: each frame pops, pushes, begins or updates and
// draws exactly one state, and the loop ends by the quit rules.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/app/gamebase.h"
#include "settings/configmanager.h"
#include "support/gamerig.h"
#include "support/logcapture.h"
#include "support/sdlsession.h"

using testkit::GameRig;
using testkit::ScriptedState;

namespace {

constexpr int kSdlAndScreen = StartFlag::Sdl | StartFlag::Screen;

// One scripted run and the whole log it must produce. The name also becomes the test's name, so it
// may hold only letters, digits and underscores.
struct LoopCase {
    const char* name;
    // Runs before start-up; queue states from rig.behavior.onLoad.
    std::function<void(GameRig&)> setup;
    // An upper limit on frames; "stop" in the log shows that the loop ended by its own rules
    // instead.
    int maxFrames;
    const char* expected;
};

// The id of -1 asks for an automatic one. The state is only pending after this; a later step of
// the loop stacks it.
void Queue(GameRig& rig, const std::string& name, std::function<void(ScriptedState&, int)> onUpdate = {}) {
    ScriptedState* state = rig.Make(name);
    state->onUpdate = std::move(onUpdate);
    Game::AddState(state, -1);
}

// Returns an update hook that runs `action` on the n-th update only.
std::function<void(ScriptedState&, int)> OnUpdateNumber(int n, std::function<void(ScriptedState&)> action) {
    // Both values are captured by copy, since the hook runs long after this function has returned.
    return [n, action](ScriptedState& self, int count) {
        if (count == n) action(self);
    };
}

// In the logs "#n" opens a frame and "A.~" is the destruction of A. "wait 5" follows from MaxFps
// 200: 1000 / 200 is 5 ms, and the states here use up no time.
const LoopCase kLoopCases[] = {
    {"OneStateBeginsAloneThenUpdatesAndDraws",
     [](GameRig& rig) { rig.behavior.onLoad = [&rig] { Queue(rig, "A"); }; }, 3,
     "#1 A.Begin #2 A.Update A.Render wait 5 #3 A.Update A.Render wait 5 "
     "Close A.End A.~ OnClose"},
    {"TwoStatesQueuedInOneFrameArePushedOnePerFrame",
     [](GameRig& rig) {
         // B is stacked in #3 and covered by C in #4, before it had a frame to begin in. It is
         // still paused, and ended at the close, without ever having begun.
         rig.behavior.onLoad = [&rig] {
             Queue(rig, "A", OnUpdateNumber(1, [&rig](ScriptedState&) {
                       Queue(rig, "B");
                       Queue(rig, "C");
                   }));
         };
     },
     6,
     "#1 A.Begin #2 A.Update A.Render wait 5 #3 A.Pause(B) #4 B.Pause(C) #5 C.Begin "
     "#6 C.Update C.Render wait 5 Close C.End C.~ B.End B.~ A.End A.~ OnClose"},
    {"SecondStateQueuedAtLoadIsPushedBeforeTheFirstBegins",
     [](GameRig& rig) {
         // The first state is stacked by the end of start-up, so frame #1 already pushes B. A is
         // paused before its Begin and gets no frame of its own here.
         rig.behavior.onLoad = [&rig] {
             Queue(rig, "A");
             Queue(rig, "B");
         };
     },
     3, "#1 A.Pause(B) #2 B.Begin #3 B.Update B.Render wait 5 Close B.End B.~ A.End A.~ OnClose"},
    {"FinishedStateIsPoppedThenTheOneBelowResumes",
     [](GameRig& rig) {
         // B finishes in its update, so #5 neither draws nor waits. The pop takes all of #6, and B
         // is destroyed only after A.Resume, which still receives it.
         rig.behavior.onLoad = [&rig] {
             Queue(rig, "A", OnUpdateNumber(1, [&rig](ScriptedState&) {
                       Queue(rig, "B", OnUpdateNumber(1, [](ScriptedState& b) { b.finished = true; }));
                   }));
         };
     },
     7,
     "#1 A.Begin #2 A.Update A.Render wait 5 #3 A.Pause(B) #4 B.Begin #5 B.Update "
     "#6 B.End A.Resume(B) B.~ #7 A.Update A.Render wait 5 Close A.End A.~ OnClose"},
    {"FinishedStateIsPoppedBeforeAPendingOneIsPushed",
     [](GameRig& rig) {
         // The pop takes #3 and the push #4, which logs nothing because no state lies below to be
         // paused. The empty stack after #3 does not end the loop, since B is still pending.
         rig.behavior.onLoad = [&rig] {
             Queue(rig, "A", OnUpdateNumber(1, [&rig](ScriptedState& a) {
                       Queue(rig, "B");
                       a.finished = true;
                   }));
         };
     },
     6,
     "#1 A.Begin #2 A.Update #3 A.End A.~ #4 #5 B.Begin #6 B.Update B.Render wait 5 "
     "Close B.End B.~ OnClose"},
    {"LastStateFinishingEndsTheLoop",
     [](GameRig& rig) {
         // Here the stack is empty and nothing is pending, so the loop stops right after the frame
         // that popped A.
         rig.behavior.onLoad = [&rig] {
             Queue(rig, "A", OnUpdateNumber(1, [](ScriptedState& a) { a.finished = true; }));
         };
     },
     10, "#1 A.Begin #2 A.Update #3 A.End A.~ stop Close OnClose"},
    {"NothingQueuedEndsTheLoopAtOnce", [](GameRig&) {}, 10, "stop Close OnClose"},
    {"QuitRequestEndsTheLoopWithTheStateStillStacked",
     [](GameRig& rig) {
         // Unlike a finished state, one that asks to quit is still drawn and paced in that frame,
         // and it stays stacked until Close ends it.
         rig.behavior.onLoad = [&rig] {
             Queue(rig, "A", OnUpdateNumber(1, [](ScriptedState& a) { a.quitRequested = true; }));
         };
     },
     10, "#1 A.Begin #2 A.Update A.Render wait 5 stop Close A.End A.~ OnClose"},
    {"QuitEventWhileAStateIsPendingStopsOnlyAfterThePush",
     [](GameRig& rig) {
         // The pending state holds the stop back for one frame: #3 pushes B, then the loop ends. B
         // gets End without a Begin.
         rig.behavior.onLoad = [&rig] {
             Queue(rig, "A", OnUpdateNumber(1, [&rig](ScriptedState&) {
                       Queue(rig, "B");
                       testkit::PushQuit();
                   }));
         };
     },
     10, "#1 A.Begin #2 A.Update A.Render wait 5 #3 A.Pause(B) stop Close B.End B.~ A.End A.~ OnClose"},
    {"QuitFoundInTheUpdateHalfSkipsTheStateButDrawsAndPaces",
     [](GameRig& rig) {
         rig.behavior.onLoad = [&rig] { Queue(rig, "A"); };
         // The game's hook runs after the input pump, where a close event arrives.
         rig.game.frameHook = [calls = 0](float) mutable {
             // The second call falls in #3, because the Begin frame does not reach the hook.
             if (++calls == 2) testkit::PushQuit();
         };
     },
     10, "#1 A.Begin #2 A.Update A.Render wait 5 #3 A.Render wait 5 stop Close A.End A.~ OnClose"},
    {"QuitFlagWithAStatePendingFreesThePendingState",
     [](GameRig& rig) {
         // A direct request sets the flag and does not wait for the push, as the quit event does.
         // B was never stacked, so it is destroyed without an End, after A.
         rig.behavior.onLoad = [&rig] {
             Queue(rig, "A", OnUpdateNumber(1, [&rig](ScriptedState&) {
                       Queue(rig, "B");
                       rig.game.RequestQuit();
                   }));
         };
     },
     10, "#1 A.Begin #2 A.Update A.Render wait 5 stop Close A.End A.~ B.~ OnClose"},
    {"CloseEndsEveryStackedStateTopFirstWithoutResume",
     [](GameRig& rig) {
         // Each state queues the next from its first update, which builds a stack of three.
         // Nothing will run again after the quit, so the states uncovered during the close get End
         // but no Resume.
         rig.behavior.onLoad = [&rig] {
             Queue(rig, "A", OnUpdateNumber(1, [&rig](ScriptedState&) {
                       Queue(rig, "B", OnUpdateNumber(1, [&rig](ScriptedState&) {
                                 Queue(rig, "C", OnUpdateNumber(1, [](ScriptedState& c) {
                                           c.quitRequested = true;
                                       }));
                             }));
                   }));
         };
     },
     20,
     "#1 A.Begin #2 A.Update A.Render wait 5 #3 A.Pause(B) #4 B.Begin #5 B.Update B.Render wait 5 "
     "#6 B.Pause(C) #7 C.Begin #8 C.Update C.Render wait 5 stop "
     "Close C.End C.~ B.End B.~ A.End A.~ OnClose"},
};

void PrintTo(const LoopCase& row, std::ostream* os) { *os << row.name; }

class LoopSequence : public testing::TestWithParam<LoopCase> {};

TEST_P(LoopSequence, CallsStatesInOrder) {
    const LoopCase& row = GetParam();
    GameRig rig(kSdlAndScreen);
    // Fixed before the row's setup, so the waits in the expected logs do not depend on the default
    // setting.
    ConfigManager::MaxFps = 200;
    // Must come before Start, which is when onLoad runs and queues the states.
    row.setup(rig);
    rig.Start();
    rig.Loop(row.maxFrames);
    rig.Close();
    EXPECT_EQ(rig.log.Joined(), row.expected);
}

INSTANTIATE_TEST_SUITE_P(Frames, LoopSequence, testing::ValuesIn(kLoopCases),
                         [](const testing::TestParamInfo<LoopCase>& info) { return info.param.name; });

// A stacked state alone keeps the loop going; the quit event then turns the answer of CanStop to
// true, and the quit flag stands from there on.
TEST(LoopQuit, QuitEventWithNothingPendingStopsBeforeTheNextFrame) {
    GameRig rig(kSdlAndScreen);
    rig.behavior.onLoad = [&rig] { Queue(rig, "A"); };
    rig.Start();
    EXPECT_FALSE(rig.game.CanStop());
    testkit::PushQuit();
    EXPECT_TRUE(rig.game.CanStop());
    EXPECT_TRUE(rig.game.IsQuitting());
    // Once set, the quit flag holds: Run does nothing more.
    rig.log.Clear();
    rig.game.Run();
    EXPECT_EQ(rig.log.Joined(), "");
}

// A state holds -1 until it is added, then takes 0, 2, 4 and so on. No frame runs here, so all
// three are still pending at the end.
TEST(LoopStates, AutomaticIdsCountInTwos) {
    GameRig rig(kSdlAndScreen);
    rig.Init();
    ScriptedState* a = rig.Make("A");
    ScriptedState* b = rig.Make("B");
    ScriptedState* c = rig.Make("C");
    EXPECT_EQ(a->stateId, -1);
    Game::AddState(a, -1);
    Game::AddState(b, -1);
    Game::AddState(c, -1);
    EXPECT_EQ(a->stateId, 0);
    EXPECT_EQ(b->stateId, 2);
    EXPECT_EQ(c->stateId, 4);
    EXPECT_EQ(rig.game.PendingCount(), 3u);
}

// Start stacks A, and the first frame pushes B over it. That push does not count towards
// topFrames, while B's Begin frame does, so B reads 0, 1 and 2 after the three frames. A was
// covered before it had a frame on top and stays at 0.
TEST(LoopStates, CurrentStateIsTheTopOfTheStackOrNull) {
    GameRig rig(kSdlAndScreen);
    ScriptedState* a = nullptr;
    ScriptedState* b = nullptr;
    rig.behavior.onLoad = [&] {
        // Nothing is stacked while the game loads.
        EXPECT_EQ(Game::GetCurrentState(), nullptr);
        a = rig.Make("A");
        b = rig.Make("B");
        Game::AddState(a, -1);
        Game::AddState(b, -1);
    };
    rig.Start();
    EXPECT_EQ(Game::GetCurrentState(), a);
    rig.Frame();
    EXPECT_EQ(Game::GetCurrentState(), b);
    EXPECT_EQ(b->topFrames, 0);
    rig.Frame();
    EXPECT_EQ(b->topFrames, 1);
    rig.Frame();
    EXPECT_EQ(b->topFrames, 2);
    EXPECT_EQ(a->topFrames, 0);
}

TEST(LoopClose, ServicesCloseInOrderAfterTheStates) {
    GameRig rig(kSdlAndScreen);
    rig.behavior.onLoad = [&rig] { Queue(rig, "A"); };
    rig.Start();
    // Two frames, Begin and one update, leave A stacked for the close to end.
    rig.Loop(2);
    // Without the on-screen console every line carries the not-started mark; N stands for it.
    testkit::LogCapture closing([&rig](const std::string& line) {
        const bool marked = testkit::HasNotStartedMark(line);
        rig.log.Add("<" + (marked ? "N " + testkit::WithoutNotStartedMark(line) : line) + ">");
    });
    // Drops what start-up and the two frames logged, so the comparison below covers the close
    // alone.
    rig.log.Clear();
    rig.Close();
    EXPECT_EQ(rig.log.Joined(),
              "Close A.End A.~ OnClose <N [Close] Resourcefiles> <N [Close] Closing screen> "
              "<N [Terminating renderer]...[Done]> <N [Terminating window]...[Done]> "
              "<N [Close] Closing text> <N [Close] Closing sdl> <N [Close] Quit game>");
    // The pointers are cleared as well as the objects released, so code that asks for them after
    // the close finds null.
    EXPECT_EQ(rig.game.window, nullptr);
    EXPECT_EQ(rig.game.renderer, nullptr);
    EXPECT_TRUE(rig.game.IsQuitting());
}

}  // namespace
