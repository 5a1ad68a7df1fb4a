/*
 * Checks how the mouse position in window pixels becomes a position in logical pixels. The hub
 * stores the raw window position and works out the logical one from the screen manager's offset,
 * shake and scale. The result is (window - offset - shake) / scale for each axis, cut toward zero.
 * The screen manager is shared, so the test puts its fields back at the end.
 */
#include "core/screenmanager.h"
#include "support/inputfixture.h"

using testkit::InputTest;
using testkit::PushMouseMotion;

namespace {

struct Mapping {
    const char* name;
    GenericPoint<int> window;  // mouse position in window pixels
    GenericPoint<int> offset;  // render offset
    // Shake is subtracted like the offset: with 2.5 and -4, x is (100 - 16 - 2.5) / 4 = 20.375,
    // giving 20, and y is (50 - 8 + 4) / 4 = 11.5, giving 11.
    GenericPoint<float> shake;
    GenericPoint<float> scale;
    bool screenTexture;  // drawn unscaled into a texture, stretched by the same scale
    GenericPoint<int> logical;
};

const Mapping kMappings[] = {
    {"scale 4 with an offset", {100, 50}, {16, 8}, {0, 0}, {4, 4}, false, {21, 10}},
    {"left of the picture", {10, 4}, {16, 8}, {0, 0}, {4, 4}, false, {-1, -1}},
    {"-0.5 truncates to 0", {14, 6}, {16, 8}, {0, 0}, {4, 4}, false, {0, 0}},
    {"shake moves the origin", {100, 50}, {16, 8}, {2.5f, -4}, {4, 4}, false, {20, 11}},
    {"one scale per axis", {100, 50}, {0, 0}, {0, 0}, {2, 5}, false, {50, 10}},
    {"the screen texture's window scale", {100, 50}, {16, 8}, {0, 0}, {4, 4}, true, {21, 10}},
    {"no motion yet", {0, 0}, {16, 8}, {0, 0}, {4, 4}, false, {-4, -2}},
};

}  // namespace

TEST_F(InputTest, MousePositionIsInLogicalPixels) {
    ScreenManager* screen = ScreenManager::GetInstance();
    SDL_Window* window = sdl.OpenWindow(640, 480);
    ASSERT_NE(window, nullptr);
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    ASSERT_NE(renderer, nullptr);
    // Only whether a screen texture is set matters to the expected values; its 8 x 8 size plays no
    // part.
    SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, 8, 8);
    ASSERT_NE(texture, nullptr);
    for (const Mapping& m : kMappings) {
        SCOPED_TRACE(m.name);
        screen->renderOffset = m.offset;
        screen->shakeOffset = m.shake;
        screen->scale = m.scale;
        screen->screenTexture = m.screenTexture ? texture : nullptr;
        input->mouse = Mouse();
        // The row at 0, 0 sends no motion, so the fresh Mouse keeps its starting position, which
        // maps to (0 - 16) / 4 = -4 and (0 - 8) / 4 = -2.
        if (!(m.window == GenericPoint<int>(0, 0))) PushMouseMotion(m.window.x, m.window.y);
        Frame();
        EXPECT_EQ(input->mouse.position, m.window);
        EXPECT_EQ(input->GetMouseX(), m.logical.x);
        EXPECT_EQ(input->GetMouseY(), m.logical.y);
    }
    // The shared pointer is cleared before the texture goes, and the texture goes before its
    // renderer, because destroying a renderer also frees its textures.
    screen->screenTexture = nullptr;
    screen->scale = GenericPoint<float>(1, 1);
    screen->renderOffset = GenericPoint<int>();
    screen->shakeOffset = GenericPoint<float>();
    SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer);
}

TEST_F(InputTest, LastMotionOfTheFrameWins) {
    PushMouseMotion(10, 20);
    PushMouseMotion(30, 40);
    Frame();
    EXPECT_EQ(input->GetMouseX(), 30);
    EXPECT_EQ(input->GetMouseY(), 40);
}
