/*
 * Draws rectangles, lines and texture copies on the application's renderer, packs colours and
 * builds small textures pixel by pixel. The mapped calls turn logical coordinates into renderer
 * ones through the ScreenManager, then draw; the raw ones skip that step. Filled rectangles and
 * texture copies are cut to the viewport first: a copy goes from CopyEx to ClipCopy, which works
 * out the visible span in the copy's own frame and has CutAxis cut each axis on its own. The
 * resulting parts are drawn one after another. Nothing is cached here: each draw call fetches the
 * renderer anew, sets the state it needs and gives up early when there is no renderer.
 */
#include "graphics/renderhelp.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/app.h"
#include "core/debughelper.h"
#include "core/saturate.h"
#include "core/screenmanager.h"
#include "graphics/smarttexture.h"

namespace {
// The casts keep the low eight bits, so a channel wraps instead of saturating: 256 becomes 0 and
// -1 becomes 255. Callers must keep channels within 0 to 255.
void SetColor(SDL_Renderer* renderer, int r, int g, int b, int a) {
    SDL_SetRenderDrawColor(renderer, static_cast<Uint8>(r), static_cast<Uint8>(g), static_cast<Uint8>(b),
                           static_cast<Uint8>(a));
}

// Channels are shifted and added with 32-bit wrap-around, never masked.
unsigned int Pack(int low, int second, int third, int high) {
    // A channel outside 0 to 255 spills into its neighbours: a low value of 256 adds 1 to the
    // second byte and leaves the low byte 0.
    return static_cast<unsigned int>(low) + (static_cast<unsigned int>(second) << 8) +
           (static_cast<unsigned int>(third) << 16) + (static_cast<unsigned int>(high) << 24);
}

// A stretch of one axis of a copy: its source pixels and its destination span, and
// where the turning point lies from that span's start.
struct Piece {
    // Source positions are integers because SDL takes source rectangles in whole pixels; the
    // destination side stays fractional so that a cut piece keeps the scale of the whole copy.
    int sourceStart, sourceLength;
    double start, length, centre;
};

// One axis of a copy cut to the span [from, to) of its destination's own length, as
// at most two pieces; none when nothing of it shows. Whole source pixels, unless a
// source pixel is longer than the span: then each pixel that shows is a piece of its
// own, cut to the span, since one source pixel draws the same all along.
int CutAxis(double from, double to, int sourceStart, int sourceLength, double start, double length, double centre,
            bool flipped, Piece pieces[2]) {
    // Destination length of one source pixel. The caller must pass a positive length and
    // sourceLength, or this division and the clamps below lose their meaning.
    const double texel = length / sourceLength;
    from = std::max(from, 0.0);
    to = std::min(to, length);
    // Written as a negated comparison so that a NaN bound also counts as an empty span.
    if (!(from < to)) return 0;
    const double whole = sourceLength;
    // The first pixel is rounded down and the last up, so partly visible pixels are kept. With 10
    // source pixels over a length of 1000, the span 250 to 620 gives first 2 and last 7
    // (exclusive). The clamps keep at least one pixel and stay inside the source.
    const int first = static_cast<int>(std::clamp(std::floor(from / texel), 0.0, whole - 1));
    const int last = static_cast<int>(std::clamp(std::ceil(to / texel), first + 1.0, whole));
    // Source pixels [a, b) in the order drawn; a flipped copy shows its source from the far end.
    const auto piece = [&](int a, int b, double spanFrom, double spanTo) {
        // The renderer flips each part within its own destination, so a flipped part must already
        // hold the mirrored pixels: pixels 2 to 7 of 10 are read from 3 to 8. Subtracting spanFrom
        // from the centre cancels the shift of the start, so all parts turn about the same point.
        return Piece{sourceStart + (flipped ? sourceLength - b : a), b - a, start + spanFrom, spanTo - spanFrom,
                     centre - spanFrom};
    };
    // The usual case: one piece, widened to whole source pixels. In the example above it covers
    // 200 to 700, slightly more than the visible 250 to 620, and the renderer clips the rest.
    if (texel <= to - from) {
        pieces[0] = piece(first, last, first * texel, last * texel);
        return 1;
    }
    // The span is shorter than one source pixel here, so it crosses at most one pixel border and
    // two pieces are enough. With 100 per pixel and a span of 180 to 230, pixel 1 covers 180 to
    // 200 and pixel 2 covers 200 to 230.
    pieces[0] = piece(first, first + 1, from, std::min(to, (first + 1) * texel));
    if (last - first == 1) return 1;
    pieces[1] = piece(last - 1, last, (last - 1) * texel, to);
    return 2;
}

// A filled rectangle cut to the viewport first. One whose viewport SDL cannot tell, or
// one of a negative size, goes to the renderer as it is.
void Fill(SDL_Renderer* renderer, const SDL_Rect& rect) {
    SDL_Rect viewport{0, 0, 0, 0};
    SDL_RenderGetViewport(renderer, &viewport);
    // Drawing coordinates are relative to the viewport's corner, so the visible area starts at (0,
    // 0) wherever the viewport itself lies.
    const SDL_Rect target{0, 0, viewport.w, viewport.h};
    SDL_Rect shown{0, 0, 0, 0};
    if (viewport.w <= 0 || viewport.h <= 0 || rect.w < 0 || rect.h < 0) {
        SDL_RenderFillRect(renderer, &rect);
    } else if (SDL_IntersectRect(&rect, &target, &shown)) {
        SDL_RenderFillRect(renderer, &shown);
    }
}
}  // namespace

