// Every widget in one window, drawn as a frame draws it and kept as "widgets.png"
// beside the tests: a look at the whole toolkit at once.
#include <gtest/gtest.h>

#include <string>

#include "ui/button.h"
#include "ui/checkbox.h"
#include "ui/label.h"
#include "ui/textinput.h"
#include "ui/window.h"
#include "widgetfixture.h"

namespace widgets {
namespace {

TEST_F(WidgetTest, OneWindowHoldsEveryWidget) {
    ASSERT_TRUE(MountUi());
    bool on = true;
    bool off = false;
    int number = 42;
    Window window(GenericRect<float>{10, 10, 420, 250}, nullptr);
    auto add = [&window](UIBase* child) { EXPECT_TRUE(window.AddComponent(child)); };
    add(new Label({20, 20}, "a label", &window));
    add(new Button({20, 50}, "a button", &window));
    Button* hovered = new Button({120, 50}, "hovered", &window);
    add(hovered);
    add(new Checkbox({20, 90}, &on, "checked", &window));
    add(new Checkbox({120, 90}, &off, "unchecked", &window));
    TextInput* text = new TextInput({20, 130}, "typed", &window);
    add(text);
    add(new NumberInput({20, 170}, &number, &window));
    add(new GetTextWindow({220, 40}, &window, [](std::string) {}, "Name", "OK", "prompt"));

    Click(window, 40, 147);
    Tap(window, SDLK_s);
    Step(window, {Move(140, 66)});
    EXPECT_TRUE(text->focused);
    EXPECT_TRUE(hovered->hovered);

    Draw(window);
    const std::vector<uint32_t> pixels = Read(SDL_Rect{0, 0, 440, 270});
    ASSERT_TRUE(testkit::WriteWholeFile("widgets.png", testkit::EncodePng(440, 270, pixels)));
    // Something of every row was drawn over the black screen.
    for (int y : {35, 65, 105, 145, 185})
        EXPECT_NE(std::count(pixels.begin() + y * 440, pixels.begin() + (y + 1) * 440, kBlack), 440) << "row " << y;
}

}  // namespace
}  // namespace widgets
