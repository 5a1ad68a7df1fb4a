/*
 * Assembles a level's files piece by piece. Each setter stores one resource through the folder or
 * the pending archive and notes its name in the element list; nothing forms a level until Write
 * turns the present elements into XML and saves the archive if it has entries. Build then mounts
 * that archive and constructs the level from the name Write returned. The constructor fills the
 * required elements through the same setters, so a later call simply replaces a default.
 */
#include "support/levelbuilder.h"

#include <gtest/gtest.h>

#include "game/level/gamelevel.h"
#include "resources/resourcemanager.h"
#include "support/archivewriter.h"
#include "support/headlessgraphics.h"
#include "support/soundfixtures.h"
#include "writers/maptext.h"

namespace testkit {

namespace {

constexpr char kGameAlias[] = "tolvanu";
constexpr char kGameArchive[] = "data.krat";

// The level file's elements in the order the loader reads them.
const char* const kElementOrder[] = {"palletscenario", "tileset", "background",  "parallax", "pallet", "boss",
                                     "instances",      "sprites", "fancyeffect", "save",     "sfx",    "bgm",
                                     "bossfight",      "map",     "animation",   "lua"};

// Each element carries a single attribute, so one name per element is enough; the names not
// singled out here point at a file.
const char* AttributeOf(const std::string& element) {
    if (element == "parallax") return "size";
    if (element == "boss") return "type";
    if (element == "save") return "location";
    if (element == "lua") return "script";
    return "file";
}

std::vector<uint32_t> Filled(int width, int height, uint32_t colour) {
    return std::vector<uint32_t>(static_cast<size_t>(width) * static_cast<size_t>(height), colour);
}

// Two 16 x 16 tiles side by side: tile 0 in the dark shade, tile 1 in the light one.
std::vector<uint32_t> TwoTiles() {
    std::vector<uint32_t> pixels;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x) pixels.push_back(x < 16 ? shades::Dark : shades::Light);
    return pixels;
}

// A missing list fails the test but still yields text, so the chain of setters can run on.
std::string List(const std::optional<std::string>& text) {
    EXPECT_TRUE(text.has_value()) << "a name the XML reader cannot take";
    return text.value_or("");
}

}  // namespace

LevelBuilder::LevelBuilder(Storage how) : storage(how) {
    // Every element gets its place now, though absent. The file's order is therefore fixed here: a
    // test that calls Script before Map still gets its map written ahead of its script.
    for (const char* name : kElementOrder) elements.push_back(Element{name, "", false});
    TileSheet(32, 16, TwoTiles());
    Background(8, 8, Filled(8, 8, shades::Lightest));
    Set("bgm", Put("level.wav", MakeWav(WavLayout{})));
    Set("bossfight", Put("boss.wav", MakeWav(WavLayout{})));
    Map(content::MapDescription::Blank(4, 3, 1));
    Rules({});
    Script("");
}

LevelBuilder::~LevelBuilder() {
    // The destructor body runs before the members are destroyed, so the alias is dropped while the
    // folder holding the archive still exists.
    if (mounted) ResourceManager::GetInstance()->Erase(kGameAlias);
}

LevelBuilder::Element& LevelBuilder::Find(const std::string& element) {
    for (Element& known : elements)
        if (known.name == element) return known;
    // The unknown element is added anyway, since the caller needs a reference to something; it is
    // written after the known ones. Adding may move the list, so a reference from an earlier Find
    // must not be kept.
    ADD_FAILURE() << "no level element " << element;
    elements.push_back(Element{element, "", false});
    return elements.back();
}

LevelBuilder& LevelBuilder::Set(const std::string& element, const std::string& value) {
    Element& found = Find(element);
    found.value = value;
    found.present = true;
    return *this;
}

LevelBuilder& LevelBuilder::Without(const std::string& element) {
    // The value stays stored and files already written stay in place; only the line in the level
    // text goes. A later Set brings the element back.
    Find(element).present = false;
    return *this;
}

LevelBuilder& LevelBuilder::Append(const std::string& xml) {
    appended += xml;
    return *this;
}

LevelBuilder& LevelBuilder::Named(const std::string& name) {
    levelName = name;
    return *this;
}

LevelBuilder& LevelBuilder::Map(const std::string& sourceText) {
    content::MapDescription map;
    content::TextError error;
    // A parse error fails the test without stopping it: the map as far as it was filled is still
    // written.
    if (!content::ParseMapText(sourceText, map, error))
        ADD_FAILURE() << "map text " << error.line << ":" << error.column << ": " << error.message;
    return Map(map);
}

LevelBuilder& LevelBuilder::Map(const content::MapDescription& map) {
    return Set("map", Put("map.ovm", content::WriteMap(map)));
}

