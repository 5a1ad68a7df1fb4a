#include "graphics/screenconsole.h"

#include <memory>

#include "graphics/renderhelp.h"
#include "graphics/text.h"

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
    const int lineCount = static_cast<int>(lines.size());
    if (usedLines < lineCount) {
        lines[usedLines]->SetText(text);
        ++usedLines;
        return;
    }
    for (int i = 0; i + 1 < lineCount; ++i) lines[i]->SetText(lines[i + 1]->GetText());
    lines[lineCount - 1]->SetText(text);
}

// The box uses the widths measured by the previous call.
void ScreenConsole::Render(GenericPoint<float> at) {
    RenderHelp::DrawSquareColorA(static_cast<int>(at.x + x), static_cast<int>(at.y + y), static_cast<int>(width),
                                 static_cast<int>(height), 0, 0, 0, 100, false);
    width = 100;
    if (lines.empty()) return;
    const float lineHeight = lines[0]->GetHeight();
    for (size_t i = 0; i < lines.size(); ++i) {
        lines[i]->Render(static_cast<int>(at.x + x), static_cast<int>(at.y + y + lineHeight * static_cast<float>(i)),
                         0);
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
