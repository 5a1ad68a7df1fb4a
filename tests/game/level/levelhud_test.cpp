// What a level draws, read back pixel by pixel: colour-coded HUD sheets (colours no
// palette replaces), a font of three glyphs, the background's repeat, the borders,
// and the camera target with its blockers.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "core/camera.h"
#include "game/gamebehavior.h"
#include "game/level/gamelevel.h"
#include "game/level/levelfixture.h"
#include "game/save/savestate.h"
#include "graphics/customfont.h"
#include "support/standins.h"

namespace {

using testkit::BossStandin;
using testkit::PlayerStandin;
using testkit::Standin;

using Level = std::unique_ptr<GameLevel>;

// The picture colours differ from one another, so one pixel read back is enough to tell which
// sheet drew it. A new picture needs a colour of its own.
constexpr uint32_t kBar = Pack(200, 0, 0);
constexpr uint32_t kDot = Pack(0, 0, 200);
constexpr uint32_t kHp = Pack(0, 200, 0);
constexpr uint32_t kHpEasy = Pack(200, 200, 0);
constexpr uint32_t kBack = Pack(90, 60, 30);
constexpr uint32_t kHead = Pack(250, 100, 0);
constexpr uint32_t kMore = Pack(210, 30, 90);
constexpr uint32_t kPoint = Pack(30, 210, 90);
constexpr uint32_t kBracket = Pack(90, 30, 210);
// The tests expect this grey for menu panels, text boxes and borders. It goes with the 30 given to
// Greys in SetUp, so change the two together.
constexpr uint32_t kClear = Pack(30, 30, 30);
// The margin around the logical screen in the drawn target. It makes points outside the screen
// readable: logical x -15 is read at target x 5.
constexpr int kOffset = 20;

// Green runs from 5 for digit 0 to 95 for digit 9, so no two digits share a colour.
constexpr uint32_t DigitColour(int digit) { return Pack(100, static_cast<uint32_t>(10 * digit + 5), 50); }
// Column changes red only and row changes blue only, so a wrong column and a wrong row both show.
// Column 2, row 3 gives (70, 100, 210).
constexpr uint32_t ArrowColour(int column, int row) {
    return Pack(static_cast<uint32_t>(50 + 10 * column), 100, static_cast<uint32_t>(150 + 20 * row));
}

std::vector<uint32_t> Filled(int w, int h, uint32_t colour) { return std::vector<uint32_t>(static_cast<size_t>(w * h), colour); }

// Cells of w x h side by side (and rows below), each filled with colour(column, row).
template <class Colour>
std::vector<uint32_t> Cells(int w, int h, int columns, int rows, Colour colour) {
    std::vector<uint32_t> pixels;
    // Pixels go in row by row. Integer division finds the cell: with w 4, x 0 to 3 fall in column
    // 0 and x 4 starts column 1.
    for (int y = 0; y < h * rows; ++y)
        for (int x = 0; x < w * columns; ++x) pixels.push_back(colour(x / w, y / h));
    return pixels;
}

// A picture whose first column is marked, so each copy's left edge shows.
std::vector<uint32_t> MarkedLeft(int w, int h, uint32_t body) {
    // Cells one pixel wide make the column number equal to x, so only x 0 gets the mark.
    return Cells(1, h, w, 1, [body](int column, int) { return column == 0 ? kHead : body; });
}

// Settings and pictures must reach the builder before Make, which builds the level from it. After
// that a test changes the level or the statics directly, and At draws the result.
class LevelDrawing : public LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        // At adds this same offset to its coordinates, so tests can speak in logical screen
        // pixels.
        Mapping(1, kOffset, kOffset);
        builder.Pallet(testkit::Greys(30));
        builder.Background(300, 200, Filled(300, 200, kBack));
        Game("bossbar.png", 2, 2, Filled(2, 2, kBar));
        Game("hpdot.png", 1, 1, Filled(1, 1, kDot));
        Game("playerhp.png", 2, 2, Filled(2, 2, kHp));
        Game("playerhp easy.png", 2, 2, Filled(2, 2, kHpEasy));
        Game("numeros_1.png", 40, 5, Cells(4, 5, 10, 1, [](int c, int) { return DigitColour(c); }));
        Game("setas.png", 96, 128, Cells(32, 32, 3, 4, [](int c, int r) { return ArrowColour(c, r); }));
        Game("letras.png", 9, 5, Cells(3, 5, 3, 1, [](int c, int) { return c == 0 ? kMore : c == 1 ? kPoint : kBracket; }));
        // Codes 62, 46 and 91 are the characters '>', '.' and '['. Their cells start at x 0, 3 and
        // 6, in the order in which letras.png is coloured above.
        builder.PutInGame("letras.kratt",
                          "letras=>test<=\n%62,0,0,3,5,0,0,0,0,0;\n%46,3,0,3,5,0,0,0,0,0;\n%91,6,0,3,5,0,0,0,0,0;\n");
        // These statics outlive a test, and some tests leave ShowTimer on, so each test starts by
        // setting them again.
        GameBehavior::ShowTimer = false;
        SaveState::Dificulty = 1;
        GenericPlayer::Lives = 6;
        GenericPlayer::Combo = 0;
    }
    void TearDown() override {
        GameLevel::PlayerInstance = nullptr;
        Boss::instance = nullptr;
        level.reset();
        LevelTest::TearDown();
    }
    void Game(const std::string& name, int w, int h, const std::vector<uint32_t>& pixels) {
        builder.PutInGame(name, testkit::EncodePng(w, h, pixels));
    }
    // Builds the level, makes its font as Begin does and ends the intro.
    void Make() {
        level.reset(builder.Build());
        ASSERT_NE(level, nullptr);
        level->Begin();
        ASSERT_NE(level->font, nullptr);
        ASSERT_TRUE(level->font->loaded);
        // Without this the intro's box and text could cover the pixels that the tests read.
        level->introTimer = 0;
        // The map's layers at the screen's top left, whatever Begin made of the camera.
        Camera::RealPos.x = 0;
        Camera::pos.x = 0;
        Camera::pos.y = 0;
    }
    // Draws a whole new frame for each pixel asked for, so a change made between two calls shows
    // at once. It never calls Update, so no timer advances between reads.
    uint32_t At(int x, int y) {
        level->Render();
        return Pixel(x + kOffset, y + kOffset);
    }

    LevelBuilder builder;
    Level level;
    BossStandin boss = BossStandin::Live();
    PlayerStandin body = PlayerStandin::Live();
};

