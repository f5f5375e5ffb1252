// tests/support/tga_writer.h
// Builds TGA images for tests from the format's byte layout: the 18-byte
// header, the image-ID field, then pixel data as given (uncompressed bytes in
// file order, blue-green-red(-alpha)), or run-length packets.
#pragma once

#include <cstdint>
#include <string>

namespace TestSupport {

struct TgaImage {
    uint8_t imageType = 2;  // 2 true-colour, 3 grey, 10 and 11 their run-length forms
    uint8_t colourMapType = 0;
    uint16_t width = 0;
    uint16_t height = 0;
    uint8_t depth = 24;
    uint8_t descriptor = 0;
    std::string id;      // image-ID field (at most 255 bytes)
    std::string pixels;  // the bytes after the ID field, already encoded
};

std::string buildTga(const TgaImage& image);

// Run-length packet builders: a raw packet of the given pixels (1 to 128 of
// them, `components` bytes each) and a run of one pixel repeated 1 to 128 times.
std::string tgaRawPacket(const std::string& pixels, int components);
std::string tgaRunPacket(const std::string& pixel, int count);

// Encodes pixels (file order, `components` bytes each) into packets: runs of
// two or more equal pixels become run packets, the rest raw packets.
std::string tgaRunLengthEncode(const std::string& pixels, int components);

}  // namespace TestSupport
