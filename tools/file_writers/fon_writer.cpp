/*
 * Keeps a glyph library as one zero-filled byte array and changes it bit by bit. The pattern and
 * padding methods work through setInk, which finds its byte with the same byteOf as ink, so what
 * is written can be read back. writeFile then stores the array as it stands.
 */
#include "tools/file_writers/fon_writer.h"

#include <cstdio>

namespace FileWriters {

FonWriter::FonWriter(int width, int height, int glyphCount)
    : mWidth(width), mHeight(height), mGlyphs(glyphCount),
      mBytes(static_cast<std::size_t>(glyphCount) * static_cast<std::size_t>(bytesPerGlyph()), 0) {}

// Width 12 pads to 16, so a row takes 2 bytes and a 12-row glyph 24; glyph 1, x 9, y 2 is byte 24
// + 4 + 1 = 29.
std::size_t FonWriter::byteOf(int glyph, int x, int y) const {
    return static_cast<std::size_t>(glyph) * bytesPerGlyph() + static_cast<std::size_t>(y) * (paddedWidth() / 8) + x / 8;
}

void FonWriter::setInk(int glyph, int x, int y, bool ink) {
    // x may run up to the padded width, because setPaddingBits writes there; ink() stops at
    // mWidth.
    if (glyph < 0 || glyph >= mGlyphs || x < 0 || x >= paddedWidth() || y < 0 || y >= mHeight) return;
    const uint8_t bit = static_cast<uint8_t>(0x80u >> (x % 8));
    uint8_t& b = mBytes[byteOf(glyph, x, y)];
    b = ink ? static_cast<uint8_t>(b | bit) : static_cast<uint8_t>(b & ~bit);
}

bool FonWriter::ink(int glyph, int x, int y) const {
    if (glyph < 0 || glyph >= mGlyphs || x < 0 || x >= mWidth || y < 0 || y >= mHeight) return false;
    return (mBytes[byteOf(glyph, x, y)] & (0x80u >> (x % 8))) != 0;
}

void FonWriter::setGlyph(int glyph, const std::vector<std::string>& rows) {
    for (int y = 0; y < mHeight; ++y)
        for (int x = 0; x < mWidth; ++x) {
            // Missing or short rows count as background, so old ink is cleared.
            const bool on = y < static_cast<int>(rows.size()) && x < static_cast<int>(rows[y].size()) && rows[y][x] == '#';
            setInk(glyph, x, y, on);
        }
}

void FonWriter::fillDistinct() {
    for (int g = 0; g < mGlyphs; ++g)
        for (int y = 0; y < mHeight; ++y)
            for (int x = 0; x < mWidth; ++x) {
                uint32_t h = static_cast<uint32_t>(g) * 2654435761u ^ static_cast<uint32_t>(y * 131 + x * 7919 + 17);
                h ^= h >> 13;
                h *= 0x5bd1e995u;
                h ^= h >> 15;
                setInk(g, x, y, (h & 1u) != 0);
            }
}

void FonWriter::setPaddingBits() {
    for (int g = 0; g < mGlyphs; ++g)
        for (int y = 0; y < mHeight; ++y)
            for (int x = mWidth; x < paddedWidth(); ++x) setInk(g, x, y, true);
}

bool FonWriter::writeFile(const std::string& path) const {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    // The close result counts too, since buffered bytes may fail only then.
    const bool ok = std::fwrite(mBytes.data(), 1, mBytes.size(), f) == mBytes.size();
    return std::fclose(f) == 0 && ok;
}

}  // namespace FileWriters
