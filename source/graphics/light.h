#pragma once

#include <cstdint>

#include "core/geometry.h"

class SmartTexture;
struct Job;
struct parameters;

// The steps of one lighting frame, in order: reset, cast, combine, generate, and the
// closing step that generates only when nothing ran since the reset.
enum LightStep { LightReset = 0, LightCast = 1, LightCombine = 2, LightGenerate = 3, LightClose = 4 };

// A darkness overlay on a grid of square blocks over the view plus a margin: each
// light casts rays into a layer of its own, the layers are combined, and the result
// is smoothed into a texture of one pixel per block (its alpha the darkness).
class Light {
public:
    static void Startup();
    static Light* GetInstance();

    // False, with a log line and no texture, for a grid that could not work: block
    // size 0, a decay that is not positive (rays would never end), or no blocks.
    bool StartLights(GenericPoint<float> size, GenericPoint<float> margin, unsigned short blockSize, float decay,
                     unsigned short ambient);
    bool Shutdown();
    bool IsInLimits(int c, int r) const;
    void AddBlockM(int px, int py, unsigned char opacity);
    void AddBlock(GenericRect<float> rect, unsigned char opacity);
    unsigned char* GiveAnAdderess(bool);
    bool AddLightM(int px, int py, unsigned char intensity);
    void Update(float dt, LightStep step);
    void Render(GenericPoint<float> at);
    void WaitDone() {}
    int GetAround(unsigned char* map, int c, int r) const;

    // The job bodies of job types 5, 6 and 7; the worker record is not used.
    void Shade(parameters* worker, Job& job);
    void Reduce(parameters* worker, Job& job);
    void Gen(parameters* worker, Job& job);

    // The block of a world point: the grid moves with the camera in whole blocks.
    GenericPoint<int> BlockOf(int px, int py) const;

    static Light* Slight;

    bool busy = false;
    unsigned char ambient = 200;
    unsigned char* darkness = nullptr;
    unsigned char* blocks = nullptr;
    unsigned char** layers = nullptr;
    int gridWidth = 0;
    int gridHeight = 0;
    int blockSize = 0;
    int rays = 0;
    float decay = 0;
    int usedLayers = 0;
    GenericPoint3<int> points[128];
    int lightCount = 0;
    int layerCount = 2;
    GenericPoint<float> area{0, 0};
    GenericPoint<float> margin{0, 0};
    uint32_t* pixels = nullptr;
    SmartTexture* texture = nullptr;
    bool closing = false;
    bool done = false;
    int pending = 0;

private:
    Light() = default;
    int Cells() const { return gridWidth * gridHeight; }
    void ResetBlocks();
    void QueueRowJobs(int type, bool countPending);
};