TEST_F(LevelDrawing, TheBossBarShowsForAnyStatusBut0WithAtMost20Dots) {
    Make();
    Boss::instance = &boss;
    // A negative status still shows the bar, and hp outside 0 to 20 is cut to that range: 25 gives
    // 20 dots, -4 gives none.
    const struct {
        int status, hp;
        bool bar;
        int dots;
    } cases[] = {{3, 10, true, 10}, {1, 25, true, 20}, {3, 0, true, 0}, {-1, -4, true, 0}, {0, 10, false, 0}};
    for (const auto& c : cases) {
        boss.status = c.status;
        boss.hp = c.hp;
        EXPECT_EQ(At(93, 6) == kBar, c.bar) << c.status << "/" << c.hp;
        // Dots stand two pixels apart from x 95. The 21st probe, at x 135, is there to catch a dot
        // beyond the cap.
        for (int i = 0; i < 21; ++i) EXPECT_EQ(At(95 + 2 * i, 9) == kDot, i < c.dots) << c.status << "/" << c.hp << " dot " << i;
    }
}

TEST_F(LevelDrawing, ThePlayerShowsItsFrameLivesDigitAndDots) {
    Make();
    EXPECT_NE(At(6, 6), kHp) << "no body, no HUD";
    GameLevel::PlayerInstance = &body;
    // Difficulty 0 is the odd one out: it uses the easy frame and shows no digit for the lives.
    const struct {
        int difficulty, lives, hp;
    } cases[] = {{1, 6, 3}, {2, 0, 25}, {1, 9, 0}, {0, 4, 20}};
    for (const auto& c : cases) {
        SaveState::Dificulty = c.difficulty;
        GenericPlayer::Lives = c.lives;
        body.hp = c.hp;
        EXPECT_EQ(At(6, 6), c.difficulty == 0 ? kHpEasy : kHp) << c.difficulty;
        if (c.difficulty != 0) {
            EXPECT_EQ(At(13, 9), DigitColour(c.lives)) << c.lives;
        } else {
            // Checking all ten colours shows that the digit is left out, not merely wrong.
            for (int digit = 0; digit < 10; ++digit) EXPECT_NE(At(13, 9), DigitColour(digit));
        }
        for (int i = 0; i < 21; ++i) EXPECT_EQ(At(20 + 2 * i, 9) == kDot, i < c.hp && i < 20) << c.hp << " dot " << i;
    }
}

