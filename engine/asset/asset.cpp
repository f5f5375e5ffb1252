/*
 * Carries a texture from an image in a pack or a loose file to decoded pixels and on to a GL
 * texture. The decoder helpers open the source, let the Format's decodeImage fill the texture, and
 * close the file again. generateWith uploads those pixels and frees them, so at a given time a
 * texture may hold pixels, a GL name, both or neither. Because the texture records its file name
 * and pack path, reload can fetch the pixels again when they are needed after being freed.
 * mImageSize must match the real buffer, since the pixel writes and the upload are checked against
 * it.
 */
#include "engine/asset/asset.h"

#include "engine/asset/resource_pack.h"
#include "engine/core/log.h"

#include <GL/gl.h>

#include <cstdint>
#include <cstring>
#include <new>

namespace Korrin {

G_ABaseTexture::G_ABaseTexture() = default;

G_ABaseTexture::G_ABaseTexture(const char* fileName, const char* packageFilePath, int mode) : mMode(mode) {
    if (fileName) mFileName = fileName;
    if (packageFilePath) mPackageFilePath = packageFilePath;
}

G_ABaseTexture::G_ABaseTexture(const G_ABaseTexture& other)
    : mFileName(other.mFileName),
      mPackageFilePath(other.mPackageFilePath),
      mMode(other.mMode),
      mPixelType(other.mPixelType),
      mPixelFormat(other.mPixelFormat),
      mWidth(other.mWidth),
      mHeight(other.mHeight),
      mComponents(other.mComponents) {
    if (other.mImageData && other.mImageSize != 0) {
        // If this allocation fails, the copy has no buffer and size 0, the same state as after
        // releaseImage, so its first generation reloads from the copied names.
        mImageData = new (std::nothrow) unsigned char[other.mImageSize];
        if (mImageData) {
            std::memcpy(mImageData, other.mImageData, other.mImageSize);
            mImageSize = other.mImageSize;
        }
    }
}

G_ABaseTexture::~G_ABaseTexture() {
    releaseImage();
    deleteTexture();
}

int G_ABaseTexture::getWidth() { return mWidth; }
int G_ABaseTexture::getHeight() { return mHeight; }

void G_ABaseTexture::releaseImage() {
    delete[] mImageData;
    // Pointer and size are reset together, which makes a second call harmless and keeps the bounds
    // checks from trusting a freed buffer.
    mImageData = nullptr;
    mImageSize = 0;
}

void G_ABaseTexture::deleteTexture() {
    if (m_texID == kNoTexture) return;
    const GLuint name = m_texID;
    glDeleteTextures(1, &name);
    if (glGetError() != GL_NO_ERROR)
        logPrint("G_ABaseTexture", "~G_ABaseTexture glDeleteTextures failed, memory leak");
    // Forgotten even when GL reported an error, so the destructor does not try the same name
    // again.
    m_texID = kNoTexture;
}

void G_ABaseTexture::initBufferSize(int size, unsigned int components) {
    releaseImage();
    // Set before the early return, so the component count changes even when no buffer results.
    // Width and height are not touched here.
    mComponents = static_cast<int>(components);
    if (size <= 0) return;
    // A failed allocation leaves a null buffer with size 0 instead of throwing, so callers must
    // test getImageData() before writing.
    mImageData = new (std::nothrow) unsigned char[static_cast<unsigned int>(size)];
    if (mImageData) mImageSize = static_cast<unsigned int>(size);
}

namespace {

// Index of pixel (x, y) when mComponents bytes at it lie inside the buffer.
bool pixelIndex(const G_ABaseTexture& t, int x, int y, uint64_t& index) {
    if (!t.mImageData || t.mComponents <= 0 || x < 0 || y < 0 || t.mWidth < 0) return false;
    // Widened before multiplying, so a large width and row do not wrap in 32 bits. With width 4
    // and 3 components, pixel (1, 2) starts at (4 * 2 + 1) * 3 = 27 and needs a buffer of at least
    // 30 bytes.
    index = (static_cast<uint64_t>(t.mWidth) * static_cast<uint64_t>(y) + static_cast<uint64_t>(x)) *
            static_cast<uint64_t>(t.mComponents);
    return index + static_cast<uint64_t>(t.mComponents) <= t.mImageSize;
}

// Bytes per pixel that glTexImage2D reads for `format` with unsigned bytes;
// 0 for a format GL refuses before reading anything.
uint64_t uploadBytesPerPixel(int format) {
    switch (format) {
    case GL_RGB: return 3;
    case GL_RGBA: return 4;
    case GL_LUMINANCE: return 1;
    case GL_LUMINANCE_ALPHA: return 2;
    case GL_ALPHA: return 1;
    default: return 0;
    }
}

}  // namespace

void G_ABaseTexture::setPixel(int x, int y, unsigned int color) {
    uint64_t i = 0;
    // More than 4 components would need a shift of 32 or more, which is undefined for a 32-bit
    // color.
    if (mComponents > 4 || !pixelIndex(*this, x, y, i)) return;
    for (int b = 0; b < mComponents; ++b) {
        // With 3 components 0x112233 is shifted by 16, 8 and 0 and stored as 11, 22, 33; the top
        // byte of color is ignored.
        const int shift = 8 * (mComponents - 1 - b);
        mImageData[i + static_cast<uint64_t>(b)] = static_cast<unsigned char>(color >> shift);
    }
}

void G_ABaseTexture::setPixel(int x, int y, const char* bytes) {
    uint64_t i = 0;
    // The caller's array must hold at least mComponents bytes; with 3 components, {10, 20, 30} is
    // stored as 30, 20, 10.
    if (!bytes || !pixelIndex(*this, x, y, i)) return;
    for (int b = 0; b < mComponents; ++b)
        mImageData[i + static_cast<uint64_t>(b)] = static_cast<unsigned char>(bytes[mComponents - 1 - b]);
}

void G_ABaseTexture::generateWith(G_ABaseTextureDecoder* decoder, const char* tag) {
    if (m_texID != kNoTexture) return;
    if (!mImageData) {
        // Pixels are tested again after decoding, so a decoder that reports success without
        // leaving a buffer also ends here. m_texID is still kNoTexture then, and a later call
        // tries again.
        if (!decoder || !decoder->decodeTexture(this, mMode) || !mImageData) return;
    }
    // GL would read past a buffer smaller than the size and format promise.
    const uint64_t need = static_cast<uint64_t>(mWidth < 0 ? 0 : mWidth) *
                          static_cast<uint64_t>(mHeight < 0 ? 0 : mHeight) * uploadBytesPerPixel(mPixelFormat);
    // A 5x2 GL_RGB image needs 5 * 2 * 3 = 30 bytes. A negative side or an unlisted format makes
    // the need 0 and passes, leaving glTexImage2D to refuse it with an error.
    if (need > mImageSize) {
        logPrint(tag, "generateTexture failed,file name: %s, %u bytes of pixels for %dx%d", mFileName.c_str(),
                 mImageSize, mWidth, mHeight);
        releaseImage();
        return;
    }

    GLuint name = 0;
    glGenTextures(1, &name);
    // Recorded before the upload, so deleteTexture can free the name even if glTexImage2D fails;
    // the name also stops later calls from trying the upload again.
    m_texID = name;
    glBindTexture(GL_TEXTURE_2D, name);
    // Only level 0 is uploaded. GL's default minifying filter expects mipmaps, and without them
    // the texture would be incomplete.
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
    // Rows are packed without padding (an RGB row of odd width is not a
    // multiple of 4 bytes); the caller's alignment is put back afterwards.
    GLint savedAlignment = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &savedAlignment);
    // With alignment 4, a 5-pixel RGB row of 15 bytes would be stepped over as 16, skewing the
    // rows and reading past the buffer.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, mPixelFormat, mWidth, mHeight, 0, static_cast<GLenum>(mPixelFormat),
                 static_cast<GLenum>(mPixelType), mImageData);
    const GLenum error = glGetError();
    glPixelStorei(GL_UNPACK_ALIGNMENT, savedAlignment);
    if (error != GL_NO_ERROR)
        logPrint(tag, "generateTexture failed,file name: %s, glErrorCode = %x", mFileName.c_str(), error);
    releaseImage();
}

