/*
 * Computes a grid of darkness values, one per block, and draws it scaled over the scene. Blocks
 * and lights are entered first; each light takes a layer and queues two Shade jobs that cast rays
 * into it. Reduce then folds the layers into darkness, and Gen smooths that into the texture's
 * pixels, both working on row ranges split between the pool's workers. Update drives these stages
 * and Render uploads and draws the result. The reset step has to come before a round's blocks and
 * lights, because it clears the grid and takes back the layers.
 */
#include "graphics/light.h"

#include <SDL.h>

#include <cmath>
#include <cstring>

#include "core/app.h"
#include "core/camera.h"
#include "core/console.h"
#include "core/saturate.h"
#include "core/screenmanager.h"
#include "graphics/renderhelp.h"
#include "graphics/smarttexture.h"
#include "graphics/threadpool.h"

Light* Light::Slight = nullptr;

namespace {
constexpr double kPi = 3.14159265358979323846;

ThreadPool* Runner() { return ThreadPool::GetInstance(4); }

unsigned char* NewLayer(int cells, unsigned char fill) {
    unsigned char* layer = new unsigned char[static_cast<size_t>(cells)];
    std::memset(layer, fill, static_cast<size_t>(cells));
    return layer;
}
}  // namespace

void Light::Startup() {
    if (Slight == nullptr) Slight = new Light();
}

Light* Light::GetInstance() {
    Startup();
    return Slight;
}

// Calling this while lights are running shuts them down first, so the grid can change size. Each
// failing return leaves texture null, which the methods that add, shade or draw take as lights
// being off.
bool Light::StartLights(GenericPoint<float> size, GenericPoint<float> edge, unsigned short block, float rayDecay,
                        unsigned short ambientLevel) {
    if (texture != nullptr) Shutdown();
    // A ray ends only once its strength falls below 0, so the decay must be positive.
    if (block == 0 || !(rayDecay > 0)) {
        OV_LOG("Cannot start lights with block size %d and decay %f", int(block), double(rayDecay));
        return false;
    }
    blockSize = block;
    ambient = static_cast<unsigned char>(ambientLevel & 0xFF);
    margin = edge;
    area = GenericPoint<float>(size.x + edge.x, size.y + edge.y);
    const float across = area.x / static_cast<float>(block);
    const float down = area.y / static_cast<float>(block);
    // The range is tested before the cast because converting a float outside the range of int is
    // undefined. An area 1000 wide with blocks of 16 gives 62.5, so 62 columns.
    gridWidth = across >= 1 && across < 65536 ? static_cast<int>(across) : 0;
    gridHeight = down >= 1 && down < 65536 ? static_cast<int>(down) : 0;
    if (gridWidth == 0 || gridHeight == 0) {
        OV_LOG("Cannot start lights on a grid of %d x %d blocks", gridWidth, gridHeight);
        gridWidth = gridHeight = 0;
        return false;
    }
    texture = new SmartTexture(0, 0, gridWidth, gridHeight, true, true);
    if (texture->pixels == nullptr) {
        OV_LOG("Cannot start lights: no texture of %d x %d", gridWidth, gridHeight);
        delete texture;
        texture = nullptr;
        return false;
    }
    darkness = new unsigned char[static_cast<size_t>(Cells())];
    blocks = new unsigned char[static_cast<size_t>(Cells())];
    pixels = texture->pixels;
    ResetBlocks();
    for (int k = 0; k < Cells(); ++k) pixels[k] = RenderHelp::FormatRGBA(255, 0, 0, 0);
    texture->UpdateTexture();
    if (layers == nullptr) {
        layerCount = 2;
        layers = new unsigned char*[2];
        for (int l = 0; l < 2; ++l) layers[l] = NewLayer(Cells(), ambient);
    }
    lightCount = 0;
    usedLayers = 0;
    rays = 90;
    decay = rayDecay;
    pending = 0;
    return true;
}

// The arrays freed here are the ones the jobs read and write, so no job may be running. A second
// call finds texture null and returns before any delete.
bool Light::Shutdown() {
    if (texture == nullptr) return false;
    OV_LOG("Deleting light.");
    delete texture;
    texture = nullptr;
    delete[] darkness;
    delete[] blocks;
    darkness = blocks = nullptr;
    // These pixels belong to the texture deleted above, so the pointer is only dropped.
    pixels = nullptr;
    for (int l = 0; l < layerCount; ++l) delete[] layers[l];
    delete[] layers;
    layers = nullptr;
    OV_LOG("Light deleted.");
    return true;
}

bool Light::IsInLimits(int c, int r) const {
    return texture != nullptr && c >= 0 && c < gridWidth && r >= 0 && r < gridHeight;
}

