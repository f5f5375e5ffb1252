// tools/file_writers/png_writer.h
// Builds PNG images in memory through libpng's writer (demo tools, tests), in any
// colour type and bit depth (palettes with transparency, 16-bit, grey,
// interlaced), plus raw chunks for hand-made headers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace FileWriters {

struct PngImage {
    uint32_t width = 0;
    uint32_t height = 0;
    int colourType = 2;  // 0 grey, 2 RGB, 3 palette, 4 grey+alpha, 6 RGBA
    int bitDepth = 8;
    // Rows top first, each packed as PNG stores it (sub-byte samples most
    // significant bits first, 16-bit samples big-endian).
    std::string rows;
    std::vector<uint8_t> palette;       // RGB triples
    std::vector<uint8_t> paletteAlpha;  // tRNS for palette images
    bool transparentColour = false;     // tRNS for grey or RGB images
    uint16_t transparentGrey = 0, transparentRed = 0, transparentGreen = 0, transparentBlue = 0;
    bool interlaced = false;
};

// An empty string when libpng refuses the description.
std::string buildPng(const PngImage& image);

std::string pngSignature();
// length, type, data and CRC of one chunk
std::string pngChunk(const std::string& type, const std::string& data);
// A 13-byte IHDR body.
std::string pngHeaderBody(uint32_t width, uint32_t height, int bitDepth, int colourType, int interlace = 0);

}  // namespace FileWriters
