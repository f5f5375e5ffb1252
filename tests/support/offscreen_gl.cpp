/*
 * Draws with a software GL context into the object's own memory and reads the picture back. The
 * constructor stores mContext only once the context is current, so the destructor and both readers
 * test it to tell a usable object from a failed one. The PNG writer builds on the whole-frame
 * reader.
 */
#include "tests/support/offscreen_gl.h"

#include "platform/memory.h"

#include <GL/osmesa.h>
#include <GL/gl.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>

namespace TestSupport {

OffscreenGL::OffscreenGL(int width, int height)
    : mBuffer(static_cast<size_t>(width) * height * 4), mWidth(width), mHeight(height) {
    // As the program does before its first frame.
    static const bool allocatorSetUp = Platform::keepFrameMemoryMapped();
    (void)allocatorSetUp;
    // 16-bit depth as the game window asks; an 8-bit stencil for completeness.
    OSMesaContext ctx = OSMesaCreateContextExt(OSMESA_RGBA, 16, 8, 0, nullptr);
    if (!ctx) return;
    if (!OSMesaMakeCurrent(ctx, mBuffer.data(), GL_UNSIGNED_BYTE, width, height)) {
        OSMesaDestroyContext(ctx);
        return;
    }
    // Rows bottom-first, as glReadPixels and the engine's pixel buffers count.
    OSMesaPixelStore(OSMESA_Y_UP, 1);
    mContext = ctx;
    glViewport(0, 0, width, height);
}

OffscreenGL::~OffscreenGL() {
    if (mContext) {
        // Unbound first, so that the context is not destroyed while still current; mBuffer
        // outlives this body.
        OSMesaMakeCurrent(nullptr, nullptr, 0, 0, 0);
        OSMesaDestroyContext(static_cast<OSMesaContext>(mContext));
    }
}

Pixel OffscreenGL::pixel(int x, int y) const {
    Pixel p;
    if (!mContext || x < 0 || y < 0 || x >= mWidth || y >= mHeight) return p;
    glFinish();
    uint8_t rgba[4] = {0, 0, 0, 0};
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    p.r = rgba[0]; p.g = rgba[1]; p.b = rgba[2]; p.a = rgba[3];
    return p;
}

std::vector<uint8_t> OffscreenGL::frame() const {
    std::vector<uint8_t> out(static_cast<size_t>(mWidth) * mHeight * 4);
    if (!mContext) return out;
    glFinish();
    // Rows are packed without padding, to fit the buffer: left at 8 by earlier drawing, a 3-pixel
    // row of 12 bytes would take 16.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, mWidth, mHeight, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
    return out;
}

bool OffscreenGL::savePng(const std::string& path) const {
    const std::vector<uint8_t> rgba = frame();
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // libpng reports an error by jumping back to this setjmp, which then returns non-zero, so a
    // failure in a later call also ends in this branch.
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(mWidth), static_cast<png_uint_32>(mHeight), 8,
                 PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // frame() starts at the bottom and PNG at the top, so a 3-row picture goes out as rows 2, 1,
    // 0.
    for (int row = mHeight - 1; row >= 0; --row)
        png_write_row(png, rgba.data() + static_cast<size_t>(row) * mWidth * 4);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    return true;
}

// The subtractions are done in int, so 3 - 5 is -2 and does not wrap; the limit is inclusive, so
// 200 and 202 match at tolerance 2.
bool near(const Pixel& a, const Pixel& b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance && std::abs(a.a - b.a) <= tolerance;
}

}  // namespace TestSupport
