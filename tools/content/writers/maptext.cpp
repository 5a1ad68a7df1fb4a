// The map source text: keyword lines, two legends and grids of characters.
#include "writers/maptext.h"

#include <map>
#include <string_view>
#include <vector>

namespace content {

namespace {

// The writer stores sizes, tile indices and cell types with PutU16, so a larger number is refused
// while the text is read.
constexpr uint64_t kLargestU16 = 0xffff;
constexpr uint64_t kLargestU32 = 0xffffffff;
// A text is stored behind a one-byte length. The parser refuses longer texts, whereas PutProperty
// would cut them to 255 bytes.
constexpr size_t kLongestText = 255;

// Thrown from any depth of the parser and caught only in ParseMapText. Line and column count from
// 1, and the message owns its characters, so it outlives the parser.
struct Failure {
    int line;
    int column;
    std::string message;
};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string Quote(char c) { return std::string("'") + c + "'"; }

// Reads one line's words, numbers and quoted texts, naming columns in its failures.
class LineCursor {
public:
    // The cursor only views the line, so the source text must outlive it. `start` is a 0-based
    // index; Run passes the first character that is not a blank.
    LineCursor(std::string_view line, int number, size_t start) : text(line), lineNumber(number), at(start) {}

    [[noreturn]] void Fail(size_t column, std::string message) const {
        throw Failure{lineNumber, static_cast<int>(column) + 1, std::move(message)};
    }
    void SkipBlanks() {
        while (at < text.size() && IsBlank(text[at])) ++at;
    }
    bool AtEnd() {
        SkipBlanks();
        return at >= text.size();
    }
    // The '\0' past the end is neither a digit nor a quote, so callers can test the result without
    // checking the length first.
    char Peek() const { return at < text.size() ? text[at] : '\0'; }
    size_t Column() const { return at; }
    void Advance() { ++at; }

    // Skips no blanks first: on a blank it would return an empty word. Keyword calls it while the
    // cursor still stands on the line's first visible character.
    std::string_view Word() {
        const size_t start = at;
        while (at < text.size() && !IsBlank(text[at])) ++at;
        return text.substr(start, at - start);
    }
    // Skips blanks, then reads plain digits with no sign. A missing number or a stray character
    // fails at that spot, a number that is too large at its first digit.
    uint64_t Number(uint64_t largest, const char* what) {
        SkipBlanks();
        const size_t start = at;
        if (!IsDigit(Peek())) Fail(at, std::string("expected ") + what);
        uint64_t value = 0;
        while (IsDigit(Peek())) {
            // Accumulation stops once the value passes the limit, so a long run of digits cannot
            // wrap around to a small number. With a limit of 65535, "700000" stops growing at
            // 70000, but the loop still consumes every digit for the message.
            if (value <= largest) value = value * 10 + static_cast<uint64_t>(Peek() - '0');
            ++at;
        }
        if (at < text.size() && !IsBlank(text[at])) Fail(at, "unexpected " + Quote(text[at]) + " after a number");
        if (value > largest)
            Fail(start, std::string(text.substr(start, at - start)) + " is too large (at most " +
                            std::to_string(largest) + ")");
        return value;
    }
    // A double-quoted text; \" and \\ are its only escapes.
    std::string Quoted() {
        // The cursor must stand on the opening quote. Its index is kept because an unclosed or
        // overlong text is reported there, not at the end of the line.
        const size_t open = at++;
        std::string value;
        while (true) {
            if (at >= text.size()) Fail(open, "text has no closing quote");
            const char c = text[at];
            if (c == '"') break;
            if (c == '\\') {
                // A backslash as the line's last character gives '\0' here and so fails as an
                // unknown escape instead of reading past the end.
                const char next = at + 1 < text.size() ? text[at + 1] : '\0';
                if (next != '"' && next != '\\') Fail(at, "unknown escape (a text knows only \\\" and \\\\)");
                value += next;
                at += 2;
                continue;
            }
            value += c;
            ++at;
        }
        ++at;
        if (at < text.size() && !IsBlank(text[at])) Fail(at, "expected a blank after the text");
        // The length is that of the value after escapes are resolved, so \" counts as one byte.
        if (value.size() > kLongestText)
            Fail(open, "text is " + std::to_string(value.size()) + " bytes long; at most 255");
        return value;
    }
    void End(const char* after) {
        if (!AtEnd()) Fail(at, std::string("unexpected text after ") + after);
    }

private:
    std::string_view text;
    int lineNumber;
    size_t at;
};

// Says which legend a "c = ..." line adds to; None means such a line is an error.
enum class Legend { None, Tiles, Things };

// The line number is kept only to name the first definition when a character is given again.
struct TileLegendEntry {
    MapTileEntry tile;
    int line;
};

struct ThingLegendEntry {
    MapEntry entry;
    int line;
};

// Walks the lines once through `next`. Keyword lines set sizes, open legends or start grids, and a
// grid takes its rows from the same `next`, so Run resumes after the last row. Legends must be
// filled before the grid that uses them, since characters are looked up as each row is read.
class MapTextParser {
public:
    explicit MapTextParser(const std::string& source) {
        size_t start = 0;
        // Splits at '\n' and drops one '\r' before it. A final newline adds no empty line, but
        // empty lines in between are kept, so an index plus 1 is always the line number.
        while (start < source.size()) {
            size_t end = source.find('\n', start);
            if (end == std::string::npos) end = source.size();
            std::string_view line(source.data() + start, end - start);
            if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
            lines.push_back(line);
            start = end + 1;
        }
    }

