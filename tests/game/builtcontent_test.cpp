// The game's archives as the build makes them: every file the game names is there,
// the level files name what they need, and every picture survives every palette.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "game/level/gamelevel.h"
#include "game/level/gamemap.h"
#include "game/level/levelcatalog.h"
#include "game/level/mapfile.h"
#include "graphics/colorreplacer.h"
#include "graphics/sprite.h"
#include "resources/gamefile.h"
#include "resources/resourcefiles.h"
#include "resources/resourcemanager.h"
#include "resources/xml.h"
#include "support/files.h"
#include "support/headlessgraphics.h"
#include "support/logcapture.h"

namespace {

// Checks the built archives against what the code and the level files ask of them. Entry names
// come from opening an archive directly, while contents are read through the two aliases, so a
// test that reads contents first holds a Mounted for its whole length. The level check starts at
// each level root and follows the files it names down to their lists, map bytes and animation
// rules. The contact sheet test lays the pictures out once, repeats that layout for each palette
// on one texture, then reads the pixels back and compares them with the colours in the palette's
// text.
const std::string kGameAlias = "tolvanu:";
const std::string kPaletteAlias = "pallet:";

// Opens the archive anew on every call. The names come back sorted because Exists searches them by
// halves. An archive that does not open fails the test here, but the caller still runs on with the
// list it gets.
std::vector<std::string> Entries(const std::string& archive) {
    ResourceFile file(testkit::GameFolder() + "/" + archive);
    EXPECT_TRUE(file.IsOpen()) << archive;
    std::vector<std::string> names = file.ListFiles();
    std::sort(names.begin(), names.end());
    return names;
}

// The size comparison must come first: the sizes are unsigned, so for a text shorter than the
// ending the subtraction would wrap to a huge position.
bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The archives mounted as the game mounts them, for the engine's own readers.
class Mounted {
public:
    // The names given here are the aliases without their colon, so they have to stay in step with
    // the two prefixes above.
    Mounted() {
        ResourceManager::GetInstance()->Load(testkit::GameFolder() + "/data.krat", "tolvanu");
        ResourceManager::GetInstance()->Load(testkit::GameFolder() + "/pallet.krat", "pallet");
    }
    // The manager is one instance shared by the whole process, so both aliases are taken out again
    // before the next test runs.
    ~Mounted() {
        ResourceManager::GetInstance()->Erase("tolvanu");
        ResourceManager::GetInstance()->Erase("pallet");
    }
};

// An entry that cannot be read gives an empty string, not a failure, so the callers have to notice
// the emptiness themselves.
std::string ReadEntry(const std::string& path) {
    std::string bytes;
    return ReadAllBytes(path, true, bytes) ? bytes : std::string();
}

// Everything the front end, the HUD, the menus and the pickups open by name.
const char* const kNamedFiles[] = {
    "icone16.png",   "qzlogo.png",        "title.png",         "select.png",      "credits.png",
    "letras.png",    "letras.kratt",      "menu/control fx1.png", "level select.png", "bossbar.png",
    "hpdot.png",     "playerhp.png",      "playerhp easy.png", "numeros_1.png",   "setas.png",
    "theme.ogg",     "menu select.wav",   "menu/menu click.wav", "yay1.wav",      "yay3.wav",
    "yay4.wav",      "comboright.wav",    "fanfarra.ogg",      "demo.xml",        "yay5.wav",
    "item disq.png",
};

TEST(BuiltContent, HoldsEveryFileTheGameNames) {
    const std::vector<std::string> entries = Entries("data.krat");
    const std::set<std::string> have(entries.begin(), entries.end());
    std::vector<std::string> wanted(std::begin(kNamedFiles), std::end(kNamedFiles));
    // The fixed images carry the alias and the archive's entries do not. Cutting its 8 characters
    // turns "tolvanu:title.png" into "title.png", the form the set holds.
    for (const std::string& image : levelcatalog::kFixedImages) wanted.push_back(image.substr(kGameAlias.size()));
    for (const std::string& name : wanted) EXPECT_TRUE(have.count(name)) << "data.krat lacks " << name;
    EXPECT_TRUE(testkit::FileExists(testkit::GameFolder() + "/lua/main.lua"));
}

// A named file of a level: an entry of the game's archives, or a script in the game folder.
bool Exists(const std::string& path) {
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // "pallet:x" is looked up as "x" in pallet.krat, while "lua/main.lua" has no alias and is
    // sought as a plain file.
    if (path.rfind(kGameAlias, 0) == 0 || path.rfind(kPaletteAlias, 0) == 0) {
        const bool game = path.rfind(kGameAlias, 0) == 0;
        const std::vector<std::string> entries = Entries(game ? "data.krat" : "pallet.krat");
        const std::string name = path.substr((game ? kGameAlias : kPaletteAlias).size());
        return std::binary_search(entries.begin(), entries.end(), name);
    }
    return testkit::FileExists(testkit::GameFolder() + "/" + path);
}

// The assertions in here leave only this function, so after a broken list the caller still goes on
// to the level's next one.
void CheckList(XmlNode* root, const char* element, const std::string& level) {
    XmlNode* node = root->Get(element);
    // A level may do without any of these lists; only one that it names has to be right.
    if (node == nullptr) return;
    const std::string file = node->Info("file");
    ASSERT_TRUE(Exists(file)) << level << ": " << element << " " << file;
    std::unique_ptr<XmlNode> list(Xml::Parse(file));
    ASSERT_NE(list, nullptr) << level << ": " << file;
    for (XmlNode* entry : list->children) {
        if (std::string(element) == "instances") {
            const std::string name = entry->Info("name");
            // Text that is not a number reads as 0. For the count below that is a failure, since a
            // listed class must ask for at least one instance.
            const int type = std::atoi(entry->Info("type").c_str());
            EXPECT_NE(levelcatalog::ListedClass(name, type), nullptr) << level << ": instance " << name;
            EXPECT_GT(std::atoi(entry->Info("count").c_str()), 0) << level << ": instance " << name;
        } else {
            EXPECT_TRUE(Exists(entry->Info("name"))) << level << ": " << element << " " << entry->Info("name");
        }
    }
}

// The map and animation elements are used without a null check: the caller has to have established
// that both are there.
void CheckMapAndRules(XmlNode* root, const std::string& level) {
    const std::string mapFile = root->Get("map")->Info("file");
    const std::string bytes = ReadEntry(mapFile);
    MapRecord record;
    EXPECT_TRUE(ReadMapBytes(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), record))
        << level << ": " << mapFile;
    // The product is 0 as soon as one dimension or the layer count is 0, so an empty map fails
    // even when its bytes were read without complaint.
    EXPECT_GT(record.size.x * record.size.y * record.layers, 0) << level << ": " << mapFile;

