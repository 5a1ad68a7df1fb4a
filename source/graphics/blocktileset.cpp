/*
 * Draws single tiles from one sheet. The constructor counts the whole cells that fit, and each
 * draw first goes through Clip, which rejects numbers outside that grid.
 */
#include "graphics/blocktileset.h"

BlockTileSet::BlockTileSet(int tileWidth, int tileHeight, Sprite tiles) : sheet(std::move(tiles)) {
    width = tileWidth;
    height = tileHeight;
    if (sheet.IsLoaded() && width > 0 && height > 0) {
        tilesPerRow = sheet.GetWidth() / width;
        tilesPerColumn = sheet.GetHeight() / height;
    }
}

bool BlockTileSet::Clip(int tile) {
    if (!sheet.IsLoaded() || tile < 0 || tile >= tilesPerRow * tilesPerColumn) return false;
    // With 10 tiles per row and cells of 32 by 32, tile 23 is column 3 of row 2, so the clip
    // starts at 96, 64.
    sheet.SetClip((tile % tilesPerRow) * width, (tile / tilesPerRow) * height, width, height);
    return true;
}

void BlockTileSet::Render(int tile, int x, int y) {
    if (Clip(tile)) sheet.Render(x, y, 0);
}

void BlockTileSet::RawRender(int tile, int x, int y) {
    if (Clip(tile)) sheet.RawRender(x, y, 0);
}

void BlockTileSet::Render2(int tile, int x, int y, float scaleX, float scaleY) {
    if (!Clip(tile)) return;
    sheet.SetScaleX(scaleX);
    sheet.SetScaleY(scaleY);
    sheet.Render(x, y, 0);
    sheet.SetScaleX(1);
    sheet.SetScaleY(1);
}
