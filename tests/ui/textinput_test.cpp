// Text and number fields: focus by left presses, append-only editing from SDL
// keycodes, the number kept in the caller's int, and the box and cursor read back.
#include <gtest/gtest.h>

#include <climits>

#include "ui/textinput.h"
#include "widgetfixture.h"

using namespace widgets;

namespace {

// With the default modifier a bare {SDLK_a} in the tables is a whole stroke without shift.
struct Stroke {
    SDL_Keycode key;
    Uint16 mod = KMOD_NONE;  // a shift held around the key
};

Stroke Shifted(SDL_Keycode key, Uint16 shift = KMOD_LSHIFT) { return Stroke{key, shift}; }

std::vector<Stroke> Repeat(SDL_Keycode key, int times) {
    return std::vector<Stroke>(static_cast<size_t>(times), {key});
}

// The first list is taken by value, so it can be extended and returned without changing the
// caller's.
std::vector<Stroke> Join(std::vector<Stroke> a, const std::vector<Stroke>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class Fields : public WidgetTest {
protected:
    // Each stroke in frames of its own; a shift goes down a frame before its key.
    void Type(UIBase& field, const std::vector<Stroke>& strokes) {
        // The order of the frames matters: shift is down before the key arrives and is let go
        // after it, so the next stroke starts unshifted.
        for (const Stroke& stroke : strokes) {
            if (stroke.mod == KMOD_NONE) {
                Tap(field, stroke.key);
                continue;
            }
            // Every modifier other than the left shift is played as the right shift, so strokes
            // with control or alt would need a case here.
            const SDL_Keycode shift = stroke.mod == KMOD_LSHIFT ? SDLK_LSHIFT : SDLK_RSHIFT;
            Step(field, {Key(shift, true, stroke.mod)});
            Tap(field, stroke.key, stroke.mod);
            Step(field, {Key(shift, false)});
        }
    }
};

TEST_F(Fields, AreAHundredWideAndTheFontSizePlusFourHigh) {
    int number = 5;
    TextInput text({10, 20}, "a rather long text that does not fit", nullptr);
    NumberInput bound({10, 20}, &number, nullptr);
    NumberInput plain({10, 20}, -3, nullptr);
    // The casts give the list one element type, without which the loop could not deduce it. The
    // long text shows that the width stays 100 whatever the content.
    for (const UIBase* field :
         {static_cast<UIBase*>(&text), static_cast<UIBase*>(&bound), static_cast<UIBase*>(&plain)}) {
        EXPECT_EQ(field->w, 100);
        EXPECT_EQ(field->h, 19);
        EXPECT_EQ(field->x, 10);
        EXPECT_EQ(field->y, 20);
        EXPECT_FALSE(field->focused);
    }
    EXPECT_EQ(bound.GetText(), "5");
    EXPECT_EQ(bound.value, &number);
    EXPECT_EQ(plain.GetText(), "-3");
    // A field built from a plain number keeps it only as text; there is no int behind it to write
    // to.
    EXPECT_EQ(plain.value, nullptr);
    EXPECT_TRUE(text.cursorOn);
    EXPECT_EQ(text.blinkTimer, 4.0f);
    EXPECT_FALSE(text.caps);
}

TEST_F(Fields, TextKeys) {
    struct Row {
        const char* name;
        const char* initial;
        std::vector<Stroke> strokes;
        const char* text;
    };
    // SDL keycodes for printable keys are their ASCII codes. The signs row covers codes 42 to 59,
    // and the row of ignored keys holds the neighbours on both sides, the right parenthesis at 41
    // and the less-than sign at 60. Each row has a new field, so the order here is free.
    const Row rows[] = {
        {"left shift and A give a capital", "x", {Shifted(SDLK_a)}, "xA"},
        {"so does the right shift", "x", {Shifted(SDLK_z, KMOD_RSHIFT)}, "xZ"},
        {"shift and 1 give the digit: keycodes are unshifted", "", {Shifted(SDLK_1)}, "1"},
        {"letters without shift", "", {{SDLK_a}, {SDLK_q}, {SDLK_z}}, "aqz"},
        {"space", "a", {{SDLK_SPACE}, {SDLK_b}}, "a b"},
        {"the signs from * to ;",
         "",
         {{SDLK_ASTERISK},
          {SDLK_PLUS},
          {SDLK_COMMA},
          {SDLK_MINUS},
          {SDLK_PERIOD},
          {SDLK_SLASH},
          {SDLK_0},
          {SDLK_9},
          {SDLK_COLON},
          {SDLK_SEMICOLON}},
         "*+,-./09:;"},
        {"other keys change nothing",
         "a",
         {{SDLK_RIGHTPAREN}, {SDLK_LESS}, {SDLK_KP_1}, {SDLK_RETURN}, {SDLK_LEFT}, {SDLK_TAB}, {SDLK_LSHIFT}},
         "a"},
        {"backspace takes the last character", "abc", {{SDLK_BACKSPACE}}, "ab"},
        {"backspace on one character leaves nothing", "a", {{SDLK_BACKSPACE}}, ""},
        {"backspace on nothing", "", {{SDLK_BACKSPACE}, {SDLK_BACKSPACE}}, ""},
        {"typing after emptying it", "a", {{SDLK_BACKSPACE}, {SDLK_b}}, "b"},
    };
    for (const Row& row : rows) {
        TextInput field({10, 10}, row.initial, nullptr);
        Click(field, 15, 15);
        // A field without focus ignores keys, so the rows that expect no change would pass for the
        // wrong reason if the click had missed.
        ASSERT_TRUE(field.focused) << row.name;
        Type(field, row.strokes);
        EXPECT_EQ(field.GetText(), row.text) << row.name;
    }
}

TEST_F(Fields, NumberKeysKeepTheCallersIntInStep) {
    // Eleven digits are one more than INT_MAX has, so the text is out of range whatever the digits
    // are.
    const std::vector<Stroke> nines = Repeat(SDLK_9, 11);
    struct Row {
        const char* name;
        int initial;
        std::vector<Stroke> strokes;
        const char* text;
        int number;
    };
    // The text is the master copy and the int is read from its front: an optional sign, then
    // digits up to the first other character. So "12-" gives 12, "3*2" gives 3 and a lone "-"
    // gives 0. From 214748364, typing 7 gives exactly INT_MAX, while 8 goes one past it and is
    // held there, though the text shows what was typed.
    const Row rows[] = {
        {"a digit replaces a lone 0", 0, {{SDLK_7}}, "7", 7},
        {"backspace on one character gives 0", 0, {{SDLK_7}, {SDLK_BACKSPACE}}, "0", 0},
        {"digits append", 12, {{SDLK_3}}, "123", 123},
        {"a minus after digits is shown, the int stops before it", 12, {{SDLK_MINUS}}, "12-", 12},
        {"a minus on 0 leaves the sign alone", 0, {{SDLK_MINUS}}, "-", 0},
        {"a negative number", 0, {{SDLK_MINUS}, {SDLK_4}, {SDLK_2}}, "-42", -42},
        {"backspace on a sign and a digit", -5, {{SDLK_BACKSPACE}}, "-", 0},
        {"letters and space change nothing", 5, {{SDLK_a}, {SDLK_SPACE}, Shifted(SDLK_b)}, "5", 5},
        {"shift and 1 give the digit", 0, {Shifted(SDLK_1)}, "1", 1},
        {"a sign between digits ends the number", 3, {{SDLK_ASTERISK}, {SDLK_2}}, "3*2", 3},
        {"past the int range it saturates", 0, nines, "99999999999", INT_MAX},
        {"below it too", 0, Join(std::vector<Stroke>{Stroke{SDLK_MINUS}}, nines), "-99999999999", INT_MIN},
        {"the largest int itself", 214748364, {{SDLK_7}}, "2147483647", INT_MAX},
        {"one past it", 214748364, {{SDLK_8}}, "2147483648", INT_MAX},
    };
    for (const Row& row : rows) {
        int number = row.initial;
        NumberInput field({10, 10}, &number, nullptr);
        Click(field, 15, 15);
        // Checked between the click and the keys, because the first key would write the int and
        // hide a write made by focusing.
        EXPECT_EQ(number, row.initial) << row.name << ": focusing writes nothing";
        Type(field, row.strokes);
        EXPECT_EQ(field.GetText(), row.text) << row.name;
        EXPECT_EQ(number, row.number) << row.name;
    }
}

TEST_F(Fields, EveryKeyWritesTheIntAndThePlainOneHasNone) {
    int number = 5;
    NumberInput field({10, 10}, &number, nullptr);
    Click(field, 15, 15);
    // The field does not read the int back. Its text is still "5", so the next key overwrites the
    // 99, even a letter that edits nothing.
    number = 99;
    Type(field, {{SDLK_a}});
    EXPECT_EQ(number, 5) << "a key that edits nothing still writes the int";

    NumberInput plain({10, 10}, 4, nullptr);
    Click(plain, 15, 15);
    Type(plain, {{SDLK_2}});
    EXPECT_EQ(plain.GetText(), "42");
    EXPECT_EQ(plain.value, nullptr);
    EXPECT_EQ(number, 5);

    // The cast makes it plain that the pointer constructor is meant, not the one taking a number.
    // The starting 0 behaves like any lone 0: typing 3 replaces it.
    NumberInput unbound({10, 10}, static_cast<int*>(nullptr), nullptr);
    EXPECT_EQ(unbound.GetText(), "0") << "a null int starts at 0";
    Click(unbound, 15, 15);
    Type(unbound, {{SDLK_3}});
    EXPECT_EQ(unbound.GetText(), "3");
    EXPECT_EQ(unbound.value, nullptr);
}

TEST_F(Fields, TheFocusComesWithALeftPressInsideAndGoesWithOneOutside) {
    UIBase root;
    auto* first = new TextInput({0, 0}, "", nullptr);
    auto* second = new TextInput({0, 30}, "", nullptr);
    // The root owns both fields from here on and passes input down to them. They cover y 0 to 19
    // and 30 to 49, so (5, 5) and (5, 35) each hit one field and (150, 100) hits neither.
    root.AddComponent(first);
    root.AddComponent(second);
    struct Row {
        const char* name;
        std::vector<Event> events;
        const char* first;
        const char* second;
    };
    // One session again; most rows first let go of the key from the row before, so that the next
    // key is a fresh press. Within a frame the mouse press is handled before the key: the press
    // that focuses lets "b" in, and the press outside already keeps "e" out.
    const Row rows[] = {
        {"unfocused fields take no keys", {Move(5, 5), Key(SDLK_a, true)}, "", ""},
        {"the press that focuses takes the key of its frame",
         {Key(SDLK_a, false), Down(1), Key(SDLK_b, true)},
         "b",
         ""},
        {"letting go changes nothing", {Up(1), Key(SDLK_b, false)}, "b", ""},
        {"keys go on after the mouse leaves", {Move(150, 100), Key(SDLK_c, true)}, "bc", ""},
        {"a right press outside keeps the focus", {Key(SDLK_c, false), Down(3), Key(SDLK_d, true)}, "bcd", ""},
        {"a left press outside ends it", {Key(SDLK_d, false), Up(3), Down(1), Key(SDLK_e, true)}, "bcd", ""},
        {"a press on the other field moves the focus",
         {Key(SDLK_e, false), Up(1), Move(5, 35), Down(1), Key(SDLK_f, true)},
         "bcd",
         "f"},
        {"a right press inside does not focus", {Key(SDLK_f, false), Up(1), Move(5, 5), Down(3)}, "bcd", "f"},
    };
    for (const Row& row : rows) {
        Step(root, row.events);
        EXPECT_EQ(first->GetText(), row.first) << row.name;
        EXPECT_EQ(second->GetText(), row.second) << row.name;
    }
    EXPECT_FALSE(first->focused);
    EXPECT_TRUE(second->focused);

    // A focus set by hand takes the same keys on both fields.
    first->SetFocused(true);
    Step(root, {Key(SDLK_g, true)});
    EXPECT_EQ(first->GetText(), "bcdg");
    EXPECT_EQ(second->GetText(), "fg");
}

TEST_F(Fields, AHiddenFieldKeepsItsFocusAndTakesNoKeys) {
    TextInput field({10, 10}, "a", nullptr);
    Click(field, 15, 15);
    field.Hide();
    Type(field, {{SDLK_b}});
    // The press lands outside, which would end the focus of a visible field. Hidden, the field
    // sees neither this nor the "b" before it, so after Show typing goes on without a new click.
    Click(field, 150, 100);
    EXPECT_EQ(field.GetText(), "a");
    EXPECT_TRUE(field.focused);
    field.Show();
    Type(field, {{SDLK_b}});
    EXPECT_EQ(field.GetText(), "ab");
}

TEST_F(Fields, TheCursorBlinksInFrameTimeDroppingTheOvershoot) {
    TextInput text({10, 10}, "", nullptr);
    NumberInput number({10, 40}, 0, nullptr);
    struct Row {
        float dt;
        bool on;
        float timer;
    };
    // The timer starts at 4 and counts down; reaching 0 flips the cursor once and sets the timer
    // back to 4. A step of 10 therefore gives one flip, not two, and the 6 left over are dropped.
    // The steps are exact in binary, so 2.5 - 2.5 is truly 0.
    const Row rows[] = {{1.5f, true, 2.5f}, {2.5f, false, 4}, {10, true, 4}, {3.75f, true, 0.25f}, {0.25f, false, 4}};
    for (UIBase* field : {static_cast<UIBase*>(&text), static_cast<UIBase*>(&number)}) {
        for (const Row& row : rows) {
            field->Update(row.dt);
            // The cursor fields belong to the two classes and not to UIBase, so the base pointer
            // has to be matched to its object first.
            const bool on = field == &text ? text.cursorOn : number.cursorOn;
            const float timer = field == &text ? text.blinkTimer : number.blinkTimer;
            EXPECT_EQ(on, row.on) << row.dt;
            EXPECT_FLOAT_EQ(timer, row.timer) << row.dt;
        }
    }
    text.Hide();
    // The table ended with the cursor off and a full timer, so exactly 4 turns it on again.
    text.Update(4);
    EXPECT_TRUE(text.cursorOn) << "it blinks while hidden";
}

class FieldLook : public WidgetTest {
protected:
    // The box's inside, right of any text.
    uint32_t Box(const UIBase& field) {
        return Pixel(static_cast<int>(field.x + field.w) - 3, static_cast<int>(field.y) + 5);
    }
    // The cursor's column 3 pixels after the text, at its top and bottom rows.
    bool CursorAt(const UIBase& field, int column) {
        const int top = static_cast<int>(field.y) + 2;
        const int bottom = static_cast<int>(field.y + field.h) - 3;
        // For a field at y 10 and 19 high, the cursor must fill rows 12 to 26. Rows 11 and 27 and
        // the next column must not be black, which tells it from the black frame and proves it one
        // pixel wide on its right side.
        return Pixel(column, top) == kBlack && Pixel(column, bottom) == kBlack && Pixel(column, top - 1) != kBlack &&
               Pixel(column, bottom + 1) != kBlack && Pixel(column + 1, top) != kBlack;
    }
};

TEST_F(FieldLook, TheBoxIsLighterWhileFocusedAndTheCursorStandsAfterTheText) {
    TextInput text({10, 10}, "abc", nullptr);
    NumberInput number({10, 40}, 123, nullptr);
    struct Row {
        const char* name;
        UIBase* field;
        std::function<bool()> cursorOn;
    };
    const Row rows[] = {{"text", &text, [&] { return text.cursorOn; }},
                        {"number", &number, [&] { return number.cursorOn; }}};
    for (const Row& row : rows) {
        UIBase& field = *row.field;
        // The text does not change during a row, so the column worked out here stays valid for all
        // the drawings.
        const int after = static_cast<int>(field.text.GetWidth() + field.x + 3);
        Draw(field);
        EXPECT_EQ(Pixel(static_cast<int>(field.x), static_cast<int>(field.y)), kBlack) << row.name << ": the frame";
        EXPECT_EQ(Box(field), Rgb(100, 100, 100)) << row.name;
        EXPECT_FALSE(CursorAt(field, after)) << row.name << ": no cursor without the focus";

        Click(field, static_cast<int>(field.x) + 50, static_cast<int>(field.y) + 5);
        ASSERT_TRUE(row.cursorOn()) << row.name;
        Draw(field);
        EXPECT_EQ(Box(field), Rgb(130, 130, 130)) << row.name;
        EXPECT_TRUE(CursorAt(field, after)) << row.name;

        // A step of 4 is at least what is left on the timer, so it flips the cursor once; the
        // second one below brings it back for the hidden case.
        field.Update(4);
        ASSERT_FALSE(row.cursorOn()) << row.name;
        Draw(field);
        EXPECT_FALSE(CursorAt(field, after)) << row.name << ": in its dark phase";

        field.Update(4);
        field.Hide();
        Draw(field);
        EXPECT_EQ(Box(field), Rgb(130, 130, 130)) << row.name << ": a hidden field is still drawn";
        EXPECT_TRUE(CursorAt(field, after)) << row.name;
        // Showing comes first, because a hidden field would miss the click outside and keep its
        // focus.
        field.Show();
        Click(field, 150, 100);
    }
}

TEST_F(FieldLook, TheTextStandsAtTheTextFieldsEdgeAndThreeIntoTheNumberField) {
    UIStyle::BaseStyle.foreColor = SDL_Color{255, 255, 255, 255};
    TextInput text({10, 10}, "1", nullptr);
    NumberInput number({10, 40}, 1, nullptr);
    auto firstLit = [&](const UIBase& field) {
        // The first and last rows of the field are left out to stay clear of the frame. A result
        // of -1 means no white pixel was found.
        for (int column = 0; column < 40; ++column)
            for (uint32_t p : Read(SDL_Rect{column, static_cast<int>(field.y) + 1, 1, static_cast<int>(field.h) - 2}))
                if (p == Rgb(255, 255, 255)) return column;
        return -1;
    };
    for (UIBase* field : {static_cast<UIBase*>(&text), static_cast<UIBase*>(&number)})
        field->text.SetColor({255, 255, 255, 255});
    Draw(text);
    // The screen holds only the latest drawing, so this must be read before the number field is
    // drawn.
    const int textStart = firstLit(text);
    Draw(number);
    const int numberStart = firstLit(number);
    ASSERT_GE(textStart, 10);
    // Both fields show the same "1", so any blank column left of the glyph cancels out and only
    // the difference of 3 remains.
    EXPECT_EQ(numberStart, textStart + 3);
}

}  // namespace
