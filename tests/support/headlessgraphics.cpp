/*
 * Gives tests a real SDL renderer without a visible window. The fixture creates both, hands them
 * to the screen manager and to the game object, and takes them away again afterwards. A test
 * clears the target, lets the engine draw, then reads pixels back in the same packed form it
 * cleared with. The PNG encoder takes that form too, so expected pixels and image files can share
 * one set of colour constants.
 */
#include "support/headlessgraphics.h"

#include <SDL_ttf.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include "core/app/gamebase.h"
#include "core/console.h"
#include "core/screenmanager.h"
#include "graphics/text.h"
#include "resources/resourcemanager.h"
#include "support/files.h"

namespace testkit {

void HeadlessGraphics::SetUp() {
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS), 0) << SDL_GetError();
    ASSERT_EQ(TTF_Init(), 0) << TTF_GetError();
    window = SDL_CreateWindow("test", 0, 0, 640, 576, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
    ASSERT_NE(renderer, nullptr) << SDL_GetError();
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    ScreenManager* screen = ScreenManager::GetInstance();
    screen->window = window;
    screen->renderer = renderer;
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer, &info);
    screen->maxView = GenericPoint<int>(info.max_texture_width, info.max_texture_height);
    // The screen manager is a singleton, so a mapping set by an earlier test would otherwise still
    // be in force here.
    Mapping(1, 0, 0);
    Game::instance = &g_game;
    g_game.renderer = renderer;
    g_game.window = window;
    Clear(0xFF000000);
}

void HeadlessGraphics::TearDown() {
    // Cached text goes first, while the renderer and SDL_ttf are still up.
    Text::Clear();
    ScreenManager* screen = ScreenManager::GetInstance();
    screen->TerminateScreen();
    g_game.renderer = nullptr;
    g_game.window = nullptr;
    Game::instance = nullptr;
    TTF_Quit();
    SDL_Quit();
}

void HeadlessWithEngine::SetUp() {
    HeadlessGraphics::SetUp();
    ASSERT_TRUE(ResourceManager::GetInstance()->Load(GameFolder() + "/engine/enginedata.krat", "engine"));
}

void HeadlessWithEngine::TearDown() {
    // The reverse of SetUp: the mounts go before the graphics under them.
    ResourceManager::GetInstance()->ClearAll();
    HeadlessGraphics::TearDown();
}

void HeadlessGraphics::Mapping(float scale, int offsetX, int offsetY) {
    ScreenManager* screen = ScreenManager::GetInstance();
    screen->scale = GenericPoint<float>(scale, scale);
    screen->renderOffset = GenericPoint<int>(offsetX, offsetY);
    screen->shakeOffset = GenericPoint<float>(0, 0);
}

void HeadlessGraphics::Clear(uint32_t color) {
    // Red is the low byte: 0xFF156A40 gives red 0x40, green 0x6A, blue 0x15 and alpha 0xFF.
    SDL_SetRenderDrawColor(renderer, color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF, color >> 24);
    SDL_RenderClear(renderer);
}

std::vector<uint32_t> HeadlessGraphics::Read(SDL_Rect area) {
    std::vector<uint32_t> pixels(static_cast<size_t>(area.w) * static_cast<size_t>(area.h));
    EXPECT_EQ(SDL_RenderReadPixels(renderer, &area, SDL_PIXELFORMAT_RGBA32, pixels.data(), area.w * 4), 0)
        << SDL_GetError();
    return pixels;
}

uint32_t HeadlessGraphics::Pixel(int x, int y) { return Read(SDL_Rect{x, y, 1, 1})[0]; }

std::string EncodePng(int width, int height, const std::vector<uint32_t>& pixels) {
    std::vector<unsigned char> bytes;
    // Shifting from the low byte up yields R, G, B, A whatever the machine's byte order.
    for (uint32_t p : pixels)
        for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<unsigned char>(p >> shift));
    std::string png;
    stbi_write_png_to_func(
        [](void* context, void* data, int size) {
            // A plain function pointer cannot capture, so the string travels as the context.
            static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<size_t>(size));
        },
        &png, width, height, 4, bytes.data(), width * 4);
    return png;
}

}  // namespace testkit