TEST_F(LevelDrawing, LivesBeyondTheDigitSheetShowItsEndCells) {
    Make();
    GameLevel::PlayerInstance = &body;
    // The huge values need the limit applied before the cell's position is worked out: 1 << 30
    // times the cell width of 4 is 2^32, too much for a 32-bit int.
    const struct {
        int lives, shown;
    } cases[] = {{10, 9}, {1 << 30, 9}, {INT_MAX, 9}, {-1, 0}, {INT_MIN, 0}, {9, 9}, {0, 0}};
    for (const auto& c : cases) {
        GenericPlayer::Lives = c.lives;
        EXPECT_EQ(At(13, 9), DigitColour(c.shown)) << c.lives;
    }
    GenericPlayer::Lives = 6;
}

TEST_F(LevelDrawing, TheComboArrowShowsOnlyForALivePromptWithFewerThan5Hits) {
    Make();
    GameLevel::PlayerInstance = &body;
    BossStandin target = BossStandin::Live();
    // arrow picks the sheet's row and periods its column, so arrow 3 with periods 2 expects
    // ArrowColour(2, 3).
    struct Case {
        int combo, hits, arrow, periods;
        bool hasTarget, targetAlive, shown;
    };
    // The first three rows show an arrow. Each later row breaks one condition: five hits, a combo
    // other than 5, no target, or a target with no hp.
    const Case cases[] = {{5, 0, 0, 0, true, true, true},   {5, 4, 3, 2, true, true, true},
                          {5, 1, 2, 1, true, true, true},   {5, 5, 0, 0, true, true, false},
                          {4, 0, 0, 0, true, true, false},  {5, 0, 1, 0, false, true, false},
                          {5, 0, 1, 0, true, false, false}};
    for (const Case& c : cases) {
        GenericPlayer::Combo = c.combo;
        GenericPlayer::CStatus.hits = c.hits;
        GenericPlayer::CStatus.arrow = c.arrow;
        GenericPlayer::CStatus.timeouts = c.periods;
        GenericPlayer::CStatus.target = c.hasTarget ? &target : nullptr;
        target.hp = c.targetAlive ? 10 : 0;
        EXPECT_EQ(At(64, 8) == ArrowColour(c.periods, c.arrow), c.shown) << c.combo << "/" << c.hits << "/" << c.arrow;
    }
    // The target is a local of this test, so the static must not keep its address.
    GenericPlayer::CStatus.target = nullptr;
}

TEST_F(LevelDrawing, TheStripIsDrawnOnceAtMultiplesOf160AndElseTwice) {
    builder.Set("fancyeffect", builder.Image("strip.png", 160, 4, MarkedLeft(160, 4, kBar)));
    Make();
    // The head is the clock without its fraction, modulo the strip's width of 160: 10.7 gives 10,
    // and 330 - 320 gives 10 too.
    const struct {
        float clock;
        int head;
    } cases[] = {{0, 0}, {10.7f, 10}, {160, 0}, {330, 10}};
    for (const auto& c : cases) {
        level->scrollClock = c.clock;
        EXPECT_EQ(At(c.head, 116), kHead) << c.clock;
        if (c.head > 0) {
            // The pixel left of the head is the last column of the copy before it, so the two
            // copies meet without a gap.
            EXPECT_EQ(At(c.head - 1, 116), kBar) << "the copy to the left, " << c.clock;
        }
    }
}

TEST_F(LevelDrawing, ThePauseMenuMarksTheSelectedEntryAndBlinksItsLabel) {
    Make();
    level->paused = true;
    // The x of the entries' first glyph. That glyph is '>' for the selected entry and '.' for the
    // others, and entries stand 10 pixels apart from y 59.
    const int x = static_cast<int>(80 - (level->font->GetSizes(". resume").x + 10) / 2);
    EXPECT_EQ(At(100, 100), kClear);
    // The panel's last column is x 111; the background shows again from 112.
    EXPECT_EQ(At(111, 111), kClear);
    EXPECT_EQ(At(112, 100), kBack);
    for (int selected = 0; selected < 4; ++selected) {
        level->pauseSelection = selected;
        for (int entry = 0; entry < 4; ++entry)
            EXPECT_EQ(At(x, 59 + 10 * entry), entry == selected ? kMore : kPoint) << selected << "/" << entry;
    }
    // The label is centred on x 80 and its bracket starts one glyph, 3 pixels, further left.
    const int labelX = static_cast<int>(80 - level->font->GetSizes("paused").x / 2 - 3);
    level->pauseLabelVisible = true;
    EXPECT_EQ(At(labelX, 41), kBracket);
    level->pauseLabelVisible = false;
    EXPECT_EQ(At(labelX, 41), kClear);
    level->paused = false;
    EXPECT_EQ(At(100, 100), kBack);
}

