// engine/asset/asset.h
// The three kinds of loaded assets the engine draws (textures, meshes,
// models), the decoder interfaces that make them, and the texture's life from
// decoded pixels to a GL texture name and back.
// A texture owns its pixel buffer and its GL texture name; a model owns
// neither its mesh nor its textures (the pools do). None of these classes
// locks: pools change them under the engine lock, and everything that calls
// OpenGL (generateTexture, deleteTexture, the destructors of textures that
// hold a GL name, drawing) runs on the thread that owns the GL context.
#pragma once

#include <cstdio>
#include <functional>
#include <list>
#include <string>
#include <vector>

namespace Korrin {

class G_MeshPool;
class G_TexturePool;
class G_ABaseTextureDecoder;

// Values of G_ABaseTexture::mTextureType (also the image-type argument of
// the GUI manager's texture registration).
constexpr int kTextureTypeTga = 1;
constexpr int kTextureTypePng = 2;
// Value of G_ABaseMesh::mMeshType.
constexpr int kMeshTypeMd2 = 1;

// No GL texture exists for this object.
constexpr unsigned int kNoTexture = 0xFFFFFFFFu;

// Largest decoded image the texture decoders accept (width x height x
// components, computed in 64 bits); anything larger is refused.
constexpr unsigned long long kMaxImageBytes = 256ull * 1024 * 1024;

class G_ABaseTexture {
public:
    G_ABaseTexture();
    // (file name, pack path, mode); null names stay empty. Nothing is read.
    G_ABaseTexture(const char* fileName, const char* packageFilePath, int mode);
    // Copies names, size, formats and pixels, but not the GL texture name:
    // the copy makes its own on its first generation, so destroying one of
    // the two never deletes a GL texture the other still draws with.
    G_ABaseTexture(const G_ABaseTexture& other);
    G_ABaseTexture& operator=(const G_ABaseTexture&) = delete;
    // Frees the pixels, then deletes the GL texture (see deleteTexture).
    virtual ~G_ABaseTexture();

    // Uploads the pixels (reloading them first when they were freed) into a
    // new GL texture, then frees them. Does nothing when a GL name exists.
    virtual void generateTexture() = 0;
    virtual int getWidth();
    virtual int getHeight();

    // Frees the pixel buffer; size and formats stay.
    void releaseImage();
    // Deletes the GL texture if there is one and forgets its name.
    void deleteTexture();
    unsigned char* getImageData() { return mImageData; }
    const unsigned char* getImageData() const { return mImageData; }
    // Replaces the buffer by an uninitialised one of `size` bytes holding
    // `components` bytes per pixel (a negative size leaves no buffer).
    void initBufferSize(int size, unsigned int components);
    // Writes the low mComponents bytes of `color`, most significant first:
    // with 4 components 0xRRGGBBAA is stored R, G, B, A.
    void setPixel(int x, int y, unsigned int color);
    // Writes bytes[mComponents-1], ..., bytes[0] (the given bytes reversed).
    void setPixel(int x, int y, const char* bytes);

    int mTextureType = -1;
    std::string mFileName;
    std::string mPackageFilePath;
    int mMode = 0;
    unsigned int m_texID = kNoTexture;
    // mComponents bytes per pixel, rows without gaps, bottom row first.
    unsigned char* mImageData = nullptr;
    int mPixelType = -1;
    int mPixelFormat = -1;
    unsigned int mImageSize = 0;
    int mWidth = 0;
    int mHeight = 0;
    int mComponents = 0;

protected:
    // The generation step shared by the concrete textures: `decoder` reloads
    // the pixels when they are gone, `tag` names the class in log lines.
    void generateWith(G_ABaseTextureDecoder* decoder, const char* tag);
};

class G_ABaseMesh {
public:
    G_ABaseMesh() = default;
    G_ABaseMesh(const G_ABaseMesh&) = default;
    G_ABaseMesh& operator=(const G_ABaseMesh&) = default;

    // (frame, next frame, blend factor, render flags)
    virtual void modelDrawFrame(int frame, int nextFrame, float blend, unsigned int flags) = 0;
    virtual void modelDrawSkeleton(unsigned int flags) = 0;
    virtual void modelDraw(unsigned int flags) = 0;
    virtual void modelReleaseModel() = 0;
    virtual int modelGetFrameLimitMax() const = 0;
    // Bounding shapes into the caller's array: 15 floats for the box and the
    // wall, 4 for the sphere, 12 for either plane.
    virtual void modelGetOBBbox(float* out) const = 0;
    virtual void modelGetSphere(float* out) const = 0;
    virtual void modelGetPlaneHorizontal(float* out) const = 0;
    virtual void modelGetPlaneVertical(float* out) const = 0;
    virtual void modelGetOBBWall(float* out) const = 0;
    virtual ~G_ABaseMesh();

