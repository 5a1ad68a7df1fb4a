#pragma once

#include <functional>
#include <string>
#include <vector>

namespace testkit {

using ConsoleListener = std::function<void(const std::string&)>;

// The one place that hooks the console's standard output; returns the listener it
// replaces, so the caller can put it back.
ConsoleListener ListenToConsole(ConsoleListener listener);
// Death tests match standard error while the console writes to standard output.
void EchoConsoleToStderr();

// The console puts this mark before each line while the on-screen console has not begun.
inline constexpr char kNotStarted[] = "[Console:Not started] ";
bool HasNotStartedMark(const std::string& line);
std::string WithoutNotStartedMark(const std::string& line);

// Collects the console's lines while it lives. Raw() keeps them as standard output
// shows them, "[Console:Not started] " included; Lines() and the lookups read them
// with that mark removed, since most checks care about the text a caller logged.
// Captures nest: an inner one passes each line on to the one it covers and hands
// the console back to it when it goes. `onLine`, when given, sees each raw line too.
class LogCapture {
public:
    explicit LogCapture(ConsoleListener onLine = nullptr);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<std::string>& Raw() const { return raw; }
    const std::vector<std::string>& Lines() const { return lines; }
    // A whole line, as the caller logged it.
    bool Has(const std::string& line) const { return Count(line) > 0; }
    int Count(const std::string& line) const;
    // Lines holding the text anywhere (many lines end in a library's own error text).
    bool Mentions(const std::string& text) const { return CountMentions(text) > 0; }
    int CountMentions(const std::string& text) const;
    void Clear();

private:
    std::vector<std::string> raw;
    std::vector<std::string> lines;
    ConsoleListener covered;
};

// True when every expected line occurs in `lines`, in this order (others may lie
// between); otherwise the first one not found goes to `missing`.
bool InOrder(const std::vector<std::string>& lines, const std::vector<std::string>& expected,
             std::string* missing);

}  // namespace testkit