int RenderHelp::MapX(float x) { return ScreenManager::GetInstance()->MapX(x); }
int RenderHelp::MapY(float y) { return ScreenManager::GetInstance()->MapY(y); }
int RenderHelp::MapW(float w) { return ScreenManager::GetInstance()->MapW(w); }
int RenderHelp::MapH(float h) { return ScreenManager::GetInstance()->MapH(h); }

void RenderHelp::DrawSquareColorA(int x, int y, int w, int h, int r, int g, int b, int a, bool outline) {
    SDL_Renderer* renderer = app::Renderer();
    if (renderer == nullptr) return;
    SetColor(renderer, r, g, b, a);
    const SDL_Rect rect{MapX(static_cast<float>(x)), MapY(static_cast<float>(y)), MapW(static_cast<float>(w)),
                        MapH(static_cast<float>(h))};
    // Only the filled form is cut. A cut outline would show an edge along the viewport's border
    // where the real rectangle has none.
    if (outline)
        SDL_RenderDrawRect(renderer, &rect);
    else
        Fill(renderer, rect);
}

void RenderHelp::DrawSquareColorANS(int x, int y, int w, int h, int r, int g, int b, int a) {
    SDL_Renderer* renderer = app::Renderer();
    if (renderer == nullptr) return;
    SetColor(renderer, r, g, b, a);
    Fill(renderer, SDL_Rect{x, y, w, h});
}

void RenderHelp::DrawSquareColorUnscaled(int x, int y, int w, int h, int r, int g, int b, int a) {
    DrawSquareColorANS(x, y, w, h, r, g, b, a);
}

// Returns SDL's result, 0 on success, or -1 when there is no renderer. Both ends are mapped as
// positions, so the line follows the screen's offset as well as its scale.
int RenderHelp::DrawLineColorA(int x1, int y1, int x2, int y2, int r, int g, int b, int a) {
    SDL_Renderer* renderer = app::Renderer();
    if (renderer == nullptr) return -1;
    SetColor(renderer, r, g, b, a);
    return SDL_RenderDrawLine(renderer, MapX(static_cast<float>(x1)), MapY(static_cast<float>(y1)),
                              MapX(static_cast<float>(x2)), MapY(static_cast<float>(y2)));
}

