// The game's two script classes and the functions that hand out their objects: blocks
// made in the current state's pools, the hand-over with the class table first, the
// event block's properties and collection entry, and what each registration adds.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "game/blocks/movingblock.h"
#include "game/blocks/quicktimeeventblock.h"
#include "game/level/gamelevel.h"
#include "game/menus/title.h"
#include "gamescript.h"
#include "graphics/colorreplacer.h"
#include "script/luareferencecounter.h"
#include "sound/sound.h"

namespace {

// The script's id field carries the address of the C++ object, so the text of that number turns
// back into the pointer. T is taken on trust: the caller must name the class the instance was made
// from. An expression that fails reads "<error>", on which std::stod throws and the test fails.
template <class T>
T* Object(apitest::GameScript& script, const std::string& instance) {
    // Every digit of the address: the plain text form of a number keeps only 14.
    const std::string id = script.Eval("string.format('%.0f', " + instance + ".id)");
    // A double holds whole numbers exactly up to 2^53, so an address below that comes through Lua
    // unchanged.
    return reinterpret_cast<T*>(static_cast<uintptr_t>(std::stod(id)));
}

TEST(MakerTable, MakesAnEventBlockInTheStatesPoolAndHandsItOverWithItsClass) {
    apitest::GameScript script;
    script.Pools().Register<QuickTimeEventBlock>(2);
    script.Must("b = g_maker.QuickTimeEventBlock(QuickTimeEventBlock, 32, 48)");
    // The class table is the first argument, so the position is read from the second and third.
    EXPECT_EQ(script.Eval("b:GetX() .. ',' .. b:GetY()"), "32,48");
    EXPECT_EQ(script.Eval("type(b.data.showCb)"), "boolean");
    EXPECT_EQ(script.Eval("b.data.stateId"), "0");
    // The form GCC and Clang give a type's name: its length, here 19 letters, then the name
    // itself.
    EXPECT_EQ(script.Eval("b.type"), "19QuickTimeEventBlock");
    auto* block = Object<QuickTimeEventBlock>(script, "b");
    // This has to stop the test, since the next line indexes the list.
    ASSERT_EQ(script.Pools().ScanList(-1).size(), 1u);
    EXPECT_EQ(script.Pools().ScanList(-1)[0], block);
    EXPECT_EQ(block->name, "lua");
    EXPECT_EQ(block->poolIndex, 0) << "pooled, not a heap copy";
    EXPECT_FALSE(LuaReferenceCounter<QuickTimeEventBlock>::Get()[block].owned) << "the pool owns it";

    // Written through b.data and read back from the C++ object, so these names must stand for the
    // block's own fields and not for copies in the Lua table.
    script.Must("b.data.showCb = true b.data.ExtraX = 3 b.data.ExtraY = -2 b.data.storeInt = 9 b.data.stateId = 4");
    EXPECT_TRUE(block->showCb);
    EXPECT_EQ(block->ExtraX, 3);
    EXPECT_EQ(block->ExtraY, -2);
    EXPECT_EQ(block->storeInt, 9);
    EXPECT_EQ(block->stateId, 4);
    // SetWidth replaces only the 3 that SetBox gave. The sum is therefore 1 + 2 + 4 = 7, and the
    // width is 10. In Lua + binds tighter than .., so the sum is done before the texts are joined.
    script.Must("b:SetBox({x = 1, y = 2, w = 3, h = 4}) b:SetWidth(10)");
    EXPECT_EQ(script.Eval("b:GetBox().x + b:GetBox().y + b:GetBox().h .. ',' .. b:GetWidth()"), "7,10");
    EXPECT_EQ(script.Eval("b:Is(" + std::to_string(Types::Get<QuickTimeEventBlock>()) + ")"), "true");
    EXPECT_EQ(script.Eval("b:Is(" + std::to_string(Types::Get<MovingBlock>()) + ")"), "false");
    script.Must("b:Kill()");
    EXPECT_EQ(script.Eval("b:IsDead()"), "true");
}

TEST(MakerTable, TheClassTableMustComeFirst) {
    apitest::GameScript script;
    script.Pools().Register<QuickTimeEventBlock>(2);
    EXPECT_EQ(script.Eval("g_maker.QuickTimeEventBlock(5, 32, 48)"), "<error>");
    EXPECT_NE(script.lua.lastError.find("bad argument #1"), std::string::npos) << script.lua.lastError;
    EXPECT_NE(script.lua.lastError.find("table expected, got number"), std::string::npos) << script.lua.lastError;
    // The other arguments have the types of a valid call, so only the nil in first place can raise
    // the error.
    EXPECT_EQ(script.Eval("g_maker.MovingBlock(nil, 1, 2, 3, 4, '')"), "<error>");
    EXPECT_NE(script.lua.lastError.find("table expected, got nil"), std::string::npos) << script.lua.lastError;
}

// A full pool: the constructors give nil, the hand-over raises.
TEST(MakerTable, AFullPoolMakesNothing) {
    apitest::GameScript script;
    script.Pools().Register<QuickTimeEventBlock>(1);
    script.Pools().Register<MovingBlock>(1);
    // Each round overwrites both globals, so the check sees the results of the fourth. Losing a
    // handle does not free a block's place in the pool, which is why the pools stay full.
    script.Must("for i = 1, 4 do lastBlock = QuickTimeEventBlock(i, 0) lastPlatform = MovingBlock(i, 0, '') end");
    EXPECT_EQ(script.Eval("lastBlock == nil and lastPlatform == nil"), "true");
    EXPECT_EQ(script.Eval("g_maker.QuickTimeEventBlock(QuickTimeEventBlock, 1, 2)"), "<error>");
    EXPECT_NE(script.lua.lastError.find("[LUA] on RegisterObject, null reference."), std::string::npos)
        << script.lua.lastError;
    EXPECT_EQ(script.Eval("g_maker.MovingBlock(MovingBlock, 1, 2, 3, 4, '')"), "<error>");
    EXPECT_NE(script.lua.lastError.find("[LUA] on RegisterObject, null reference."), std::string::npos)
        << script.lua.lastError;
}

TEST(MovingBlockClass, PlatformsOfEachKindAndTheirLifetime) {
    apitest::GameScript script;
    script.Pools().Register<MovingBlock>(4);
    // One platform comes from the class called as a constructor, with x, y and kind. The other
    // comes from g_maker, which takes the class first and two velocity numbers between position
    // and kind.
    script.Must("small = MovingBlock(10, 20, 'small') moving = g_maker.MovingBlock(MovingBlock, 1, 2, 3, -4, '')");
    auto* small = Object<MovingBlock>(script, "small");
    auto* moving = Object<MovingBlock>(script, "moving");
    EXPECT_EQ(small->box, (GenericRect<float>{10, 20, 16, 8}));
    EXPECT_EQ(small->velocity, (GenericPoint<float>{0, 0}));
    EXPECT_TRUE(small->solid);
    EXPECT_EQ(moving->box.w, 32);
    EXPECT_EQ(moving->velocity, (GenericPoint<float>{3, -4}));
    // The instance still has a data field: indexing a missing one would give "<error>" instead of
    // "nil".
    EXPECT_EQ(script.Eval("type(moving.data.duration)"), "nil") << "no script properties";

    // GetDuration sets, as SetDuration does.
    script.Must("small:GetDuration(5)");
    EXPECT_EQ(small->duration, 5);
    script.Must("small:SetDuration(7)");
    EXPECT_EQ(small->duration, 7);
}

// Kill through the entry called as a method; collecting a cell finds no "__self" and
// leaves the block to its pool.
TEST(QuickTimeEventBlockClass, TheCollectionEntryKillsOnlyWhenCalledOnAnInstance) {
    apitest::GameScript script;
    script.Pools().Register<QuickTimeEventBlock>(2);
    script.Must("a = g_maker.QuickTimeEventBlock(QuickTimeEventBlock, 0, 0) b = QuickTimeEventBlock(16, 0)");
    auto* a = Object<QuickTimeEventBlock>(script, "a");
    auto* b = Object<QuickTimeEventBlock>(script, "b");
    EXPECT_EQ(script.Eval("a:__gc() == a.__self"), "true") << "it gives back the field it looked up";
    EXPECT_TRUE(a->IsDead());
    // ClearInstances takes the id of a state as a number, so every digit of it is printed, as
    // Object does for addresses.
    char state[64];
    std::snprintf(state, sizeof state, "%.0f", LuaManager::CurrentStateId());
    // The globals let go first, or they would keep the instances reachable. Reading b afterwards
    // is valid because the block lives in the pool and not in its handle.
    script.Must(std::string("a = nil b = nil ClearInstances(") + state + ")");
    EXPECT_FALSE(b->IsDead());
}

// F20: the replacer belongs to the script side, which frees it with its last handle.
TEST(LevelTable, GetColorReplacerHandsOverAReplacerOfTheLastPaletteOwnedByTheScript) {
    apitest::GameScript script;
    script.lua.dir.Write("grey.txt", "32,32,32\n96,96,96\n168,168,168\n232,232,232\n");
    // LastPallete is static and outlives the test, so its value is put back at the end.
    const std::string saved = GameLevel::LastPallete;
    GameLevel::LastPallete = "grey.txt";
    script.Must("r = g_level.GetColorReplacer(ColorReplacer)");
    // The darkest shade, 27, 45, 9, takes the first row of the palette file.
    EXPECT_EQ(script.Eval("r:Get(g_render.FormatRGBA(27, 45, 9, 255)) == g_render.FormatRGBA(32, 32, 32, 255)"),
              "true");
    // White is not among the colors replaced, and a color without a replacement gives 0.
    EXPECT_EQ(script.Eval("r:Get(g_render.FormatRGBA(255, 255, 255, 255))"), "0");
    auto* replacer = Object<ColorReplacer>(script, "r");
    LuaReferenceCounter<ColorReplacer>& refs = LuaReferenceCounter<ColorReplacer>::Get();
    // Checked before the entry is read with [], so that a missing entry ends the test here.
    ASSERT_TRUE(refs.Has(replacer));
    EXPECT_TRUE(refs[replacer].owned);
    // Lua runs an object's finalizer in one collection and frees its memory in a later one, hence
    // two. Afterwards the pointer serves only as a key to look up and must not be followed.
    script.Must("r:destroy() r = nil collectgarbage() collectgarbage()");
    EXPECT_FALSE(refs.Has(replacer)) << "freed with its handles";
    GameLevel::LastPallete = saved;
}

TEST(LevelTable, GetTitleBGMHandsOverTheTitleMusicWhenThereIsOne) {
    apitest::GameScript script;
    // The first half needs the title to have no music, which is why the end of this test sets the
    // pointer back to null.
    ASSERT_EQ(Title::bgm, nullptr);
    EXPECT_EQ(script.Eval("g_level.GetTitleBGM(Sound)"), "<error>");
    EXPECT_NE(script.lua.lastError.find("[LUA] on RegisterObject, null reference."), std::string::npos)
        << script.lua.lastError;
    Sound theme;
    Title::bgm = &theme;
    script.Must("music = g_level.GetTitleBGM(Sound)");
    EXPECT_EQ(Object<Sound>(script, "music"), &theme);
    EXPECT_EQ(script.Eval("type(music.Play)"), "function") << "the instance has the class's methods";
    // theme is declared after script and so is destroyed before it. The handle has to be gone by
    // then, or the script would still hold the address of a dead object.
    script.Must("music:destroy() music = nil collectgarbage()");
    Title::bgm = nullptr;
}

}  // namespace
