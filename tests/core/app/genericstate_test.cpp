// A state's own helpers: drawing by layer, and its windows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/app/genericstate.h"
#include "objects/gameobject.h"
#include "support/pushedstate.h"
#include "ui/uibase.h"

namespace {

std::vector<std::string> g_calls;

using Bare = testkit::IdleState;

class Drawn : public GameObject {
public:
    explicit Drawn(std::string name) : name(std::move(name)) {}
    void Render() override { g_calls.push_back(name); }
    std::string name;
};

class Window : public UIBase {
public:
    Window(std::string name, GenericState* owner = nullptr) : name(std::move(name)), owner(owner) {}
    ~Window() override { g_calls.push_back(name + ".~"); }
    void Update(float) override {
        g_calls.push_back(name + ".Update");
        // The first update of the opener adds another window to the same state.
        if (owner != nullptr) {
            // The new window gets no owner, so it adds none itself, and clearing this one's owner
            // limits the opener to a single addition. The state's window list grows while
            // UpdateWindowses is still walking it.
            owner->AddWindow(new Window(name + "+"));
            owner = nullptr;
        }
    }
    void Render(GenericPoint<float> at) override {
        g_calls.push_back(name + ".Render(" + std::to_string(int(at.x)) + "," + std::to_string(int(at.y)) + ")");
    }
    std::string name;
    GenericState* owner;
};

TEST(GenericStateDrawing, LowerLayersFirstAndInOrderWithinALayer) {
    g_calls.clear();
    Bare state;
    state.RenderInstances();
    EXPECT_TRUE(g_calls.empty());
    Drawn first("five-a"), low("minus-three"), second("five-b");
    // Layer 5 is filled before and after layer -3, so the expected order can come only from
    // sorting by layer, not from insertion.
    state.depthMap[5].push_back(&first);
    state.depthMap[-3].push_back(&low);
    state.depthMap[5].push_back(&second);
    state.RenderInstances();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"minus-three", "five-a", "five-b"}));
}

TEST(GenericStateWindows, DeadWindowStaysButIsNeitherUpdatedNorDrawn) {
    g_calls.clear();
    {
        // The inner scope ends the state's life before the last check, and the clear just before
        // it leaves only the destructor entries.
        Bare state;
        state.AddWindow(new Window("a"));
        state.AddWindow(new Window("b"));
        state.windows[0]->dead = true;
        state.UpdateWindowses(1);
        state.RenderWindowses();
        EXPECT_EQ(state.windows.size(), 2u);
        EXPECT_EQ(g_calls, (std::vector<std::string>{"b.Update", "b.Render(0,0)"}));
        g_calls.clear();
    }
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a.~", "b.~"})) << "the state deletes its windows in order";
}

TEST(GenericStateWindows, WindowAddedDuringTheWalkIsVisitedInTheSameWalk) {
    g_calls.clear();
    Bare state;
    state.AddWindow(new Window("opener", &state));
    // One call must give two entries: the list grows from one window to two mid-walk.
    state.UpdateWindowses(1);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"opener.Update", "opener+.Update"}));
}

TEST(GenericStateNew, StartsEmpty) {
    Bare state;
    EXPECT_EQ(state.stateId, -1);
    EXPECT_FALSE(state.finished);
    EXPECT_FALSE(state.quitRequested);
    EXPECT_EQ(state.particlePool, nullptr);
    EXPECT_TRUE(state.windows.empty());
    EXPECT_NE(state.GetStatePoolManager(), nullptr) << "every State has a second pool manager";
}

}  // namespace
