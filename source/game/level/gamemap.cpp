#include "game/level/gamemap.h"

#include <charconv>
#include <memory>
#include <string_view>

#include "core/camera.h"
#include "core/console.h"
#include "game/level/gamelevel.h"
#include "graphics/blocktileset.h"
#include "graphics/smarttileset.h"
#include "resources/gamefile.h"

namespace {
constexpr int kTilePixels = 16;
constexpr int kMaxTexture = 800;
// The tile set keeps every layer drawn in textures, four bytes a pixel: a damaged or
// absurd header (thousands of layers) must not make it ask for more than any level needs.
constexpr long long kMostTextureBytes = 1LL << 30;

long long TileSetBytes(GenericPoint<int> size, int layers) {
    return static_cast<long long>(size.x) * kTilePixels * size.y * kTilePixels * layers * 4;
}

std::string_view SkipBlanks(std::string_view text) {
    const size_t first = text.find_first_not_of(" \t\n\v\f\r");
    return first == std::string_view::npos ? std::string_view() : text.substr(first);
}

// Numbers are read as a stream reads them: leading blanks skipped, stopping at the
// first character that cannot continue the number. False when no number is there.
bool StreamInt(std::string_view text, int& value) {
    text = SkipBlanks(text);
    if (!text.empty() && text[0] == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text[0] == '-') return false;
    }
    return std::from_chars(text.data(), text.data() + text.size(), value).ec == std::errc();
}

bool StreamFloat(std::string_view text, float& value) {
    text = SkipBlanks(text);
    size_t sign = 0;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) sign = 1;
    // Only digits or a point may start the number: a stream takes no "inf" or "nan".
    if (text.size() <= sign || !((text[sign] >= '0' && text[sign] <= '9') || text[sign] == '.')) return false;
    if (text[0] == '+') text.remove_prefix(1);
    return std::from_chars(text.data(), text.data() + text.size(), value).ec == std::errc();
}

// The text up to the delimiter; the rest of the line keeps what follows it.
std::string_view TakeUntil(std::string_view& rest, char delimiter) {
    const size_t at = rest.find(delimiter);
    const std::string_view field = rest.substr(0, at);
    rest = at == std::string_view::npos ? std::string_view() : rest.substr(at + 1);
    return field;
}

// "from=to,time;"; a line whose three fields do not all hold a number gives no rule.
bool ParseRule(const std::string& line, AnimationRule& rule) {
    std::string_view rest(line);
    AnimationRule parsed;
    if (!StreamInt(TakeUntil(rest, '='), parsed.from) || !StreamInt(TakeUntil(rest, ','), parsed.to) ||
        !StreamFloat(TakeUntil(rest, ';'), parsed.time))
        return false;
    rule = parsed;
    return true;
}
}  // namespace

GameMap::GameMap(std::string mapFile, std::string animationFile) {
    LoadFile(mapFile);
    LoadRule(animationFile);
}

// The tile set is the map's whatever useTileset says now: only the map makes one.
GameMap::~GameMap() { delete tileset; }

void GameMap::LoadFile(std::string path) {
    GameFile file;
    // A file too big to read whole (Cache logs it) is left as a missing one is.
    if (!file.Open(path, true) || !file.Cache()) return;
    const std::unique_ptr<char[]> bytes(file.PopCache());
    MapRecord record;
    const bool read =
        ReadMapBytes(reinterpret_cast<const unsigned char*>(bytes.get()), static_cast<size_t>(file.GetSize()), record);
    size = record.size;
    layers = record.layers;
    tiles = std::move(record.tiles);
    cells = std::move(record.cells);
    // The blockers are the level's: its camera keeps out of them.
    if (GameLevel::instance != nullptr) {
        std::vector<GenericPoint<float>>& blockers = GameLevel::instance->cameraBlockers;
        blockers.insert(blockers.end(), record.cameraBlockers.begin(), record.cameraBlockers.end());
    }
    delete tileset;
    tileset = nullptr;
    if (read && useTileset && TileSetBytes(size, layers) > kMostTextureBytes) {
        OV_LOG("[Map] %d layers of %d x %d tiles would need %lld MB of textures; the map is not drawn", layers, size.x,
               size.y, TileSetBytes(size, layers) >> 20);
    } else if (read && useTileset) {
        tileset = new SmartTileset(GenericPoint<int>(kTilePixels, kTilePixels), size, layers,
                                   GenericPoint<int>(kMaxTexture, kMaxTexture));
    }
    // Cells listed for an earlier map may lie outside this one.
    CollectAnimatedCells();
    file.Close();
}

