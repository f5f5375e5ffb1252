// engine/asset/md2_model.h
// MD2 models: one MD2 mesh with an ordered list of textures, one of which is
// chosen per draw (texture frames). Korrin::Md2Tga draws TGA textures,
// Korrin::Md2Png PNG textures; their decoders build them from ids of a mesh
// and textures already in the mesh and texture pools.
// A model owns neither its mesh nor its textures: the pools do, and release
// models first. Drawing and texture upload call OpenGL on the window thread,
// inside the frame; decoding runs under the engine lock. Decoders keep no
// state; the caller constructs one and deletes it.
#pragma once

#include "engine/asset/asset.h"

#include <list>

namespace Korrin {

// The drawing and shape forwarding both MD2 model kinds share; only the log
// tag and the texture type they accept differ.
class Md2TexturedModel : public G_ABaseModel {
public:
    ~Md2TexturedModel() override;

    // (frame, next frame, blend factor, render flags, texture index): binds
    // the texture and draws the blend of the two key frames. The caller has
    // enabled texturing and the client arrays.
    void drawFrame(int frame, int nextFrame, float blend, unsigned int flags, int texIndex) override;
    // MD2 has no skeleton: logs and draws nothing.
    void drawSkeleton(unsigned int flags, int texIndex) override;
    // As drawFrame, with the frame the mesh prepared last.
    void draw(unsigned int flags, int texIndex) override;
    // Uploads every texture that has no GL name yet, in list order.
    void generateTexture() override;
    // The mesh's number of key frames (0 without a mesh).
    int getFrameLimitMax() const override;
    // Frees the mesh's data, for every model that shares the mesh.
    void releaseModel() override;
    // The mesh's bounding shapes; zeros without a mesh.
    void getOBBbox(float* out) const override;
    void getSphere(float* out) const override;
    void getPlaneHorizontal(float* out) const override;
    void getPlaneVertical(float* out) const override;
    void getOBBWall(float* out) const override;

    const char* logTag() const { return mTag; }

protected:
    explicit Md2TexturedModel(const char* tag);

private:
    // The texture ready to bind for texIndex, or null after one log line.
    G_ABaseTexture* textureFor(int texIndex);

    const char* mTag;
};

class Md2Tga : public Md2TexturedModel {
public:
    // No mesh, no textures (mTexIndexMax -1); models come from Md2Tga_Decoder.
    Md2Tga();
};

class Md2Png : public Md2TexturedModel {
public:
    // No mesh, no textures (mTexIndexMax -1); models come from Md2Png_Decoder.
    Md2Png();
};

class Md2Tga_Decoder : public G_ABaseModelDecoder {
public:
    // (mesh id, texture ids, the pools): a new Md2Tga owned by the caller, or
    // null when a pool is missing, the mesh is absent or not MD2, or a texture
    // is absent or not TGA. Logs nothing.
    G_ABaseModel* decode(int meshId, std::list<int> textureIds, G_MeshPool* meshPool,
                         G_TexturePool* texturePool) override;
};

class Md2Png_Decoder : public G_ABaseModelDecoder {
public:
    // As Md2Tga_Decoder::decode, with PNG textures.
    G_ABaseModel* decode(int meshId, std::list<int> textureIds, G_MeshPool* meshPool,
                         G_TexturePool* texturePool) override;
};

}  // namespace Korrin
