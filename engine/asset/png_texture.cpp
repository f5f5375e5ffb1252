#include "engine/asset/png_texture.h"

#include "engine/asset/resource_pack.h"
#include "engine/core/log.h"

#include <GL/gl.h>
#include <png.h>

#include <csetjmp>
#include <cstdint>
#include <cstring>
#include <new>

namespace Korrin {

namespace {

constexpr const char* kTag = "Png_Decoder";

// libpng's own handlers print to stderr; ours only unwind to the jump point,
// where the caller logs one line.
[[noreturn]] void onPngError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void onPngWarning(png_structp, png_const_charp) {}

bool createReader(png_structp& png, png_infop& info) {
    png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, onPngError, onPngWarning);
    if (!png) {
        logPrint(kTag, "png_ptr failed");
        return false;
    }
    info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        logPrint(kTag, "info_ptr failed");
        return false;
    }
    return true;
}

// Reads the signature and the header chunk. Runs inside the caller's setjmp
// frame, which a libpng error returns to.
void readHeader(png_structp png, png_infop info, std::FILE* file, png_uint_32& width, png_uint_32& height,
                int& bitDepth, int& colourType) {
    png_init_io(png, file);
    png_set_sig_bytes(png, 0);
    png_read_info(png, info);
    png_get_IHDR(png, info, &width, &height, &bitDepth, &colourType, nullptr, nullptr, nullptr);
}

// Components by colour type: grey 1, grey with alpha 2, RGB 3, RGBA 4.
int componentsOf(int colourType) {
    switch (colourType) {
    case PNG_COLOR_TYPE_GRAY: return 1;
    case PNG_COLOR_TYPE_GRAY_ALPHA: return 2;
    case PNG_COLOR_TYPE_RGB: return 3;
    case PNG_COLOR_TYPE_RGB_ALPHA: return 4;
    default: return 0;
    }
}

// The libpng work of one decode. Only plain values live in this frame, since
// a libpng error leaves it by longjmp: no destructor would run.
bool decodeWithLibpng(std::FILE* file, G_ABaseTexture* texture) {
    png_structp png = nullptr;
    png_infop info = nullptr;
    if (!createReader(png, info)) return false;
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        texture->releaseImage();
        logPrint(kTag, "can not read ");
        return false;
    }
    png_uint_32 width = 0, height = 0;
    int bitDepth = 0, colourType = 0;
    readHeader(png, info, file, width, height, bitDepth, colourType);
    // libpng refuses sizes above its user limits (a million), so both fit an int.
    texture->mWidth = static_cast<int>(width);
    texture->mHeight = static_cast<int>(height);

    int components = componentsOf(colourType);
    if (colourType == PNG_COLOR_TYPE_PALETTE) {
        png_set_palette_to_rgb(png);
        components = 3;
    } else if (colourType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) {
        png_set_expand_gray_1_2_4_to_8(png);
    }
    if (png_get_valid(png, info, PNG_INFO_tRNS)) {
        png_set_tRNS_to_alpha(png);
        // Four components promised: a grey image must then arrive as RGBA,
        // not as grey with alpha.
        if (colourType == PNG_COLOR_TYPE_GRAY) png_set_gray_to_rgb(png);
        components = 4;
    }
    if (bitDepth == 16) png_set_strip_16(png);
    if (bitDepth < 8) png_set_packing(png);
    if (components == 3 || components == 4) {
        texture->mPixelFormat = components == 3 ? GL_RGB : GL_RGBA;
        texture->mPixelType = GL_UNSIGNED_BYTE;
    } else {
        logPrint("unknow components valuse decode png", "components = %d", components);
    }
    // Interlaced images are read pass by pass into the same rows.
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);

    const uint64_t rowBytes = static_cast<uint64_t>(width) * static_cast<uint64_t>(components);
    const uint64_t size = rowBytes * height;
    if (size > kMaxImageBytes) {
        logPrint(kTag, "image of %ux%u too large, refused", static_cast<unsigned>(width),
                 static_cast<unsigned>(height));
        png_error(png, "too large");
    }
    // libpng must never write more per row than the buffer holds (a grey
    // image with transparency delivers 2 bytes per pixel into 4).
    const uint64_t libpngRowBytes = png_get_rowbytes(png, info);
    if (libpngRowBytes > rowBytes) {
        logPrint(kTag, "rows of %llu bytes do not fit %d components", static_cast<unsigned long long>(libpngRowBytes),
                 components);
        png_error(png, "row size");
    }
    unsigned char* pixels = new (std::nothrow) unsigned char[size ? size : 1];
    if (!pixels) png_error(png, "out of memory");
    if (libpngRowBytes < rowBytes) std::memset(pixels, 0, size);
    texture->mImageData = pixels;
    texture->mImageSize = static_cast<unsigned int>(size);
    texture->mComponents = components;

    // The image's last row becomes the buffer's first, as OpenGL expects.
    for (int pass = 0; pass < passes; ++pass) {
        for (png_uint_32 r = 0; r < height; ++r) {
            png_bytep row = pixels + static_cast<uint64_t>(height - 1 - r) * rowBytes;
            png_read_rows(png, &row, nullptr, 1);
        }
    }
    // Up to the end chunk, so that a file cut after its image data is refused.
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

