/*
 * Decodes TGA images into the pixel fields of a texture. decodeImage() does the format work: it
 * checks the 18-byte header, allocates the pixels, reads them raw or through unpackRunLength(),
 * then has swapRedBlue() reorder the channels. The decodeTexture functions pass kTga, which
 * bundles decodeImage(), a factory for G_Tga and the failure rules, to shared functions that
 * create a new texture or reload one. A truncated header or ID field fails the load, whereas
 * missing pixel data is filled in and still counts as success.
 */
#include "engine/asset/tga_texture.h"

#include "engine/asset/resource_pack.h"
#include "protocol/byte_reader.h"
#include "engine/core/log.h"

#include <GL/gl.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

namespace Korrin {

namespace {

constexpr const char* kTag = "Tga_Decoder";
constexpr std::size_t kHeaderSize = 18;

void swapRedBlue(G_ABaseTexture& texture) {
    int step = 0;
    if (texture.mPixelFormat == GL_RGB) step = 3;
    else if (texture.mPixelFormat == GL_RGBA) step = 4;
    // Formats other than GL_RGB and GL_RGBA leave step at 0, so luminance images pass through
    // unchanged.
    if (step == 0 || !texture.mImageData || texture.mWidth <= 0 || texture.mHeight <= 0) return;
    uint64_t pixels = static_cast<uint64_t>(texture.mWidth) * static_cast<uint64_t>(texture.mHeight);
    // Never past the buffer, whatever the fields claim.
    pixels = std::min<uint64_t>(pixels, texture.mImageSize / static_cast<unsigned int>(step));
    unsigned char* p = texture.mImageData;
    for (uint64_t i = 0; i < pixels; ++i, p += step) {
        const unsigned char red = p[2];
        p[2] = p[0];
        p[0] = red;
    }
}

// Run-length packets: a byte c below 128 starts c + 1 raw pixels, c of 128 or
// more one pixel repeated c - 127 times. Bytes past the end of the data read
// as 255 (so a cut file still ends the loop); pixels that would run past the
// buffer are dropped. Returns false when the data ran out.
bool unpackRunLength(const std::vector<uint8_t>& data, unsigned char* out, uint64_t size, int components) {
    std::size_t at = 0;
    // The index keeps counting past the end, which is how the final test tells the cases apart:
    // data used up exactly leaves it equal to the size and counts as complete, one byte too many
    // makes it larger.
    auto next = [&]() -> uint8_t { return at < data.size() ? data[at++] : (++at, uint8_t{255}); };
    const uint64_t step = static_cast<uint64_t>(components);
    uint64_t written = 0;
    unsigned char pixel[4];
    while (written < size) {
        const uint8_t c = next();
        // c = 2 copies 3 raw pixels from the data; c = 130 reads one pixel and repeats it 3 times.
        if (c < 128) {
            // Writing whole pixels stays inside the buffer because size is a multiple of
            // components; the caller computes it as width * height * components.
            for (int n = 0; n <= c && written < size; ++n) {
                for (int k = 0; k < components; ++k) out[written + static_cast<uint64_t>(k)] = next();
                written += step;
            }
        } else {
            for (int k = 0; k < components; ++k) pixel[k] = next();
            for (int n = 0; n < c - 127 && written < size; ++n) {
                std::memcpy(out + written, pixel, step);
                written += step;
            }
        }
    }
    return at <= data.size();
}

// Reloads fail without a message of their own and leave no pixels behind.
constexpr G_ABaseTextureDecoder::Format kTga = {
    kTag, G_Tga_Decoder::decodeImage,
    [](const char* fileName, const char* packageFilePath, int mode) -> G_ABaseTexture* {
        return new G_Tga(fileName, packageFilePath, mode);
    },
    /*namePackWhenUnusable=*/false, /*logReloadOpenFailure=*/false, /*freePixelsOnFailedReload=*/true};

}  // namespace

G_Tga::G_Tga() { mTextureType = kTextureTypeTga; }

G_Tga::G_Tga(const char* fileName, const char* packageFilePath, int mode)
    : G_ABaseTexture(fileName, packageFilePath, mode) {
    mTextureType = kTextureTypeTga;
}

G_Tga::G_Tga(const G_Tga& other) : G_ABaseTexture(other) { mTextureType = other.mTextureType; }

G_Tga::~G_Tga() = default;

void G_Tga::generateTexture() { generateWith(G_Tga_Decoder::getInstance(), "Tga"); }

G_Tga_Decoder* G_Tga_Decoder::sInstance = nullptr;

G_Tga_Decoder* G_Tga_Decoder::getInstance() {
    if (!sInstance) sInstance = new G_Tga_Decoder();
    return sInstance;
}

G_Tga_Decoder::~G_Tga_Decoder() {
    if (sInstance == this) sInstance = nullptr;
}

void G_Tga_Decoder::SwapRedBlue(G_Tga* texture) {
    if (texture) swapRedBlue(*texture);
}

bool G_Tga_Decoder::decodeImage(std::FILE* file, G_ABaseTexture* texture) {
    if (!file || !texture) return false;
    // Old pixels go first, so a refusal further down leaves the texture without an image rather
    // than with the previous one.
    texture->releaseImage();

    uint8_t header[kHeaderSize];
    const std::size_t got = std::fread(header, 1, sizeof header, file);
    if (got != sizeof header) {
        logPrint(kTag, "image header short, %zu of %zu bytes", got, kHeaderSize);
        return false;
    }
    ByteReader in(header, sizeof header);
    const uint8_t idLength = in.u8();
    const uint8_t colourMapType = in.u8();
    const uint8_t imageType = in.u8();
    // Skips bytes 3 to 11, so the next read is the width at byte 12.
    in.skip(5 + 4);  // colour-map fields, origin
    const uint16_t width = in.u16le();
    const uint16_t height = in.u16le();
    const uint8_t depth = in.u8();

    const bool trueColour = imageType == 2 || imageType == 10;
    const bool grey = imageType == 3 || imageType == 11;
    if ((!trueColour && !grey) || colourMapType != 0) return false;
    texture->mWidth = width;
    texture->mHeight = height;
    // 24 gives 3 components and 32 gives 4. Depths below 24 are refused without a message, 40 and
    // above with one.
    const int components = depth / 8;
    if (components < 3) return false;
    if (components > 4) {
        logPrint(kTag, "pixel depth %d not supported", depth);
        return false;
    }
    // Computed in 64 bits because 65535 x 65535 x 4 is about 17 billion, beyond a 32-bit product.
    // The limit is tested before the value is narrowed for mImageSize.
    const uint64_t size = static_cast<uint64_t>(width) * height * static_cast<uint64_t>(components);
    if (size > kMaxImageBytes) {
        logPrint(kTag, "image of %ux%u too large, refused", width, height);
        return false;
    }
    // An image with no area still gets one byte, so mImageData is non-null while mImageSize is 0.
    unsigned char* pixels = new (std::nothrow) unsigned char[size ? size : 1];
    if (!pixels) {
        logPrint(kTag, "no memory for %llu bytes of pixels", static_cast<unsigned long long>(size));
        return false;
    }
    texture->mImageData = pixels;
    texture->mImageSize = static_cast<unsigned int>(size);
    texture->mComponents = components;

    // idLength is a single byte, so 255 bytes hold the longest ID field.
    uint8_t skipped[255];
    if (std::fread(skipped, 1, idLength, file) != idLength) {
        logPrint(kTag, "image ID field short");
        texture->releaseImage();
        return false;
    }
    bool complete = true;
    if (imageType == 2 || imageType == 3) {
        const std::size_t read = std::fread(pixels, 1, size, file);
        if (read < size) {
            std::memset(pixels + read, 0, size - read);
            complete = false;
        }
    } else {
        // Worst case: every pixel in a raw packet of its own.
        std::vector<uint8_t> packets;
        // For a 2 x 2 image of 3 components the limit is 12 + 4 = 16 bytes: one packet byte for
        // each pixel.
        readUpTo(file, packets, size + size / static_cast<uint64_t>(components));
        complete = unpackRunLength(packets, pixels, size, components);
    }
    if (!complete) logPrint(kTag, "pixel data short, missing bytes filled in");

    texture->mPixelType = GL_UNSIGNED_BYTE;
    if (trueColour) texture->mPixelFormat = components == 3 ? GL_RGB : GL_RGBA;
    else texture->mPixelFormat = GL_LUMINANCE;
    // Runs last because swapRedBlue() takes its step from mPixelFormat and its bounds from the
    // size fields set above.
    swapRedBlue(*texture);
    return true;
}

G_Tga* G_Tga_Decoder::decodeTextureFromDirectFile(const char* path, int mode) {
    // The downcast relies on the factory in kTga, which creates G_Tga objects; null stays null.
    return static_cast<G_Tga*>(decodeNewFromFile(kTga, path, mode));
}

G_Tga* G_Tga_Decoder::decodeTextureFromPackageFile(const char* packageFilePath, const char* fileName, int mode) {
    return static_cast<G_Tga*>(decodeNewFromPackage(kTga, packageFilePath, fileName, mode));
}

bool G_Tga_Decoder::decodeTextureFromDirectFile(G_ABaseTexture* texture, int) { return reloadFromFile(kTga, texture); }

bool G_Tga_Decoder::decodeTextureFromPackageFile(G_ABaseTexture* texture, int) {
    return reloadFromPackage(kTga, texture);
}

G_ABaseTexture* G_Tga_Decoder::decodeTexture(const char* packageFilePath, const char* fileName, int mode) {
    return decodeNew(kTga, packageFilePath, fileName, mode);
}

bool G_Tga_Decoder::decodeTexture(G_ABaseTexture* texture, int) { return reload(kTga, texture); }

}  // namespace Korrin
