// What a level's map makes of the named blocks: each text its class, with the numbers
// of the cell read as that class takes them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/blocks/brittleblock.h"
#include "game/blocks/conveyourbelt.h"
#include "game/blocks/fadingblock.h"
#include "game/blocks/movingblock.h"
#include "game/blocks/pistonblock.h"
#include "game/blocks/slipperyblock.h"
#include "support/levelsim.h"

namespace {

using testkit::Cell;
using testkit::LevelSim;

TEST(MapBlocks, EachNamedCellMakesItsBlockWithItsNumbers) {
    LevelSim sim;
    // T and t carry the same text and differ only in their numbers, as do the three platform texts
    // in kind, so a number or kind taken from the wrong cell shows up in the checks below.
    sim.Legend('<', Cell(7, 3, 0, "beltleft"))
        .Legend('i', Cell(7, 0, 0, "slippery"))
        .Legend('k', Cell(7, 0, 0, "brittle"))
        .Legend('f', Cell(7, 15, 0, "fading"))
        .Legend('T', Cell(7, 150, 250, "piston"))
        .Legend('t', Cell(7, 0, 0, "piston"))
        .Legend('m', Cell(7, 140, 0, "moving"))
        .Legend('s', Cell(7, 40, 0, "movingsmall"))
        .Legend('l', Cell(7, 0, 0, "floater"))
        .Instance("ConveyourBelt", 2, 2)
        .Instance("SlipperyBlock", 2, 2)
        .Instance("BrittleBlock", 2, 2)
        .Instance("FadingBlock", 2, 2)
        .Instance("PistonBlock", 2, 4)
        .Instance("MovingBlock", 2, 4);
    // Each character is a 16 pixel cell. The three blanks after the belt's cell are left for the
    // belt itself, which spans four cells.
    sim.Rows({
        "   T     t          ",
        "                    ",
        "   m         s      ",
        "          l         ",
        "                    ",
        " P                  ",
        "####<   ikf#########",
    });
    sim.Start();
    const auto belts = sim.Live<ConveyourBelt>();
    ASSERT_EQ(belts.size(), 1u);
    // The belt's cell is column 4 of row 6, hence 4 x 16 = 64 and 6 x 16 = 96, and its width of 64
    // ends where the slippery cell begins.
    EXPECT_EQ(belts[0]->box, (GenericRect<float>{64, 96, 64, 16}));
    EXPECT_EQ(belts[0]->speed.x, -5);
    EXPECT_EQ(sim.Live<SlipperyBlock>().size(), 1u);
    EXPECT_EQ(sim.Live<BrittleBlock>().size(), 1u);
    const auto fading = sim.Live<FadingBlock>();
    ASSERT_EQ(fading.size(), 1u);
    const auto pistons = sim.Live<PistonBlock>();
    ASSERT_EQ(pistons.size(), 2u);
    // Adding the two pauses spares the test from knowing which piston comes first in the list: 250
    // / 100 + 0 = 2.5 either way.
    EXPECT_FLOAT_EQ(pistons[0]->endPause + pistons[1]->endPause, 2.5f) << "b / 100 for the first, 0 for the second";
    const auto platforms = sim.Live<MovingBlock>();
    ASSERT_EQ(platforms.size(), 3u);
    std::vector<float> speeds;
    std::vector<float> widths;
    for (const MovingBlock* p : platforms) {
        speeds.push_back(p->startVelocity.x);
        widths.push_back(p->box.w);
    }
    // Sorting makes the checks independent of the order in which the platforms are listed. The
    // speeds come from 140, 0 and 40, and the one width of 16 is the small platform's.
    std::sort(speeds.begin(), speeds.end());
    std::sort(widths.begin(), widths.end());
    EXPECT_EQ(speeds, (std::vector<float>{-40, 0, 40})) << "140 moves left at 40";
    EXPECT_EQ(widths, (std::vector<float>{16, 32, 32}));
    EXPECT_FALSE(sim.log.Mentions("is not built yet"));
}

TEST(MapBlocks, AFadingCellsNumberLengthensOnlyItsFirstWarning) {
    LevelSim sim;
    // The number must not be 0 here, or the timer would be the bare 10 and a cell whose number got
    // lost would still pass.
    sim.Legend('f', Cell(7, 15, 0, "fading")).Instance("FadingBlock", 2, 2);
    sim.Rows({"          ", " P   f    ", "##########"});
    sim.Start();
    const auto fading = sim.Live<FadingBlock>();
    ASSERT_EQ(fading.size(), 1u);
    EXPECT_FLOAT_EQ(fading[0]->timer, 25) << "15 + 10.0";
}

}  // namespace
