#include "graphics/customfont.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdint>

#include "core/orvik.h"
#include "core/saturate.h"
#include "core/utils.h"
#include "resources/gamefile.h"

namespace {
orvik::outstream out;

// No glyph of a real sheet lies this far out; bounding every number here keeps the
// layout's sums far from overflow.
constexpr int kMostPixels = 4096;

bool WithinSheet(const Letter& g) {
    for (int value : {g.sheetX, g.sheetY, g.width, g.height, g.advance, g.lineAdvance, g.offsetX, g.offsetY})
        if (value < -kMostPixels || value > kMostPixels) return false;
    return true;
}

// A draw position of a long text may pass the range of int; it is off screen then.
int Clamped(int64_t value) { return static_cast<int>(std::clamp<int64_t>(value, INT_MIN, INT_MAX)); }

int CountNumbers(const std::string& s) {
    int count = 0;
    bool inNumber = false;
    for (char c : s) {
        const bool digit = std::isdigit(static_cast<unsigned char>(c)) != 0;
        if (digit && !inNumber) ++count;
        inNumber = digit;
    }
    return count;
}

// The whole file as text up to its first NUL byte, through the read cursor (which
// says itself when it cannot find the file).
bool ReadDescriptor(const std::string& path, std::string& text) {
    GameFile file(path, true);
    if (!file.IsOpen() || !file.Cache()) return false;
    char* cached = file.PopCache();
    text = cached != nullptr ? cached : "";
    delete[] cached;
    file.Close();
    return true;
}
}  // namespace

CustomFont::CustomFont(std::string path) {
    std::string descriptor;
    if (!ReadDescriptor(path, descriptor)) {
        out << "[CustomFont::CustomFont] Cannot load [" << path << "]\n";
        return;
    }
    Parse(descriptor, path);
    loaded = true;
}

void CustomFont::Parse(std::string s, const std::string& path) {
    if (s.find("=>") == std::string::npos || s.find("<=") == std::string::npos) {
        out << "[CustomFont::CustomFont] No glyph table in [" << path << "]\n";
        return;
    }
    utils::ReadUntil(s, "=>");
    utils::ReadUntil(s, "<=");
    std::string table = utils::ReadUntil(s, "=>end<=");
    for (;;) {
        std::string entry = utils::ReadUntil(table, ';');
        if (entry.size() < 4) break;
        // The first character is the separator after the previous ';'.
        char c = utils::ReadChar(entry);
        while (c == '\r' || c == '\n') c = utils::ReadChar(entry);
        if (!entry.empty()) entry.erase(0, 1);
        unsigned char glyph = static_cast<unsigned char>(c);
        if (c == '%') glyph = static_cast<unsigned char>(utils::GetNumber(entry, true) % 256);
        const int numbers = CountNumbers(entry);
        if (numbers < 9) {
            // A short entry would read its last number again as the missing ones.
            out << "[CustomFont::CustomFont] Glyph " << static_cast<int>(glyph) << " of [" << path
                << "] has " << numbers << " numbers, not 9\n";
            letters.erase(glyph);
            continue;
        }
        Letter letter;
        letter.sheetX = utils::GetNumber(entry, true);
        letter.sheetY = utils::GetNumber(entry, true);
        letter.width = utils::GetNumber(entry, true);
        letter.height = utils::GetNumber(entry, true);
        letter.advance = utils::GetNumber(entry, true);
        letter.lineAdvance = utils::GetNumber(entry, true);
        letter.offsetX = utils::GetNumber(entry, true);
        letter.offsetY = utils::GetNumber(entry, true);
        letter.newline = utils::GetNumber(entry, true) != 0;
        letter.present = true;
        if (!WithinSheet(letter)) {
            out << "[CustomFont::CustomFont] Glyph " << static_cast<int>(glyph) << " of [" << path
                << "] has a number beyond " << kMostPixels << " pixels; left out\n";
            letters.erase(glyph);
            continue;
        }
        letters[glyph] = letter;
    }
}

GenericPoint<float> CustomFont::Walk(const std::string& text, int x, int y, bool draw) {
    // Wide sums: every step is bounded, but a text may be as long as a script likes.
    int64_t pen = 0;
    int64_t lineY = 0;
    int64_t tallest = 0;
    int64_t sizeX = 0;
    int64_t sizeY = 0;
    for (const char c : text) {
        int64_t next = pen + 6;
        const auto found = letters.find(static_cast<unsigned char>(c));
        if (found != letters.end() && found->second.present) {
            const Letter& g = found->second;
            tallest = std::max<int64_t>(tallest, g.height);
            sheet.SetClip(g.sheetX, g.sheetY, g.width, g.height);
            if (draw) sheet.Render(Clamped(x + pen + g.offsetX), Clamped(y + lineY + g.offsetY), 0);
            lineY += g.lineAdvance;
            next = g.newline ? 0 : pen + g.width + g.advance;
        }
        sizeX = std::max(sizeX, next);
        sizeY = std::max(sizeY, std::max(tallest, lineY));
        pen = next;
    }
    return GenericPoint<float>(static_cast<float>(sizeX), static_cast<float>(sizeY));
}

GenericPoint<float> CustomFont::Render(std::string text, int x, int y, int a) {
    if (!loaded) return GenericPoint<float>(0, 0);
    if (a != alpha) {
        alpha = a;
        sheet.SetAlpha(static_cast<Uint8>(a));
    }
    return Walk(text, x, y, true);
}

GenericPoint<float> CustomFont::GetSizes(std::string text) {
    if (!loaded) return GenericPoint<float>(0, 0);
    return Walk(text, 0, 0, false);
}

GenericPoint<float> CustomFont::RenderCentered(std::string text, GenericPoint<int> position, int a) {
    const double left = static_cast<float>(position.x) - 0.5 * GetSizes(text).x;
    return Render(text, orvik::ToPixels(left), position.y, a);
}