    MapDescription Run() {
        while (next < lines.size()) {
            const int number = static_cast<int>(next) + 1;
            // `next` moves on before the line is handled, so that Rows, called from within
            // Keyword, starts at the line below the keyword.
            const std::string_view line = lines[next++];
            size_t start = 0;
            while (start < line.size() && IsBlank(line[start])) ++start;
            // Comments and blank lines are skipped only here, between sections. Inside a grid
            // every line is a row, and '#' is an ordinary character there. As this test comes
            // first, '#' can never be a legend character.
            if (start == line.size() || line[start] == '#') continue;
            LineCursor cursor(line, number, start);
            if (IsLegendLine(line, start))
                LegendLine(cursor, line[start], number);
            else
                Keyword(cursor, number);
        }
        // Both lines are required even when the map has no grids; a grid before them has already
        // failed in RequireMap.
        if (!sized) FailAtEnd("no 'size' line");
        if (!layered) FailAtEnd("no 'layers' line");
        return map;
    }

private:
    // "c = ...": one character, blanks, then '='.
    static bool IsLegendLine(std::string_view line, size_t start) {
        // Looks from the second character on, so "= = 5" defines '=' itself, while "size 4 3" is
        // no legend line because 'i' follows the 's'.
        size_t at = start + 1;
        while (at < line.size() && IsBlank(line[at])) ++at;
        return at < line.size() && line[at] == '=';
    }

    // Points just behind the last character of the last line, or at 1:1 when the text is empty.
    [[noreturn]] void FailAtEnd(std::string message) const {
        if (lines.empty()) throw Failure{1, 1, std::move(message)};
        throw Failure{static_cast<int>(lines.size()), static_cast<int>(lines.back().size()) + 1, std::move(message)};
    }

    void Keyword(LineCursor& cursor, int number) {
        const size_t column = cursor.Column();
        const std::string_view word = cursor.Word();
        // Every keyword line closes the open legend; only 'tiles' and 'things' open one again.
        // Entries given earlier stay, so a legend may be continued in a second section.
        legend = Legend::None;
        if (word == "size") {
            if (sized) cursor.Fail(column, "'size' is given twice");
            map.width = static_cast<unsigned>(cursor.Number(kLargestU16, "a width"));
            map.height = static_cast<unsigned>(cursor.Number(kLargestU16, "a height"));
            cursor.End("the size");
            sized = true;
            // 'size' and 'layers' may come in either order. Both call MakeMap, and only the later
            // one builds the arrays.
            MakeMap(cursor, column);
        } else if (word == "layers") {
            if (layered) cursor.Fail(column, "'layers' is given twice");
            map.layers = static_cast<unsigned>(cursor.Number(kLargestU16, "a layer count"));
            cursor.End("the layer count");
            layered = true;
            MakeMap(cursor, column);
        } else if (word == "tiles" || word == "things") {
            cursor.End(word == "tiles" ? "'tiles'" : "'things'");
            legend = word == "tiles" ? Legend::Tiles : Legend::Things;
        } else if (word == "layer") {
            RequireMap(cursor, column);
            cursor.SkipBlanks();
            const size_t at = cursor.Column();
            const unsigned layer = static_cast<unsigned>(cursor.Number(kLargestU16, "a layer number"));
            cursor.End("the layer number");
            // Layers count from 0, so with 3 layers the valid numbers are 0 to 2. This check also
            // keeps map.Tile inside its array.
            if (layer >= map.layers)
                cursor.Fail(at, "layer " + std::to_string(layer) + " is not below the layer count " +
                                    std::to_string(map.layers));
            // Registered before the rows are read. A layer without a section is no error and keeps
            // its blank tiles.
            Once(layerLines[layer], cursor, column, number, "layer " + std::to_string(layer));
            TileRows(layer, "layer " + std::to_string(layer));
        } else if (word == "objects" || word == "camera") {
            const bool objects = word == "objects";
            cursor.End(objects ? "'objects'" : "'camera'");
            RequireMap(cursor, column);
            Once(objects ? objectsLine : cameraLine, cursor, column, number, std::string(word));
            if (objects)
                ObjectRows();
            else
                CameraRows();
        } else {
            cursor.Fail(column, "unknown line '" + std::string(word) +
                                    "' (expected size, layers, tiles, things, layer, objects or camera)");
        }
    }

