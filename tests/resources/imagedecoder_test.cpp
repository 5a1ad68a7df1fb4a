// The one image decoder behind sprites and the window icon: from a stream where
// it stands, from a file, and nothing at all from damaged or empty data.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "resources/imagedecoder.h"
#include "support/files.h"
#include "support/headlessgraphics.h"

namespace {

// Six words fill the 3 by 2 image the tests encode, so the count must stay width times height. The
// last word has four different bytes, so any swap of channels changes it.
const std::vector<uint32_t> kPixels = {testkit::shades::Darkest, testkit::shades::Dark, testkit::shades::Light,
                                       testkit::shades::Lightest, testkit::shades::White, 0x7F123456};

// Copies four bytes a pixel in one block, 24 for a 3 by 2 image, which holds only for rows without
// padding between them.
std::vector<uint32_t> Words(const DecodedImage& image) {
    std::vector<uint32_t> words(static_cast<size_t>(image.width) * static_cast<size_t>(image.height));
    std::memcpy(words.data(), image.pixels.get(), words.size() * 4);
    return words;
}

// The stream reads the caller's bytes in place, so they must outlive the decoding; the image is
// used after both are gone.
DecodedImage FromBytes(const std::string& bytes, size_t skip = 0) {
    SDL_RWops* stream = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (stream == nullptr) return DecodeImage(nullptr);  // SDL gives no stream over nothing
    SDL_RWseek(stream, static_cast<Sint64>(skip), RW_SEEK_SET);
    DecodedImage image = DecodeImage(stream);
    // Decoding leaves the stream open, so closing it falls to the caller.
    SDL_RWclose(stream);
    return image;
}

TEST(ImageDecoder, StreamDecodesFromWhereItStandsIntoRgbaWords) {
    const std::string png = testkit::EncodePng(3, 2, kPixels);
    // The second pass starts at byte 12, behind the prefix: a decoder that went back to the start
    // would pass the first and fail here.
    for (const std::string& prefix : {std::string(), std::string("header bytes")}) {
        const DecodedImage image = FromBytes(prefix + png, prefix.size());
        ASSERT_TRUE(image) << prefix;
        EXPECT_EQ(image.width, 3);
        EXPECT_EQ(image.height, 2);
        EXPECT_EQ(Words(image), kPixels);
    }
}

TEST(ImageDecoder, DamagedOrEmptyDataGivesNothing) {
    const std::string png = testkit::EncodePng(3, 2, kPixels);
    // A PNG signature is 8 bytes long, so the second case is recognisable as PNG yet has no header
    // chunk.
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"signature only", png.substr(0, 8)},
        {"cut in half", png.substr(0, png.size() / 2)},
        {"not an image", "just some text that is not a picture"},
    };
    for (const auto& c : cases) {
        const DecodedImage image = FromBytes(c.bytes);
        EXPECT_FALSE(image) << c.name;
        EXPECT_EQ(image.width, 0) << c.name;
    }
    EXPECT_FALSE(DecodeImage(nullptr));
}

TEST(ImageDecoder, FileDecodesLikeTheStream) {
    testkit::TempFolder dir;
    testkit::WriteWholeFile(dir.File("icon.png"), testkit::EncodePng(3, 2, kPixels));
    const DecodedImage image = DecodeImageFile(dir.File("icon.png"));
    ASSERT_TRUE(image);
    EXPECT_EQ(Words(image), kPixels);
    EXPECT_FALSE(DecodeImageFile(dir.File("missing.png")));
}

}  // namespace
