#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <memory>
#include <string>
#include <unordered_map>

#include "core/geometry.h"
#include "core/saturate.h"

class CustomFont;

enum class TextStyle : int32_t { Solid = 0, Shaded = 1, Blended = 2 };

// Alignment bits of the draw operations; they combine, 0 draws at the point.
using TextRenderStyle = int;
namespace TextAlign {
constexpr TextRenderStyle Left = 1;      // x moves left by the width
constexpr TextRenderStyle Up = 2;        // y moves up by the height
constexpr TextRenderStyle HalfLeft = 4;  // x moves left by half the width
constexpr TextRenderStyle HalfUp = 8;    // y moves up by half the height
}  // namespace TextAlign

// A string drawn with a TrueType font (rendered once into a texture of its own) or
// glyph by glyph with a bitmap font. Fonts are shared through the static tables:
// TrueType ones by path and size, bitmap ones by name.
class Text {
public:
    Text() = default;
    Text(std::string fontPath, int size, TextStyle style, std::string text, SDL_Color color, int x,
         int y);
    Text(std::string text, int size, SDL_Color color);
    // Bitmap-font text; the font's sheet is set on the font itself.
    Text(std::string fontName, std::string text, int x, int y);
    // A copy renders its own texture when it is next drawn: two texts never share one.
    Text(const Text& other);
    Text& operator=(const Text& other);
    Text& operator=(Text&& other) noexcept;
    virtual ~Text();

    void SetText(std::string newText);
    void SetColor(SDL_Color newColor);
    void SetStyle(TextStyle newStyle);
    void InternalSetFont(std::string path);
    void SetFont(std::string path);
    void SetAliasign(bool on);
    void SetAlpha(int a) { alpha = a; }
    // Held to what the screen can show (orvik::HoldScale).
    void SetScaleX(float s) { scaleX = orvik::HoldScale(s); }
    void SetScaleY(float s) { scaleY = orvik::HoldScale(s); }
    void SetRotation(float degrees) { rotation = degrees; }
    void RemakeTexture(bool destroyOld);
    void Close();
    void cpy(Text* other);
    void SetFontSize(int size);
    // The current texture goes to the caller, who frees it; the text renders a new one.
    SDL_Texture* CopyTexture();

    std::string GetText() const { return text; }
    bool IsWorking() const { return ready; }
    float GetWidth() const { return width * scaleX; }
    float GetHeight() const { return height * scaleY; }
    SDL_Texture* GetTexture() const { return texture; }
    TTF_Font* GetFont() const { return font; }
    std::string GetFontKey() const { return fontKey; }
    SDL_Color GetColor() const { return color; }
    TextStyle GetStyle() const { return style; }

    void Render(int px, int py, TextRenderStyle align);
    void RenderRS(int px, int py, TextRenderStyle align);
    void RenderLua(GenericPoint<float> p) { Render(orvik::ToPixels(p.x), orvik::ToPixels(p.y), 0); }

    // Closes every TrueType font; bitmap fonts stay.
    static void Clear();

    static std::unordered_map<std::string, TTF_Font*> assetTable;
    static std::unordered_map<std::string, std::unique_ptr<CustomFont>> customTable;

    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;
    SDL_Color background{100, 100, 120, 255};
    float rotation = 0;
    std::string fontKey;
    std::string text;
    TextStyle style = TextStyle::Solid;
    int fontSize = 0;
    float scaleY = 1;
    float scaleX = 1;
    SDL_Color color{255, 255, 255, 255};
    int alpha = 255;
    TTF_Font* font = nullptr;
    SDL_Texture* texture = nullptr;
    CustomFont* customFont = nullptr;
    bool ready = false;
    bool aliasing = false;

private:
    // The path the font was opened from, so the size can change.
    std::string fontPath;

    void Align(int& px, int& py, TextRenderStyle align) const;
    // Steps shared by RemakeTexture and CopyTexture once the old texture is let go.
    void RenderTexture();
    void DrawTexture(const SDL_Rect& destination);
    void RenderBitmap(int px, int py);
};
