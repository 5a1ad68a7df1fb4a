#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "support/files.h"
#include "writers/mapwriter.h"
#include "writers/textwriters.h"

class GameLevel;

namespace testkit {

// Writes a whole level into a folder of its own and builds it. Every required element
// starts with a small default that loads (a 4 x 3 map of one layer, a two-tile sheet, a
// background, two short tunes, no rules and an empty script); a test states only what it
// is about:
//
//     LevelBuilder b;
//     b.Map("size 2 1\nlayers 1\nlayer 0\n..\n");
//     b.Script("function onLoad() g_console.Print('hi') end");
//     std::unique_ptr<GameLevel> level(b.Build());
//
// The level's files are plain files named by their full path or, with Storage::Archive,
// entries of "data.krat" in the folder named "tolvanu:NAME", as the game's own content
// is. Entries put into the game archive (PutInGame, or every file of an archive level)
// are mounted under "tolvanu" by Build and unmounted when the builder goes. The level
// script is a plain file in both: the game loads it from the file system.
class LevelBuilder {
public:
    enum class Storage { Files, Archive };
    using Palette = std::array<content::Colour, 4>;

    explicit LevelBuilder(Storage storage = Storage::Files);
    ~LevelBuilder();
    LevelBuilder(const LevelBuilder&) = delete;
    LevelBuilder& operator=(const LevelBuilder&) = delete;

    // The required parts; each replaces its default.
    LevelBuilder& Map(const std::string& sourceText);
    LevelBuilder& Map(const content::MapDescription& map);
    LevelBuilder& Rules(const std::vector<content::TileRule>& rules);
    LevelBuilder& TileSheet(int width, int height, const std::vector<uint32_t>& pixels);
    LevelBuilder& Background(int width, int height, const std::vector<uint32_t>& pixels);
    // An empty chunk until set. The first form writes "level.lua" and names it by its
    // full path; the second writes the file at the path below the folder and names it
    // by that path, for a program run in the folder.
    LevelBuilder& Script(const std::string& chunk);
    LevelBuilder& Script(const std::string& chunk, const std::string& path);

    // Optional parts, absent until set.
    LevelBuilder& Scenario(const Palette& colours);  // "palletscenario"
    LevelBuilder& Pallet(const Palette& colours);    // "pallet"
    LevelBuilder& Instances(const std::vector<content::InstanceEntry>& entries);
    LevelBuilder& Sprites(const std::vector<std::string>& names);
    LevelBuilder& Sounds(const std::vector<std::string>& names);

    // An element with its one attribute as given ("size" of "parallax", "type" of
    // "boss", "location" of "save", "script" of "lua", else "file"), replacing any
    // value it had; Without leaves the element out of the level file.
    LevelBuilder& Set(const std::string& element, const std::string& value);
    LevelBuilder& Without(const std::string& element);
    // Raw XML inside the root after the elements (a second "pallet", say).
    LevelBuilder& Append(const std::string& xml);
    // The level file's own name ("level.xml" until set).
    LevelBuilder& Named(const std::string& name);

    // A file of the level: written now (or packed when the level is written), and its
    // name as a level file gives it.
    std::string Put(const std::string& name, const std::string& bytes);
    std::string Image(const std::string& name, int width, int height, const std::vector<uint32_t>& pixels);
    // An entry of the game archive whatever the storage, e.g. the images every level
    // loads from "tolvanu:"; its name as "tolvanu:NAME".
    std::string PutInGame(const std::string& name, const std::string& bytes);

    std::string LevelText() const;
    // Writes the level file (and the archive); the name to build the level from.
    std::string Write();
    // Writes the level and constructs it as the game does.
    GameLevel* Build(bool restart = false, int slot = -1);

    TempFolder folder;

private:
    struct Element {
        std::string name;
        std::string value;
        bool present = false;
    };
    Element& Find(const std::string& element);
    void Mount();

    Storage storage;
    std::string levelName = "level.xml";
    std::vector<Element> elements;
    std::string appended;
    std::map<std::string, std::string> gameEntries;
    bool mounted = false;
};

// Palettes whose four colours are (n, n, n) for n = first, first + step, ...: plain greys
// that no base shade equals, so each shade's replacement is plain to see.
LevelBuilder::Palette Greys(int first, int step = 10);

}  // namespace testkit