    int mMeshType = -1;
};

class G_ABaseModel {
public:
    G_ABaseModel() = default;
    G_ABaseModel(const G_ABaseModel&) = default;
    G_ABaseModel& operator=(const G_ABaseModel&) = default;
    // Frees the texture list only; mesh and textures belong to their pools.
    virtual ~G_ABaseModel();

    // (frame, next frame, blend factor, render flags, texture index)
    virtual void drawFrame(int frame, int nextFrame, float blend, unsigned int flags, int texIndex) = 0;
    virtual void drawSkeleton(unsigned int flags, int texIndex) = 0;
    virtual void draw(unsigned int flags, int texIndex) = 0;
    virtual void generateTexture() = 0;
    virtual int getFrameLimitMax() const = 0;
    // Number of textures - 1 (-1 without textures).
    virtual int getTexFrameLimitMax() const;
    virtual void releaseModel() = 0;
    virtual void getOBBbox(float* out) const = 0;
    virtual void getSphere(float* out) const = 0;
    virtual void getPlaneHorizontal(float* out) const = 0;
    virtual void getPlaneVertical(float* out) const = 0;
    virtual void getOBBWall(float* out) const = 0;

    int mTexIndexMax = -1;
    G_ABaseMesh* mMesh = nullptr;
    std::vector<G_ABaseTexture*> mTextures;
};

// Decoders hold no state; their results belong to the caller.
class G_ABaseTextureDecoder {
public:
    virtual ~G_ABaseTextureDecoder();
    // Reloads the pixels of `texture` from the pack and file it records.
    virtual bool decodeTexture(G_ABaseTexture* texture, int mode) = 0;
    // (pack path or null, file name, mode): a new texture or null.
    virtual G_ABaseTexture* decodeTexture(const char* packageFilePath, const char* fileName, int mode) = 0;

    // What sets one image format apart on the pack-or-file paths below,
    // which every texture decoder shares.
    struct Format {
        // The decoder's log tag.
        const char* tag;
        // Reads one image from the file's current position into the texture.
        bool (*decodeImage)(std::FILE* file, G_ABaseTexture* texture);
        // A new texture of the format recording (file name, pack path, mode).
        G_ABaseTexture* (*newTexture)(const char* fileName, const char* packageFilePath, int mode);
        // Whether the line about an unusable pack names it (see choosePackOrFile).
        bool namePackWhenUnusable;
        // Whether a reload logs a file or pack that does not open.
        bool logReloadOpenFailure;
        // Whether a reload that opened its file or pack and then failed frees
        // the pixels (otherwise a missing pack entry leaves them).
        bool freePixelsOnFailedReload;
    };

protected:
    // (pack path or null, file name, mode): a new texture of the format, from
    // the pack when it is valid, else from the file (see choosePackOrFile).
    static G_ABaseTexture* decodeNew(const Format& format, const char* packageFilePath, const char* fileName,
                                     int mode);
    static G_ABaseTexture* decodeNewFromPackage(const Format& format, const char* packageFilePath,
                                                const char* fileName, int mode);
    static G_ABaseTexture* decodeNewFromFile(const Format& format, const char* path, int mode);
    // Reloads the pixels of `texture` from the pack and file it records.
    static bool reload(const Format& format, G_ABaseTexture* texture);
    static bool reloadFromPackage(const Format& format, G_ABaseTexture* texture);
    static bool reloadFromFile(const Format& format, G_ABaseTexture* texture);
    // Opens the pack `texture` records, finds its entry and runs `read` on
    // the pack positioned there (a reload, or a read of the image header).
    // False when a name is refused, the pack does not open, the entry is
    // missing or `read` fails.
    static bool readPackageEntry(const Format& format, G_ABaseTexture* texture,
                                 const std::function<bool(std::FILE*)>& read);
};

class G_ABaseMeshDecoder {
public:
    virtual ~G_ABaseMeshDecoder();
    // (pack path or null, file name, mode): a new mesh or null.
    virtual G_ABaseMesh* decodeMesh(const char* packageFilePath, const char* fileName, int mode) = 0;
};

class G_ABaseModelDecoder {
public:
    virtual ~G_ABaseModelDecoder();
    // (mesh id, texture ids, the pools the ids are looked up in): a new model or null.
    virtual G_ABaseModel* decode(int meshId, std::list<int> textureIds, G_MeshPool* meshPool,
                                 G_TexturePool* texturePool) = 0;
};

}  // namespace Korrin
