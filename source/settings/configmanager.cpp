#include "settings/configmanager.h"

#include <SDL.h>
#include <stb_image.h>

#include "core/console.h"
#include "core/gamebase.h"
#include "core/screenmanager.h"
#include "resources/resourcemanager.h"

int ConfigManager::MinFps = 30;
int ConfigManager::MaxFps = 300;
float ConfigManager::MinimumDT = 0;

ConfigManager* ConfigManager::GetInstance() {
    static ConfigManager* instance = [] {
        static ConfigManager config;
        MinimumDT = 1000.0f / static_cast<float>(MinFps);
        return &config;
    }();
    return instance;
}

ConfigManager::ConfigManager() = default;

void ConfigManager::RegisterArgs(int argc, char** argv) {
    for (int i = 0; i < argc; ++i)
        if (argv[i] != nullptr) arguments.emplace_back(argv[i]);
}

void ConfigManager::DisplayArgs() {
    if (arguments.empty()) {
        Console::GetInstance(false)->AddText("There are no args\n", false);
        return;
    }
    for (size_t i = 0; i < arguments.size(); ++i)
        LogPlain("Argument [%d]: %s", static_cast<int>(i), arguments[i]);
}

void ConfigManager::SetScreenSize(int w, int h) {
    screenSize = GenericPoint<int>(w, h);
    if (Game::instance != nullptr && Game::instance->HasBegun())
        ScreenManager::GetInstance()->NotifyResized();
}

void ConfigManager::SetWindowIcon(std::string path) {
    SDL_RWops* stream = nullptr;
    if (path.find(':') != std::string::npos) {
        stream = ResourceManager::GetInstance()->GetFile(path);
        if (stream == nullptr) {
            OV_LOG("Cannot open the rw file %s", path);
            OV_LOG("The surface %s cannot be loaded because %s", path, SDL_GetError());
            return;
        }
    } else {
        stream = SDL_RWFromFile(path.c_str(), "rb");
        if (stream == nullptr) {
            OV_LOG("Cannot preload sprite [%s] because: %s", path, SDL_GetError());
            return;
        }
    }
    unsigned long size = 0;
    char* buffer = ResourceManager::GetFileBuffer(stream, size);
    int w = 0;
    int h = 0;
    int channels = 0;
    unsigned char* pixels = nullptr;
    if (buffer != nullptr && size > 0 && size < 0x7FFFFFFF)
        pixels = stbi_load_from_memory(reinterpret_cast<unsigned char*>(buffer),
                                       static_cast<int>(size), &w, &h, &channels, 4);
    ResourceManager::ClearFileBuffer(buffer);
    SDL_RWclose(stream);
    if (pixels == nullptr) {
        OV_LOG("The surface %s cannot be loaded because %s", path, SDL_GetError());
        return;
    }
    SDL_Surface* surface = SDL_CreateRGBSurfaceFrom(pixels, w, h, 32, w * 4, 0x000000FF,
                                                    0x0000FF00, 0x00FF0000, 0xFF000000);
    if (surface == nullptr) {
        OV_LOG("The surface %s cannot be loaded because %s", path, SDL_GetError());
        stbi_image_free(pixels);
        return;
    }
    if (Game::instance != nullptr && Game::instance->window != nullptr)
        SDL_SetWindowIcon(Game::instance->window, surface);
    // SDL copies the icon; the surface and pixels are ours to free.
    SDL_FreeSurface(surface);
    stbi_image_free(pixels);
}

void ConfigManager::SetWindowIcon(std::string, ColorReplacer&) {}
