/*
 * Gives scripts the g_render table, for drawing squares and lines and for packing and splitting
 * colours. Drawing calls take float coordinates, turn each into a whole pixel through Pixel and go
 * on to RenderHelp. Filled and outlined squares share one helper and differ only in its last flag.
 * The colour functions hold no state and hand their bytes to RenderHelp, in one case reordered.
 */
#include "graphics/renderhelp.h"
#include "script/api/enginetables.h"
#include "script/api/registration.h"
#include "script/functionregister.h"
#include "script/luagetter.h"

namespace RenderTable {

namespace {
// Toward zero, and a coordinate beyond int's range stops at its end.
int Pixel(float value) { return luanumber::ToInt32(value); }

// The one place where a float rectangle becomes pixels, so filled and outlined squares of the same
// rectangle are rounded alike.
void DrawSquare(GenericRect<float> rect, unsigned char r, unsigned char g, unsigned char b, unsigned char a,
                bool outline) {
    // Position and size are cut separately, not the far edge: x = 1.9 with w = 2.9 gives 1 and 2,
    // so the square ends at 3, although 1.9 + 2.9 is 4.8.
    RenderHelp::DrawSquareColorA(Pixel(rect.x), Pixel(rect.y), Pixel(rect.w), Pixel(rect.h), r, g, b, a, outline);
}
}  // namespace

void DrawFillSquare(GenericRect<float> rect, unsigned char r, unsigned char g, unsigned char b, unsigned char a) {
    DrawSquare(rect, r, g, b, a, false);
}

void DrawOutlineSquare(GenericRect<float> rect, unsigned char r, unsigned char g, unsigned char b, unsigned char a) {
    DrawSquare(rect, r, g, b, a, true);
}

void DrawLineColor(GenericPoint<float> from, GenericPoint<float> to, unsigned char r, unsigned char g, unsigned char b,
                   unsigned char a) {
    // Here both points are positions, so each end is cut on its own and no size is involved.
    RenderHelp::DrawLineColorA(Pixel(from.x), Pixel(from.y), Pixel(to.x), Pixel(to.y), r, g, b, a);
}

// The engine's packer takes its bytes in another order than scripts give them.
unsigned int FormatARGB(unsigned char p1, unsigned char p2, unsigned char p3, unsigned char p4) {
    // The script's last byte moves to the front and the others shift back by one: FormatARGB(1, 2,
    // 3, 4) reaches the packer as (4, 1, 2, 3).
    return RenderHelp::FormatARGB(p4, p1, p2, p3);
}

unsigned int FormatRGBA(unsigned char p1, unsigned char p2, unsigned char p3, unsigned char p4) {
    // No reordering here, unlike FormatARGB: the bytes arrive in the order the script gave them.
    return RenderHelp::FormatRGBA(p1, p2, p3, p4);
}

unsigned char GetR(unsigned int color) { return RenderHelp::GetR(color); }
unsigned char GetG(unsigned int color) { return RenderHelp::GetG(color); }
unsigned char GetB(unsigned int color) { return RenderHelp::GetB(color); }
unsigned char GetA(unsigned int color) { return RenderHelp::GetA(color); }

}  // namespace RenderTable

namespace ScriptApi {

// The table has to exist before the functions are added. Running this again starts from an empty
// table, so anything a script had put into g_render is lost.
void RegisterRenderTable(lua_State* L) {
    NewGlobalTable(L, "g_render");
    GlobalMethodRegister::RegisterGlobalTableMethod(L, "g_render", "DrawFillSquare", &RenderTable::DrawFillSquare);
    GlobalMethodRegister::RegisterGlobalTableMethod(L, "g_render", "DrawOutlineSquare",
                                                    &RenderTable::DrawOutlineSquare);
    GlobalMethodRegister::RegisterGlobalTableMethod(L, "g_render", "DrawLineColor", &RenderTable::DrawLineColor);
    GlobalMethodRegister::RegisterGlobalTableMethod(L, "g_render", "FormatARGB", &RenderTable::FormatARGB);
    GlobalMethodRegister::RegisterGlobalTableMethod(L, "g_render", "FormatRGBA", &RenderTable::FormatRGBA);
    GlobalMethodRegister::RegisterGlobalTableMethod(L, "g_render", "GetR", &RenderTable::GetR);
    GlobalMethodRegister::RegisterGlobalTableMethod(L, "g_render", "GetG", &RenderTable::GetG);
    GlobalMethodRegister::RegisterGlobalTableMethod(L, "g_render", "GetB", &RenderTable::GetB);
    GlobalMethodRegister::RegisterGlobalTableMethod(L, "g_render", "GetA", &RenderTable::GetA);
}

}  // namespace ScriptApi