    const std::string ruleFile = root->Get("animation")->Info("file");
    const std::string rules = ReadEntry(ruleFile);
    // This has to stop the function on an empty file, for taking the last character of an empty
    // string is undefined.
    ASSERT_FALSE(rules.empty()) << level << ": " << ruleFile;
    // The count below takes newlines for lines. Three rules with a closing newline count as 3;
    // without it they would count as 2 and the comparison would be off by one.
    EXPECT_EQ(rules.back(), '\n') << level << ": " << ruleFile;
    const GameMap map("", ruleFile);
    EXPECT_EQ(map.rules.size(), static_cast<size_t>(std::count(rules.begin(), rules.end(), '\n')))
        << level << ": every line of " << ruleFile << " gives a rule";
}

TEST(BuiltContent, LevelFilesNameWhatTheyNeed) {
    testkit::LogCapture log;
    Mounted mounted;
    int levels = 0;
    for (const std::string& name : Entries("data.krat")) {
        if (!EndsWith(name, ".xml")) continue;
        std::unique_ptr<XmlNode> root(Xml::Parse(kGameAlias + name));
        // Only a root called "level" makes a file a level; other XML in the archive is passed
        // over.
        if (root == nullptr || root->name != "level") continue;
        ++levels;
        SCOPED_TRACE(name);
        // A missing element ends the whole test here, which is what lets the lines below use the
        // lua, map and animation elements directly.
        for (const char* required : {"tileset", "background", "bgm", "bossfight", "map", "animation", "lua"})
            ASSERT_NE(root->Get(required), nullptr) << "no " << required;
        // The last three, palletscenario, pallet and fancyeffect, are not in the required list
        // above, hence the null check in the loop.
        for (const char* file : {"tileset", "background", "bgm", "bossfight", "map", "animation", "palletscenario",
                                 "pallet", "fancyeffect"}) {
            XmlNode* node = root->Get(file);
            if (node != nullptr) {
                EXPECT_TRUE(Exists(node->Info("file"))) << file << " " << node->Info("file");
            }
        }
        EXPECT_TRUE(Exists(root->Get("lua")->Info("script"))) << root->Get("lua")->Info("script");
        for (const char* list : {"instances", "sprites", "sfx"}) CheckList(root.get(), list, name);
        ASSERT_NE(root->Get("save"), nullptr) << "no save location";
        const int location = std::atoi(root->Get("save")->Info("location").c_str());
        EXPECT_TRUE(location >= 0 && location <= 9) << "save location " << location;
        CheckMapAndRules(root.get(), name);
    }
    // Without this an archive with no level in it would pass, the loop having checked nothing.
    EXPECT_GE(levels, 1);
}

