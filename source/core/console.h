#pragma once

#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <type_traits>
#include <vector>

#include "core/geometry.h"
#include "core/utils.h"
#include "resources/userfile.h"

// The console's on-screen lines. Drawing is graphics' business: it installs one
// with Console::SetScreen, and the console only feeds it.
class ConsoleScreen {
public:
    virtual ~ConsoleScreen() = default;
    // Makes the lines and the box behind them; called once, by Console::Begin.
    virtual void Begin(int lineCount, float boxWidth) = 0;
    // The next line, scrolling when all are in use.
    virtual void Show(const std::string& text) = 0;
    virtual void Render(GenericPoint<float> at) = 0;
    // Frees the lines; must run while the renderer still exists.
    virtual void End() = 0;
    virtual int UsedLines() const = 0;
    virtual std::string LineText(int index) const = 0;
};

// The one log sink: standard output, "console.txt" (CR LF line ends) and, once
// started, the installed on-screen lines. Before Begin every line is marked
// "[Console:Not started] " and kept for the screen. The main thread's, but for
// WriteAside; the writes themselves are locked for it.
class Console {
public:
    static Console* GetInstance(bool openLogFile = false);

    Console(int lines, int width, std::string path);
    ~Console();
    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;

    // False only when the line was dropped (silent before Begin).
    bool AddText(std::string text, bool silent);
    // Text that does not end its line waits for the rest (orvik::outstream), which
    // takes it with the rest.
    void Pend(const char* text, size_t length);
    std::string TakePending();
    // From another thread (the quit watchdog's last words): the unfinished line as it
    // is, then this one, to standard output and the file, flushed; not on screen.
    void WriteAside(const std::string& line);

    // printf-style into a 400-byte buffer; longer results are cut to 399 characters.
    template <class... Args>
    bool AddText(std::string format, const Args&... args);

    // The on-screen lines that Begin starts; without them Begin only starts the log.
    void SetScreen(std::unique_ptr<ConsoleScreen> lines);
    // Makes the lines for a console that has none when it begins. Set before start-up,
    // when asking for the console would open it without its log file.
    static inline std::unique_ptr<ConsoleScreen> (*makeScreen)() = nullptr;
    void Begin();
    void Render(GenericPoint<float> at);
    void CloseOutput();
    // Frees the on-screen lines; the application calls it while the renderer still exists.
    void EndScreen();

    bool IsStarted() const { return started; }
    int UsedLines() const;
    std::string LineText(int index) const;
    const std::vector<std::string>& Backlog() const { return backlog; }

    std::vector<std::string> backlog;

    // Sees every line that reaches standard output, as written there (tests listen here).
    std::function<void(const std::string&)> listener;

private:
    // To the file and standard output, then to the listener.
    void Write(const std::string& line);
    void WriteOut(const std::string& line);
    void WriteFile(const std::string& line);

    // Kept by every write, and by the pending line.
    std::mutex writing;
    std::string pendingLine;

    UserFile logFile;
    int lineCount = 0;
    float boxWidth = 0;
    std::unique_ptr<ConsoleScreen> screen;
    bool started = false;
    bool logToFile = false;
    bool fileFailed = false;
};

namespace console_detail {
template <class T>
auto PrintfArgument(const T& value) {
    if constexpr (std::is_same_v<T, std::string>)
        return value.c_str();
    else if constexpr (std::is_array_v<T>)
        return static_cast<const char*>(value);
    else if constexpr (std::is_same_v<T, float>)
        return static_cast<double>(value);
    else
        return value;
}
}  // namespace console_detail

template <class... Args>
bool Console::AddText(std::string format, const Args&... args) {
    if constexpr (sizeof...(Args) == 0) {
        return AddText(format, false);
    } else {
        char buffer[400];
        std::snprintf(buffer, sizeof buffer, format.c_str(), console_detail::PrintfArgument(args)...);
        return AddText(std::string(buffer), false);
    }
}

// A tagged line "[Method] message": the message is formatted first, then tagged with
// the calling function's short name. Use through OV_LOG so the tag is the caller's.
template <class... Args>
bool LogTagged(const char* function, const char* message, const Args&... args) {
    std::string text;
    if constexpr (sizeof...(Args) == 0) {
        text = message;
    } else {
        char buffer[400];
        std::snprintf(buffer, sizeof buffer, message, console_detail::PrintfArgument(args)...);
        text = buffer;
    }
    return Console::GetInstance(false)->AddText("[%s] %s", utils::methodName(function), text);
}

#define OV_LOG(...) LogTagged(__FUNCTION__, __VA_ARGS__)

// A plain line, formatted as given.
template <class... Args>
bool LogPlain(const char* message, const Args&... args) {
    return Console::GetInstance(false)->AddText(std::string(message), args...);
}