G_ABaseMesh::~G_ABaseMesh() = default;

G_ABaseModel::~G_ABaseModel() = default;

// The cast comes before the subtraction, so an empty list gives -1 and not a huge unsigned value.
int G_ABaseModel::getTexFrameLimitMax() const { return static_cast<int>(mTextures.size()) - 1; }

G_ABaseTextureDecoder::~G_ABaseTextureDecoder() = default;

namespace {

// Decodes the image at the file's position into `texture` and closes the
// file: the texture, or null (and the texture deleted) on failure.
G_ABaseTexture* decodeNewAndClose(const G_ABaseTextureDecoder::Format& format, std::FILE* file,
                                  G_ABaseTexture* texture) {
    const bool ok = format.decodeImage(file, texture);
    std::fclose(file);
    if (ok) return texture;
    delete texture;
    return nullptr;
}

}  // namespace

G_ABaseTexture* G_ABaseTextureDecoder::decodeNew(const Format& format, const char* packageFilePath,
                                                 const char* fileName, int mode) {
    // loadFromPackOrFile makes the choice and the lambdas do the loading, so the same helper
    // serves new textures here and the bool result of reload.
    return loadFromPackOrFile(
        format.tag, packageFilePath, fileName, format.namePackWhenUnusable,
        [&] { return decodeNewFromPackage(format, packageFilePath, fileName, mode); },
        [&] { return decodeNewFromFile(format, fileName, mode); });
}