// Half the margin, less one block, is how far the grid starts to the left of and above the camera.
// With blocks of 16, a margin of 64 and the camera at x 96, px 192 gives (192 - 96 + 32 - 16) /
// 16, column 7.
GenericPoint<int> Light::BlockOf(int px, int py) const {
    const double b = blockSize;
    const int snapX = (Camera::pos.x / blockSize) * blockSize;
    const int snapY = (Camera::pos.y / blockSize) * blockSize;
    const double c = (static_cast<double>(px) - snapX + static_cast<double>(0.5f * margin.x) - b) / b;
    const double r = (static_cast<double>(py) - snapY + static_cast<double>(0.5f * margin.y) - b) / b;
    return GenericPoint<int>(orvik::ToPixels(c), orvik::ToPixels(r));
}

void Light::AddBlockM(int px, int py, unsigned char opacity) {
    if (texture == nullptr) return;
    const GenericPoint<int> at = BlockOf(px, py);
    if (!IsInLimits(at.x, at.y)) return;
    unsigned char& block = blocks[at.y * gridWidth + at.x];
    // The first opacity written stays until the next reset.
    if (block == 0) block = opacity;
}

void Light::AddBlock(GenericRect<float> rect, unsigned char opacity) {
    if (texture == nullptr) return;
    const GenericPoint<int> corner = BlockOf(orvik::ToPixels(rect.x), orvik::ToPixels(rect.y));
    const float across = rect.w / static_cast<float>(blockSize);
    const float down = rect.h / static_cast<float>(blockSize);
    // A partly covered block counts as a whole one: a width of 40 with blocks of 16 gives 2.5, so
    // i takes 0, 1 and 2. The second bound keeps a huge rectangle from looping far past the grid.
    for (int i = 0; static_cast<float>(i) < across && i <= gridWidth; ++i)
        for (int j = 0; static_cast<float>(j) < down && j <= gridHeight; ++j) {
            if (!IsInLimits(corner.x + i, corner.y + j)) continue;
            unsigned char& block = blocks[(corner.y + j) * gridWidth + corner.x + i];
            if (block == 0) block = opacity;
        }
}

// Hands out the next layer filled with ambient, the value that leaves darkness unchanged in Reduce
// where no ray arrives. The pool grows by four as soon as its last layer is taken, so
// layers[usedLayers] exists at the next call.
unsigned char* Light::GiveAnAdderess(bool) {
    if (texture == nullptr) return nullptr;
    unsigned char* layer = layers[usedLayers];
    ++usedLayers;
    if (usedLayers >= layerCount) {
        unsigned char** grown = new unsigned char*[static_cast<size_t>(layerCount) + 4];
        for (int l = 0; l < layerCount; ++l) grown[l] = layers[l];
        for (int l = layerCount; l < layerCount + 4; ++l) grown[l] = NewLayer(Cells(), 0);
        // Only the array of pointers is replaced. The layers themselves stay where they are, so
        // jobs already queued keep valid pointers.
        delete[] layers;
        layers = grown;
        layerCount += 4;
    }
    std::memset(layer, ambient, static_cast<size_t>(Cells()));
    return layer;
}

bool Light::AddLightM(int px, int py, unsigned char intensity) {
    if (texture == nullptr) return false;
    const GenericPoint<int> at = BlockOf(px, py);
    if (!IsInLimits(at.x, at.y)) return false;
    unsigned char* layer = GiveAnAdderess(false);
    // Shade keeps the low 7 bits of this and doubles them: intensity 200 gives 99 here, and its
    // rays start at strength 198.
    const unsigned char reach = static_cast<unsigned char>(intensity / 2 - 1);
    for (int part = 0; part < 2; ++part) {
        Job job;
        job.type = Job::LightShade;
        job.part = part;
        job.parts = 2;
        job.x = at.x;
        job.y = at.y;
        job.layer = layer;
        job.radius = reach;
        Runner()->AddJob_(job, false);
    }
    pending += 2;
    return true;
}

