/*
 * Turns strings into pixels, either through a texture that SDL_ttf renders once or through a
 * bitmap font that draws on every call. Changes to text, font or colour lead to RemakeTexture,
 * which drops the old texture and lets RenderTexture build and measure a new one. Render and
 * RenderRS first align the point by that measured size, then branch on whether a TrueType font is
 * set. Fonts belong to the static tables and texts only borrow them, while a text owns its
 * texture. After Clear, a TrueType text needs a font set again before it renders.
 */
#include "graphics/text.h"

#include "core/app.h"
#include "core/console.h"
#include "core/dirmanager.h"
#include "core/orvik.h"
#include "core/saturate.h"
#include "core/screenmanager.h"
#include "graphics/customfont.h"
#include "graphics/renderhelp.h"
#include "resources/resourcemanager.h"

// The key is the final path followed directly by the size. A failed load leaves a null entry,
// which the next request for the same key tries to open again.
std::unordered_map<std::string, TTF_Font*> Text::assetTable;
// The table owns the fonts; each sits behind its own pointer, so the raw pointers held by texts
// stay valid when the table grows.
std::unordered_map<std::string, std::unique_ptr<CustomFont>> Text::customTable;

namespace {
orvik::outstream out;

// Once the application has let its renderer go, the textures went with it.
void DestroyTexture(SDL_Texture* texture) {
    if (texture == nullptr) return;
    if (app::RendererGone()) return;
    SDL_DestroyTexture(texture);
}
}  // namespace

Text::Text(std::string fontPath, int size, TextStyle textStyle, std::string value, SDL_Color colour, int px, int py)
    : x(static_cast<float>(px)), y(static_cast<float>(py)), background{0, 0, 0, 0}, text(value), style(textStyle),
      fontSize(size), color(colour) {
    // This reads fontSize, already set by the initialiser list, and must precede RemakeTexture,
    // which returns at once unless ready is set.
    InternalSetFont(fontPath);
    RemakeTexture(true);
}

Text::Text(std::string value, int size, SDL_Color colour)
    : Text("engine:default.ttf", size, TextStyle::Solid, value, colour, 0, 0) {}

Text::Text(std::string fontName, std::string value, int px, int py)
    : x(static_cast<float>(px)), y(static_cast<float>(py)), background{0, 0, 0, 0}, text(value) {
    // The lookup inserts an empty slot for a new name, and the next line fills it; later texts
    // with that name share the same font.
    std::unique_ptr<CustomFont>& shared = customTable[fontName];
    if (!shared) shared = std::make_unique<CustomFont>(fontName);
    customFont = shared.get();
    ready = true;
    const GenericPoint<float> size = customFont->GetSizes(text);
    width = size.x;
    height = size.y;
}

// The texture is not in this list, so it starts null and DrawTexture builds one on the first draw.
// Sharing the pointer would make both destructors destroy the same texture.
Text::Text(const Text& other)
    : x(other.x), y(other.y), width(other.width), height(other.height), background(other.background),
      rotation(other.rotation), fontKey(other.fontKey), text(other.text), style(other.style), fontSize(other.fontSize),
      scaleY(other.scaleY), scaleX(other.scaleX), color(other.color), alpha(other.alpha), font(other.font),
      customFont(other.customFont), ready(other.ready), aliasing(other.aliasing), fontPath(other.fontPath) {}

Text& Text::operator=(const Text& other) {
    if (this == &other) return *this;
    Text copy(other);
    // The move assignment below does the real work: it frees the old texture and leaves this text
    // without one until it is drawn.
    return *this = std::move(copy);
}

Text& Text::operator=(Text&& other) noexcept {
    if (this == &other) return *this;
    DestroyTexture(texture);
    x = other.x;
    y = other.y;
    width = other.width;
    height = other.height;
    background = other.background;
    rotation = other.rotation;
    fontKey = std::move(other.fontKey);
    text = std::move(other.text);
    style = other.style;
    fontSize = other.fontSize;
    scaleY = other.scaleY;
    scaleX = other.scaleX;
    color = other.color;
    alpha = other.alpha;
    font = other.font;
    texture = other.texture;
    // Ownership has moved, so the source must forget the pointer or its destructor would destroy
    // the texture now held here.
    other.texture = nullptr;
    customFont = other.customFont;
    ready = other.ready;
    aliasing = other.aliasing;
    fontPath = std::move(other.fontPath);
    return *this;
}

Text::~Text() { DestroyTexture(texture); }

