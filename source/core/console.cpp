/*
 * Sends log lines to standard output, the log file and the on-screen lines. AddText is the way in:
 * before Begin it keeps lines in a backlog, afterwards it passes them to the screen, and Begin
 * replays the backlog there. Output and the pending line share one mutex, which WriteFile and
 * WriteOut expect their caller to hold.
 */
#include "core/console.h"

namespace {
const char* const kNotStarted = "[Console:Not started] ";
}

Console* Console::GetInstance(bool openLogFile) {
    // The instance is built on the first call, so openLogFile counts only then; later calls ignore
    // it.
    static Console instance(25, 300, openLogFile ? "console.txt" : "");
    return &instance;
}

Console::Console(int lineTotal, int width, std::string path)
    : lineCount(lineTotal), boxWidth(static_cast<float>(width)) {
    if (!path.empty()) {
        if (logFile.Open(path))
            logToFile = true;
        else
            fileFailed = true;
    }
}

Console::~Console() {
    EndScreen();
    const std::lock_guard<std::mutex> lock(writing);
    logFile.Write(std::string("Engine closed\n"));
    if (logToFile) logFile.Close();
}

void Console::Write(const std::string& line) {
    {
        const std::lock_guard<std::mutex> lock(writing);
        WriteFile(line);
        WriteOut(line);
    }
    // The lock is released first, so a listener may call a method that takes it; one thread cannot
    // lock a std::mutex twice.
    if (listener) listener(line);
}

void Console::WriteOut(const std::string& line) {
    std::fputs(line.c_str(), stdout);
    std::fputc('\n', stdout);
    // A log is read after crashes: do not keep lines in a buffer.
    std::fflush(stdout);
}

void Console::WriteFile(const std::string& line) {
    if (!logToFile) return;
    logFile.Write(line);
    logFile.Write(std::string("\r\n"));
    logFile.Flush();
}

bool Console::AddText(std::string text, bool silent) {
    if (!started) {
        if (silent) return false;
        // The screen shows only the last lines of the backlog; keep no more than those,
        // so a program that never starts the screen does not grow without end.
        if (lineCount > 0 && backlog.size() >= static_cast<size_t>(lineCount)) backlog.erase(backlog.begin());
        // With a lineCount of 25, the 26th early line has just pushed out the first.
        if (lineCount > 0) backlog.push_back("[N.S] " + text);
        Write(kNotStarted + text);
        return true;
    }
    if (!silent) Write(text);
    if (screen != nullptr) screen->Show(text);
    return true;
}

void Console::Pend(const char* text, size_t length) {
    const std::lock_guard<std::mutex> lock(writing);
    pendingLine.append(text, length);
}

std::string Console::TakePending() {
    const std::lock_guard<std::mutex> lock(writing);
    std::string line;
    line.swap(pendingLine);
    return line;
}

void Console::WriteAside(const std::string& line) {
    const std::lock_guard<std::mutex> lock(writing);
    // Write would lock again and call the listener, so its two halves are called directly.
    // Clearing the pending line keeps TakePending from sending it a second time.
    if (!pendingLine.empty()) {
        WriteFile(pendingLine);
        WriteOut(pendingLine);
        pendingLine.clear();
    }
    WriteFile(line);
    WriteOut(line);
}

// The old lines free themselves; new ones given after Begin start at once.
void Console::SetScreen(std::unique_ptr<ConsoleScreen> lines) {
    screen = std::move(lines);
    if (started && screen != nullptr) screen->Begin(lineCount, boxWidth);
}

void Console::Begin() {
    if (started) return;
    if (screen == nullptr && makeScreen != nullptr) screen = makeScreen();
    if (screen != nullptr) screen->Begin(lineCount, boxWidth);
    // Must be set before the replay, as a silent AddText drops its line until then. Silent also
    // keeps these lines, already written once, out of standard output and the file.
    started = true;
    for (const std::string& entry : backlog) AddText(entry, true);
    backlog.clear();
    // The constructor only noted the failure; it is reported once, after the replay.
    if (fileFailed) {
        fileFailed = false;
        AddText("Failed to openwrite the file", false);
    }
}

void Console::Render(GenericPoint<float> at) {
    if (screen != nullptr) screen->Render(at);
}

void Console::CloseOutput() {
    const std::lock_guard<std::mutex> lock(writing);
    if (!logToFile) return;
    logFile.Close();
    logToFile = false;
}

void Console::EndScreen() {
    if (screen != nullptr) screen->End();
}

int Console::UsedLines() const { return screen != nullptr ? screen->UsedLines() : 0; }

std::string Console::LineText(int index) const { return screen != nullptr ? screen->LineText(index) : ""; }