bool RenderHelp::RendedTexture(GenericPoint<float> position, GenericPoint<float> size, SDL_Texture* texture,
                               GenericRect<int> clip, float angle, SDL_RendererFlip flip, GenericPoint<float> centre) {
    SDL_Renderer* renderer = app::Renderer();
    if (texture == nullptr || renderer == nullptr) return false;
    SDL_Rect source{clip.x, clip.y, clip.w, clip.h};
    // A -1 in either coordinate is enough, and the clip's width and height are then ignored. The
    // source is taken from the unmapped size, so a size of 32 x 16 reads 32 x 16 texture pixels
    // whatever the screen scale.
    if (clip.x == -1 || clip.y == -1) {
        // The marker means "the whole size from the corner".
        source = SDL_Rect{0, 0, orvik::ToPixels(size.x), orvik::ToPixels(size.y)};
    }
    SDL_Point pivot{orvik::ToPixels(centre.x), orvik::ToPixels(centre.y)};
    if (pivot.x == -1 || pivot.y == -1)
        pivot = SDL_Point{orvik::ToPixels(size.x * 0.5f), orvik::ToPixels(size.y * 0.5f)};
    const SDL_Rect destination{MapX(position.x), MapY(position.y), MapW(size.x), MapH(size.y)};
    return CopyEx(renderer, texture, &source, &destination, angle, &pivot, flip) == 0;
}

// Works by turning the target back into the copy's frame instead of turning the copy, so that each
// axis can be cut separately. A returned Cut left at its default reach, Whole, tells the caller to
// draw the copy unchanged.
RenderHelp::Cut RenderHelp::ClipCopy(const Copy& copy, double angle, SDL_RendererFlip flip, int targetW, int targetH) {
    Cut cut;
    // Empty, negative or NaN sizes are left to the renderer; past this point CutAxis can divide
    // safely by the source length.
    if (!(copy.w > 0 && copy.h > 0) || copy.source.w <= 0 || copy.source.h <= 0) return cut;
    if (angle == 0 && copy.x >= 0 && copy.y >= 0 && copy.x + copy.w <= targetW && copy.y + copy.h <= targetH)
        return cut;
    // The target's corners in the destination's own frame, before its turn: their
    // bounding box holds every destination point that can show.
    const double radians = angle * (3.14159265358979323846 / 180.0);
    // The corners are turned by the opposite of the copy's angle. At 90 degrees, with the pivot at
    // (100, 50) in both frames and a target of 100 x 80, the corners span x from 50 to 130 and y
    // from 50 to 150.
    const double c = std::cos(radians);
    const double s = std::sin(radians);
    const double pivotX = copy.x + copy.centreX;
    const double pivotY = copy.y + copy.centreY;
    double lowX = HUGE_VAL, highX = -HUGE_VAL, lowY = HUGE_VAL, highY = -HUGE_VAL;
    for (const double cornerX : {0.0, static_cast<double>(targetW)})
        for (const double cornerY : {0.0, static_cast<double>(targetH)}) {
            const double dx = cornerX - pivotX;
            const double dy = cornerY - pivotY;
            const double x = copy.centreX + c * dx + s * dy;
            const double y = copy.centreY - s * dx + c * dy;
            lowX = std::min(lowX, x);
            highX = std::max(highX, x);
            lowY = std::min(lowY, y);
            highY = std::max(highY, y);
        }
    // A turned copy's rounding may reach a pixel further.
    const double slack = angle == 0 ? 0.0 : 1.0;
    lowX -= slack;
    lowY -= slack;
    highX += slack;
    highY += slack;
    // The box covers the whole destination, so cutting would remove nothing.
    if (lowX <= 0 && lowY <= 0 && highX >= copy.w && highY >= copy.h) return cut;
    Piece across[2];
    Piece down[2];
    const int columns = CutAxis(lowX, highX, copy.source.x, copy.source.w, copy.x, copy.w, copy.centreX,
                                (flip & SDL_FLIP_HORIZONTAL) != 0, across);
    const int rows = CutAxis(lowY, highY, copy.source.y, copy.source.h, copy.y, copy.h, copy.centreY,
                             (flip & SDL_FLIP_VERTICAL) != 0, down);
    // None has to be told apart from Whole: both have a count of 0, but only Whole makes CopyEx
    // draw the original copy.
    cut.reach = columns == 0 || rows == 0 ? Cut::None : Cut::Parts;
    // Up to two pieces on each axis give at most 2 x 2 parts, which is exactly the capacity of
    // cut.parts. A third piece on an axis would need a larger array.
    for (int i = 0; i < columns; ++i)
        for (int j = 0; j < rows; ++j) {
            const Piece& a = across[i];
            const Piece& d = down[j];
            cut.parts[cut.count++] = Copy{SDL_Rect{a.sourceStart, d.sourceStart, a.sourceLength, d.sourceLength},
                                          a.start,
                                          d.start,
                                          a.length,
                                          d.length,
                                          a.centre,
                                          d.centre};
        }
    return cut;
}