void Text::InternalSetFont(std::string path) {
    const std::string size = std::to_string(fontSize);
    const bool archived = DirManager::IsArchivePath(path);
    // The path is adjusted before the key is built, so a font is cached under the path it is
    // really opened from. Archive paths are used as given.
    if (!archived) path = DirManager::AdjustAssetsPath(path);
    fontPath = path;
    const std::string key = path + size;
    // A reference to the slot, null for a new key; storing through it below is what caches the
    // font.
    TTF_Font*& shared = assetTable[key];
    if (shared != nullptr) {
        font = shared;
        ready = true;
        return;
    }
    if (archived) {
        // The font takes the stream and closes it with itself.
        SDL_RWops* stream = ResourceManager::GetInstance()->GetFile(path);
        font = stream != nullptr ? TTF_OpenFontRW(stream, 1, fontSize) : nullptr;
    } else {
        font = TTF_OpenFont(path.c_str(), fontSize);
    }
    ready = true;
    fontKey = key;
    if (font != nullptr) {
        shared = font;
        return;
    }
    OV_LOG("Cannot load font [%s] because %s", key, SDL_GetError());
    // With ready false, Render, RenderRS and RemakeTexture return early, so a text whose font
    // failed to load draws nothing.
    ready = false;
}

void Text::SetFont(std::string path) {
    InternalSetFont(path);
    RemakeTexture(true);
}

void Text::SetFontSize(int size) {
    // Bitmap texts have no font path, so a size change does nothing for them.
    if (fontPath.empty()) return;
    fontSize = size;
    // A cached font keeps the size it was opened with, so a new size means another table entry:
    // going from 12 to 24 looks up the same path with 24 appended.
    SetFont(fontPath);
}

void Text::SetAliasign(bool on) {
    // SDL takes the filter from a hint when a texture is created, so the change needs a new
    // texture.
    aliasing = on;
    RemakeTexture(true);
}

void Text::SetColor(SDL_Color newColor) {
    // Bitmap texts ignore the colour. For TrueType ones it is rendered into the pixels, hence the
    // rebuild below.
    if (!ready || font == nullptr) return;
    color = newColor;
    RemakeTexture(true);
}

void Text::SetStyle(TextStyle newStyle) {
    // Only stored: a texture already built keeps its look until something else causes a rebuild.
    if (font != nullptr) style = newStyle;
}

void Text::SetText(std::string newText) {
    // Bitmap text has no texture to rebuild; it only needs measuring again.
    if (font == nullptr && customFont != nullptr) {
        text = newText;
        const GenericPoint<float> size = customFont->GetSizes(text);
        width = size.x;
        height = size.y;
        return;
    }
    text = newText;
    RemakeTexture(true);
}

// Overwrites texture without freeing it, so the caller must have destroyed the old one or handed
// it over first.
void Text::RenderTexture() {
    if (font != nullptr) {
        SDL_Surface* surface = nullptr;
        switch (style) {
            case TextStyle::Solid: surface = TTF_RenderUTF8_Solid(font, text.c_str(), color); break;
            case TextStyle::Shaded: surface = TTF_RenderUTF8_Shaded(font, text.c_str(), color, background); break;
            case TextStyle::Blended: surface = TTF_RenderUTF8_Blended(font, text.c_str(), color); break;
        }
        // The texture stays null after a failure, so the next draw tries again.
        if (surface == nullptr) {
            out << "[Text:RemakeTexture] Surface not loaded " << SDL_GetError() << " (" << text << ")\n";
            return;
        }
        // The hint is global to SDL and read at texture creation, so it is raised just around that
        // call and set to "0" afterwards, whatever it was before.
        if (aliasing) SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
        SDL_Renderer* renderer = app::Renderer();
        texture = renderer != nullptr ? SDL_CreateTextureFromSurface(renderer, surface) : nullptr;
        if (texture != nullptr) {
            int w = 0;
            int h = 0;
            SDL_QueryTexture(texture, nullptr, nullptr, &w, &h);
            // The size is kept unscaled; scaleX and scaleY come in at alignment and drawing.
            width = static_cast<float>(w);
            height = static_cast<float>(h);
        }
        if (aliasing) SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
        SDL_FreeSurface(surface);
        return;
    }
    if (customFont != nullptr) {
        const GenericPoint<float> size = customFont->GetSizes(text);
        width = size.x;
        height = size.y;
        return;
    }
    out << "[TXT:RemakeTexture] there is no font\n";
}

// The argument has no effect: the old texture is dropped for true and false alike.
void Text::RemakeTexture(bool) {
    if (!ready || text.empty() || app::IsQuitting()) return;
    // The text alone holds its texture, so the old one is always let go here.
    if (customFont == nullptr || font != nullptr) {
        DestroyTexture(texture);
        texture = nullptr;
    }
    RenderTexture();
}