void GameMap::LoadRule(const std::string& path) {
    GameFile file;
    // Refused whole, a file is not read byte by byte from the disk either.
    if (file.Open(path, true) && file.Cache()) {
        std::string line;
        // Text after the last line feed is not a line of the file.
        while (file.GetLine(line)) {
            AnimationRule rule;
            if (line.size() >= 4 && ParseRule(line, rule)) rules.push_back(rule);
        }
    }
    CollectAnimatedCells();
}

// A cell is listed once per rule whose source is its tile at load time.
void GameMap::CollectAnimatedCells() {
    animatedCells.clear();
    listings.clear();
    ruleIndex.Build(rules);
    // An empty grid may still claim many rows and layers.
    if (rules.empty() || tiles.items.empty()) return;
    for (int layer = 0; layer < layers; ++layer)
        for (int y = 0; y < size.y; ++y)
            for (int x = 0; x < size.x; ++x) {
                const int count = ruleIndex.RulesOf(tiles.At(layer, y, x).tile);
                if (count == 0) continue;
                animatedCells.emplace_back(x, y, layer);
                listings.push_back(count);
            }
}

void GameMap::RemakeMap() {
    if (!useTileset || tileset == nullptr) return;
    if (!tiles.items.empty())
        for (int layer = 0; layer < layers; ++layer)
            for (int y = 0; y < size.y; ++y)
                for (int x = 0; x < size.x; ++x) tileset->SetTile(layer, x, y, tiles.At(layer, y, x).tile);
    tileset->MakeMap();
}

void GameMap::Update(float dt) {
    SmartTileset* drawn = useTileset ? tileset : nullptr;
    bool changed = false;
    ruleIndex.StartFrame(dt);
    for (size_t i = 0; i < animatedCells.size(); ++i) {
        const GenericPoint3<int>& cell = animatedCells[i];
        MapTile& tile = tiles.At(cell.z, cell.y, cell.x);
        const TileRuleIndex::Outcome outcome = ruleIndex.Advance(tile.tile, tile.timer, listings[i]);
        tile.tile = outcome.tile;
        tile.timer = outcome.timer;
        if (!outcome.fired) continue;
        // Each redraw clears the cell first, so of a frame's changes only the last shows.
        if (drawn != nullptr) drawn->SetTileDirect(cell.z, cell.x, cell.y, outcome.drawn);
        changed = true;
    }
    // Each direct redraw leaves its texture as the target; the screen comes back once.
    if (changed && drawn != nullptr) drawn->ResetFocus();
    if (drawn != nullptr) drawn->Update(dt);
}

void GameMap::Render(BlockTileSet* blocks, int x, int y, int layer) {
    // Every map of the game draws through its pre-rendered layers; a map without them
    // draws tile by tile through the block tile set.
    if (useTileset) {
        if (tileset != nullptr) tileset->RenderLayer(layer);
        return;
    }
    if (blocks == nullptr || layer < 0 || layer >= layers || tiles.items.empty()) return;
    const auto seenX = [](int px) { return px >= -kTilePixels && px <= 176; };
    const auto seenY = [](int py) { return py >= -kTilePixels && py <= 160; };
    const int wide = kTilePixels * size.x;
    const int high = kTilePixels * size.y;
    // The map repeats once to the right and once below, so that a view past its edge is filled.
    for (int row = 0; row < size.y; ++row)
        for (int column = 0; column < size.x; ++column) {
            const int tile = tiles.At(layer, row, column).tile;
            const int px = x + kTilePixels * column - Camera::pos.x;
            const int py = y + kTilePixels * row - Camera::pos.y;
            if (seenX(px) && seenY(py))
                blocks->Render(tile, px, py);
            else if (seenX(px + wide) && seenY(py))
                blocks->Render(tile, px + wide, py);
            if (seenX(px) && seenY(py + high)) blocks->Render(tile, px, py + high);
            if (seenX(px + wide) && seenY(py + high)) blocks->Render(tile, px + wide, py + high);
        }
}
