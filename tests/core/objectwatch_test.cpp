// The list of listeners that hear of engine objects' deletion.
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "core/app/genericstate.h"
#include "core/objectwatch.h"
#include "objects/gameobject.h"
#include "ui/uibase.h"

namespace {

// What the listeners heard: one letter per call, and the objects they were given.
std::string heard;
std::vector<const void*> objects;

template <int N>
void Hear(const void* object) {
    heard += static_cast<char>('a' + N);
    objects.push_back(object);
}

// One more than the list holds, so a full list can be tried.
constexpr objectwatch::Listener kListeners[] = {&Hear<0>, &Hear<1>, &Hear<2>, &Hear<3>, &Hear<4>};
static_assert(std::size(kListeners) == objectwatch::kMaxListeners + 1);

objectwatch::Listener Named(char letter) { return kListeners[letter - 'a']; }

// Runs "+a -b ..." (add a, remove b), then one deletion; answers who heard it, in order.
std::string HeardAfter(const std::string& steps) {
    for (size_t i = 0; i + 1 < steps.size(); i += 3) {
        if (steps[i] == '+')
            EXPECT_TRUE(objectwatch::AddListener(Named(steps[i + 1]))) << steps;
        else
            objectwatch::RemoveListener(Named(steps[i + 1]));
    }
    heard.clear();
    objects.clear();
    int object = 0;
    objectwatch::Gone(&object);
    for (const void* given : objects) EXPECT_EQ(given, &object) << steps;
    for (objectwatch::Listener listener : kListeners) objectwatch::RemoveListener(listener);
    return heard;
}

TEST(ObjectWatch, ListenersHearInTheOrderTheyWereAdded) {
    struct Case {
        const char* steps;
        const char* heard;
    };
    const Case cases[] = {
        {"", ""},
        {"+a +b", "ab"},
        {"+b +a", "ba"},
        {"+a +b +a", "ab"},       // added twice: heard once, in its first place
        {"+a +b +c -b", "ac"},    // a removal keeps the others' order
        {"+a +b +c -a", "bc"},
        {"+a +b -a +a", "ba"},    // added again after a removal: at the end
        {"-a +b", "b"},           // removing one never added changes nothing
        {"+a -a -a", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(HeardAfter(c.steps), c.heard) << c.steps;
}

TEST(ObjectWatch, AFullListRefusesANewListenerButNotOneItHolds) {
    for (int i = 0; i < objectwatch::kMaxListeners; ++i) EXPECT_TRUE(objectwatch::AddListener(kListeners[i]));
    EXPECT_FALSE(objectwatch::AddListener(kListeners[objectwatch::kMaxListeners]));
    EXPECT_TRUE(objectwatch::AddListener(kListeners[0]));
    EXPECT_FALSE(objectwatch::AddListener(nullptr));
    EXPECT_EQ(HeardAfter(""), "abcd");
    // Emptied, it takes the one it refused.
    EXPECT_EQ(HeardAfter("+e"), "e");
}

class Bare : public State {
public:
    void Update(float) override {}
    void Render() override {}
    void Begin() override {}
    void End() override {}
};

// A state the script side made may own elements it made too: each must leave the
// made-objects list as its destructor runs, so each reports itself.
TEST(ObjectWatch, AStateAndWhatItOwnsEachReportTheirDeletion) {
    auto* state = new Bare();
    auto* window = new UIBase();
    auto* owned = new GameObject();
    state->AddWindow(window);
    state->ownedObjects.push_back(owned);
    const std::vector<const void*> expected = {state, window, owned};
    ASSERT_TRUE(objectwatch::AddListener(&Hear<0>));
    heard.clear();
    objects.clear();
    delete state;
    objectwatch::RemoveListener(&Hear<0>);
    EXPECT_EQ(objects, expected);
}

}  // namespace