SDL_Texture* Text::CopyTexture() {
    if (!ready || text.empty() || app::IsQuitting()) return texture;
    SDL_Texture* old = texture;
    // Cleared before rendering, so the text no longer refers to the texture it is giving away and
    // cannot destroy it later.
    texture = nullptr;
    RenderTexture();
    return old;
}

void Text::Close() {
    // A text without a texture is left as it is, font and ready flag included. Otherwise the font
    // pointers are only dropped, since the tables own the fonts.
    if (texture == nullptr) return;
    DestroyTexture(texture);
    texture = nullptr;
    font = nullptr;
    customFont = nullptr;
    ready = false;
}

void Text::cpy(Text* other) {
    if (other == nullptr || other == this) return;
    text = other->text;
    font = other->font;
    x = other->x;
    y = other->y;
    customFont = other->customFont;
    ready = other->ready;
    width = other->width;
    height = other->height;
    alpha = other->alpha;
    rotation = other->rotation;
    scaleX = other->scaleX;
    scaleY = other->scaleY;
    background = other->background;
    fontSize = other->fontSize;
    style = other->style;
    color = other->color;
}

void Text::Clear() {
    for (auto& [key, font] : assetTable)
        if (font != nullptr) TTF_CloseFont(font);
    assetTable.clear();
}

// The bits are applied in turn to the already moved point. With width 100 and scaleX 1, Left takes
// x from 300 to 200 and HalfLeft takes it to 250.
void Text::Align(int& px, int& py, TextRenderStyle align) const {
    if (align & TextAlign::Left) px = orvik::ToPixels(static_cast<float>(px) - width * scaleX);
    if (align & TextAlign::Up) py = orvik::ToPixels(static_cast<float>(py) - height * scaleY);
    if (align & TextAlign::HalfLeft) px = orvik::ToPixels(static_cast<float>(px) - width * scaleX * 0.5f);
    if (align & TextAlign::HalfUp) py = orvik::ToPixels(static_cast<float>(py) - height * scaleY * 0.5f);
}

void Text::DrawTexture(const SDL_Rect& destination) {
    // Covers copies, which start without a texture, and texts whose last rendering failed.
    if (texture == nullptr) RemakeTexture(true);
    SDL_Renderer* renderer = app::Renderer();
    if (texture == nullptr || renderer == nullptr) return;
    // Alpha is applied at each draw, so SetAlpha needs no rebuild.
    SDL_SetTextureAlphaMod(texture, static_cast<Uint8>(alpha));
    // A texture the renderer no longer takes is rebuilt for the next frame.
    if (RenderHelp::CopyEx(renderer, texture, nullptr, &destination, rotation, nullptr, SDL_FLIP_NONE) != 0)
        RemakeTexture(true);
}

// A bitmap font maps to the screen itself and measures the string as it draws.
void Text::RenderBitmap(int px, int py) {
    if (customFont == nullptr) return;
    const GenericPoint<float> size = customFont->Render(text, orvik::ToPixels(static_cast<float>(px) + x),
                                                        orvik::ToPixels(static_cast<float>(py) + y), alpha);
    width = size.x;
    height = size.y;
}

void Text::Render(int px, int py, TextRenderStyle align) {
    if (!ready) return;
    Align(px, py, align);
    if (font != nullptr) {
        const GenericPoint<float> s = ScreenManager::GetInstance()->DrawScale();
        // The size takes both scales: width 50 with a screen scale of 2 and scaleX 1.5 draws 150
        // pixels wide.
        const SDL_Rect destination{RenderHelp::MapX(x + static_cast<float>(px)),
                                   RenderHelp::MapY(y + static_cast<float>(py)), orvik::ToPixels(width * s.x * scaleX),
                                   orvik::ToPixels(height * s.y * scaleY)};
        DrawTexture(destination);
        return;
    }
    RenderBitmap(px, py);
}

void Text::RenderRS(int px, int py, TextRenderStyle align) {
    if (!ready) return;
    Align(px, py, align);
    if (font != nullptr) {
        // The point is taken as pixels of the render target, without MapX, MapY or the screen
        // scale.
        const SDL_Rect destination{orvik::ToPixels(static_cast<float>(px) + x),
                                   orvik::ToPixels(static_cast<float>(py) + y), orvik::ToPixels(width),
                                   orvik::ToPixels(height)};
        DrawTexture(destination);
        return;
    }
    RenderBitmap(px, py);
}
