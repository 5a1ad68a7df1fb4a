#include "shotarena.h"

#include "core/screenmanager.h"
#include "objects/collision.h"
#include "game/enemies/halfdead.h"

namespace shotarena {
namespace {

// What the shots ask of a mole without the mole.
testkit::BossStandin MoleStandin() {
    testkit::BossStandin mole = testkit::BossStandin::Live();
    mole.box = {0, 0, 16, 32};
    mole.hp = 20;
    mole.answersFor = Types::Get<MoleNinja>();
    return mole;
}

GameObject* SpawnSpawner(const levelcatalog::SpawnArgs& a) { return SpawnInCurrentState(SpawningMonster(a.x, a.y)); }
// Makes nothing: ice enters the arena through Ice(), which fills in a probe itself.
GameObject* SpawnIce(const levelcatalog::SpawnArgs&) { return nullptr; }

// A small stand-in for every sheet the shots load, so that sprites and particles carry
// their names: name, width, height.
struct Art {
    const char* name;
    int w, h;
};
const Art kArt[] = {
    {"fx tiro corte.png", 4, 1},  {"fx explosao peq.png", 12, 1}, {"fx tiro turret.png", 12, 1},
    {"fx explosao big.png", 14, 1}, {"tiro turret.png", 8, 2},      {"cold/fx bomber.png", 16, 32},
};

}  // namespace

void SpawningMonster::OnDie(GameObject* killer) {
    JournalMonster::OnDie(killer);
    GenericState* state = Game::GetCurrentState();
    // With no current state there are no pools to spawn into, so the death is only journaled.
    if (state == nullptr) return;
    PoolManager& pools = *state->GetStatePoolManager();
    // Its remains, as every enemy leaves them.
    pools.AddInstance(HalfDead(box.x, box.y, {1, -3}, 0, 0, false, false, 0));
    // A look at the group, as any scan of its own would: the manager rebuilds it now,
    // without the dead.
    Collision::CheckCollision(box, this, pools, GameLevel::CreaturePool, false);
}

ShotArena::ShotArena(Setup setup) {
    testkit::AddJournalMonsters(sim, 'm', 16);
    levelcatalog::Provide("Blobby", PoolOf<SpawningMonster>, SpawnSpawner);
    levelcatalog::Provide("SlipperyBlock", PoolOf<IceProbe>, SpawnIce);
    sim.Instance("Blobby", 1, 24).Instance("SlipperyBlock", 2, 8);
    if (setup.shotPools) sim.Instance("Shuriken", 1, 32).Instance("BulletBig", 1, 16).Instance("Bomb", 1, 8);
    if (setup.moleBoss) sim.BossAs(MoleStandin());
    // Replaces the catalog entry for the remains with one that has neither pool nor spawner; like
    // the other entries, it must be in place before Start.
    if (!setup.remainsPool) levelcatalog::Provide("HalfDead", nullptr, nullptr);
    for (const Art& art : kArt)
        sim.builder.PutInGame(art.name, testkit::EncodePng(art.w, art.h, std::vector<uint32_t>(art.w * art.h, Pack(9, 99, 199))));
    // Twelve rows of 24 cells. The floor is row 11, and at 16 pixels a cell its top lies at 11 *
    // 16 = 176, which is kFloorY; the player's cell is directly above it.
    std::vector<std::string> rows(12, std::string(24, ' '));
    rows[11] = std::string(24, '#');
    rows[10][1] = 'P';
    sim.Rows(rows).Start();
    OpenCamera();
}

// These rectangles are static and shared by every arena, so a test that changes one can call this
// again to restore them.
void ShotArena::OpenCamera() {
    Camera::pos = GenericRect<int>{0, 0, 160, 144};
    Camera::UpdateArea = GenericRect<int>{-200, -200, 1000, 600};
    Camera::EffectArea = GenericRect<int>{-200, -200, 1000, 600};
}

testkit::JournalMonster* ShotArena::Monster(GenericRect<float> box, int hp) {
    auto* monster = Spawn(testkit::JournalMonster(box.x, box.y + 16, 0));
    // The box is set after placing, so it is exactly the one asked for whatever the constructor
    // derived from its point. A failed Spawn has already failed the test, and the null check keeps
    // it from crashing too.
    if (monster != nullptr) {
        monster->box = box;
        monster->hp = hp;
    }
    return monster;
}

SpawningMonster* ShotArena::Spawner(GenericRect<float> box, int hp) {
    auto* monster = Spawn(SpawningMonster(box.x, box.y + 16));
    if (monster != nullptr) {
        monster->box = box;
        monster->hp = hp;
    }
    return monster;
}

CollisionBlock* ShotArena::Wall(GenericRect<float> box) {
    auto* wall = Spawn(CollisionBlock(0, 0));
    if (wall != nullptr) wall->box = box;
    return wall;
}

IceProbe* ShotArena::Ice(GenericRect<float> box) {
    // IceProbe has only a default constructor, so its state is filled in before it goes to the
    // pool.
    IceProbe ice;
    ice.dead = false;
    ice.solid = true;
    ice.box = box;
    return Spawn(ice);
}

PlataformBlock* ShotArena::Platform(GenericRect<float> box) {
    auto* platform = Spawn(PlataformBlock(0, 0, 0));
    if (platform != nullptr) platform->box = box;
    return platform;
}

void ShotArena::PlaceBody(float x, float y) {
    Player* body = Body();
    // A failed ASSERT leaves only this function; the calling test runs on.
    ASSERT_NE(body, nullptr);
    body->box.x = x;
    body->box.y = y;
    body->invulnTimer = 0;
}

std::vector<Particle*> ShotArena::Particles(const std::string& sheet) const {
    std::vector<Particle*> found;
    if (sim.Level()->particlePool == nullptr) return found;
    std::vector<GameObject*> live;
    sim.Level()->particlePool->AppendLive(live);
    for (GameObject* object : live) {
        // The cast is unchecked and relies on this pool holding nothing but particles.
        auto* particle = static_cast<Particle*>(object);
        if (particle->sprite.GetName() == "tolvanu:" + sheet) found.push_back(particle);
    }
    return found;
}

ReadBack::ReadBack(ShotArena& owner) : arena(owner) {}

// Needs at least one row, and every row as long as the first. Two rows of three 8 x 4 cells give a
// 24 x 8 image, where pixel (17, 5) takes cells[1][2].
Sprite ReadBack::Sheet(const std::string& name, int cellW, int cellH, const std::vector<std::vector<uint32_t>>& cells,
                       int frames) {
    const int rows = static_cast<int>(cells.size());
    const int columns = static_cast<int>(cells.front().size());
    const int w = cellW * columns;
    const int h = cellH * rows;
    std::vector<uint32_t> pixels(static_cast<size_t>(w * h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) pixels[static_cast<size_t>(y * w + x)] = cells[y / cellH][x / cellW];
    const std::string png = testkit::EncodePng(w, h, pixels);
    // The stream reads the bytes in place without copying them, so png has to outlive it.
    SDL_RWops* stream = SDL_RWFromConstMem(png.data(), static_cast<int>(png.size()));
    chain_ptr<SDL_Texture> texture = arena.sim.Level()->assetManager.makeTexture(false, stream, "test:" + name, false);
    SDL_RWclose(stream);
    EXPECT_TRUE(texture.loaded());
    return Sprite(texture, name, frames, 1, 1, false);
}

}  // namespace shotarena
