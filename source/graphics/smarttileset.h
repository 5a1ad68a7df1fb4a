#pragma once

#include <SDL.h>

#include <set>
#include <vector>

#include "core/geometry.h"
#include "graphics/sprite.h"

// A layered tile map drawn once into a grid of target textures per layer; a frame
// then copies only the textures the camera sees. Single tiles can be redrawn at once
// (SetTileDirect, then ResetFocus) or marked for the next Update.
class SmartTileset {
public:
    SmartTileset(GenericPoint<int> tileSize, GenericPoint<int> mapTiles, int layers, GenericPoint<int> maxTexture);
    SmartTileset(const SmartTileset&) = delete;
    SmartTileset& operator=(const SmartTileset&) = delete;
    ~SmartTileset();

    void SetSprite(Sprite newSheet);
    void SetTile(int layer, int x, int y, int tile);
    // Leaves the tile's texture as the render target until ResetFocus.
    void SetTileDirect(int layer, int x, int y, int tile);
    void ResetFocus();
    bool MakeMap();
    void Update(float dt);
    void RenderLayer(int layer);
    void RenderTile(int x, int y, int tile);
    SDL_Texture* GetTextureFromPosition(int layer, int px, int py);

    bool IsReady() const { return ready; }
    int GetTile(int layer, int x, int y) const;

    GenericPoint<int> matrixSize;
    GenericPoint<int> tileSize{8, 8};
    GenericPoint<int> mapPixels;
    GenericPoint<int> mapTiles;
    GenericPoint<int> textureSize;
    int layers = 0;
    // [layer][row][column]
    std::vector<std::vector<std::vector<int>>> tiles;
    std::vector<std::vector<std::vector<SDL_Texture*>>> textures;
    SDL_Texture* focus = nullptr;
    std::vector<std::vector<std::vector<bool>>> dirty;
    bool ready = false;
    Sprite sheet;
    GenericPoint<int> sheetTiles;

private:
    bool InMap(int layer, int x, int y) const;
    GenericPoint<int> PartSize(int column, int row) const;
    bool OnSheet(int tile) const;
    void DrawTile(int tile, int x, int y);
    void CheckTile(int tile, int x, int y);
    void Target(SDL_Texture* texture);

    // The tiles off the sheet that SetTileDirect has reported.
    std::set<int> offSheetDrawn;
};