bool readSizeWithLibpng(std::FILE* file, int& width, int& height) {
    png_structp png = nullptr;
    png_infop info = nullptr;
    if (!createReader(png, info)) return false;
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        logPrint(kTag, "can not read ");
        return false;
    }
    png_uint_32 w = 0, h = 0;
    int bitDepth = 0, colourType = 0;
    readHeader(png, info, file, w, h, bitDepth, colourType);
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

// Reloads log what does not open; a missing pack entry leaves the pixels.
constexpr G_ABaseTextureDecoder::Format kPng = {
    kTag, G_Png_Decoder::decodeImage,
    [](const char* fileName, const char* packageFilePath, int mode) -> G_ABaseTexture* {
        return new G_Png(fileName, packageFilePath, mode);
    },
    /*namePackWhenUnusable=*/true, /*logReloadOpenFailure=*/true, /*freePixelsOnFailedReload=*/false};

}  // namespace

G_Png::G_Png() { mTextureType = kTextureTypePng; }

G_Png::G_Png(const char* fileName, const char* packageFilePath, int mode)
    : G_ABaseTexture(fileName, packageFilePath, mode) {
    mTextureType = kTextureTypePng;
}

G_Png::G_Png(const G_Png& other) : G_ABaseTexture(other) { mTextureType = other.mTextureType; }

G_Png::~G_Png() = default;

void G_Png::generateTexture() { generateWith(G_Png_Decoder::getInstance(), "Png"); }

int G_Png::getWidth() {
    if (mWidth == 0) G_Png_Decoder::getInstance()->getTextureInfo(this, mWidth, mHeight);
    return mWidth;
}

int G_Png::getHeight() {
    if (mHeight == 0) G_Png_Decoder::getInstance()->getTextureInfo(this, mWidth, mHeight);
    return mHeight;
}

G_Png_Decoder* G_Png_Decoder::sInstance = nullptr;

G_Png_Decoder* G_Png_Decoder::getInstance() {
    if (!sInstance) sInstance = new G_Png_Decoder();
    return sInstance;
}

G_Png_Decoder::~G_Png_Decoder() {
    if (sInstance == this) sInstance = nullptr;
}

void G_Png_Decoder::user_read_data(png_struct_def* png, unsigned char* data, std::size_t length) {
    if (!png) return;  // no structure to raise the error on
    std::FILE* file = static_cast<std::FILE*>(png_get_io_ptr(png));
    if (!file || !data || std::fread(data, 1, length, file) != length) png_error(png, "Read Error");
}

bool G_Png_Decoder::decodeImage(std::FILE* file, G_ABaseTexture* texture) {
    if (!file || !texture) return false;
    texture->releaseImage();
    return decodeWithLibpng(file, texture);
}

bool G_Png_Decoder::readImageSize(std::FILE* file, int& width, int& height) {
    return file && readSizeWithLibpng(file, width, height);
}

G_Png* G_Png_Decoder::decodeTextureFromDirectFile(const char* path, int mode) {
    return static_cast<G_Png*>(decodeNewFromFile(kPng, path, mode));
}

G_Png* G_Png_Decoder::decodeTextureFromPackageFile(const char* packageFilePath, const char* fileName, int mode) {
    return static_cast<G_Png*>(decodeNewFromPackage(kPng, packageFilePath, fileName, mode));
}

bool G_Png_Decoder::decodeTextureFromDirectFile(G_ABaseTexture* texture, int) { return reloadFromFile(kPng, texture); }

bool G_Png_Decoder::decodeTextureFromPackageFile(G_ABaseTexture* texture, int) {
    return reloadFromPackage(kPng, texture);
}

G_ABaseTexture* G_Png_Decoder::decodeTexture(const char* packageFilePath, const char* fileName, int mode) {
    return decodeNew(kPng, packageFilePath, fileName, mode);
}

bool G_Png_Decoder::decodeTexture(G_ABaseTexture* texture, int) { return reload(kPng, texture); }

bool G_Png_Decoder::getTextureInfo(G_ABaseTexture* texture, int& width, int& height) {
    if (!texture) return false;
    if (texture->mPackageFilePath.empty()) {
        logPrint("getTextureInfo", "error mPackageFilePath == null");
        return false;
    }
    const char* packPath = texture->mPackageFilePath.c_str();
    if (!packPathAcceptable(kTag, packPath)) return false;
    switch (validatePack(packPath)) {
    case PackStatus::Valid: return getTextureInfoFromPackageFile(texture, width, height);
    case PackStatus::Unusable: logPrint(kTag, "package file read failed, try directly read"); break;
    case PackStatus::Invalid: logPrint(kTag, "package file invalid, try directly read"); break;
    }
    return false;
}

bool G_Png_Decoder::getTextureInfoFromPackageFile(G_ABaseTexture* texture, int& width, int& height) {
    int w = 0, h = 0;
    if (!readPackageEntry(kPng, texture, [&](std::FILE* pack) { return readImageSize(pack, w, h); })) return false;
    width = w;
    height = h;
    return true;
}

}  // namespace Korrin
