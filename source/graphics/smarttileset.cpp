/*
 * Keeps tile numbers per layer and turns them into render-target textures, using a sheet that
 * SetSprite supplies. The constructor fixes the grid and sets ready only if every texture was
 * made; methods that index the grids check it first. SetSprite belongs before MakeMap, since
 * without a sheet no tile is drawn. Later changes reach the textures through Update or
 * SetTileDirect, and RenderLayer copies them to the screen. Drawing into a texture moves the
 * renderer's target: MakeMap and Update set it back themselves, while SetTileDirect leaves that to
 * ResetFocus.
 */
#include "graphics/smarttileset.h"

#include <algorithm>

#include "core/app.h"
#include "core/camera.h"
#include "core/orvik.h"
#include "core/screenmanager.h"
#include "graphics/renderhelp.h"
#include "input/inputmanager.h"

namespace {
orvik::outstream out;

// A limit of 0 or less from the renderer means it sets none: the size asked for holds.
int TextureLimit(int asked, int limit, int fallback) {
    // With a real limit, -1 asks for the largest size and anything above the limit is cut to it.
    // An asked size of 0 passes through as 0, which the constructor then refuses as too small for
    // a tile.
    if (limit <= 0) return asked > 0 ? asked : fallback;
    return (asked == -1 || asked > limit) ? limit : asked;
}

// Unsigned subtraction keeps the difference right even when the tick counter wraps between the two
// readings.
float Seconds(Uint32 start) { return static_cast<float>((SDL_GetTicks() - start) / 1000.0); }

void LogInvalid(const char* tag, int column, int row, GenericPoint<int> matrix) {
    out << tag << "(" << column << "," << row << ")"
        << " versus " << matrix << "\n";
}
}  // namespace

SmartTileset::SmartTileset(GenericPoint<int> tile, GenericPoint<int> map, int layerCount,
                           GenericPoint<int> maxTexture) {
    if (tile.x < 1 || tile.y < 1) {
        out << "[SmartTileset] Tiles of " << tile << " pixels cannot be drawn\n";
        return;
    }
    const GenericPoint<int> limit = ScreenManager::GetInstance()->maxView;
    // Without any limit and no size asked for, keep textures at a size every renderer takes.
    const int width = TextureLimit(maxTexture.x, limit.x, 2048);
    const int height = TextureLimit(maxTexture.y, limit.y, 2048);
    // Round down to whole tiles so that no tile straddles two textures: 2048 pixels with 24-pixel
    // tiles give 85 * 24 = 2040.
    const int W = tile.x * (width / tile.x);
    const int H = tile.y * (height / tile.y);
    mapTiles = map;
    out << "Max texture size set to " << W << " x " << H << "\n";
    const GenericPoint<int> pixels(map.x * tile.x, map.y * tile.y);
    out << "Each texture has " << GenericPoint<int>(W / tile.x, H / tile.y) << " tiles \n";
    out << "Map size is " << pixels << " \n";
    // Leaving here keeps ready false and layers at 0, so the map methods do nothing.
    if (pixels.x <= 0 || pixels.y <= 0 || layerCount <= 0) return;
    if (W < tile.x || H < tile.y) {
        out << "[SmartTileset] Textures of " << GenericPoint<int>(W, H) << " cannot hold a tile\n";
        return;
    }
    // Round up so that a remainder gets its own texture: 208 tiles of 24 pixels are 4992 pixels,
    // which is two textures of 2040 and 912 left over, so three columns.
    matrixSize =
        GenericPoint<int>(pixels.x / W + (pixels.x % W > 0 ? 1 : 0), pixels.y / H + (pixels.y % H > 0 ? 1 : 0));
    out << "The texture matrix size is " << matrixSize << " and each texture has the size of "
        << GenericPoint<int>(W, H) << "\n";
    textureSize = GenericPoint<int>(W, H);
    tileSize = tile;
    mapPixels = pixels;
    layers = layerCount;
    bool failed = false;
    SDL_Renderer* renderer = app::Renderer();
    // After a failure the loop still adds grids for the remaining layers, with null textures, but
    // makes no more of them.
    for (int l = 0; l < layers; ++l) {
        textures.emplace_back(matrixSize.y, std::vector<SDL_Texture*>(matrixSize.x, nullptr));
        dirty.emplace_back(matrixSize.y, std::vector<bool>(matrixSize.x, false));
        for (int row = 0; row < matrixSize.y && !failed; ++row) {
            for (int column = 0; column < matrixSize.x && !failed; ++column) {
                const GenericPoint<int> part = PartSize(column, row);
                // Only a target texture can be drawn into, which MakeMap, Update and SetTileDirect
                // all rely on.
                SDL_Texture* t = renderer != nullptr ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                                                         SDL_TEXTUREACCESS_TARGET, part.x, part.y)
                                                     : nullptr;
                if (t == nullptr) {
                    out << "Failed to create the texture " << l << "x" << column << "x" << row << " because "
                        << SDL_GetError() << "\n";
                    failed = true;
                    break;
                }
                SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
                SDL_SetTextureAlphaMod(t, 255);
                textures[l][row][column] = t;
            }
        }
        tiles.emplace_back(mapTiles.y, std::vector<int>(mapTiles.x, 0));
    }
    out << "Textures were made.\n";
    ready = !failed;
}