    void MakeMap(LineCursor& cursor, size_t column) {
        if (!sized || !layered) return;
        // Widened before multiplying, as 65535 x 65535 does not fit a signed int.
        const size_t cells = static_cast<size_t>(map.width) * map.height;
        // Each cell has one tile per layer plus a collision and a camera entry, hence the 2. A
        // 2048 x 2048 map with 2 layers has 4194304 x 4 = 16777216 entries, exactly the limit, and
        // is accepted; a third layer is refused. The check must precede Blank, which allocates
        // everything.
        if (cells * (map.layers + size_t{2}) > kLargestTextMap)
            cursor.Fail(column, "a map of " + std::to_string(map.width) + " x " + std::to_string(map.height) + " x " +
                                    std::to_string(map.layers) + " is larger than this tool takes");
        MapDescription blank = MapDescription::Blank(map.width, map.height, map.layers);
        map.tiles = std::move(blank.tiles);
        map.cells = std::move(blank.cells);
        map.camera = std::move(blank.camera);
    }

    // Grids write straight into the map's arrays, which are empty until both lines have been read.
    void RequireMap(LineCursor& cursor, size_t column) const {
        if (!sized || !layered) cursor.Fail(column, "'size' and 'layers' must come before the grids");
    }

    // Line numbers start at 1, so 0 stands for "not seen yet". layerLines relies on this too:
    // operator[] creates a missing entry as 0.
    static void Once(int& seenOn, LineCursor& cursor, size_t column, int number, const std::string& what) {
        if (seenOn != 0) cursor.Fail(column, what + " is given twice (first on line " + std::to_string(seenOn) + ")");
        seenOn = number;
    }

    void LegendLine(LineCursor& cursor, char key, int number) {
        const size_t column = cursor.Column();
        if (legend == Legend::None) cursor.Fail(column, "a legend line belongs after 'tiles' or 'things'");
        // One byte is one grid column: a legend character is printable ASCII.
        if (key < '!' || key > '~') cursor.Fail(column, "a legend character is printable ASCII");
        // Run has already checked with IsLegendLine that only blanks lie between the character and
        // the '=', so these steps need no checks of their own.
        cursor.Advance();
        cursor.SkipBlanks();
        cursor.Advance();  // the '='
        if (legend == Legend::Tiles) {
            if (const auto given = tileLegend.find(key); given != tileLegend.end())
                cursor.Fail(column,
                            Quote(key) + " is given twice (first on line " + std::to_string(given->second.line) + ")");
            // The extra value is optional and stays 0 when absent: "a = 12" gives tile 12 with
            // extra 0, "a = 12 3" gives extra 3.
            MapTileEntry tile;
            tile.tile = static_cast<unsigned>(cursor.Number(kLargestU16, "a tile index"));
            if (!cursor.AtEnd()) tile.extra = static_cast<unsigned>(cursor.Number(kLargestU16, "an extra value"));
            cursor.End("the tile");
            tileLegend[key] = TileLegendEntry{tile, number};
            return;
        }
        // ObjectRows skips '.' before any lookup, so an entry for it could never take effect. The
        // tiles legend may define '.', because TileRows looks there first.
        if (key == '.') cursor.Fail(column, "'.' is the empty cell and cannot be given");
        if (const auto given = thingLegend.find(key); given != thingLegend.end())
            cursor.Fail(column,
                        Quote(key) + " is given twice (first on line " + std::to_string(given->second.line) + ")");
        thingLegend[key] = ThingLegendEntry{ThingEntry(cursor), number};
    }