TEST_F(LevelDrawing, TheRunTimerSitsInTheBottomRightCorner) {
    // 83456 ms is 1 minute, 23 seconds and 456 ms. Minutes do not roll over into hours, so 6000000
    // ms shows as 100 minutes.
    const struct {
        unsigned ms;
        const char* text;
    } table[] = {{83456, "01' 23'' 456'''"}, {6000000, "100' 00'' 000'''"}, {0, "00' 00'' 000'''"}, {59999, "00' 59'' 999'''"}};
    for (const auto& row : table) EXPECT_EQ(GameLevel::RunTimerText(row.ms), row.text) << row.ms;
    Make();
    GenericPlayer::SavedStorage[1] = 83456;
    const GenericPoint<float> size = level->font->GetSizes(GameLevel::RunTimerText(83456));
    // The text ends at the corner of the 160 x 144 screen and its box starts one pixel left of and
    // above it. The probe at x - 1 pins that edge.
    const int x = static_cast<int>(160 - size.x - 1);
    const int y = static_cast<int>(144 - size.y - 1);
    EXPECT_EQ(At(x, y), kBack);
    GameBehavior::ShowTimer = true;
    EXPECT_EQ(At(x, y), kClear);
    EXPECT_EQ(At(x - 1, y), kBack);
}

TEST_F(LevelDrawing, TheIntroTextBlinksInItsBox) {
    Make();
    const GenericPoint<float> size = level->font->GetSizes("ready");
    // The box starts two pixels left of the centred text, so this probe hits the box and no glyph.
    const int x = static_cast<int>(80 - size.x / 2 - 2);
    level->introTimer = 5;
    level->readyVisible = true;
    EXPECT_EQ(At(x, 70), kClear);
    level->readyVisible = false;
    EXPECT_EQ(At(x, 70), kBack);
    level->readyVisible = true;
    // The label is still switched on here, so the timer alone must hide the box.
    level->introTimer = 0;
    EXPECT_EQ(At(x, 70), kBack);
}

TEST_F(LevelDrawing, BordersCoverWhatLiesOutsideTheScreenInTheClearColour) {
    builder.Set("parallax", "100");
    Make();
    Camera::RealPos.x = 3;
    EXPECT_EQ(At(150, 100), kBack);
    EXPECT_EQ(At(159, 143), kBack);
    // The screen covers x 0 to 159 and y 0 to 143, so these probes start with the first column
    // outside it.
    EXPECT_EQ(At(160, 100), kClear);
    EXPECT_EQ(At(170, 10), kClear);
    EXPECT_EQ(At(100, 144), kClear);
    EXPECT_EQ(At(-1, 100), kClear);
    EXPECT_EQ(At(-15, 140), kClear);
}

TEST_F(LevelDrawing, TheBackgroundRepeatsWithItsSecondCopyAPixelOver) {
    builder.Background(100, 144, MarkedLeft(100, 144, kBack)).Set("parallax", "50");
    Make();
    // -1 means that head is not probed. At parallax 50, camera 20 shifts the picture left by 10,
    // so the second copy starts at -10 + 100 - 1 = 89. Camera 250.5 shifts it by 125.25, which is
    // 25.25 past one width: rounded down to -26, plus 99, gives 73.
    const struct {
        float camera;
        int firstHead, secondHead;
    } cases[] = {{0, 0, -1}, {20, -1, 89}, {200, 0, -1}, {250.5f, -1, 73}, {-20, -1, 9}, {-200, 0, -1}};
    for (const auto& c : cases) {
        Camera::RealPos.x = c.camera;
        EXPECT_NE(At(0, 100), kClear) << "the screen's left edge is covered, camera " << c.camera;
        if (c.firstHead >= 0) {
            EXPECT_EQ(At(c.firstHead, 100), kHead) << c.camera;
        }
        if (c.secondHead >= 0) {
            EXPECT_EQ(At(c.secondHead, 100), kHead) << c.camera;
            // Background on both sides of the mark shows that the one-pixel overlap leaves neither
            // a gap nor a second marked column.
            EXPECT_EQ(At(c.secondHead - 1, 100), kBack) << c.camera;
            EXPECT_EQ(At(c.secondHead + 1, 100), kBack) << c.camera;
        }
    }
}

