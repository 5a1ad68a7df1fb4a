#include "graphics/screenconsole.h"

#include <algorithm>
#include <memory>

#include "core/app.h"
#include "core/saturate.h"
#include "graphics/renderhelp.h"
#include "graphics/text.h"

namespace {
// No glyph is narrower than a pixel, so a line never shows more characters than the
// screen has columns; the rest would only cost rendering.
size_t VisibleCharacters() {
    int width = 0;
    int height = 0;
    if (SDL_Renderer* renderer = app::Renderer()) {
        SDL_RenderGetLogicalSize(renderer, &width, &height);
        if (width <= 0) SDL_GetRendererOutputSize(renderer, &width, &height);
    }
    return width > 0 ? static_cast<size_t>(width) : 1024;
}

// The first `count` characters of UTF-8 text, never splitting one.
std::string FirstCharacters(const std::string& text, size_t count) {
    size_t seen = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const bool starts = (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80;
        if (starts && seen++ == count) return text.substr(0, i);
    }
    return text;
}
}  // namespace

void ScreenConsole::Install() {
    Console::makeScreen = []() -> std::unique_ptr<ConsoleScreen> { return std::make_unique<ScreenConsole>(); };
}

ScreenConsole::~ScreenConsole() { End(); }

void ScreenConsole::Begin(int lineCount, float boxWidth) {
    End();
    width = boxWidth;
    for (int i = 0; i < lineCount; ++i)
        lines.push_back(new Text("engine:default.ttf", 16, TextStyle::Solid, " ", SDL_Color{255, 255, 255, 0}, 0, 0));
    height = lines.empty() ? 0 : lines[0]->GetHeight() * static_cast<float>(lineCount);
}

void ScreenConsole::Show(const std::string& text) {
    if (lines.empty()) return;
    const std::string shown = FirstCharacters(text, VisibleCharacters());
    const int lineCount = static_cast<int>(lines.size());
    if (usedLines < lineCount) {
        lines[usedLines]->SetText(shown);
        ++usedLines;
        return;
    }
    // Scrolling moves the lines with their textures; only the new one is rendered.
    std::rotate(lines.begin(), lines.begin() + 1, lines.end());
    lines.back()->SetText(shown);
}

// The box uses the widths measured by the previous call.
void ScreenConsole::Render(GenericPoint<float> at) {
    RenderHelp::DrawSquareColorA(orvik::ToPixels(at.x + x), orvik::ToPixels(at.y + y), orvik::ToPixels(width),
                                 orvik::ToPixels(height), 0, 0, 0, 100, false);
    width = 100;
    if (lines.empty()) return;
    const float lineHeight = lines[0]->GetHeight();
    for (size_t i = 0; i < lines.size(); ++i) {
        lines[i]->Render(orvik::ToPixels(at.x + x), orvik::ToPixels(at.y + y + lineHeight * static_cast<float>(i)), 0);
        if (lines[i]->GetWidth() > width) width = lines[i]->GetWidth();
    }
}

void ScreenConsole::End() {
    for (Text* line : lines) delete line;
    lines.clear();
    usedLines = 0;
}

std::string ScreenConsole::LineText(int index) const {
    if (index < 0 || index >= static_cast<int>(lines.size())) return "";
    return lines[index]->GetText();
}

SDL_Texture* ScreenConsole::LineTexture(int index) const {
    if (index < 0 || index >= static_cast<int>(lines.size())) return nullptr;
    return lines[index]->GetTexture();
}
