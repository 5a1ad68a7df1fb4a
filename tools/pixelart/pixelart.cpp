// Turns pixel art written as text into a PNG: one character a pixel, one line a row.
// '.' is opaque white (transparent under a palette), '1' to '4' the four shades,
// darkest first; a line starting with '#' is a comment. Anything else stops the build.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {
// Red, green, blue and alpha, indexed by the shade main works out: 0 for '.', 1 to 4 for the
// digits.
const uint8_t kShades[5][4] = {
    {255, 255, 255, 255}, {27, 45, 9, 255}, {64, 106, 21, 255}, {121, 202, 40, 255}, {202, 237, 167, 255}};

// Prints the file:line:column form that compilers use, and returns 1 so that main can return the
// call directly.
int Fail(const std::string& file, int line, int column, const std::string& message) {
    std::cerr << file << ":" << line << ":" << column << ": " << message << "\n";
    return 1;
}
}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: pixelart NAME.png.txt NAME.png\n";
        return 2;
    }
    const std::string source = argv[1];
    // Binary mode keeps line endings as stored, so the '\r' of a CRLF file is stripped below in
    // the same way on every platform.
    std::ifstream in(source, std::ios::binary);
    if (!in) return Fail(source, 0, 0, "cannot open");
    std::vector<uint8_t> pixels;
    int width = -1;
    int rows = 0;
    std::string text;
    for (int lineNumber = 1; std::getline(in, text); ++lineNumber) {
        if (!text.empty() && text.back() == '\r') text.pop_back();
        // Comment lines add no row but still count in lineNumber, so reported positions match the
        // file.
        if (!text.empty() && text[0] == '#') continue;
        // A blank line is an error even at the end of the file; a single final newline is not,
        // since getline yields no further line after it.
        if (text.empty()) return Fail(source, lineNumber, 1, "empty row");
        if (width == -1) width = static_cast<int>(text.size());
        // The first pixel row sets the width. The column reported is one past the row's end: 14
        // pixels where 16 are due gives column 15.
        if (static_cast<int>(text.size()) != width)
            return Fail(source, lineNumber, static_cast<int>(text.size()) + 1,
                        "row has " + std::to_string(text.size()) + " pixels, the first has " + std::to_string(width));
        for (size_t column = 0; column < text.size(); ++column) {
            const char c = text[column];
            int shade = -1;
            if (c == '.') shade = 0;
            // '3' becomes 3 and picks kShades[3]; anything unmatched stays at -1 and is refused.
            if (c >= '1' && c <= '4') shade = c - '0';
            if (shade < 0)
                return Fail(source, lineNumber, static_cast<int>(column) + 1,
                            std::string("'") + c + "' is not a pixel (use . or 1 to 4)");
            pixels.insert(pixels.end(), kShades[shade], kShades[shade] + 4);
        }
        ++rows;
    }
    // A file with nothing but comments ends here, before the unset width of -1 could reach the PNG
    // writer.
    if (rows == 0) return Fail(source, 1, 1, "no rows");
    // Rows lie back to back at 4 bytes a pixel, so the stride is width * 4: 64 bytes for 16
    // pixels.
    if (stbi_write_png(argv[2], width, rows, 4, pixels.data(), width * 4) == 0) {
        std::cerr << argv[2] << ": cannot write\n";
        return 1;
    }
    return 0;
}
