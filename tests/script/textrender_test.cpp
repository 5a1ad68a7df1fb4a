// A Text a script makes is drawn by the TrueType renderer once, as its constructor
// draws it: a text of a million glyphs drawn twice took twice the time and memory.
#include <gtest/gtest.h>

#include <SDL_ttf.h>
#include <dlfcn.h>

#include <string>

#include "graphics/text.h"
#include "resources/resourcemanager.h"
#include "support/files.h"
#include "support/headlessgraphics.h"
#include "support/luasession.h"

namespace {
// The solid renders of this process so far.
int g_solidRenders = 0;
}  // namespace

// The seam: this binary's own definition comes before SDL_ttf's, counts the call and
// hands it on to the library's.
extern "C" SDL_Surface* TTF_RenderUTF8_Solid(TTF_Font* font, const char* text, SDL_Color fg) {
    using Render = SDL_Surface* (*)(TTF_Font*, const char*, SDL_Color);
    static const Render library = reinterpret_cast<Render>(dlsym(RTLD_NEXT, "TTF_RenderUTF8_Solid"));
    ++g_solidRenders;
    return library != nullptr ? library(font, text, fg) : nullptr;
}

namespace {

using testkit::LuaSession;
using testkit::LuaStart;

class TextRender : public testkit::HeadlessWithEngine {};

TEST_F(TextRender, ATextMadeByAScriptIsRenderedOnce) {
    const struct {
        const char* make;
        int renders;
    } cases[] = {
        {"t = Text('hello')", 1},
        {"t = Text('hello', 20, {r = 1})", 1},
        {"t = Text('ignored', 'a', 16, {g = 2})", 1},
        {"t = Text(string.rep('w', 5000))", 1},
        {"t = Text('')", 0},  // nothing to draw
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.make);
        LuaSession session{LuaStart::Engine};
        const int before = g_solidRenders;
        ASSERT_TRUE(session.Run(c.make)) << session.lastError;
        EXPECT_EQ(g_solidRenders - before, c.renders);
        if (c.renders > 0) {
            EXPECT_EQ(session.Eval("t:GetWidth() > 0"), "true") << "and it was drawn";
        }
        // A change of text draws it once more, as before.
        ASSERT_TRUE(session.Run("t:SetText('other')")) << session.lastError;
        EXPECT_EQ(g_solidRenders - before, c.renders + 1);
    }
}

}  // namespace
