#pragma once

#include <SDL.h>

#include <functional>

#include "core/geometry.h"

class SmartTexture;

// Static drawing of primitives on the application's renderer, and colour packing.
// Mapped drawing goes through the screen mapping (scale, render offset, shake);
// raw drawing hands the numbers to the renderer unchanged.
class RenderHelp {
public:
    RenderHelp() = delete;

    static void DrawSquareColorA(int x, int y, int w, int h, int r, int g, int b, int a,
                                 bool outline);
    static void DrawSquareColorANS(int x, int y, int w, int h, int r, int g, int b, int a);
    static void DrawSquareColorUnscaled(int x, int y, int w, int h, int r, int g, int b, int a);
    static int DrawLineColorA(int x1, int y1, int x2, int y2, int r, int g, int b, int a);
    static bool RendedTexture(GenericPoint<float> position, GenericPoint<float> size,
                              SDL_Texture* texture, GenericRect<int> clip, float angle,
                              SDL_RendererFlip flip, GenericPoint<float> centre);
    // SDL_RenderCopyEx, as the plain copy when nothing turns or flips: the software
    // renderer draws every turned copy through a scratch surface the size of its
    // destination, a large clear allocation a frame for a map layer. 0 on success.
    // A copy whose destination reaches past the renderer's viewport is first cut to the
    // part that can show (ClipCopy): the software renderer walks every pixel of a
    // destination, so a huge one would hold the frame for seconds.
    static int CopyEx(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect* source,
                      const SDL_Rect* destination, double angle, const SDL_Point* centre, SDL_RendererFlip flip);

    // A texture copy as the renderer is handed it: the source pixels, the destination
    // (x, y, w, h) and the turning point, measured from the destination's corner.
    struct Copy {
        SDL_Rect source;
        double x, y, w, h;
        double centreX, centreY;
    };
    // What of a copy can reach its target: all of it (drawn as it is), nothing, or the
    // parts listed.
    struct Cut {
        enum Reach { Whole, None, Parts } reach = Whole;
        int count = 0;
        Copy parts[4];
    };
    // Cuts the copy, turned and flipped as the renderer turns and flips it, to what can
    // fall inside a target of targetW x targetH from (0, 0). Each part draws what the
    // whole copy draws there: it holds whole source pixels, or one source pixel cut to
    // its visible span. Its destination is at most the target's span (along the turned
    // copy's own axes) and two source pixels more, or the span alone where a source pixel
    // is larger than it, so the parts stay near the target's size whatever the scale.
    static Cut ClipCopy(const Copy& copy, double angle, SDL_RendererFlip flip, int targetW, int targetH);

    // Textures of w x h pixels, random or computed by the generator(pixel, column, row).
    static SmartTexture* GeneratePatternTexture(int x, int y, int w, int h);
    static SmartTexture* GeneratePatternTexture(
        int x, int y, int w, int h,
        std::function<unsigned int(unsigned int pixel, int column, int row)> generator);

    // The screen mapping of one logical coordinate or length.
    static int MapX(float x);
    static int MapY(float y);
    static int MapW(float w);
    static int MapH(float h);

    static unsigned int FormatRGBA(int a1, int a2, int a3, int a4);
    static unsigned int FormatRGBA2(int a1, int a2, int a3, int a4);
    static unsigned int FormatARGB(int a1, int a2, int a3, int a4);
    static unsigned char GetR(unsigned int color) { return static_cast<unsigned char>(color); }
    static unsigned char GetG(unsigned int color) { return static_cast<unsigned char>(color >> 8); }
    static unsigned char GetB(unsigned int color) { return static_cast<unsigned char>(color >> 16); }
    static unsigned char GetA(unsigned int color) { return static_cast<unsigned char>(color >> 24); }
};
