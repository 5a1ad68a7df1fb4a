/*
 * Checks how classes get their ids and names, and what a plain GameObject answers about life, type
 * and drawing order. Ids are handed out at first use and kept in one store for the whole process,
 * so the order in which a case first touches its classes decides the numbers it sees. The small
 * classes below sit in different scopes, because the scope becomes part of the registered name.
 */
#include <gtest/gtest.h>

#include <typeinfo>

#include "objects/gameobject.h"
#include "objects/typechecker.h"

class MoleNinja : public GameObject {
public:
    // Registering in the constructor gives every object the id of its class, which Is and
    // checkType compare.
    MoleNinja() { OBJ_REGISTER(MoleNinja); }
};

namespace tolvanu_test {
class Nested {};
// Mixes a type and a number as arguments: for int* and 3 the name contains Pi for the pointer and
// Li3E for the value.
template <class T, int N>
class Holder {};
}  // namespace tolvanu_test

namespace {
class Hidden {};

class Alive : public GameObject {
public:
    Alive() { OBJ_REGISTER(Alive); }
    bool IsDead() override { return false; }
    int hasPerspective() override { return perspective; }
    int perspective = 0;
};
}  // namespace

TEST(Types, IdsFollowFirstUseAndStayTheSame) {
    // Each case runs in its own process, so this is the first class of the run.
    const int first = Types::Get<MoleNinja>();
    EXPECT_EQ(first, 0);
    EXPECT_EQ(Types::Get<GenericPoint<int>>(), 1);
    EXPECT_EQ(Types::Get<MoleNinja>(), 0);
    EXPECT_EQ(MoleNinja().typeId, 0);
    EXPECT_EQ(Types::GetInstance()->getTypeName(0), "9MoleNinja");
    EXPECT_EQ(Types::GetInstance()->getTypeName(1), "12GenericPointIiE");
    EXPECT_EQ(Types::GetInstance()->nameToId["9MoleNinja"], 0);
}

TEST(Types, NamesAreSpelledAsGccSpellsThem) {
    // A plain name is its length and then its letters, as in 9MoleNinja; a nested one is wrapped
    // in N and E, with each scope spelled the same way.
    const std::string expected[] = {"9MoleNinja", "12GenericPointIfE", "N12tolvanu_test6NestedE",
                                    "N12tolvanu_test6HolderIPiLi3EEE", "N12_GLOBAL__N_16HiddenE",
                                    "10GameObject"};
    const std::string got[] = {typenames::Mangle(typenames::Spelled<MoleNinja>()),
                               typenames::Mangle(typenames::Spelled<GenericPoint<float>>()),
                               typenames::Mangle(typenames::Spelled<tolvanu_test::Nested>()),
                               typenames::Mangle(typenames::Spelled<tolvanu_test::Holder<int*, 3>>()),
                               typenames::Mangle(typenames::Spelled<Hidden>()),
                               typenames::Mangle(typenames::Spelled<GameObject>())};
    for (size_t i = 0; i < std::size(expected); ++i) EXPECT_EQ(got[i], expected[i]);
#if defined(__GNUC__) && !defined(__clang__)
    // Where GCC builds the test, its own typeid confirms the two hardest spellings.
    EXPECT_EQ(got[3], typeid(tolvanu_test::Holder<int*, 3>).name());
    EXPECT_EQ(got[4], typeid(Hidden).name());
#endif
}

// Register returns 1 only when the id already has a name that is not empty, and then leaves both
// tables alone. An empty name does not claim the id, so 501 can still become 4Late.
TEST(Types, RegisterKeepsTheFirstNonEmptyName) {
    Types* types = Types::GetInstance();
    EXPECT_EQ(types->Register(500, "5First"), 0);
    EXPECT_EQ(types->Register(500, "6Second"), 1);
    EXPECT_EQ(types->getTypeName(500), "5First");
    EXPECT_EQ(types->nameToId.count("6Second"), 0u);
    EXPECT_EQ(types->Register(501, ""), 0);
    EXPECT_EQ(types->Register(501, "4Late"), 0);
    EXPECT_EQ(types->getTypeName(501), "4Late");
    // Asking for an unknown id leaves an empty name, which a later Register fills.
    EXPECT_EQ(types->getTypeName(502), "");
    EXPECT_EQ(types->idToName.count(502), 1u);
    EXPECT_EQ(types->Register(502, "3Now"), 0);
}

TEST(GameObjectBase, DefaultObjectIsADeadSlotAnsweringOnlyItsOwnId) {
    GameObject plain;
    EXPECT_TRUE(plain.IsDead());
    EXPECT_EQ(plain.box, (GenericRect<float>{0, 0, 0, 0}));
    EXPECT_FLOAT_EQ(plain.circle.radius, 1);
    MoleNinja mole;
    Alive alive;
    EXPECT_TRUE(mole.Is(Types::Get<MoleNinja>()));
    EXPECT_FALSE(mole.Is(Types::Get<Alive>()));
    EXPECT_TRUE(Types::checkType(&mole, Types::Get<MoleNinja>()));
    EXPECT_FALSE(Types::checkType(&mole, &alive));
    EXPECT_FALSE(alive.IsDead());
}

// A perspective other than 0 wins over y, so y 40 with perspective 12 gives 12. Otherwise y is cut
// towards zero: -3.7 gives -3, where rounding down would give -4.
TEST(GameObjectBase, RenderKeyIsThePerspectiveOrTheTruncatedY) {
    struct Row {
        float y;
        int perspective;
        int key;
    };
    const Row rows[] = {{-0.5f, 0, 0}, {15.9f, 0, 15}, {-3.7f, 0, -3}, {40, 12, 12}};
    for (const Row& row : rows) {
        Alive object;
        object.box.y = row.y;
        object.perspective = row.perspective;
        EXPECT_EQ(object.RenderKey(), row.key) << row.y;
    }
}