LevelBuilder& LevelBuilder::Rules(const std::vector<content::TileRule>& rules) {
    return Set("animation", Put("rules.txt", content::RuleFile(rules)));
}

LevelBuilder& LevelBuilder::TileSheet(int width, int height, const std::vector<uint32_t>& pixels) {
    return Set("tileset", Image("tiles.png", width, height, pixels));
}

LevelBuilder& LevelBuilder::Background(int width, int height, const std::vector<uint32_t>& pixels) {
    return Set("background", Image("background.png", width, height, pixels));
}

LevelBuilder& LevelBuilder::Script(const std::string& chunk) {
    // Goes to the folder directly rather than through Put, which would make it an archive entry
    // under archive storage.
    folder.Write("level.lua", chunk);
    return Set("lua", folder.File("level.lua"));
}

LevelBuilder& LevelBuilder::Script(const std::string& chunk, const std::string& path) {
    folder.Write(path, chunk);
    return Set("lua", path);
}

LevelBuilder& LevelBuilder::Scenario(const Palette& colours) {
    return Set("palletscenario", Put("scenario.txt", content::PaletteFile(colours)));
}

LevelBuilder& LevelBuilder::Pallet(const Palette& colours) {
    return Set("pallet", Put("pallet.txt", content::PaletteFile(colours)));
}

LevelBuilder& LevelBuilder::Instances(const std::vector<content::InstanceEntry>& entries) {
    return Set("instances", Put("instances.xml", List(content::InstanceList(entries))));
}

LevelBuilder& LevelBuilder::Sprites(const std::vector<std::string>& names) {
    return Set("sprites", Put("sprites.xml", List(content::SpriteList(names))));
}

LevelBuilder& LevelBuilder::Sounds(const std::vector<std::string>& names) {
    return Set("sfx", Put("sounds.xml", List(content::SoundList(names))));
}

std::string LevelBuilder::Put(const std::string& name, const std::string& bytes) {
    // With archive storage the bytes wait in memory until Write, and "map.ovm" is named
    // "tolvanu:map.ovm"; otherwise the file is on disk when this returns.
    if (storage == Storage::Archive) return PutInGame(name, bytes);
    return folder.Write(name, bytes);
}

std::string LevelBuilder::Image(const std::string& name, int width, int height, const std::vector<uint32_t>& pixels) {
    return Put(name, EncodePng(width, height, pixels));
}

std::string LevelBuilder::PutInGame(const std::string& name, const std::string& bytes) {
    // A name given twice keeps its last bytes, so replacing a default leaves no second entry
    // behind.
    gameEntries[name] = bytes;
    return std::string(kGameAlias) + ":" + name;
}

// Values are copied between the quotes as they are, so a caller passes text that is already valid
// inside an XML attribute.
std::string LevelBuilder::LevelText() const {
    std::string text = "<level>\n";
    for (const Element& element : elements)
        if (element.present)
            text += "  <" + element.name + " " + AttributeOf(element.name) + "=\"" + element.value + "\"/>\n";
    return text + appended + "</level>\n";
}

std::string LevelBuilder::Write() {
    // This must come before the archive is packed: with archive storage the level file is itself
    // one of the entries.
    const std::string level = Put(levelName, LevelText());
    if (!gameEntries.empty()) {
        ArchiveWriter archive;
        for (const auto& [name, bytes] : gameEntries) archive.Add(name, bytes);
        EXPECT_TRUE(archive.Save(folder.File(kGameArchive)));
    }
    return level;
}

void LevelBuilder::Mount() {
    ResourceManager* archives = ResourceManager::GetInstance();
    // A rebuild may have changed the entries: the archive is read again.
    if (mounted) archives->Erase(kGameAlias);
    // Keeping the result means that the destructor erases the alias only when the load worked.
    mounted = archives->Load(folder.File(kGameArchive), kGameAlias);
    EXPECT_TRUE(mounted) << "the game archive of the level";
}

GameLevel* LevelBuilder::Build(bool restart, int slot) {
    const std::string level = Write();
    // A level of plain files has no archive unless a test put entries into the game's.
    if (!gameEntries.empty()) Mount();
    // The caller owns the level. It should go before the builder does, as the builder unmounts the
    // archive.
    return new GameLevel(level, restart, slot);
}

LevelBuilder::Palette Greys(int first, int step) {
    LevelBuilder::Palette colours;
    for (int i = 0; i < 4; ++i) {
        // Greys(100, 10) gives 100, 110, 120 and 130; nothing is clamped, so first + 3 * step has
        // to stay within a colour channel.
        const int n = first + i * step;
        colours[static_cast<size_t>(i)] = content::Colour{n, n, n};
    }
    return colours;
}

}  // namespace testkit