int RenderHelp::CopyEx(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect* source,
                       const SDL_Rect* destination, double angle, const SDL_Point* centre, SDL_RendererFlip flip) {
    SDL_Rect viewport{0, 0, 0, 0};
    if (renderer != nullptr) SDL_RenderGetViewport(renderer, &viewport);
    int textureW = 0;
    int textureH = 0;
    // Without a destination, a texture or a usable viewport there is nothing to cut against, and
    // the call goes to SDL as it came. The texture's size is queried only when no source is given,
    // since a null source means the whole texture.
    const bool known = destination != nullptr && texture != nullptr && viewport.w > 0 && viewport.h > 0 &&
                       (source != nullptr || SDL_QueryTexture(texture, nullptr, nullptr, &textureW, &textureH) == 0);
    if (known) {
        const SDL_Rect& d = *destination;
        const Copy copy{source != nullptr ? *source : SDL_Rect{0, 0, textureW, textureH},
                        static_cast<double>(d.x),
                        static_cast<double>(d.y),
                        static_cast<double>(d.w),
                        static_cast<double>(d.h),
                        centre != nullptr ? static_cast<double>(centre->x) : d.w / 2.0,
                        centre != nullptr ? static_cast<double>(centre->y) : d.h / 2.0};
        const Cut cut = ClipCopy(copy, angle, flip, viewport.w, viewport.h);
        if (cut.reach != Cut::Whole) {
            // A failed part does not stop the others; the last failure is returned. A copy that is
            // entirely out of view draws nothing and still reports success.
            int result = 0;
            for (int i = 0; i < cut.count; ++i) {
                const Copy& part = cut.parts[i];
                // The float calls are needed because cut edges seldom fall on whole pixels;
                // rounding them could open gaps or overlaps between parts.
                const SDL_FRect where{static_cast<float>(part.x), static_cast<float>(part.y),
                                      static_cast<float>(part.w), static_cast<float>(part.h)};
                const SDL_FPoint pivot{static_cast<float>(part.centreX), static_cast<float>(part.centreY)};
                const int drawn = angle == 0 && flip == SDL_FLIP_NONE
                                      ? SDL_RenderCopyF(renderer, texture, &part.source, &where)
                                      : SDL_RenderCopyExF(renderer, texture, &part.source, &where, angle, &pivot, flip);
                if (drawn != 0) result = drawn;
            }
            return result;
        }
    }
    if (angle == 0 && flip == SDL_FLIP_NONE) return SDL_RenderCopy(renderer, texture, source, destination);
    return SDL_RenderCopyEx(renderer, texture, source, destination, angle, centre, flip);
}