TEST_F(LevelDrawing, ALevelWithoutBackgroundMapBodyOrFontStillDraws) {
    builder.Without("background").Without("map").Set("parallax", "40");
    // Make is not used because it calls Begin, which creates the font; the first draws here must
    // work without one.
    level.reset(builder.Build());
    ASSERT_EQ(level->map, nullptr);
    level->paused = true;
    GameBehavior::ShowTimer = true;
    for (const float camera : {0.0f, 0.5f, 37.0f}) {
        Camera::RealPos.x = camera;
        EXPECT_EQ(At(80, 72), kClear) << "no font yet: no intro text, no menu";
    }
    level->Begin();
    EXPECT_EQ(level->map, nullptr);
    level->Update(1);
    EXPECT_EQ(At(80, 100), kClear);
}

// The target moves freely until it would enter a blocker cell; a blocked horizontal
// move leans the view towards the object, and a target inside a cell is pushed out.
TEST_F(LevelDrawing, TheCameraTargetKeepsOutOfBlockers) {
    struct Case {
        const char* name;
        GenericRect<float> start;
        GenericRect<float> object;
        std::vector<GenericPoint<float>> blockers;
        int offsetX;
        GenericPoint<float> expected;
        float lean;
    };
    // A blocked target keeps its start position. The lean depends on the horizontal distance still
    // wanted: 15 to the right gives 9, 3 gives 3, and 15 to the left gives -8. A move blocked only
    // from below gives none.
    const Case cases[] = {
        {"free", {0, 0, 8, 16}, {100, 50, 8, 16}, {}, 0, {100, 50}, 0},
        {"free beside a far cell", {0, 0, 8, 16}, {100, 50, 8, 16}, {{0, 100}}, 0, {100, 50}, 0},
        {"blocked to the right", {60, 50, 8, 16}, {75, 50, 8, 16}, {{80, 40}}, 0, {60, 50}, 9},
        {"blocked a little", {70, 50, 8, 16}, {73, 50, 8, 16}, {{80, 40}}, 0, {70, 50}, 3},
        {"blocked to the left", {120, 50, 8, 16}, {105, 50, 8, 16}, {{96, 40}}, 0, {120, 50}, -8},
        {"blocked below", {20, 10, 8, 16}, {20, 30, 8, 16}, {{16, 40}}, 0, {20, 10}, 0},
        {"pushed out", {40, 40, 8, 16}, {40, 40, 8, 16}, {{40, 40}}, 0, {58, 58}, 0},
        {"dash offset", {0, 0, 8, 16}, {100, 50, 8, 16}, {}, 6, {106, 50}, 0},
    };
    Make();
    for (const Case& c : cases) {
        Standin<1> object = Standin<1>::Live(c.object.x, c.object.y, c.object.w, c.object.h);
        level->followObject = &object;
        level->followRect = c.start;
        level->cameraBlockers = c.blockers;
        Camera::Offset_x = c.offsetX;
        Camera::Follow(&level->followRect, false);
        level->UpdateCameraPosition(1);
        EXPECT_EQ(level->followRect.x, c.expected.x) << c.name;
        EXPECT_EQ(level->followRect.y, c.expected.y) << c.name;
        EXPECT_EQ(level->followRect.h, 16) << c.name;
        // The view jumps to centre the handed rectangle: lean in, offsets out.
        const float centre = c.expected.x + c.lean - static_cast<float>(c.offsetX) + c.object.w / 2;
        // 80 is half the screen's width. For the dash offset the sum is 106 + 0 - 6 + 4 = 104, so
        // the view starts at 24: the offset moves the target but not the view.
        EXPECT_EQ(Camera::RealPos.x, centre - 80) << c.name;
        // The object dies at the end of this pass, so the level must not go on pointing at it.
        level->followObject = nullptr;
    }
    Camera::Offset_x = 0;
}

}  // namespace