    // A cell type, up to two numbers, then any number of texts.
    static MapEntry ThingEntry(LineCursor& cursor) {
        // The order of the properties is the order in the file. `7 3 "door"` gives value 7, then a
        // number property 3, then a text property.
        MapEntry entry;
        entry.value = static_cast<unsigned>(cursor.Number(kLargestU16, "a cell type"));
        int numbers = 0;
        bool texts = false;
        while (!cursor.AtEnd()) {
            if (cursor.Peek() == '"') {
                entry.properties.push_back(MapProperty::Text(cursor.Quoted()));
                texts = true;
            } else if (IsDigit(cursor.Peek())) {
                // Numbers after a text are refused even when fewer than two were given.
                if (texts) cursor.Fail(cursor.Column(), "numbers come before the texts");
                if (numbers == 2) cursor.Fail(cursor.Column(), "a cell takes at most two numbers");
                entry.properties.push_back(
                    MapProperty::Number(static_cast<uint32_t>(cursor.Number(kLargestU32, "a number"))));
                ++numbers;
            } else {
                cursor.Fail(cursor.Column(), "expected a number or a quoted text");
            }
        }
        return entry;
    }

    // The next height lines, each exactly width characters; each character through `cell`.
    template <class Cell>
    void Rows(const std::string& section, Cell cell) {
        // A height of 0 reads no lines at all. Rows are taken raw, so trailing blanks count
        // towards the width and a blank line is a row of length 0.
        for (unsigned y = 0; y < map.height; ++y) {
            if (next >= lines.size())
                FailAtEnd(section + " needs " + std::to_string(map.height) + " rows; the file ends after " +
                          std::to_string(y));
            const int number = static_cast<int>(next) + 1;
            const std::string_view row = lines[next++];
            if (row.size() != map.width) {
                // Points at the first missing or first surplus character. For a width of 10, a row
                // of 7 fails at column 8 and a row of 12 at column 11.
                const size_t column = row.size() < map.width ? row.size() : map.width;
                throw Failure{
                    number, static_cast<int>(column) + 1,
                    "row has " + std::to_string(row.size()) + " characters; the width is " + std::to_string(map.width)};
            }
            for (unsigned x = 0; x < map.width; ++x) {
                // An empty string means the cell was accepted; any other is the error message, to
                // which Rows adds the position.
                std::string problem = cell(x, y, row[x]);
                if (!problem.empty()) throw Failure{number, static_cast<int>(x) + 1, std::move(problem)};
            }
        }
    }

    void TileRows(unsigned layer, const std::string& section) {
        Rows(section, [&](unsigned x, unsigned y, char c) -> std::string {
            // The legend is asked before '.' gets its default meaning. An undefined '.' leaves the
            // blank tile from MakeMap in place.
            const auto entry = tileLegend.find(c);
            if (entry != tileLegend.end())
                map.Tile(layer, x, y) = entry->second.tile;
            else if (c != '.')
                return Quote(c) + " is not in the tiles legend";
            return {};
        });
    }

    void ObjectRows() {
        Rows("objects", [&](unsigned x, unsigned y, char c) -> std::string {
            if (c == '.') return {};
            const auto entry = thingLegend.find(c);
            if (entry == thingLegend.end()) return Quote(c) + " is not in the things legend";
            // Each cell gets its own copy of the entry with all its properties.
            map.Cell(x, y) = entry->second.entry;
            return {};
        });
    }

    void CameraRows() {
        Rows("camera", [&](unsigned x, unsigned y, char c) -> std::string {
            if (c != '.' && c != '#') return "camera cells are '.' (open) or '#' (blocker), not " + Quote(c);
            map.Camera(x, y).value = c == '#' ? 1 : 0;
            return {};
        });
    }

    // Views into the string given to the constructor, which must stay alive until Run has
    // returned.
    std::vector<std::string_view> lines;
    size_t next = 0;
    // Filled in place, and handed out by Run only once the whole text has been read.
    MapDescription map;
    bool sized = false;
    bool layered = false;
    Legend legend = Legend::None;
    std::map<char, TileLegendEntry> tileLegend;
    std::map<char, ThingLegendEntry> thingLegend;
    // Layer number to the line of its 'layer' keyword.
    std::map<unsigned, int> layerLines;
    int objectsLine = 0;
    int cameraLine = 0;
};

}  // namespace

bool ParseMapText(const std::string& text, MapDescription& map, TextError& error) {
    try {
        // A failure leaves Run before the assignment, so the caller's map keeps its old contents.
        // The parser is a temporary, but the map and the messages hold copies, not views into the
        // text.
        map = MapTextParser(text).Run();
        return true;
    } catch (const Failure& failure) {
        error = TextError{failure.line, failure.column, failure.message};
        return false;
    }
}

}  // namespace content
