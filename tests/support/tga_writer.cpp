/*
 * Puts together TGA files byte by byte and packs pixels into run-length packets. The encoder's
 * output can serve as the pixel data of an image, which is appended unchanged, so the caller must
 * set a matching image type.
 */
#include "tests/support/tga_writer.h"

#include <algorithm>

namespace TestSupport {

namespace {

void putLe16(std::string& out, uint16_t value) {
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>(value >> 8);
}

}  // namespace

std::string buildTga(const TgaImage& image) {
    std::string out;
    out += static_cast<char>(image.id.size() & 0xFF);
    out += static_cast<char>(image.colourMapType);
    out += static_cast<char>(image.imageType);
    out += std::string(5, '\0');  // colour-map fields
    out += std::string(4, '\0');  // x and y origin
    putLe16(out, image.width);
    putLe16(out, image.height);
    out += static_cast<char>(image.depth);
    out += static_cast<char>(image.descriptor);
    return out + image.id.substr(0, 255) + image.pixels;
}

// The header byte holds the count less one with the top bit clear: 3 pixels give 0x02.
std::string tgaRawPacket(const std::string& pixels, int components) {
    const size_t count = pixels.size() / static_cast<size_t>(components);
    return std::string(1, static_cast<char>(count - 1)) + pixels;
}

// The top bit marks a run: 5 repeats give 0x84, followed by the pixel once.
std::string tgaRunPacket(const std::string& pixel, int count) {
    return std::string(1, static_cast<char>(0x80 | (count - 1))) + pixel;
}

std::string tgaRunLengthEncode(const std::string& pixels, int components) {
    const size_t step = static_cast<size_t>(components);
    const size_t count = pixels.size() / step;
    auto pixelAt = [&](size_t i) { return pixels.substr(i * step, step); };
    std::string out;
    size_t i = 0;
    while (i < count) {
        size_t run = 1;
        while (i + run < count && run < 128 && pixelAt(i + run) == pixelAt(i)) ++run;
        if (run >= 2) {
            out += tgaRunPacket(pixelAt(i), static_cast<int>(run));
            i += run;
            continue;
        }
        // Pixel i is known to differ from the next, so it is taken unchecked. The loop stops
        // before a pair of equal pixels: A B B C becomes raw A, a run of two B, raw C.
        size_t raw = 1;
        while (i + raw < count && raw < 128 &&
               !(i + raw + 1 < count && pixelAt(i + raw) == pixelAt(i + raw + 1)))
            ++raw;
        out += tgaRawPacket(pixels.substr(i * step, raw * step), components);
        i += raw;
    }
    return out;
}

}  // namespace TestSupport