// The dog's sheets are cut in fixed cells: a sheet of another size shows the wrong cells or
// none at all.
struct SheetSize {
    const char* name;
    int width;
    int height;
};

const SheetSize kPlayerSheets[] = {
    {"dogsheet.png", 96, 768},
    {"fx dog.png", 96, 192},
    {"fx icebreak.png", 32, 16},
    {"doge death.png", 16, 32},
};

// Width and height from a PNG's header chunk; -1 for anything that is not a PNG.
std::pair<int, int> PngSize(const std::string& bytes) {
    static const char kSignature[] = "\x89PNG\r\n\x1a\n";
    // 24 bytes reach just past the height: 8 of signature, 4 of chunk length, 4 of chunk type, 4
    // of width and 4 of height. The length is tested first so that the later reads stay inside the
    // string.
    if (bytes.size() < 24 || bytes.compare(0, 8, kSignature, 8) != 0 || bytes.compare(12, 4, "IHDR") != 0)
        return {-1, -1};
    // PNG numbers have their high byte first: 0, 0, 3, 0 gives 3 * 256 = 768. The cast keeps a
    // byte above 127 from being extended as a negative number.
    auto word = [&bytes](size_t at) {
        int value = 0;
        for (size_t i = 0; i < 4; ++i) value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
        return value;
    };
    return {word(16), word(20)};
}

TEST(BuiltContent, PlayerSheetsHoldTheCellsTheCodeCuts) {
    testkit::LogCapture log;
    Mounted mounted;
    for (const SheetSize& sheet : kPlayerSheets) {
        // A sheet that is missing gives empty bytes and so -1 by -1, which fails both comparisons
        // under its name.
        const std::pair<int, int> size = PngSize(ReadEntry(kGameAlias + sheet.name));
        EXPECT_EQ(size.first, sheet.width) << sheet.name;
        EXPECT_EQ(size.second, sheet.height) << sheet.name;
    }
}

// Every picture of the game archive drawn through every palette, one band a palette,
// into "contact-sheet.png" beside the tests: a look at the whole set at once. A colour
// outside the four base shades would pass a palette unchanged, so none may show.
class ContactSheet : public testkit::HeadlessGraphics {};

// The place is within one band; palette number p draws the same picture p bands further down.
struct Placed {
    std::string name;
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
};

// Wide enough that every image of every palette fits under the texture height limit.
constexpr int kSheetWidth = 2048;
constexpr int kGap = 2;
// Its red and blue bytes are equal, so it reads the same whichever of the two comes first in a
// pixel.
constexpr uint32_t kGround = 0xFFFF00FF;  // magenta: not a colour any palette gives

// Fills rows from left to right, each as tall as its tallest picture, and hands the height of the
// whole layout back through the reference.
std::vector<Placed> Shelves(const std::vector<std::string>& images, int& height) {
    std::vector<Placed> placed;
    int x = 0;
    int y = 0;
    int shelf = 0;
    for (const std::string& name : images) {
        // Loaded only to learn its size, so it is destroyed at once; the drawing loop loads it
        // again for each palette.
        SDL_Texture* texture = Sprite::Preload((kGameAlias + name).c_str(), false, false);
        int w = 0;
        int h = 0;
        SDL_QueryTexture(texture, nullptr, nullptr, &w, &h);
        SDL_DestroyTexture(texture);
        // At x 2000 a picture 96 wide would end at 2096, past 2048, so it starts a new row below
        // the tallest picture of the last one.
        if (x + w > kSheetWidth) {
            x = 0;
            y += shelf + kGap;
            shelf = 0;
        }
        placed.push_back({name, x, y, w, h});
        x += w + kGap;
        shelf = std::max(shelf, h);
    }
    height = y + shelf + kGap;
    return placed;
}

