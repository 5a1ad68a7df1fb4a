#pragma once

#include <SDL.h>

#include <string>

enum class TextStyle { Solid = 0, Shaded = 1, Blended = 2 };

// TrueType text. For now it keeps its string and draws nothing: rendering through
// SDL_ttf comes with the graphics layer.
class Text {
public:
    Text(std::string fontPath, int size, TextStyle style, std::string text, SDL_Color color, int x,
         int y);
    Text(std::string text, int size, SDL_Color color);
    Text(const Text&) = default;
    Text& operator=(const Text&) = default;
    ~Text() = default;

    void SetText(std::string newText) { text = newText; }
    std::string GetText() const { return text; }
    bool IsWorking() const { return ready; }
    float GetWidth() const { return width * scaleX; }
    float GetHeight() const { return height * scaleY; }
    void Render(int, int, int) {}

    // Closes every cached font.
    static void Clear() {}

private:
    std::string fontPath;
    std::string text;
    SDL_Color color{255, 255, 255, 255};
    int size = 0;
    TextStyle style = TextStyle::Solid;
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;
    float scaleX = 1;
    float scaleY = 1;
    bool ready = false;
};
