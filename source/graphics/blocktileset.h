#pragma once

#include "graphics/sprite.h"

// Something that draws numbered tiles.
class TileSet {
public:
    virtual ~TileSet() = default;
    virtual void Open(const char*) {}
    virtual void Render(int tile, int x, int y) = 0;

    int width = 0;
    int height = 0;
};

// Tiles cut from one sheet in equal cells, numbered row by row from the top left.
class BlockTileSet : public TileSet {
public:
    BlockTileSet(int tileWidth, int tileHeight, Sprite sheet);

    // Draws a valid tile at the logical point; other numbers (-1 among them) draw nothing.
    void Render(int tile, int x, int y) override;
    // The same in renderer coordinates, without the screen mapping.
    void RawRender(int tile, int x, int y);
    // The same at a scale, which the sheet drops again after the draw.
    void Render2(int tile, int x, int y, float scaleX, float scaleY);
    SDL_Texture* GetTexture() const { return sheet.texture.get(); }

    Sprite sheet;
    int tilesPerColumn = 0;
    int tilesPerRow = 0;

private:
    bool Clip(int tile);
};
