// The checkbox: its box from the UI archive, the caller's boolean toggled by left
// presses, and the drawn cell following the value.
#include <gtest/gtest.h>

#include "ui/checkbox.h"
#include "widgetfixture.h"

using namespace widgets;

namespace {

// The archive is mounted ahead of each test because a checkbox picks up its image while it is
// being built. The test that wants no image empties the resources again before building one.
class CheckboxTest : public WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        // A fatal failure in SetUp makes googletest skip the test body, so no case goes on without
        // the image.
        ASSERT_TRUE(MountUi());
    }
    // A pixel of the tick, drawn only in the checked cell (content/ui/checkbox.png.txt).
    bool TickShown(Checkbox& box) {
        Draw(box);
        // The tick shares its colour with the frame, so the offset of 5 and 8 is what tells the
        // two cells apart.
        return Pixel(static_cast<int>(box.x) + 5, static_cast<int>(box.y) + 8) == Rgb(27, 45, 9);
    }
};

TEST_F(CheckboxTest, IsTheBoxPlusItsLabelPlusThree) {
    bool value = true;
    Checkbox box({10, 20}, &value, "Sound", nullptr);
    ASSERT_TRUE(box.sprite.IsLoaded());
    EXPECT_EQ(box.sprite.GetWidth(), 16);
    EXPECT_EQ(box.sprite.GetHeight(), 32) << "both cells, one above the other";
    EXPECT_FLOAT_EQ(box.w, 16 + TextSize("Sound").x + 3);
    EXPECT_EQ(box.h, 19);
    EXPECT_EQ(box.x, 10);
    EXPECT_EQ(box.y, 20);
}

TEST_F(CheckboxTest, TogglesOncePerLeftPressAnywhereOnItsRectangle) {
    bool value = false;
    Checkbox box({10, 20}, &value, "Sound", nullptr);
    // Both edges count as inside, so x + w still toggles and one pixel more does not. Truncating
    // keeps that true for a fractional edge: 61.5 would give 61 inside and 62 outside.
    const int right = static_cast<int>(box.x + box.w);
    const int bottom = static_cast<int>(box.y + box.h);
    struct Row {
        const char* name;
        std::vector<Event> events;
        bool value;
    };
    // The rows form one session: mouse position, held buttons and value carry over, so their order
    // matters. The last three show that a press begun outside does not toggle when the mouse then
    // moves onto the box.
    const Row rows[] = {
        {"press on the box", {Move(12, 22), Down(1)}, true},
        {"held", {}, true},
        {"held and moved over the label", {Move(40, 25)}, true},
        {"let go", {Up(1)}, true},
        {"a press on the label", {Down(1)}, false},
        {"let go on the label", {Up(1)}, false},
        {"the right button", {Down(3)}, false},
        {"the right button let go", {Up(3)}, false},
        {"a press on the right edge", {Move(right, 25), Down(1)}, true},
        {"let go on the right edge", {Up(1)}, true},
        {"a press on the bottom edge", {Move(12, bottom), Down(1)}, false},
        {"let go on the bottom edge", {Up(1)}, false},
        {"a press past the right edge", {Move(right + 1, 25), Down(1)}, false},
        {"let go past the right edge", {Up(1)}, false},
        {"a press past the bottom edge", {Move(12, bottom + 1), Down(1)}, false},
        {"let go past the bottom edge", {Up(1)}, false},
        {"pressed outside", {Down(1)}, false},
        {"moved on while held", {Move(12, 22)}, false},
        {"let go on it", {Up(1)}, false},
    };
    for (const Row& row : rows) {
        Step(box, row.events);
        EXPECT_EQ(value, row.value) << row.name;
    }
}

TEST_F(CheckboxTest, ItsCallbacksSeeTheNewValue) {
    bool value = false;
    Checkbox box({0, 0}, &value, "x", nullptr);
    std::vector<bool> seen;
    // The toggle comes before the callback. From false, two clicks record true then false; the
    // other order would record false then true.
    box.onMousePress = [&](UIBase*, int, GenericPoint<float>) { seen.push_back(value); };
    Click(box, 2, 2);
    Click(box, 2, 2);
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
}

TEST_F(CheckboxTest, TheDrawnCellFollowsTheValue) {
    bool value = true;
    Checkbox box({10, 20}, &value, "Sound", nullptr);
    EXPECT_TRUE(TickShown(box));
    EXPECT_EQ(Pixel(11, 21), Rgb(27, 45, 9)) << "the frame";
    Click(box, 12, 22);
    EXPECT_FALSE(TickShown(box));
    EXPECT_EQ(Pixel(11, 21), Rgb(27, 45, 9)) << "the unchecked cell is a box too";

    // The cell is chosen in the input step, not while drawing, so the first draw still shows the
    // old one. SetCheck below changes value and cell together and needs no step.
    value = true;
    EXPECT_FALSE(TickShown(box)) << "a change from outside shows at the next input step";
    Step(box);
    EXPECT_TRUE(TickShown(box));
    box.SetCheck(false);
    EXPECT_FALSE(value);
    EXPECT_FALSE(TickShown(box));

    box.Hide();
    value = true;
    Step(box);
    EXPECT_FALSE(TickShown(box)) << "hidden, it runs no input";
    EXPECT_EQ(Pixel(11, 21), Rgb(27, 45, 9)) << "but is still drawn";
}

TEST_F(CheckboxTest, WithoutTheImageTheLabelStartsThreePixelsIn) {
    // This has to precede the constructor, which would otherwise find the image and load it.
    ResourceManager::GetInstance()->ClearAll();
    bool value = true;
    Checkbox box({10, 20}, &value, "Sound", nullptr);
    EXPECT_FALSE(box.sprite.IsLoaded());
    EXPECT_FLOAT_EQ(box.w, TextSize("Sound").x + 3);
    EXPECT_EQ(box.h, 19);

    box.text.SetColor(SDL_Color{255, 255, 255, 255});
    Draw(box);
    int firstLit = -1;
    // The scan stops at the first column that is not black. The label should start at 10 + 3 = 13;
    // one still leaving room for the 16 pixel box would start near 29.
    for (int column = 0; column < 40 && firstLit < 0; ++column)
        for (uint32_t p : Read(SDL_Rect{column, 20, 1, 19}))
            if (p != kBlack) firstLit = column;
    // "S" has no empty column on its left in the font at this size.
    EXPECT_GE(firstLit, 13);
    EXPECT_LE(firstLit, 14);
    Click(box, 11, 22);
    EXPECT_FALSE(value) << "still a checkbox";
}

TEST_F(CheckboxTest, WithANullValueItKeepsABooleanOfItsOwn) {
    Checkbox box({0, 0}, nullptr, "x", nullptr);
    // The pointer is set even when the caller passes null, so toggling and SetCheck work through
    // it as usual.
    ASSERT_NE(box.value, nullptr);
    EXPECT_FALSE(*box.value);
    EXPECT_FALSE(TickShown(box));
    Click(box, 2, 2);
    EXPECT_TRUE(*box.value);
    EXPECT_TRUE(TickShown(box));
    box.SetCheck(false);
    EXPECT_FALSE(*box.value);
}

}  // namespace