// The textures of the last column and row hold only what is left of the map: the grid
// keeps its pitch, and no memory goes to pixels that lie outside the map.
GenericPoint<int> SmartTileset::PartSize(int column, int row) const {
    // With 4992 map pixels and textures 2040 wide, column 2 has 4992 - 4080 = 912 pixels left and
    // gets that width; columns 0 and 1 get the full 2040.
    const int width = mapPixels.x - column * textureSize.x;
    const int height = mapPixels.y - row * textureSize.y;
    return GenericPoint<int>(width < textureSize.x ? width : textureSize.x,
                             height < textureSize.y ? height : textureSize.y);
}

SmartTileset::~SmartTileset() {
    // Textures made before a failed creation are ours as well.
    for (auto& layer : textures)
        for (auto& row : layer)
            for (SDL_Texture* t : row)
                if (t != nullptr && app::Renderer() != nullptr) SDL_DestroyTexture(t);
}

void SmartTileset::SetSprite(Sprite newSheet) {
    sheet = newSheet;
    // Whole tiles only: a sheet 100 pixels wide with 16-pixel tiles has 6 columns. Changing the
    // sheet redraws nothing by itself; call MakeMap to show the new one on the whole map.
    if (tileSize.x > 0 && tileSize.y > 0)
        sheetTiles = GenericPoint<int>(sheet.GetWidth() / tileSize.x, sheet.GetHeight() / tileSize.y);
    if (!sheet.IsLoaded()) out << "[SmartTileset]Sprite from the tile was not loaded.\n";
}

bool SmartTileset::InMap(int layer, int x, int y) const {
    // The ready test comes first because a refused map has empty grids. Callers count on this
    // check before they index tiles or divide by the tiles in a texture.
    return ready && layer >= 0 && layer < layers && x >= 0 && x < mapTiles.x && y >= 0 && y < mapTiles.y;
}

bool SmartTileset::OnSheet(int tile) const {
    // Tile numbers start at 0, so tile 0 is the sheet's first cell and is drawn like the others.
    return sheetTiles.x != 0 && sheetTiles.y != 0 && tile >= 0 && tile < sheetTiles.x * sheetTiles.y;
}

// A result of 0 can mean tile 0 or a place outside the map.
int SmartTileset::GetTile(int layer, int x, int y) const { return InMap(layer, x, y) ? tiles[layer][y][x] : 0; }

// A tile that is not on the sheet draws nothing; say so once, when it is set.
void SmartTileset::CheckTile(int tile, int x, int y) {
    // Stays silent until SetSprite has given a sheet with at least one whole cell, since no number
    // can be judged before that.
    if (sheetTiles.x != 0 && sheetTiles.y != 0 && !OnSheet(tile))
        out << "[SmartTileset] Tile " << tile << " at " << GenericPoint<int>(x, y) << " is not on the sheet\n";
}

void SmartTileset::DrawTile(int tile, int x, int y) {
    if (!OnSheet(tile)) return;
    // Tiles are numbered row by row: on a sheet 8 tiles wide with 16-pixel tiles, tile 10 is
    // column 2, row 1, so the clip starts at (32, 16).
    sheet.SetClip((tile % sheetTiles.x) * tileSize.x, (tile / sheetTiles.x) * tileSize.y, tileSize.x, tileSize.y);
    sheet.RawRender(x, y, 0);
}

void SmartTileset::Target(SDL_Texture* texture) { ScreenManager::GetInstance()->SetRenderTarget(texture, false); }

