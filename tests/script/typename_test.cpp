/*
 * Pins the spelling of type names and the numbering of type ids. Names are compared with fixed
 * strings under every compiler, and under GCC also with typeid.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <typeinfo>

#include "core/orvik.h"
#include "graphics/text.h"
#include "objects/gameobject.h"
#include "objects/typechecker.h"

namespace {

template <class T>
void ExpectGccSpelling(const char* expected) {
    EXPECT_EQ(Types::NameOf<T>(), expected);
#if defined(__GNUC__) && !defined(__clang__)
    EXPECT_EQ(Types::NameOf<T>(), typeid(T).name());
#endif
}

TEST(TypeNames, AreSpelledAsGccSpellsThem) {
    ExpectGccSpelling<GameObject>("10GameObject");
    ExpectGccSpelling<Text>("4Text");
    ExpectGccSpelling<TextStyle>("9TextStyle");
    ExpectGccSpelling<SDL_RendererFlip>("16SDL_RendererFlip");
    ExpectGccSpelling<GenericPoint<int>>("12GenericPointIiE");
    ExpectGccSpelling<GenericRect<float>>("11GenericRectIfE");
    ExpectGccSpelling<GenericPoint<unsigned char>>("12GenericPointIhE");
    ExpectGccSpelling<orvik::outstream>("N5orvik9outstreamE");
}

TEST(Types, IdsFollowFirstUseAndNamesAreKept) {
    const int first = Types::Get<GameObject>();
    EXPECT_EQ(Types::Get<GameObject>(), first);
    // The next id is first + 1 only if Text had none before this call.
    const int second = Types::Get<Text>();
    EXPECT_EQ(second, first + 1);
    EXPECT_EQ(Types::GetInstance()->getTypeName(second), "4Text");
    // Registering a known id again keeps its first name.
    EXPECT_EQ(Types::GetInstance()->Register(second, "other"), 1);
    EXPECT_EQ(Types::GetInstance()->getTypeName(second), "4Text");
    EXPECT_EQ(Types::GetInstance()->getTypeName(999), "");
}

}  // namespace
