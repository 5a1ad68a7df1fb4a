/*
 * Turns a plan into a running level and puts objects into it. The plan's setters only store
 * values; the Arena constructor applies them, first pools, pictures and boss, then a map of text
 * rows, and starts the level last. The placing helpers copy a prototype into its pool and then
 * adjust the copy.
 */
#include "support/arena.h"

#include <memory>

#include "core/camera.h"
#include "game/blocks/collisionblock.h"
#include "game/blocks/plataformblock.h"
#include "game/level/gamelevel.h"
#include "game/player/player.h"
#include "objects/particles.h"
#include "resources/resourcefiles.h"
#include "support/files.h"
#include "support/headlessgraphics.h"

namespace testkit {

ArenaPlan& ArenaPlan::Size(int width, int height) {
    columns = width;
    rows = height;
    return *this;
}

ArenaPlan& ArenaPlan::Floor() {
    floor = true;
    return *this;
}

ArenaPlan& ArenaPlan::Player() {
    player = true;
    return *this;
}

ArenaPlan& ArenaPlan::Pool(const std::string& name, int count, int type) {
    // The order here is the struct's, type before count. The pool and spawn makers stay null,
    // which tells the constructor to leave the catalog's own entry alone.
    classes.push_back({name, type, count});
    return *this;
}

ArenaPlan& ArenaPlan::NoPool(const std::string& name) {
    unpooled.push_back(name);
    return *this;
}

ArenaPlan& ArenaPlan::ShippedArt(const std::string& name) {
    shippedArt.push_back(name);
    return *this;
}

ArenaPlan& ArenaPlan::Monsters(int count) {
    monsters = count;
    return *this;
}

ArenaPlan& ArenaPlan::Art(const std::string& name, int width, int height, uint32_t colour) {
    art.push_back({name, width, height, colour});
    return *this;
}

ArenaPlan& ArenaPlan::Boss(const BossStandin& prototype) {
    boss = prototype;
    return *this;
}

// A non-empty type is what switches the constructor to this boss. Column and row count from 0 and
// index the map unchecked, so they must lie inside the room.
ArenaPlan& ArenaPlan::RealBoss(const std::string& type, int column, int row) {
    bossType = type;
    bossColumn = column;
    bossRow = row;
    return *this;
}

ArenaPlan& ArenaPlan::WideCamera() {
    wideCamera = true;
    return *this;
}

Arena::Arena(const ArenaPlan& plan) {
    if (plan.monsters > 0) AddJournalMonsters(sim, 'm', plan.monsters);
    for (const ArenaPlan::Class& c : plan.classes) {
        if (c.pool != nullptr) levelcatalog::Provide(c.name, c.pool, c.spawn);
        sim.Instance(c.name, c.type, c.count);
    }
    for (const std::string& name : plan.unpooled) levelcatalog::Provide(name, nullptr, nullptr);
    for (const ArenaPlan::Picture& picture : plan.art) {
        const std::vector<uint32_t> pixels(static_cast<size_t>(picture.width * picture.height), picture.colour);
        sim.builder.PutInGame(picture.name, EncodePng(picture.width, picture.height, pixels));
    }
    // The built archive is opened only for a plan that names shipped art, so other arenas run
    // without it.
    if (!plan.shippedArt.empty()) {
        ResourceFile built(GameFolder() + "/data.krat");
        EXPECT_TRUE(built.IsOpen());
        for (const std::string& name : plan.shippedArt) {
            int size = 0;
            const std::unique_ptr<char[]> bytes(built.GetFileStream(name, size));
            // A missing picture fails the test by name, but the rest of the arena is still set up.
            EXPECT_NE(bytes, nullptr) << name;
            if (bytes != nullptr) sim.builder.PutInGame(name, std::string(bytes.get(), static_cast<size_t>(size)));
        }
    }
    if (plan.boss) sim.BossAs(*plan.boss);
    std::vector<std::string> room(static_cast<size_t>(plan.rows), std::string(static_cast<size_t>(plan.columns), ' '));
    if (plan.floor) room.back() = std::string(static_cast<size_t>(plan.columns), '#');
    // Second cell of the row above the floor: with 12 rows that is row 10, or row 11 without a
    // floor. The room needs at least two columns, and two rows when it has a floor.
    if (plan.player) room[room.size() - (plan.floor ? 2 : 1)][1] = 'P';
    if (!plan.bossType.empty()) {
        sim.NoBoss();
        sim.builder.Set("boss", plan.bossType);
        // Written after the floor and the dog, so it replaces whatever the cell held.
        room[static_cast<size_t>(plan.bossRow)][static_cast<size_t>(plan.bossColumn)] = 'B';
    }
    sim.Rows(room).Start();
    // Set once the level has started, so these values replace what the start left in the shared
    // camera.
    if (plan.wideCamera) {
        Camera::pos = GenericRect<int>{0, 0, 160, 144};
        Camera::UpdateArea = GenericRect<int>{-200, -200, 1000, 600};
        Camera::EffectArea = GenericRect<int>{-200, -200, 1000, 600};
    }
}

JournalMonster* Arena::Monster(GenericRect<float> box, int hp) {
    JournalMonster* monster = Place(JournalMonster(box.x, box.y + 16, 0));
    if (monster != nullptr) {
        // Place returns the pool's copy, so the box is set on that and not on the temporary
        // prototype; it also overrides the position given to the constructor.
        monster->box = box;
        monster->hp = hp;
    }
    return monster;
}

CollisionBlock* Arena::Wall(GenericRect<float> box) {
    CollisionBlock* wall = Place(CollisionBlock(0, 0));
    if (wall != nullptr) wall->box = box;
    return wall;
}

PlataformBlock* Arena::Platform(GenericRect<float> box) {
    PlataformBlock* platform = Place(PlataformBlock(0, 0, 0));
    if (platform != nullptr) platform->box = box;
    return platform;
}

Player* Arena::PlaceBody(float x, float y) {
    Player* body = Body();
    EXPECT_NE(body, nullptr);
    if (body != nullptr) {
        body->box.x = x;
        body->box.y = y;
        // Clears any invulnerability time left, so that a hit can count at once.
        body->invulnTimer = 0;
    }
    return body;
}

std::vector<Particle*> Arena::Particles(const std::string& sheet) const {
    std::vector<Particle*> found;
    if (sim.Level()->particlePool == nullptr) return found;
    std::vector<GameObject*> live;
    sim.Level()->particlePool->AppendLive(live);
    for (GameObject* object : live) {
        auto* particle = static_cast<Particle*>(object);
        // Sprites carry the prefixed name: Particles("smoke") finds those named "tolvanu:smoke".
        // The pointers still belong to the pool.
        if (particle->sprite.GetName() == "tolvanu:" + sheet) found.push_back(particle);
    }
    return found;
}

Sprite Arena::Sheet(const std::string& name, int cellW, int cellH, const std::vector<std::vector<uint32_t>>& cells,
                    int frames) {
    // The first row sets the width, so there must be at least one row, and each row needs at least
    // as many cells as the first.
    const int w = cellW * static_cast<int>(cells.front().size());
    const int h = cellH * static_cast<int>(cells.size());
    std::vector<uint32_t> pixels(static_cast<size_t>(w * h));
    // Integer division maps a pixel to its cell: with cellW 8, x from 0 to 7 takes column 0 and x
    // from 8 to 15 column 1.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) pixels[static_cast<size_t>(y * w + x)] = cells[y / cellH][x / cellW];
    return sim.Picture(name, w, h, pixels, frames);
}

}  // namespace testkit