// Records the number and marks the texture that holds the cell; the drawing waits for Update. Many
// changes within one texture therefore cost a single redraw.
void SmartTileset::SetTile(int layer, int x, int y, int tile) {
    if (!InMap(layer, x, y)) return;
    tiles[layer][y][x] = tile;
    CheckTile(tile, x, y);
    // The divisor is the number of tiles across one texture: with 85 of them, x = 100 falls in
    // column 1.
    const int column = x / (textureSize.x / tileSize.x);
    const int row = y / (textureSize.y / tileSize.y);
    if (column < matrixSize.x && row < matrixSize.y) dirty[layer][row][column] = true;
}

void SmartTileset::SetTileDirect(int layer, int x, int y, int tile) {
    if (!InMap(layer, x, y)) return;
    tiles[layer][y][x] = tile;
    // An animation draws its tiles again and again, in every cell its rule holds: a
    // tile off the sheet is said once, the first time a rule draws it.
    if (!OnSheet(tile) && offSheetDrawn.insert(tile).second) CheckTile(tile, x, y);
    const int column = x / (textureSize.x / tileSize.x);
    const int row = y / (textureSize.y / tileSize.y);
    if (column >= matrixSize.x || row >= matrixSize.y) return;
    SDL_Texture* t = textures[layer][row][column];
    // Switching targets is skipped while successive tiles fall in the same texture. The test looks
    // at focus, not at the renderer's real target, so call ResetFocus after a batch, before other
    // code changes the target.
    if (t != focus) {
        focus = t;
        Target(t);
    }
    SDL_Renderer* renderer = app::Renderer();
    if (renderer == nullptr) return;
    // Position within the texture: tile 100 at 24 pixels starts at 2400 on the map, and 2400 %
    // 2040 = 360.
    const int px = (x * tileSize.x) % textureSize.x;
    const int py = (y * tileSize.y) % textureSize.y;
    // Clear exactly the cell: the old tile's transparent parts must not show through.
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    // With blending off the fill writes alpha 0 into the cell; blended, a colour of alpha 0 would
    // change nothing.
    SDL_SetRenderDrawColor(renderer, 255, 255, 255, 0);
    const SDL_Rect cell{px, py, tileSize.x, tileSize.y};
    SDL_RenderFillRect(renderer, &cell);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    DrawTile(tile, px, py);
}

// Ends a batch of SetTileDirect calls. Forgetting the focus makes the next such call choose its
// target again, even for the same texture.
void SmartTileset::ResetFocus() {
    ScreenManager::GetInstance()->SetRenderTarget(nullptr, true);
    focus = nullptr;
}

// Redraws the whole map from the tile numbers in two passes: one clears every texture, the next
// draws every tile. Pending marks are dropped in the first pass, because the second draws those
// tiles anyway.
bool SmartTileset::MakeMap() {
    if (!ready) return false;
    SDL_Renderer* renderer = app::Renderer();
    if (renderer == nullptr) return false;
    const Uint32 start = SDL_GetTicks();
    out << "Making the map\n";
    for (int l = 0; l < layers; ++l) {
        for (int row = 0; row < matrixSize.y; ++row) {
            for (int column = 0; column < matrixSize.x; ++column) {
                Target(textures[l][row][column]);
                SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
                SDL_SetRenderDrawColor(renderer, 0, 0, 0, 0);
                SDL_RenderClear(renderer);
                SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
                dirty[l][row][column] = false;
            }
        }
    }
    out << "Textures " << Seconds(start) << "\n";
    // Starts as null so that the first tile sets its target: the clearing pass has left the last
    // texture of the last layer selected.
    SDL_Texture* current = nullptr;
    for (int l = 0; l < layers; ++l) {
        for (int r = 0; r < mapTiles.y; ++r) {
            for (int c = 0; c < mapTiles.x; ++c) {
                const int column = (c * tileSize.x) / textureSize.x;
                const int row = (r * tileSize.y) / textureSize.y;
                if (column >= matrixSize.x) {
                    LogInvalid("[1]Invalid texture on position ", column, row, matrixSize);
                    continue;
                }
                if (row >= matrixSize.y) {
                    LogInvalid("[2]Invalid texture on position ", column, row, matrixSize);
                    continue;
                }
                SDL_Texture* t = textures[l][row][column];
                if (t != nullptr && t != current) {
                    current = t;
                    Target(t);
                }
                DrawTile(tiles[l][r][c], (c * tileSize.x) % textureSize.x, (r * tileSize.y) % textureSize.y);
            }
        }
    }
    out << "Finished in " << Seconds(start) << "\n";
    ScreenManager::GetInstance()->SetRenderTarget(nullptr, true);
    return true;
}

