// The map writer, the map source text and mkcontent's map and dump commands.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mkcontentrun.h"
#include "support/files.h"
#include "writers/maptext.h"
#include "writers/mapwriter.h"

using content::MapDescription;
using content::MapProperty;

namespace {

// Takes numbers because a string literal with zero bytes would be cut at the first one. Each value
// should be 0 to 255; the cast keeps just the low byte.
std::string Bytes(std::initializer_list<unsigned> values) {
    std::string bytes;
    for (unsigned value : values) bytes.push_back(static_cast<char>(value));
    return bytes;
}

// The smallest map with something in each part: one tile, one cell and one camera flag. The two
// tile numbers have unequal bytes, so 0x0102 written as 2, 1 shows that the low byte comes first.
// The magic and version arguments choose which header WriteMap makes.
MapDescription OneTile(bool magic, unsigned version) {
    MapDescription map = MapDescription::Blank(1, 1, 1);
    map.magic = magic;
    map.version = version;
    map.Tile(0, 0, 0) = {0x0102, 0x0304};
    map.Cell(0, 0).value = 5;
    map.Camera(0, 0).value = 1;
    return map;
}

TEST(MapWriter, WritesTheFileLayout) {
    struct Case {
        const char* name;
        MapDescription map;
        std::string bytes;
    };
    // The tile's two 16-bit numbers, then the cell: its value 5 and a property count of 0, also 16
    // bits each. A version 1 file adds a camera entry of the same form as the cell, here 1, 0, 0,
    // 0.
    const std::string oneTileBody = Bytes({2, 1, 4, 3, 5, 0, 0, 0});
    MapDescription withProperties = MapDescription::Blank(1, 1, 0);
    withProperties.magic = false;
    // One property of each form. A number is the kind byte 1 and four bytes, low byte first; a
    // text is the kind byte 2, a length byte and its characters; Raw writes its kind byte alone.
    // The count of 3 stands before them.
    withProperties.Cell(0, 0) = {5, {MapProperty::Number(0x11223344), MapProperty::Text("ab"), MapProperty::Raw(9)}};
    MapDescription columns = MapDescription::Blank(2, 2, 1);
    columns.magic = false;
    for (unsigned x = 0; x < 2; ++x)
        for (unsigned y = 0; y < 2; ++y) {
            // Each value names its own position, so a swapped loop in the writer would show. The
            // expected tiles run 0, 1, 10, 11: y moves fastest, and the cells follow as 20, 21,
            // 30, 31.
            columns.Tile(0, x, y) = {x * 10 + y, 0};
            columns.Cell(x, y).value = 20 + x * 10 + y;
        }
    MapDescription reserved = OneTile(true, 1);
    // The reserved fields get unequal bytes so that their place and byte order both show. This one
    // exists only in the version 1 header, between height and layer count; the other follows the
    // layer count in every header tested here.
    reserved.reservedAfterHeight = 0xbeef;
    reserved.reservedAfterLayers = 0x01020304;
    MapDescription cut = OneTile(true, 1);
    // Six bytes are the three letters, the version and the 16-bit width, so the file ends just
    // before the height.
    cut.cutAt = 6;

    const Case cases[] = {
        {"old", OneTile(false, 0), Bytes({1, 0, 1, 0, 1, 0, 0, 0, 0, 0}) + oneTileBody},
        {"version 0: no reserved field, no camera layer", OneTile(true, 0),
         "OVM" + Bytes({0, 1, 0, 1, 0, 1, 0, 0, 0, 0, 0}) + oneTileBody},
        {"version 1", OneTile(true, 1),
         "OVM" + Bytes({1, 1, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0}) + oneTileBody + Bytes({1, 0, 0, 0})},
        {"reserved fields", reserved,
         "OVM" + Bytes({1, 1, 0, 1, 0, 0xef, 0xbe, 1, 0, 4, 3, 2, 1}) + oneTileBody + Bytes({1, 0, 0, 0})},
        {"properties", withProperties,
         Bytes({1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 5, 0, 3, 0, 1, 0x44, 0x33, 0x22, 0x11, 2, 2, 'a', 'b', 9})},
        {"column by column", columns, Bytes({2, 0,  2, 0, 1, 0,  0, 0, 0, 0,  0, 0, 0, 0,  1, 0, 0, 0,  10, 0, 0,
                                             0, 11, 0, 0, 0, 20, 0, 0, 0, 21, 0, 0, 0, 30, 0, 0, 0, 31, 0,  0, 0})},
        {"cut short", cut, "OVM" + Bytes({1, 1, 0})},
    };
    // EXPECT lets the remaining cases run after a mismatch, and the case name tells them apart.
    for (const Case& c : cases) EXPECT_EQ(content::WriteMap(c.map), c.bytes) << c.name;
}

// Written exactly as a dump prints it.
const char kCanonical[] =
    "size 4 3\n"
    "layers 2\n"
    "\n"
    "tiles\n"
    ". = 0\n"
    "a = 1\n"
    "b = 7 3\n"
    "\n"
    "layer 0\n"
    "aaaa\n"
    "a..a\n"
    "abba\n"
    "\n"
    "layer 1\n"
    "....\n"
    ".a..\n"
    "....\n"
    "\n"
    "things\n"
    "a = 1\n"
    "b = 4 0 5\n"
    "c = 10 \"melee\"\n"
    "d = 15 \"lua\" \"say \\\"hi\\\" \\\\ bye\"\n"
    "\n"
    "objects\n"
    "aaaa\n"
    "b.cd\n"
    "aaaa\n"
    "\n"
    "camera\n"
    "#...\n"
    "....\n"
    "...#\n";

// The same map in another hand: comments, other characters, sections in another
// order, a default '.', indented legend lines and CR LF line ends.
const char kHandWritten[] =
    "# a room\r\n"
    "layers 2\r\n"
    "size 4 3\r\n"
    "tiles\r\n"
    "# walls\r\n"
    "W = 1\r\n"
    "x = 7 3\r\n"
    "layer 1\r\n"
    "....\r\n"
    ".W..\r\n"
    "....\r\n"
    "layer 0\r\n"
    "WWWW\r\n"
    "W..W\r\n"
    "WxxW\r\n"
    "things\r\n"
    "  P = 4 0 5\r\n"
    "  = = 1\r\n"
    "  m = 10 \"melee\"\r\n"
    "  q\t=\t15 \"lua\"  \"say \\\"hi\\\" \\\\ bye\"\r\n"
    "objects\r\n"
    "====\r\n"
    "P.mq\r\n"
    "====\r\n"
    "camera\r\n"
    "#...\r\n"
    "....\r\n"
    "...#\r\n";

// Text to file bytes. A parse error marks the test failed and shows its position, but the function
// still returns what WriteMap makes of the map as the parser left it, so callers should not trust
// the bytes after a failure.
std::string Compile(const std::string& text) {
    MapDescription map;
    content::TextError error;
    EXPECT_TRUE(content::ParseMapText(text, map, error)) << error.line << ":" << error.column << ": " << error.message;
    return content::WriteMap(map);
}

// The reverse of Compile: file bytes to text. Reading and printing can each refuse, and both give
// their reason in the same string.
std::string Dump(const std::string& bytes) {
    MapDescription map;
    std::string why;
    std::string text;
    EXPECT_TRUE(content::ReadMapFile(bytes, map, why)) << why;
    EXPECT_TRUE(content::PrintMapText(map, text, why)) << why;
    return text;
}

TEST(MapText, TheTextSaysWhatTheFileHolds) {
    MapDescription map;
    content::TextError error;
    ASSERT_TRUE(content::ParseMapText(kCanonical, map, error)) << error.message;
    // The text has no line for the magic or the version; parsing sets both, and version 1 is the
    // one the text stands for.
    EXPECT_TRUE(map.magic);
    EXPECT_EQ(map.version, 1u);
    // The arguments are layer, x, y, and rows count from the top: the third row of layer 0 is
    // "abba", whose second character b stands for 7 3.
    EXPECT_EQ(map.Tile(0, 1, 2), (content::MapTileEntry{7, 3}));
    EXPECT_EQ(map.Tile(0, 1, 1), (content::MapTileEntry{0, 0}));
    // A legend line with one number leaves the second at 0.
    EXPECT_EQ(map.Tile(1, 1, 1), (content::MapTileEntry{1, 0}));
    // The b in the second objects row: the first number is the cell's value, and the rest become
    // properties in the order written. The 0 is a property too and is not dropped.
    EXPECT_EQ(map.Cell(0, 1), (content::MapEntry{4, {MapProperty::Number(0), MapProperty::Number(5)}}));
    EXPECT_EQ(map.Cell(3, 1),
              (content::MapEntry{15, {MapProperty::Text("lua"), MapProperty::Text("say \"hi\" \\ bye")}}));
    // '.' needs no legend line among the things; it stands for a cell with value 0 and no
    // properties.
    EXPECT_EQ(map.Cell(1, 1), content::MapEntry{});
    EXPECT_EQ(map.Camera(0, 0).value, 1u);
    EXPECT_EQ(map.Camera(3, 2).value, 1u);
    EXPECT_EQ(map.Camera(1, 0).value, 0u);
}

TEST(MapText, RoundTripsThroughTheFile) {
    const std::string bytes = Compile(kCanonical);
    // The dump has to match to the character, so a change to its spacing, section order or choice
    // of legend letters means changing kCanonical as well.
    EXPECT_EQ(Dump(bytes), kCanonical);
    // Legend characters are not stored in the file, so W and a give the same bytes when both stand
    // for tile 1. The hand-written text even uses '=' as a legend character, which the parser must
    // tell from the sign after it.
    EXPECT_EQ(Compile(kHandWritten), bytes);
    EXPECT_EQ(Compile(Dump(Compile(kHandWritten))), bytes);
    // Without objects or camera sections: no things, no blockers, and the dump leaves them out too.
    const std::string bare = "size 2 1\nlayers 1\n\ntiles\n. = 0\n\nlayer 0\n..\n";
    EXPECT_EQ(Dump(Compile(bare)), bare);
}

// As many distinct tiles as there are legend characters, plus the empty one.
TEST(MapText, EveryLegendCharacterRoundTrips) {
    MapDescription map = MapDescription::Blank(93, 2, 1);
    // Column 0 stays empty and x runs from 1 to 92, giving 92 distinct tiles and as many distinct
    // things. That is the most the legend can name: DumpRefusesWhatTheTextCannotSay uses 93 tiles
    // and expects a refusal.
    for (unsigned x = 1; x < 93; ++x) {
        map.Tile(0, x, 1) = {x, 0};
        map.Cell(x, 0).value = x;
    }
    // The bytes are compared, not the text, since the characters the dump picks are of no concern
    // here.
    const std::string bytes = content::WriteMap(map);
    EXPECT_EQ(Compile(Dump(bytes)), bytes);
}

TEST(MapText, ErrorsNameTheirLineAndColumn) {
    struct Case {
        const char* name;
        std::string text;
        // Both count from 1. When something is missing at the end of a line, the column is one
        // past its last character: "layers 1" has eight characters, so the missing size is
        // reported at column 9.
        int line, column;
        // Only a part of the message, found anywhere in it, so the wording around it may change.
        std::string message;
    };
    const std::string head = "size 3 2\nlayers 1\ntiles\nw = 1\n";
    const Case cases[] = {
        {"bad legend line", head + "v = x\n", 5, 5, "expected a tile index"},
        {"legend value after the extra", head + "v = 1 2 3\n", 5, 9, "unexpected text after the tile"},
        {"short grid row", head + "layer 0\nwww\nww\n", 7, 3, "row has 2 characters; the width is 3"},
        {"long grid row", head + "layer 0\nwwww\nwww\n", 6, 4, "row has 4 characters; the width is 3"},
        {"unknown tile character", head + "layer 0\nwww\nwzw\n", 7, 2, "'z' is not in the tiles legend"},
        {"unknown object character", head + "things\nP = 9\nobjects\n...\n.Q.\n", 9, 2,
         "'Q' is not in the things legend"},
        {"a grid before the size", "layers 1\ntiles\nw = 1\nlayer 0\nw\n", 4, 1,
         "'size' and 'layers' must come before the grids"},
        {"no size at all", "layers 1\n", 1, 9, "no 'size' line"},
        {"an empty file", "", 1, 1, "no 'size' line"},
        {"no layer count", "size 1 1\n", 1, 9, "no 'layers' line"},
        {"rows missing at the end", "size 2 2\nlayers 1\nlayer 0\n..", 4, 3,
         "layer 0 needs 2 rows; the file ends after 1"},
        {"a legend character twice", "tiles\nw = 1\n\nw = 2\n", 4, 1, "'w' is given twice (first on line 2)"},
        {"a legend line outside a legend", "size 1 1\nw = 1\n", 2, 1,
         "a legend line belongs after 'tiles' or 'things'"},
        {"a legend line after a grid", head + "layer 0\nwww\nwww\nv = 2\n", 8, 1,
         "a legend line belongs after 'tiles' or 'things'"},
        {"a legend character beyond ASCII", "tiles\n\x7f = 1\n", 2, 1, "a legend character is printable ASCII"},
        {"a layer the map does not have", "size 1 1\nlayers 1\nlayer 1\n", 3, 7,
         "layer 1 is not below the layer count 1"},
        {"a layer twice", "size 1 1\nlayers 1\nlayer 0\n.\nlayer 0\n.\n", 5, 1,
         "layer 0 is given twice (first on line 3)"},
        {"no closing quote", "things\np = 12 \"lua\n", 2, 8, "text has no closing quote"},
        {"an unknown escape", "things\np = 12 \"a\\nb\"\n", 2, 10, "unknown escape"},
        {"two texts run together", "things\np = 12 \"a\"\"b\"\n", 2, 11, "expected a blank after the text"},
        {"a text over 255 bytes", "things\np = 12 \"" + std::string(256, 'x') + "\"\n", 2, 8,
         "text is 256 bytes long; at most 255"},
        {"three numbers", "things\np = 4 1 2 3\n", 2, 11, "a cell takes at most two numbers"},
        {"a number after a text", "things\np = 12 \"a\" 5\n", 2, 12, "numbers come before the texts"},
        {"a word where a value goes", "things\np = 12 lua\n", 2, 8, "expected a number or a quoted text"},
        {"the empty cell in the legend", "things\n. = 1\n", 2, 1, "'.' is the empty cell and cannot be given"},
        {"a number above 32 bits", "things\np = 1 4294967296\n", 2, 7, "4294967296 is too large (at most 4294967295)"},
        {"an unknown keyword", "sise 1 1\n", 1, 1, "unknown line 'sise'"},
        {"a width above 16 bits", "size 70000 1\n", 1, 6, "70000 is too large (at most 65535)"},
        {"digits run into letters", "size 7x 1\n", 1, 7, "unexpected 'x' after a number"},
        {"more after the size", "size 1 1 1\n", 1, 10, "unexpected text after the size"},
        {"the size twice", "size 1 1\nsize 1 1\n", 2, 1, "'size' is given twice"},
        {"a camera cell other than . and #", "size 1 1\nlayers 0\ncamera\nx\n", 4, 1,
         "camera cells are '.' (open) or '#' (blocker), not 'x'"},
        {"a map too large for the tool", "size 65535 65535\nlayers 1\n", 2, 1, "is larger than this tool takes"},
    };
    for (const Case& c : cases) {
        MapDescription map;
        content::TextError error;
        // ASSERT, because the error is worth comparing only when parsing has failed; an accepted
        // text ends the whole test.
        ASSERT_FALSE(content::ParseMapText(c.text, map, error)) << c.name;
        EXPECT_EQ(error.line, c.line) << c.name;
        EXPECT_EQ(error.column, c.column) << c.name;
        EXPECT_NE(error.message.find(c.message), std::string::npos) << c.name << ": " << error.message;
    }
}

TEST(MapText, DumpRefusesWhatTheTextCannotSay) {
    struct Case {
        const char* name;
        std::string bytes;
        std::string reason;
    };
    // Starts from a version 1 map that the text can express and applies one change, so that the
    // change alone is the reason for the refusal. It returns file bytes, since the cases go
    // through ReadMapFile first.
    auto with = [](auto change) {
        MapDescription map = OneTile(true, 1);
        change(map);
        return content::WriteMap(map);
    };
    // 93 tiles that all differ and are not the empty tile, one more than the legend has characters
    // for.
    MapDescription manyTiles = MapDescription::Blank(93, 1, 1);
    for (unsigned x = 0; x < 93; ++x) manyTiles.Tile(0, x, 0) = {x + 1, 0};
    // The uncut OneTile file of version 1 has 28 bytes: 16 of header and four each for the tile,
    // the cell and the camera entry. Cutting at 20 leaves only the tile after the header, while
    // cutting at 25 leaves one byte of the camera entry, and the two get different reasons.
    const Case cases[] = {
        {"an old file", content::WriteMap(OneTile(false, 0)), "old file"},
        {"version 0", content::WriteMap(OneTile(true, 0)), "version 0 file"},
        {"version 2", content::WriteMap(OneTile(true, 2)), "version 2 file"},
        {"reserved fields", with([](MapDescription& m) { m.reservedAfterLayers = 1; }), "reserved header fields"},
        {"a cut file", with([](MapDescription& m) { m.cutAt = 25; }), "ends inside its layout"},
        {"a header larger than the file", with([](MapDescription& m) { m.cutAt = 20; }), "more entries than the file"},
        {"bytes after the layout", content::WriteMap(OneTile(true, 1)) + "x", "1 bytes follow"},
        {"an unknown kind", with([](MapDescription& m) { m.Cell(0, 0).properties = {MapProperty::Raw(9)}; }),
         "collision entry (0,0) has a property of unknown kind 9"},
        {"a camera flag other than 1", with([](MapDescription& m) { m.Camera(0, 0).value = 0x100; }),
         "camera entry (0,0) is not a plain 0 or 1"},
        {"camera properties", with([](MapDescription& m) { m.Camera(0, 0).properties = {MapProperty::Number(1)}; }),
         "camera entry (0,0)"},
        {"a text with a line break",
         with([](MapDescription& m) { m.Cell(0, 0).properties = {MapProperty::Text("a\nb")}; }), "line break"},
        {"a text with a zero byte",
         with([](MapDescription& m) { m.Cell(0, 0).properties = {MapProperty::Text(std::string("a\0b", 3))}; }),
         "zero byte"},
        {"a number after a text", with([](MapDescription& m) {
             // Map text puts a cell's numbers before its texts, so this order would be lost on the
             // way back.
             m.Cell(0, 0).properties = {MapProperty::Text("a"), MapProperty::Number(1)};
         }),
         "numbers do not come first"},
        {"three numbers", with([](MapDescription& m) {
             // A cell in the text takes at most two numbers after its value's place is counted
             // with them in the parser's own limit, so a longer run is refused with the same
             // reason as a wrong order.
             m.Cell(0, 0).properties = {MapProperty::Number(1), MapProperty::Number(2), MapProperty::Number(3)};
         }),
         "numbers do not come first"},
        {"more tiles than legend characters", content::WriteMap(manyTiles), "more distinct tiles than legend"},
    };
    for (const Case& c : cases) {
        MapDescription map;
        std::string why;
        std::string text;
        // Either step may refuse. && skips printing when reading failed, so the reason in why
        // comes from the step that stopped.
        EXPECT_FALSE(content::ReadMapFile(c.bytes, map, why) && content::PrintMapText(map, text, why)) << c.name;
        EXPECT_NE(why.find(c.reason), std::string::npos) << c.name << ": " << why;
    }
}

TEST(MapText, TheSampleMapCompilesAndRoundTrips) {
    const std::string bytes = Compile(testkit::ReadWholeFile(testkit::SourceContent("data/sample.ovm.txt")));
    ASSERT_FALSE(bytes.empty());
    // The source may hold comments and its own choice of characters, which a dump does not keep,
    // so only the bytes can be expected to return.
    EXPECT_EQ(Compile(Dump(bytes)), bytes);
}

// mkcontent's map and dump commands as the build runs them.
class MkcontentMapTest : public MkcontentRun {
protected:
    // A test gets a new fixture object, and with it its own folder object, so the two tests share
    // no files through it.
    testkit::TempFolder folder;
};

TEST_F(MkcontentMapTest, MapWritesTheFileAndDumpPrintsItsText) {
    // Checked first so that a tool that was not built is reported by its path and not as a
    // puzzling exit status.
    ASSERT_TRUE(testkit::FileExists(ToolPath())) << ToolPath();
    const std::string source = folder.Write("room.ovm.txt", kHandWritten);
    const ToolRun map = Mkcontent({"map", source, folder.File("room.ovm")});
    EXPECT_EQ(map.status, 0) << map.err;
    // The source is the hand-written text and the expected bytes come from the canonical one, so
    // this also covers comments and CR LF line ends through the command itself.
    EXPECT_EQ(testkit::ReadWholeFile(folder.File("room.ovm")), Compile(kCanonical));
    const ToolRun dump = Mkcontent({"dump", folder.File("room.ovm")});
    EXPECT_EQ(dump.status, 0) << dump.err;
    // The dump goes to standard output, with plain LF line ends although the source had CR LF.
    EXPECT_EQ(dump.out, kCanonical);
}

TEST_F(MkcontentMapTest, FailuresStopTheBuild) {
    ASSERT_TRUE(testkit::FileExists(ToolPath())) << ToolPath();
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        // 1 means that the input could not be read or converted, 2 that the arguments were wrong.
        // Both are non-zero, which is what makes a build step fail.
        int status;
        std::string err;
    };
    const std::string bad = folder.Write("bad.ovm.txt", "size 1 1\nlayers 1\nlayer 0\nz\n");
    const std::string old = folder.Write("old.ovm", content::WriteMap(OneTile(false, 0)));
    const Case cases[] = {
        {"a source error", {"map", bad, folder.File("bad.ovm")}, 1, bad + ":4:1: 'z' is not in the tiles legend\n"},
        {"a missing source",
         {"map", folder.File("none.ovm.txt"), folder.File("none.ovm")},
         1,
         folder.File("none.ovm.txt") + ": cannot be read\n"},
        {"a map the text cannot say",
         {"dump", old},
         1,
         old + ": cannot be written as map text: it is an old file without a version; the text makes version 1\n"},
        {"map without its output", {"map", bad}, 2, "usage: mkcontent map SOURCE.ovm.txt OUT.ovm\n"},
        {"dump of two files", {"dump", old, old}, 2, "usage: mkcontent dump MAP.ovm\n"},
    };
    for (const Case& c : cases) {
        const ToolRun run = Mkcontent(c.arguments);
        EXPECT_EQ(run.status, c.status) << c.name;
        // The whole of standard error is compared, line break included, so any extra output from
        // the tool fails the case.
        EXPECT_EQ(run.err, c.err) << c.name;
        EXPECT_EQ(run.out, "") << c.name;
    }
    // The command has to finish parsing before it creates its output; otherwise a failed run would
    // leave a file behind.
    EXPECT_FALSE(testkit::FileExists(folder.File("bad.ovm"))) << "nothing is written for a bad source";
}

}  // namespace