G_ABaseTexture* G_ABaseTextureDecoder::decodeNewFromPackage(const Format& format, const char* packageFilePath,
                                                            const char* fileName, int mode) {
    std::FILE* pack = openPackageEntryToLoad(format.tag, "texture", packageFilePath, fileName);
    if (!pack) return nullptr;
    // The texture is created only once the pack is open, so a failed open has nothing to delete.
    // It records the pack path for a later reload.
    return decodeNewAndClose(format, pack, format.newTexture(fileName, packageFilePath, mode));
}

G_ABaseTexture* G_ABaseTextureDecoder::decodeNewFromFile(const Format& format, const char* path, int mode) {
    AssetOpenFailure failure = AssetOpenFailure::None;
    std::FILE* file = openDirectAsset(format.tag, path, &failure);
    if (!file) {
        if (failure == AssetOpenFailure::NotOpened) logPrint(format.tag, "open file : %s failed", path);
        return nullptr;
    }
    // The null pack path is stored as an empty string, which reload turns back into null to go to
    // the loose file.
    return decodeNewAndClose(format, file, format.newTexture(path, nullptr, mode));
}

bool G_ABaseTextureDecoder::reload(const Format& format, G_ABaseTexture* texture) {
    if (!texture) return false;
    const char* packPath = texture->mPackageFilePath.empty() ? nullptr : texture->mPackageFilePath.c_str();
    const char* name = texture->mFileName.empty() ? nullptr : texture->mFileName.c_str();
    return loadFromPackOrFile(
        format.tag, packPath, name, format.namePackWhenUnusable,
        [&] { return reloadFromPackage(format, texture); }, [&] { return reloadFromFile(format, texture); });
}

bool G_ABaseTextureDecoder::reloadFromPackage(const Format& format, G_ABaseTexture* texture) {
    return readPackageEntry(format, texture, [&](std::FILE* pack) { return format.decodeImage(pack, texture); });
}

bool G_ABaseTextureDecoder::reloadFromFile(const Format& format, G_ABaseTexture* texture) {
    if (!texture) return false;
    AssetOpenFailure failure = AssetOpenFailure::None;
    std::FILE* file = openDirectAsset(format.tag, texture->mFileName.c_str(), &failure);
    if (!file) {
        if (failure == AssetOpenFailure::NotOpened && format.logReloadOpenFailure)
            logPrint(format.tag, "direct open tex file: %s failed", texture->mFileName.c_str());
        // Returns before the freeing step below, so pixels the texture already had survive a file
        // that does not open.
        return false;
    }
    const bool ok = format.decodeImage(file, texture);
    std::fclose(file);
    if (!ok && format.freePixelsOnFailedReload) texture->releaseImage();
    return ok;
}

bool G_ABaseTextureDecoder::readPackageEntry(const Format& format, G_ABaseTexture* texture,
                                             const std::function<bool(std::FILE*)>& read) {
    if (!texture) return false;
    const char* packPath = texture->mPackageFilePath.c_str();
    AssetOpenFailure failure = AssetOpenFailure::None;
    std::FILE* pack = openPackageEntry(format.tag, packPath, texture->mFileName.c_str(), &failure);
    // A missing entry does not return here: it counts as a failed read and reaches the freeing
    // step below. Other open failures leave the pixels alone.
    if (!pack && failure != AssetOpenFailure::EntryMissing) {
        if (failure == AssetOpenFailure::NotOpened && format.logReloadOpenFailure)
            logPrint(format.tag, "open package file: %s failed", packPath);
        return false;
    }
    // pack is null when the entry was missing, so read must not run and there is nothing to close.
    const bool ok = pack && read(pack);
    if (pack) std::fclose(pack);
    if (!ok && format.freePixelsOnFailedReload) texture->releaseImage();
    return ok;
}

G_ABaseMeshDecoder::~G_ABaseMeshDecoder() = default;
G_ABaseModelDecoder::~G_ABaseModelDecoder() = default;

}  // namespace Korrin
