#include "core/console.h"

#include "graphics/renderhelp.h"
#include "graphics/text.h"

namespace {
const char* const kNotStarted = "[Console:Not started] ";
}

Console* Console::GetInstance(bool openLogFile) {
    static Console instance(25, 300, openLogFile ? "console.txt" : "");
    return &instance;
}

Console::Console(int lineTotal, int boxWidth, std::string path)
    : width(static_cast<float>(boxWidth)), lineCount(lineTotal) {
    if (!path.empty()) {
        if (logFile.Open(path))
            logToFile = true;
        else
            fileFailed = true;
    }
}

Console::~Console() {
    EndScreen();
    logFile.Write(std::string("Engine closed\n"));
    if (logToFile) logFile.Close();
}

void Console::WriteOut(const std::string& line) {
    std::fputs(line.c_str(), stdout);
    std::fputc('\n', stdout);
    // A log is read after crashes: do not keep lines in a buffer.
    std::fflush(stdout);
    if (listener) listener(line);
}

void Console::WriteFile(const std::string& line) {
    if (!logToFile) return;
    logFile.Write(line);
    logFile.Write(std::string("\r\n"));
    logFile.Flush();
}

void Console::ShowOnScreen(const std::string& text) {
    if (lines.empty()) return;
    if (usedLines < lineCount) {
        lines[usedLines]->SetText(text);
        ++usedLines;
        return;
    }
    for (int i = 0; i + 1 < lineCount; ++i) lines[i]->SetText(lines[i + 1]->GetText());
    lines[lineCount - 1]->SetText(text);
}

bool Console::AddText(std::string text, bool silent) {
    if (!started) {
        if (silent) return false;
        // The screen shows only the last lines of the backlog; keep no more than those,
        // so a program that never starts the screen does not grow without end.
        if (lineCount > 0 && backlog.size() >= static_cast<size_t>(lineCount))
            backlog.erase(backlog.begin());
        if (lineCount > 0) backlog.push_back("[N.S] " + text);
        WriteOut(kNotStarted + text);
        WriteFile(kNotStarted + text);
        return true;
    }
    if (!silent) {
        WriteFile(text);
        WriteOut(text);
    }
    ShowOnScreen(text);
    return true;
}

void Console::Begin() {
    if (started) return;
    lines.clear();
    for (int i = 0; i < lineCount; ++i)
        lines.push_back(new Text("engine:default.ttf", 16, TextStyle::Solid, " ",
                                 SDL_Color{255, 255, 255, 0}, 0, 0));
    started = true;
    height = lines.empty() ? 0 : lines[0]->GetHeight() * static_cast<float>(lineCount);
    for (const std::string& entry : backlog) AddText(entry, true);
    backlog.clear();
    if (fileFailed) {
        fileFailed = false;
        AddText("Failed to openwrite the file", false);
    }
}

void Console::Render(GenericPoint<float> at) {
    RenderHelp::DrawSquareColorA(static_cast<int>(at.x + x), static_cast<int>(at.y + y),
                                 static_cast<int>(width), static_cast<int>(height), 0, 0, 0, 100,
                                 false);
    width = 100;
    if (!started || lines.empty()) return;
    const float lineHeight = lines[0]->GetHeight();
    for (int i = 0; i < lineCount; ++i) {
        lines[i]->Render(static_cast<int>(at.x + x),
                         static_cast<int>(at.y + y + lineHeight * static_cast<float>(i)), 0);
        if (lines[i]->GetWidth() > width) width = lines[i]->GetWidth();
    }
}

void Console::CloseOutput() {
    if (!logToFile) return;
    logFile.Close();
    logToFile = false;
}

void Console::EndScreen() {
    for (Text* line : lines) delete line;
    lines.clear();
    usedLines = 0;
}

std::string Console::LineText(int index) const {
    if (index < 0 || index >= static_cast<int>(lines.size())) return "";
    return lines[index]->GetText();
}
