// Labels and buttons: their sizes, the numbers and type ids every widget takes, and
// the button's face read back as the mouse moves over it.
#include <gtest/gtest.h>

#include "objects/typechecker.h"
#include "ui/button.h"
#include "ui/checkbox.h"
#include "ui/label.h"
#include "ui/textinput.h"
#include "ui/window.h"
#include "widgetfixture.h"

using namespace widgets;

namespace {

// Besides the shared widget helpers, this fixture can make an image sprite without the UI archive:
// a PNG is written to a temporary folder and loaded through a private cache.
class LabelsAndButtons : public WidgetTest {
protected:
    // A w x h sprite of one colour, through a cache of the test's own.
    Sprite Solid(int w, int h) {
        const std::vector<uint32_t> pixels(static_cast<size_t>(w * h), testkit::shades::Light);
        // The file name is the same for every call, so a second call with another size would
        // overwrite the first image.
        testkit::WriteWholeFile(folder.File("solid.png"), testkit::EncodePng(w, h, pixels));
        return Sprite(cache.makeTexture(false, folder.File("solid.png"), false), "solid.png", 1, 1.0f, 1, false);
    }

    testkit::TempFolder folder;
    // Declared after the folder and therefore destroyed before it, so the cache goes while its
    // files still exist.
    AssetMannager cache;
};

TEST_F(LabelsAndButtons, SizeThemselvesToTheirContentWithAMargin) {
    const GenericPoint<float> hello = TextSize("Hello");
    // Were the measured width zero, the expected sizes below would be bare margins and would say
    // nothing about the text.
    ASSERT_GT(hello.x, 0);
    // The text is prepared at size 20 with a content of its own, so its row fails if the label
    // measures with the base style instead.
    const Text prepared(FontPath(), 20, TextStyle::Solid, "Big", SDL_Color{255, 255, 255, 255}, 0, 0);
    UIBase mother;
    mother.position = GenericPoint<float>(5, 6);
    // Setting the position alone does not move the mother; this call works out her x and y. It
    // must run before the widgets are built, since they add her corner to their own offset: 10 + 5
    // = 15 and 20 + 6 = 26.
    mother.NotifyChildrens();

    struct Row {
        const char* name;
        std::function<UIBase*()> make;
        float w, h;
    };
    const Row rows[] = {
        {"string label",
         [&] {
             return new Label({10, 20}, std::string("Hello"), &mother);
         },
         hello.x + 3, hello.y + 3},
        {"text label",
         [&] {
             return new Label({10, 20}, prepared, &mother);
         },
         prepared.GetWidth() + 3, prepared.GetHeight() + 3},
        {"sprite label",
         [&] {
             return new Label({10, 20}, Solid(16, 16), &mother);
         },
         19, 19},
        {"button",
         [&] {
             // A button's margins differ from a label's: 8 across and 2 down, against 3 and 3.
             return new Button({10, 20}, "Hello", &mother);
         },
         hello.x + 8, hello.y + 2},
    };
    for (const Row& row : rows) {
        // Counted before the widget is made, so that a constructor adding itself to the mother
        // would show up as one child too many.
        const size_t adopted = mother.children.size();
        UIBase* widget = row.make();
        EXPECT_FLOAT_EQ(widget->w, row.w) << row.name;
        EXPECT_FLOAT_EQ(widget->h, row.h) << row.name;
        EXPECT_EQ(widget->x, 15) << row.name << ": placed from the mother's corner";
        EXPECT_EQ(widget->y, 26) << row.name;
        EXPECT_EQ(mother.children.size(), adopted) << row.name << ": the mother has not adopted it yet";
        // Until here nobody owns the widget; once adopted, it is freed along with the mother.
        EXPECT_TRUE(mother.AddComponent(widget)) << row.name << ": and she can";
    }
    EXPECT_EQ(prepared.GetText(), "Big");
    // Rows are adopted in table order, so child 1 is the text label and the cast is valid.
    EXPECT_EQ(static_cast<Label*>(mother.children[1].get())->GetText(), "Big");
}

TEST_F(LabelsAndButtons, AStringLabelDrawsItsTextAndAHiddenOneNothing) {
    // A node copies the base style when it is built, so the colour must be set before the label
    // exists. White makes the letters stand out from the black screen.
    UIStyle::BaseStyle.foreColor = SDL_Color{255, 255, 255, 255};
    Label label({10, 10}, std::string("Ww"), nullptr);
    Draw(label);
    int lit = 0;
    for (uint32_t p : Read(SDL_Rect{10, 10, static_cast<int>(label.w), static_cast<int>(label.h)}))
        if (p != kBlack) ++lit;
    EXPECT_GT(lit, 0);
    for (uint32_t p : Read(SDL_Rect{0, 0, 10, 10})) EXPECT_EQ(p, kBlack);
    label.Hide();
    Draw(label);
    // The first drawing lit pixels in this same rectangle, so black here also relies on Draw
    // starting from a cleared screen.
    for (uint32_t p : Read(SDL_Rect{10, 10, static_cast<int>(label.w), static_cast<int>(label.h)}))
        EXPECT_EQ(p, kBlack);
}

// Each case runs in a process of its own: this is the counter's first use.
TEST_F(LabelsAndButtons, WidgetsTakeAFurtherNodeNumberSoDefaultIdsSkip) {
    UIBase first;
    Button button({0, 0}, "b", nullptr);
    UIBase after;
    EXPECT_EQ(first.GetId(), "uiobj0000");
    // The button takes numbers 1 and 2 but keeps the id made from the first, so the next plain
    // node gets 3 and no node is called uiobj0002.
    EXPECT_EQ(button.GetId(), "uiobj0001");
    EXPECT_EQ(after.GetId(), "uiobj0003");

    bool flag = false;
    int number = 0;
    struct Row {
        const char* name;
        std::function<UIBase*()> make;
        int taken;  // numbers taken, children included
    };
    // The counts fit one number per class level: a plain node takes 1, a widget or window 2, and a
    // prompt, being a window too, 3 before its children.
    const Row rows[] = {
        {"label",
         [] {
             return new Label({0, 0}, std::string("l"), nullptr);
         },
         2},
        {"checkbox",
         [&] {
             return new Checkbox({0, 0}, &flag, "c", nullptr);
         },
         2},
        {"text input",
         [] {
             return new TextInput({0, 0}, "t", nullptr);
         },
         2},
        {"number input",
         [&] {
             return new NumberInput({0, 0}, &number, nullptr);
         },
         2},
        {"plain number input",
         [] {
             return new NumberInput({0, 0}, 4, nullptr);
         },
         2},
        {"default window", [] { return new Window(); }, 2},
        {"window",
         [] {
             return new Window(GenericRect<float>{0, 0, 10, 10}, nullptr);
         },
         2},
        // Three of its own, then two for each of its label, input and button.
        {"prompt",
         [] {
             return new GetTextWindow({0, 0}, nullptr, nullptr, "l", "b", "t");
         },
         9},
    };
    for (const Row& row : rows) {
        // A fixed start lets each row read its own use as a difference. Deleting the widget at
        // once is fine, because numbers are not given back: a label leaves the counter at 102.
        UIBase::g_ID = 100;
        delete row.make();
        EXPECT_EQ(UIBase::g_ID, 100 + row.taken) << row.name;
    }
}

TEST_F(LabelsAndButtons, EachClassHasItsOwnTypeIdAndName) {
    bool flag = false;
    GetTextWindow prompt({0, 0}, nullptr, nullptr, "l", "b", "t");
    Checkbox checkbox({0, 0}, &flag, "c", nullptr);
    NumberInput number({0, 0}, 1, nullptr);
    Window window;
    struct Row {
        const UIBase* node;
        int id;
        const char* name;
    };
    // The expected names have the form GCC and Clang give to typeid names, the length followed by
    // the name, as in 13 for the letters of GetTextWindow. A compiler with another scheme would
    // need other strings. The prompt's children are addressed in the order label, input, button.
    const Row rows[] = {
        {&prompt, Types::Get<GetTextWindow>(), "13GetTextWindow"},
        {prompt.children[0].get(), Types::Get<Label>(), "5Label"},
        {prompt.children[1].get(), Types::Get<TextInput>(), "9TextInput"},
        {prompt.children[2].get(), Types::Get<Button>(), "6Button"},
        {&checkbox, Types::Get<Checkbox>(), "8Checkbox"},
        {&number, Types::Get<NumberInput>(), "11NumberInput"},
        {&window, Types::Get<Window>(), "6Window"},
    };
    for (const Row& row : rows) {
        EXPECT_TRUE(row.node->Is(row.id)) << row.name;
        EXPECT_EQ(Types::GetInstance()->getTypeName(row.id), row.name);
    }
    // The prompt is built before the plain window above, so the lower id comes from the prompt's
    // own base constructor, which runs ahead of its derived part.
    EXPECT_LT(Types::Get<Window>(), Types::Get<GetTextWindow>()) << "a prompt registers the window's class first";
}

class ButtonFace : public WidgetTest {
protected:
    // A pixel of the face in the right margin, where the label never reaches.
    uint32_t Face(Button& button) {
        Draw(button);
        // Face draws a new frame, so Pixel calls made after it read the same picture.
        return Pixel(static_cast<int>(button.x + button.w) - 3, static_cast<int>(button.y + button.h / 2));
    }
};

TEST_F(ButtonFace, FollowsTheMouseFrameByFrame) {
    Button button({20, 20}, "Go", nullptr);
    const int inside = 22;
    struct Row {
        const char* name;
        std::vector<Event> events;
        uint32_t face;
    };
    // The rows run on one button and depend on each other. Hovering adds 20 to each component and
    // holding the left button takes 10 away: 100 becomes 120 or 90. A button already held when the
    // mouse arrives still darkens the face, as the look depends on the present state and not on
    // where the press began.
    const Row rows[] = {
        {"idle", {}, Rgb(100, 100, 110)},
        {"under the mouse", {Move(inside, inside)}, Rgb(120, 120, 130)},
        {"left button down", {Down(SDL_BUTTON_LEFT)}, Rgb(90, 90, 100)},
        {"still held", {}, Rgb(90, 90, 100)},
        {"let go", {Up(SDL_BUTTON_LEFT)}, Rgb(120, 120, 130)},
        {"moved off", {Move(5, 5)}, Rgb(100, 100, 110)},
        {"held outside", {Down(SDL_BUTTON_LEFT)}, Rgb(100, 100, 110)},
        {"moved on while held", {Move(inside, inside)}, Rgb(90, 90, 100)},
        {"let go on it", {Up(SDL_BUTTON_LEFT)}, Rgb(120, 120, 130)},
        {"right button down", {Down(SDL_BUTTON_RIGHT)}, Rgb(120, 120, 130)},
        {"right button up", {Up(SDL_BUTTON_RIGHT)}, Rgb(120, 120, 130)},
    };
    EXPECT_EQ(Pixel(20, 20), kBlack);
    for (const Row& row : rows) {
        Step(button, row.events);
        EXPECT_EQ(Face(button), row.face) << row.name;
        EXPECT_EQ(Pixel(20, 20), kBlack) << row.name << ": the frame";
        // The last pixel of the rectangle lies at x + w - 1 and y + h - 1, so this is the corner
        // opposite the one above.
        EXPECT_EQ(Pixel(static_cast<int>(button.x + button.w) - 1, static_cast<int>(button.y + button.h) - 1), kBlack)
            << row.name;
    }
}

TEST_F(ButtonFace, TheRightButtonReachesBothCallbacks) {
    Button button({20, 20}, "Go", nullptr);
    std::vector<std::string> heard;
    button.onMousePress = [&](UIBase*, int b, GenericPoint<float>) { heard.push_back("press" + std::to_string(b)); };
    button.onMouseRelease = [&](UIBase*, int b, GenericPoint<float>) {
        heard.push_back("release" + std::to_string(b));
    };
    Step(button, {Move(22, 22), Down(SDL_BUTTON_RIGHT)});
    // Only the left button sets pressed, though the press callback has run by now with number 3,
    // SDL's value for the right button.
    EXPECT_FALSE(button.pressed);
    EXPECT_TRUE(button.hovered);
    Step(button, {Up(SDL_BUTTON_RIGHT)});
    EXPECT_EQ(heard, (std::vector<std::string>{"press3", "release3"}));
}

TEST_F(ButtonFace, ComponentsKeepTheirLowEightBits) {
    struct Row {
        const char* name;
        SDL_Color color;
        std::vector<Event> events;
        uint32_t face;
    };
    // Sums wrap at 256 instead of being clamped: 250 + 20 = 270 gives 14, 245 + 20 = 265 gives 9,
    // and 5 - 10 = -5 gives 251.
    const Row rows[] = {
        {"250 + 20 under the mouse", {250, 0, 245, 255}, {Move(22, 22)}, Rgb(14, 20, 9)},
        {"5 - 10 while held", {5, 10, 200, 255}, {Move(22, 22), Down(SDL_BUTTON_LEFT)}, Rgb(251, 0, 190)},
        {"idle keeps the colour", {250, 1, 2, 255}, {}, Rgb(250, 1, 2)},
    };
    for (const Row& row : rows) {
        Button button({20, 20}, "Go", nullptr);
        button.color = row.color;
        testkit::SdlSession::FlushEvents();
        Step(button, row.events);
        EXPECT_EQ(Face(button), row.face) << row.name;
        // The button is new in each row but the mouse state outlives it. Without letting go and
        // moving off, the idle row would start with the mouse over its button.
        Step(button, {Up(SDL_BUTTON_LEFT), Move(0, 0)});
    }
}

TEST_F(ButtonFace, AHiddenButtonStillDrawsItsFrameAndFaceButNotItsLabel) {
    UIStyle::BaseStyle.foreColor = SDL_Color{255, 255, 255, 255};
    Button button({20, 20}, "WW", nullptr);
    button.text.SetColor(SDL_Color{255, 255, 255, 255});
    Step(button, {Move(22, 22)});
    auto labelPixels = [&] {
        int lit = 0;
        // The rectangle leaves out the frame and the right margin, and only pure white is counted,
        // so the face colour cannot be mistaken for the label.
        for (uint32_t p : Read(SDL_Rect{21, 21, static_cast<int>(button.w) - 10, static_cast<int>(button.h) - 2}))
            if (p == Rgb(255, 255, 255)) ++lit;
        return lit;
    };
    Draw(button);
    EXPECT_GT(labelPixels(), 0);
    button.Hide();
    // The mouse leaves after the button is hidden. Since no input runs, the face stays at the
    // hover colour 120, 120, 130 instead of going back to 100, 100, 110.
    Step(button, {Move(0, 0)});
    EXPECT_EQ(Face(button), Rgb(120, 120, 130)) << "hidden, it runs no input and keeps its look";
    EXPECT_EQ(Pixel(20, 20), kBlack);
    EXPECT_EQ(labelPixels(), 0);
}

}  // namespace
