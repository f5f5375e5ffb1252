/*
 * Produces PNG data in two ways. buildPng checks the size of the pixel rows and lets libpng encode
 * a complete image into a string, giving an empty string on failure. pngSignature, pngHeaderBody
 * and pngChunk instead build the pieces by hand, so a caller can join them into a file of its own
 * making.
 */
#include "tools/file_writers/png_writer.h"

#include <png.h>
#include <zlib.h>

#include <csetjmp>

namespace FileWriters {

namespace {

void appendToString(png_structp png, png_bytep data, size_t length) {
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}

// A string needs no flushing, but a null callback would make libpng fall back to its default,
// which expects a FILE.
void noFlush(png_structp) {}

void putBe32(std::string& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((v >> shift) & 0xFF);
}

int channelsOf(int colourType) {
    switch (colourType) {
    case 0: return 1;
    case 2: return 3;
    case 3: return 1;
    case 4: return 2;
    case 6: return 4;
    // An unknown type makes the row size 0, so buildPng then goes on only if rows is empty.
    default: return 0;
    }
}

// The libpng calls, kept apart from anything with a destructor.
bool writeWithLibpng(const PngImage& image, std::string* out, const unsigned char* rows, size_t rowBytes) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    // An error in any later libpng call jumps back here, so both structs are freed on that path
    // too. The output may hold part of a file by then; buildPng drops it.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, out, appendToString, noFlush);
    png_set_IHDR(png, info, image.width, image.height, image.bitDepth, image.colourType,
                 image.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_color palette[256];
    const int paletteSize = static_cast<int>(image.palette.size() / 3);
    if (paletteSize > 0) {
        // The copy stops at 256 to stay inside the array, while the full count still goes to
        // libpng, which refuses a larger palette.
        for (int i = 0; i < paletteSize && i < 256; ++i) {
            palette[i].red = image.palette[static_cast<size_t>(3 * i)];
            palette[i].green = image.palette[static_cast<size_t>(3 * i + 1)];
            palette[i].blue = image.palette[static_cast<size_t>(3 * i + 2)];
        }
        png_set_PLTE(png, info, palette, paletteSize);
    }
    // Palette alpha wins over the single transparent colour; at most one tRNS chunk is set.
    if (!image.paletteAlpha.empty()) {
        png_set_tRNS(png, info, image.paletteAlpha.data(), static_cast<int>(image.paletteAlpha.size()), nullptr);
    } else if (image.transparentColour) {
        png_color_16 colour{};
        colour.gray = image.transparentGrey;
        colour.red = image.transparentRed;
        colour.green = image.transparentGreen;
        colour.blue = image.transparentBlue;
        png_set_tRNS(png, info, nullptr, 0, &colour);
    }
    png_write_info(png, info);
    // Adam7 takes 7 passes, otherwise 1. Each pass hands over all the full-width rows, and libpng
    // picks the pixels it needs.
    const int passes = png_set_interlace_handling(png);
    for (int pass = 0; pass < passes; ++pass)
        for (uint32_t r = 0; r < image.height; ++r)
            png_write_row(png, rows + r * rowBytes);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

std::string buildPng(const PngImage& image) {
    // Rows are packed and rounded up to whole bytes: 5 pixels of 1-bit grey take 1 byte, 3 pixels
    // of 8-bit RGB take 9.
    const size_t bitsPerRow = static_cast<size_t>(image.width) * channelsOf(image.colourType) * image.bitDepth;
    const size_t rowBytes = (bitsPerRow + 7) / 8;
    // libpng gets bare row pointers and cannot see the buffer's end, so a wrong size must be
    // turned away here.
    if (image.rows.size() != rowBytes * image.height) return std::string();
    std::string out;
    if (!writeWithLibpng(image, &out, reinterpret_cast<const unsigned char*>(image.rows.data()), rowBytes))
        return std::string();
    return out;
}

std::string pngSignature() { return std::string("\x89PNG\r\n\x1a\n", 8); }

std::string pngChunk(const std::string& type, const std::string& data) {
    std::string out;
    putBe32(out, static_cast<uint32_t>(data.size()));
    // The CRC covers type and data, but the length counts data only; an empty chunk with a 4-byte
    // type is 12 bytes long.
    const std::string body = type + data;
    out += body;
    putBe32(out, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()),
                                             static_cast<uInt>(body.size()))));
    return out;
}

// Gives 4 + 4 + 5 = 13 bytes with the values unchecked; pngChunk adds the length, type and CRC.
std::string pngHeaderBody(uint32_t width, uint32_t height, int bitDepth, int colourType, int interlace) {
    std::string out;
    putBe32(out, width);
    putBe32(out, height);
    out += static_cast<char>(bitDepth);
    out += static_cast<char>(colourType);
    out += '\0';  // compression
    out += '\0';  // filter
    out += static_cast<char>(interlace);
    return out;
}

}  // namespace FileWriters