TEST_F(ContactSheet, DrawsEveryImageThroughEachPalette) {
    testkit::LogCapture log;
    Mounted mounted;
    std::vector<std::string> images;
    for (const std::string& name : Entries("data.krat"))
        if (EndsWith(name, ".png")) images.push_back(name);
    const std::vector<std::string> palettes = Entries("pallet.krat");
    int band = 0;
    const std::vector<Placed> placed = Shelves(images, band);
    const int height = band * static_cast<int>(palettes.size());
    // Checked before the texture is made: bands 1000 high fit for 16 palettes, at 16000, but not
    // for 17.
    ASSERT_LE(height, 16384);

    SDL_Texture* sheet =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, kSheetWidth, height);
    ASSERT_NE(sheet, nullptr) << SDL_GetError();
    SDL_SetRenderTarget(renderer, sheet);
    Clear(kGround);
    for (size_t p = 0; p < palettes.size(); ++p) {
        // A new replacer for each palette, so that no colours of the one before carry over.
        ColorReplacer replacer;
        replacer.AddReplacer(0xFFFFFFFF, 0);
        GameLevel::LoadReplacer(kPaletteAlias + palettes[p], replacer, false);
        for (const Placed& image : placed) {
            SDL_Texture* texture = Sprite::Preload(kGameAlias + image.name, replacer, false);
            ASSERT_NE(texture, nullptr) << image.name;
            const SDL_Rect where{image.x, image.y + band * static_cast<int>(p), image.w, image.h};
            SDL_RenderCopy(renderer, texture, nullptr, &where);
            SDL_DestroyTexture(texture);
        }
    }
    // Read while the sheet is still the render target; the next line gives the target back.
    const std::vector<uint32_t> pixels = Read(SDL_Rect{0, 0, kSheetWidth, height});
    SDL_SetRenderTarget(renderer, nullptr);
    SDL_DestroyTexture(sheet);
    // Written before the shades are checked, so the picture is there to look at when a stray
    // colour fails the test.
    ASSERT_TRUE(testkit::WriteWholeFile("contact-sheet.png", testkit::EncodePng(kSheetWidth, height, pixels)));

    for (size_t p = 0; p < palettes.size(); ++p) {
        // The ground is allowed too, since it stays visible wherever a picture leaves it
        // uncovered.
        std::set<uint32_t> shades{kGround};
        const std::string text = ReadEntry(kPaletteAlias + palettes[p]);
        int r = 0, g = 0, b = 0, used = 0;
        for (const char* line = text.c_str(); *line != '\0';) {
            // The %n stores how many characters were used and does not count towards the 3. Where
            // no triple starts, the scan moves on by one character, so other text between the
            // colours is stepped over.
            if (std::sscanf(line, "%d,%d,%d%n", &r, &g, &b, &used) == 3) {
                // Packed with red in the lowest byte to match the pixels read back: "1,2,3"
                // becomes 0xFF030201.
                shades.insert(0xFF000000u | static_cast<uint32_t>(b) << 16 | static_cast<uint32_t>(g) << 8 |
                              static_cast<uint32_t>(r));
                line += used;
            } else {
                ++line;
            }
        }
        for (const Placed& image : placed) {
            // Strays are summed over the picture, so a bad one gives a single failure with its
            // count instead of one for each pixel.
            int strays = 0;
            for (int y = 0; y < image.h; ++y)
                for (int x = 0; x < image.w; ++x)
                    strays += shades.count(
                                  pixels[static_cast<size_t>(image.y + band * static_cast<int>(p) + y) * kSheetWidth +
                                         static_cast<size_t>(image.x + x)]) == 0;
            EXPECT_EQ(strays, 0) << image.name << " through " << palettes[p] << " shows colours of no palette";
        }
    }
}

}  // namespace
