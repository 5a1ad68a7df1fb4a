#pragma once

#include <SDL.h>

#include <string>
#include <vector>

#include "core/console.h"

class Text;

// The console's on-screen lines: white text in the engine font over a
// translucent black box, scrolling up once every line is in use.
class ScreenConsole : public ConsoleScreen {
public:
    ScreenConsole() = default;
    ~ScreenConsole() override;
    ScreenConsole(const ScreenConsole&) = delete;
    ScreenConsole& operator=(const ScreenConsole&) = delete;

    // Makes every log console that begins without lines use these.
    static void Install();

    void Begin(int lineCount, float boxWidth) override;
    void Show(const std::string& text) override;
    void Render(GenericPoint<float> at) override;
    void End() override;
    int UsedLines() const override { return usedLines; }
    std::string LineText(int index) const override;
    // The texture a line shows now; scrolling hands it on with the line.
    SDL_Texture* LineTexture(int index) const;

private:
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;
    int usedLines = 0;
    std::vector<Text*> lines;
};
