/*
 * Holds the start-up settings and carries the few that reach live systems. Arguments and screen
 * size are only stored until something asks for them, but once the application has begun a new
 * size is also announced to the ScreenManager. The window icon is not kept: it is read from an
 * archive or a plain file, decoded, handed to SDL and released within one call.
 */
#include "settings/configmanager.h"

#include <SDL.h>

#include "core/app.h"
#include "core/console.h"
#include "core/dirmanager.h"
#include "core/screenmanager.h"
#include "resources/imagedecoder.h"
#include "resources/resourcemanager.h"

int ConfigManager::MinFps = 30;
int ConfigManager::MaxFps = 300;
// In milliseconds, and 0 until the first GetInstance call: with MinFps at 30 it becomes 1000 / 30,
// about 33.3. Changing MinFps after that call leaves it as it was.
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
    // Null entries are skipped, so a position in the stored list can be lower than the one in
    // argv.
    for (int i = 0; i < argc; ++i)
        if (argv[i] != nullptr) arguments.emplace_back(argv[i]);
}

void ConfigManager::DisplayArgs() {
    if (arguments.empty()) {
        Console::GetInstance(false)->AddText("There are no args\n", false);
        return;
    }
    for (size_t i = 0; i < arguments.size(); ++i) LogPlain("Argument [%d]: %s", static_cast<int>(i), arguments[i]);
}

void ConfigManager::SetScreenSize(int w, int h) {
    screenSize = GenericPoint<int>(w, h);
    // The size is stored first, so whoever reacts to the notice reads the new one.
    if (app::HasBegun()) ScreenManager::GetInstance()->NotifyResized();
}

void ConfigManager::SetWindowIcon(std::string path) {
    SDL_RWops* stream = nullptr;
    if (DirManager::IsArchivePath(path)) {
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
    const DecodedImage image = DecodeImage(stream);
    SDL_RWclose(stream);
    if (!image) {
        OV_LOG("The surface %s cannot be loaded because %s", path, SDL_GetError());
        return;
    }
    // The surface borrows the decoded pixels instead of copying them, so image must outlive it. A
    // row is width * 4 bytes, 32 bits a pixel with red in the lowest byte of the value and alpha
    // in the highest.
    SDL_Surface* surface = SDL_CreateRGBSurfaceFrom(image.pixels.get(), image.width, image.height, 32, image.width * 4,
                                                    0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000);
    if (surface == nullptr) {
        OV_LOG("The surface %s cannot be loaded because %s", path, SDL_GetError());
        return;
    }
    if (app::Window() != nullptr) SDL_SetWindowIcon(app::Window(), surface);
    // SDL copies the icon; the surface is ours to free.
    SDL_FreeSurface(surface);
}

void ConfigManager::SetWindowIcon(std::string, ColorReplacer&) {}