// The first argument lands in the lowest byte, matching GetR to GetA: (1, 2, 3, 4) gives
// 0x04030201.
unsigned int RenderHelp::FormatRGBA(int a1, int a2, int a3, int a4) { return Pack(a1, a2, a3, a4); }
// The reverse byte order: (1, 2, 3, 4) gives 0x01020304, so GetR returns the last argument.
unsigned int RenderHelp::FormatRGBA2(int a1, int a2, int a3, int a4) { return Pack(a4, a3, a2, a1); }
unsigned int RenderHelp::FormatARGB(int a1, int a2, int a3, int a4) { return Pack(a1, a2, a4, a3); }

namespace {
// Returns null without a renderer or when SDL cannot create the texture, as with a size of 0. The
// callers check for that before uploading, yet still build the pixels and the SmartTexture.
// Blending is switched on so that the pixels' alpha takes effect.
SDL_Texture* MakePatternTexture(int w, int h) {
    SDL_Renderer* renderer = app::Renderer();
    if (renderer == nullptr) return nullptr;
    SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
    if (texture != nullptr) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    return texture;
}

size_t PixelCount(int w, int h) {
    // A negative size is a caller's error: make it an empty texture, not a huge one.
    if (w <= 0 || h <= 0) return 0;
    // Widened before multiplying: 50000 x 50000 is 2,500,000,000, which would overflow a 32-bit
    // int.
    return static_cast<size_t>(w) * static_cast<size_t>(h);
}
}  // namespace

SmartTexture* RenderHelp::GeneratePatternTexture(int x, int y, int w, int h) {
    SDL_Texture* texture = MakePatternTexture(w, h);
    const size_t count = PixelCount(w, h);
    // At least one element is allocated, so an empty pattern still has a real array to pass on.
    // The array is not freed here; it goes to the SmartTexture together with the texture.
    uint32_t* pixels = new uint32_t[count > 0 ? count : 1];
    DebugHelper::AssertAlloc(pixels, __FILE__,
                             "static SmartTexture* RenderHelp::GeneratePatternTexture(int, int, int, int)", 88, "");
    for (size_t i = 0; i < count; ++i) {
        // The remainder by 255 gives 0 to 254, so no channel reaches 255. One statement per
        // channel fixes the order of the draws, which keeps the pattern repeatable for a given
        // seed.
        const uint32_t alpha = static_cast<uint32_t>(std::rand() % 255);
        const uint32_t red = static_cast<uint32_t>(std::rand() % 255);
        const uint32_t green = static_cast<uint32_t>(std::rand() % 255);
        const uint32_t blue = static_cast<uint32_t>(std::rand() % 255);
        pixels[i] = (alpha << 24) | (red << 16) | (green << 8) | blue;
    }
    // The last argument is the length of a row in bytes, four per ARGB8888 pixel: 40 for a width
    // of 10.
    if (texture != nullptr && count > 0) SDL_UpdateTexture(texture, nullptr, pixels, w * 4);
    return new SmartTexture(texture, pixels, x, y, w, h, false);
}

SmartTexture* RenderHelp::GeneratePatternTexture(int x, int y, int w, int h,
                                                 std::function<unsigned int(unsigned int, int, int)> generator) {
    SDL_Texture* texture = MakePatternTexture(w, h);
    const size_t count = PixelCount(w, h);
    // Cleared, so the generator's first argument is defined.
    uint32_t* pixels = new uint32_t[count > 0 ? count : 1]();
    for (int row = 0; count > 0 && row < h; ++row)
        for (int column = 0; column < w; ++column) {
            uint32_t& pixel = pixels[static_cast<size_t>(row) * static_cast<size_t>(w) + column];
            // Pixels are visited once each, row by row from the left, so the generator receives 0
            // as its first argument. Its result is stored as ARGB8888 with alpha in the top byte:
            // 0xFF0000FF is opaque blue.
            pixel = generator(pixel, column, row);
        }
    if (texture != nullptr && count > 0) SDL_UpdateTexture(texture, nullptr, pixels, w * 4);
    return new SmartTexture(texture, pixels, x, y, w, h, false);
}