void SmartTileset::Update(float) {
    if (!ready) return;
    const int across = textureSize.x / tileSize.x;
    const int down = textureSize.y / tileSize.y;
    for (int l = 0; l < layers; ++l) {
        for (int j = 0; j < matrixSize.y; ++j) {
            for (int k = 0; k < matrixSize.x; ++k) {
                if (!dirty[l][j][k]) continue;
                Target(textures[l][j][k]);
                dirty[l][j][k] = false;
                // The last textures reach past the map's edge, so both loops also stop at
                // mapTiles. With 85 tiles across and a map 208 wide, column 2 starts at tile 170
                // and draws 38.
                for (int m = 0; m < down && j * down + m < mapTiles.y; ++m)
                    for (int i = 0; i < across && k * across + i < mapTiles.x; ++i)
                        DrawTile(tiles[l][j * down + m][k * across + i], i * tileSize.x, m * tileSize.y);
            }
        }
    }
    // Some SDL renderers lose the contents of target textures when a resize resets them, and
    // MakeMap restores them from the tile numbers.
    if (InputManager::GetInstance()->WindowSizeChanged()) MakeMap();
    // Runs even when nothing was marked, so Update on a ready map ends with the target set to
    // null.
    ScreenManager::GetInstance()->SetRenderTarget(nullptr, true);
}

// Finds where each texture overlaps the camera's view, both in map pixels, and copies just that
// overlap. The screen position is the overlap's start minus the view's, scaled by RenderHelp.
void SmartTileset::RenderLayer(int layer) {
    if (!ready || layer < 0 || layer >= layers) return;
    SDL_Renderer* renderer = app::Renderer();
    if (renderer == nullptr) return;
    const GenericRect<int> view = Camera::pos;
    const int W = textureSize.x;
    const int H = textureSize.y;
    for (int j = 0; j < matrixSize.y; ++j) {
        for (int k = 0; k < matrixSize.x; ++k) {
            const int left = k * W;
            const int top = j * H;
            // A coarse test that also lets through textures merely touching the view; the overlap
            // test below drops those, as their overlap has no area.
            if (!(top <= view.y + view.h && view.y <= top + H && left <= view.x + view.w && left + W >= view.x))
                continue;
            // Only the part in view: a whole part scaled up would be many screens of pixels
            // for a software renderer to work through.
            const GenericPoint<int> part = PartSize(k, j);
            const int x0 = std::max(left, view.x);
            const int y0 = std::max(top, view.y);
            const int x1 = std::min(left + part.x, view.x + view.w);
            const int y1 = std::min(top + part.y, view.y + view.h);
            if (x1 <= x0 || y1 <= y0) continue;
            // With textures 2040 wide and a view from 2000 to 2640, column 0 gives 40 pixels from
            // its x 2000, placed at 0, and column 1 gives 600 from its x 0, placed at 40.
            const SDL_Rect source{x0 - left, y0 - top, x1 - x0, y1 - y0};
            const SDL_Rect destination{
                RenderHelp::MapX(static_cast<float>(x0 - view.x)), RenderHelp::MapY(static_cast<float>(y0 - view.y)),
                RenderHelp::MapW(static_cast<float>(x1 - x0)), RenderHelp::MapH(static_cast<float>(y1 - y0))};
            RenderHelp::CopyEx(renderer, textures[layer][j][k], &source, &destination, 0, nullptr, SDL_FLIP_NONE);
        }
    }
}

// The position goes to the sheet unchanged, without a camera offset, and a number off the sheet
// draws nothing.
void SmartTileset::RenderTile(int x, int y, int tile) { DrawTile(tile, x, y); }

// Takes a position in map pixels. The texture stays with the tileset, so the caller must not
// destroy it.
SDL_Texture* SmartTileset::GetTextureFromPosition(int layer, int px, int py) {
    // Negative positions need their own test, because integer division would round -5 / 2040 to
    // column 0. Testing ready first also keeps the divisions below from using a texture size that
    // was never set.
    if (!ready || px < 0 || py < 0) {
        out << "[1]Invalid texture on position " << GenericPoint<int>(px, py) << " versus " << matrixSize << "\n";
        return nullptr;
    }
    const int column = px / textureSize.x;
    const int row = py / textureSize.y;
    if (column >= matrixSize.x) {
        LogInvalid("[1]Invalid texture on position ", column, row, matrixSize);
        return nullptr;
    }
    if (row >= matrixSize.y) {
        LogInvalid("[2]Invalid texture on position ", column, row, matrixSize);
        return nullptr;
    }
    if (layer < 0 || layer >= layers) {
        out << "[3]Invalid texture on layer " << layer << " versus " << layers << "\n";
        return nullptr;
    }
    return textures[layer][row][column];
}
