/*
 * Turns PNG data, from a file or from the program's resources, into ARGB pixels, and derives
 * placements and grey copies. Failure travels as a value: a loader that gets no picture returns an
 * image whose ok() is false, and greyImage hands that state on, so ok() has to be tested before
 * pixels are read. Resource pictures pass through one function pointer shared by the whole
 * program, which affects only loads made after it is set.
 */
#include "app/ui/skin_image.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "app/program_utils.h"
#include "engine/asset/png_texture.h"
#include "engine/core/log.h"
#include "platform/path.h"

namespace Skin {

SkinImage::SkinImage(int width, int height, uint32_t fill) {
    if (width <= 0 || height <= 0) return;
    mWidth = width;
    mHeight = height;
    mPixels.assign(static_cast<size_t>(width) * height, fill);
}

bool SkinImage::assignDecoded(const unsigned char* data, int width, int height, int components) {
    // Pixels are built in a local vector and swapped in at the end, so a refused call leaves the
    // image as it was.
    if (!data || width <= 0 || height <= 0 || components < 1 || components > 4) return false;
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
    for (int row = 0; row < height; ++row) {
        // The decoder's first row is the image's last.
        const unsigned char* src = data + static_cast<size_t>(height - 1 - row) * width * components;
        for (int x = 0; x < width; ++x, src += components) {
            int r, g, b, a = 255;
            switch (components) {
            case 1: r = g = b = src[0]; break;
            case 2: r = g = b = src[0]; a = src[1]; break;
            case 3: r = src[0]; g = src[1]; b = src[2]; break;
            default: r = src[0]; g = src[1]; b = src[2]; a = src[3]; break;
            }
            pixels[static_cast<size_t>(row) * width + x] = argb(a, r, g, b);
        }
    }
    mWidth = width;
    mHeight = height;
    mPixels.swap(pixels);
    return true;
}

SkinImage loadSkinImage(const std::string& path) {
    SkinImage image;
    if (path.empty()) return image;
    std::unique_ptr<Korrin::G_Png> png(Korrin::G_Png_Decoder::getInstance()->decodeTextureFromDirectFile(path.c_str(), 0));
    if (!png || !image.assignDecoded(png->getImageData(), png->mWidth, png->mHeight, png->mComponents)) {
        Korrin::logPrint("loadSkinImage", "no picture in %s", path.c_str());
        return SkinImage();
    }
    return image;
}

std::string resolveSkinPath(const std::string& path, const std::string& programDir) {
    if (path.empty()) return path;
    const char first = path[0];
    if (first != '.' && first != '\\' && first != '/') return Platform::toLocalPath(path);
    const std::string joined = first == '/' ? programDir + path : programDir + "/" + path;
    return Platform::toLocalPath(joined);
}

SkinRect FitRectToImage(const SkinRect& target, int imageWidth, int imageHeight) {
    const int tw = target.width();
    const int th = target.height();
    int w = imageWidth;
    int h = imageHeight;
    if (w > tw || h > th) {
        // One side can be too large while the other is 0 or less; there is nothing to scale then,
        // and the result is an empty rectangle at the target's corner.
        if (w <= 0 || h <= 0) return SkinRect(target.left, target.top, target.left, target.top);
        // The side that has to shrink more decides the scale.
        if (static_cast<long long>(tw) * h <= static_cast<long long>(th) * w) {
            // A 200 by 100 image in a 100 by 80 target compares 10000 with 16000, so the width
            // decides and the height becomes 100 * 100 / 200 = 50. The products are taken in long
            // long because large sides would overflow an int.
            h = static_cast<int>(static_cast<long long>(h) * tw / w);
            w = tw;
        } else {
            w = static_cast<int>(static_cast<long long>(w) * th / h);
            h = th;
        }
    }
    // For that image the spare height is 30 and top moves down by 31 / 2 = 15; an odd spare pixel
    // goes to the left or top.
    const int left = target.left + (tw - w + 1) / 2;
    const int top = target.top + (th - h + 1) / 2;
    return SkinRect(left, top, left + w, top + h);
}

SkinImage greyImage(const SkinImage& source) {
    if (!source.ok()) return SkinImage();
    SkinImage grey(source.width(), source.height());
    for (int y = 0; y < source.height(); ++y) {
        for (int x = 0; x < source.width(); ++x) {
            const uint32_t c = source.pixel(x, y);
            const double v = 0.3 * redOf(c) + 0.59 * greenOf(c) + 0.11 * blueOf(c);
            const int level = std::min(255, static_cast<int>(std::lround(v)));
            grey.setPixel(x, y, argb(alphaOf(c), level, level, level));
        }
    }
    return grey;
}

}  // namespace Skin

namespace Skin {

namespace {
ResourceLoader sResourceLoader = nullptr;
}

void setResourceLoader(ResourceLoader loader) { sResourceLoader = loader; }

SkinImage programResourceImage(int resourceId) {
    RgbaImage decoded;
    if (!LoadPngResource(resourceId, decoded) || decoded.width <= 0 || decoded.height <= 0) return SkinImage();
    SkinImage image(decoded.width, decoded.height);
    for (int y = 0; y < decoded.height; ++y) {
        for (int x = 0; x < decoded.width; ++x) {
            // Four bytes a pixel, red first and alpha last; the rows are copied in order, without
            // the flip that assignDecoded makes.
            const uint8_t* p = &decoded.pixels[(static_cast<size_t>(y) * decoded.width + x) * 4];
            image.setPixel(x, y, argb(p[3], p[0], p[1], p[2]));
        }
    }
    return image;
}

SkinImage loadResourceImage(int resourceId) {
    // A set loader's answer is final: an unusable image from it is not retried with the program's
    // own.
    return sResourceLoader ? sResourceLoader(resourceId) : programResourceImage(resourceId);
}

}  // namespace Skin