// Casts this job's share of the rays from the light's cell in steps of half a block. A layer holds
// remaining darkness, so 0 is fully lit and ambient is untouched.
void Light::Shade(parameters*, Job& job) {
    if (texture == nullptr || job.layer == nullptr || job.parts <= 0 || !IsInLimits(job.x, job.y)) return;
    unsigned char* layer = job.layer;
    const int cx = job.x;
    const int cy = job.y;
    const float angleStep = static_cast<float>(static_cast<double>(360.0f / static_cast<float>(rays)) * kPi / 180.0);
    const int per = rays / job.parts;
    const float maxLen = static_cast<float>((job.radius & 0x7F) * 2);
    // Past the grid's diagonal every offset lies outside it: nothing more can change.
    const float farthest = std::sqrt(static_cast<float>(gridWidth * gridWidth + gridHeight * gridHeight)) + 2;
    // With 90 rays and two parts, part 0 casts rays 0 to 44 and part 1 casts 45 to 89, 4 degrees
    // apart.
    for (int i = job.part * per; i < job.part * per + per; ++i) {
        // The loop below skips offset 0, 0, so the light's own cell is lit here, and a block in
        // that cell does not weaken the rays.
        layer[cy * gridWidth + cx] = 0;
        const double a = static_cast<double>(static_cast<float>(i) * angleStep);
        const double sinA = std::sin(a);
        const double cosA = std::cos(a);
        float t = 0;
        float remaining = maxLen;
        float strength = maxLen;
        int lastX = 0;
        int lastY = 0;
        do {
            const int dx = static_cast<int>(static_cast<double>(t) * sinA);
            const int dy = static_cast<int>(static_cast<double>(t) * cosA);
            // Half steps often land in the same cell twice; handling a cell only when the offset
            // changes keeps its opacity from being charged again.
            if (dx != lastX || dy != lastY) {
                if (IsInLimits(cx + dx, cy + dy)) {
                    const int k = (cy + dy) * gridWidth + cx + dx;
                    const unsigned char opacity = blocks[k];
                    // Written from the strength of the step before: an opaque block is lit itself.
                    const float lit = static_cast<float>(ambient) - strength;
                    // A cell crossed by several rays keeps the value written last.
                    layer[k] = lit > 0 ? static_cast<unsigned char>(static_cast<int>(lit)) : 0;
                    // Opacity takes a share of what is left: 51 turns 200 into 160, while 255
                    // leaves nothing, so strength falls below 0 and the ray ends at this step.
                    if (opacity != 0) remaining = remaining - (static_cast<float>(opacity) / 255.0f) * remaining;
                }
                lastX = dx;
                lastY = dy;
            }
            // The loss by distance is worked out afresh from t each time. On open ground with 198
            // remaining and a decay of 8, strength is 2 at t 24.5 and -2 at t 25, where the ray
            // stops.
            strength = remaining - decay * t;
            t = t + 0.5f;
        } while (!(strength < 0) && t <= farthest);
    }
}

// Handles the rows from job.x up to but not including job.y. Darkness must stand at ambient
// beforehand, since running this twice without a reset would add the same lights again.
void Light::Reduce(parameters*, Job& job) {
    if (texture == nullptr) return;
    const int first = job.x < 0 ? 0 : job.x;
    const int end = job.y > gridHeight ? gridHeight : job.y;
    for (int r = first; r < end; ++r)
        for (int c = 0; c < gridWidth; ++c) {
            const int k = r * gridWidth + c;
            int v = darkness[k];
            for (int l = 0; l < usedLayers; ++l) {
                // With ambient 200, a first layer of 150 brings v to 150; a second of 160 becomes
                // 160 - 50 = 110, the sum of brightenings by 50 and 40.
                int lv = layers[l][k];
                // The brightening of lights that overlap adds up.
                if (v < ambient) lv = std::max(0, lv - (ambient - v));
                v = std::min(v, lv);
            }
            darkness[k] = static_cast<unsigned char>(v);
        }
}

// GetAround also reads the rows just outside this job's range, so Reduce must have finished on the
// whole grid first. The smoothed darkness becomes the alpha, and lit cells get a paler tint: h 55
// gives 50, 50, 165, and h 255 gives 0, 0, 190.
void Light::Gen(parameters*, Job& job) {
    if (texture == nullptr) return;
    const int first = job.x < 0 ? 0 : job.x;
    const int end = job.y > gridHeight ? gridHeight : job.y;
    for (int r = first; r < end; ++r)
        for (int c = 0; c < gridWidth; ++c) {
            const int h = GetAround(darkness, c, r) & 0xFF;
            const float l = static_cast<float>((255 - h) * 0.25);
            pixels[r * gridWidth + c] = RenderHelp::FormatRGBA2(static_cast<int>(l), static_cast<int>(l),
                                                                static_cast<int>(190.0f - l * 0.5f), h);
        }
}

// Takes the root of the mean square over the cell and its neighbours, which favours dark cells:
// one 200 among eight zeros gives 66, where a plain mean gives 22. Neighbours off the grid are not
// counted, so the border is not lightened by them.
int Light::GetAround(unsigned char* map, int c, int r) const {
    unsigned int sum = 0;
    unsigned int count = 0;
    for (int i = -1; i <= 1; ++i)
        for (int j = -1; j <= 1; ++j) {
            const int x = c + i;
            const int y = r + j;
            if (x < 0 || y < 0 || x >= gridWidth || y >= gridHeight) continue;
            const unsigned int v = map[y * gridWidth + x];
            sum += v * v;
            ++count;
        }
    if (count == 0) return 0;
    return static_cast<int>(std::sqrt(static_cast<double>(sum / count)));
}

// Reduce only ever lowers darkness, so it starts from ambient. A block value of 0 means empty,
// which is also what lets the first opacity be written.
void Light::ResetBlocks() {
    std::memset(darkness, ambient, static_cast<size_t>(Cells()));
    std::memset(blocks, 0, static_cast<size_t>(Cells()));
}

// One job over every row per worker, the rows split evenly between them.
void Light::QueueRowJobs(int type, bool countPending) {
    ThreadPool* runner = Runner();
    const int n = runner->threadCount;
    const float share = static_cast<float>(gridHeight) / static_cast<float>(n);
    for (int i = 0; i < n; ++i) {
        Job job;
        job.type = type;
        // For these jobs x and y carry the first row and the end row. With 35 rows and 4 workers
        // the share is 8.75 and the ranges are 0-8, 8-17, 17-26 and 26-35: each end is the next
        // start, so no row is skipped or done twice.
        job.x = static_cast<int>(static_cast<float>(i) * share);
        job.y = static_cast<int>(share * static_cast<float>(i + 1));
        runner->AddJob_(job, false);
        if (countPending) ++pending;
    }
}

// A round runs reset, then the adding of blocks and lights, then cast, combine and generate. The
// order matters because Reduce needs the finished layers and Gen needs the finished darkness.
void Light::Update(float, LightStep step) {
    if (texture == nullptr) return;
    ThreadPool* runner = Runner();
    switch (step) {
    case LightReset:
        pixels = texture->pixels;
        lightCount = 0;
        usedLayers = 0;
        pending = 0;
        ResetBlocks();
        break;
    case LightCast:
        runner->SpreadJobs();
        runner->Unlock();
        break;
    case LightCombine:
        runner->Lock();
        // QueueRowJobs divides the rows by threadCount, so it is not called for a pool without
        // threads.
        if (runner->threadCount >= 1) QueueRowJobs(Job::LightReduce, false);
        runner->SpreadJobs();
        runner->Unlock();
        break;
    case LightGenerate:
        pending = 0;
        runner->Lock();
        if (runner->threadCount >= 1) QueueRowJobs(Job::LightGen, true);
        runner->SpreadJobs();
        runner->Unlock();
        // Gen reads darkness and not the layers, so they can be handed back here. Reduce does use
        // this count, so it must not be cleared before the combine step is through.
        usedLayers = 0;
        break;
    case LightClose:
        closing = true;
        busy = false;
        // While jobs are still counted in pending they are only handed out and done is left as it
        // is; otherwise the picture is generated now and done is set.
        if (pending != 0) {
            runner->SpreadJobs();
            runner->Unlock();
        } else {
            Update(0, LightGenerate);
            done = true;
        }
        break;
    default: break;
    }
}

void Light::Render(GenericPoint<float> at) {
    if (texture == nullptr) return;
    texture->UpdateTexture();
    SDL_Renderer* renderer = app::Renderer();
    if (renderer == nullptr || texture->texture == nullptr) return;
    // Shifts the picture by the camera's position within a block, so that it slides with the view:
    // at camera x 100 with blocks of 16 it moves 4 to the left, times the draw scale.
    const int rx = static_cast<int>(std::floor(static_cast<double>(Camera::pos.x))) % blockSize;
    const int ry = static_cast<int>(std::floor(static_cast<double>(Camera::pos.y))) % blockSize;
    ScreenManager* screen = ScreenManager::GetInstance();
    const GenericPoint<float> s = screen->DrawScale();
    const float shiftX = screen->DrawOrigin().x;
    // The vertical position takes neither the render offset nor the shake, as it always has.
    const SDL_Rect where{orvik::ToPixels(at.x + shiftX - (static_cast<float>(rx) + 0.5f * margin.x) * s.x),
                         orvik::ToPixels(at.y - (static_cast<float>(ry) + 0.5f * margin.y) * s.y),
                         orvik::ToPixels(area.x * s.x), orvik::ToPixels(area.y * s.y)};
    RenderHelp::CopyEx(renderer, texture->texture, nullptr, &where, 0, nullptr, SDL_FLIP_NONE);
}
