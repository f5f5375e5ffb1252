/*
 * Assembles textured models from pooled meshes and textures, and turns draw calls into a texture
 * bind followed by a mesh draw. The two decoders share one template, which fills the model's
 * texture list, mesh pointer and highest texture index. Both draw paths pass through textureFor,
 * which checks those fields and uploads the chosen texture on first use. Shape queries go straight
 * to the mesh.
 */
#include "engine/asset/md2_model.h"

#include "engine/core/log.h"
#include "engine/core/pools.h"

#include <GL/gl.h>

#include <algorithm>

namespace Korrin {

namespace {

// Without a mesh the getters below write this many zeros, so the caller's array must hold at least
// that many floats.
constexpr int kBoxFloats = 15;
constexpr int kSphereFloats = 4;
constexpr int kPlaneFloats = 12;

// A null out is accepted here, but with a mesh present the getters pass it on unchecked.
void zero(float* out, int count) {
    if (out) std::fill(out, out + count, 0.0f);
}

// Builds a model of class Model from pooled parts whose textures must be of
// textureType; null (nothing logged) when any part is missing or of the wrong kind.
template <class Model>
G_ABaseModel* buildModel(int meshId, const std::list<int>& textureIds, G_MeshPool* meshPool,
                         G_TexturePool* texturePool, int textureType) {
    if (!meshPool || !texturePool) return nullptr;
    G_ABaseMesh* mesh = meshPool->get(meshId);
    if (!mesh || mesh->mMeshType != kMeshTypeMd2) return nullptr;
    Model* model = new Model();
    for (int id : textureIds) {
        G_ABaseTexture* texture = texturePool->get(id);
        if (!texture || texture->mTextureType != textureType) {
            // Only the half-built model goes; textures already appended still belong to the pool.
            delete model;
            return nullptr;
        }
        model->mTextures.push_back(texture);
    }
    model->mMesh = mesh;
    // Highest valid index, not the count: three textures give 2. An empty id list still yields a
    // model, with -1, which textureFor refuses.
    model->mTexIndexMax = static_cast<int>(model->mTextures.size()) - 1;
    return model;
}

}  // namespace

// Keeps the pointer without copying the text, so tag must outlive the model; both subclasses pass
// literals.
Md2TexturedModel::Md2TexturedModel(const char* tag) : mTag(tag) {}

Md2TexturedModel::~Md2TexturedModel() = default;

G_ABaseTexture* Md2TexturedModel::textureFor(int texIndex) {
    if (mTexIndexMax < 0) {
        logPrint(mTag, "%s has no texture, render abandoned", mTag);
        return nullptr;
    }
    // With two textures, 0 and 1 pass while -1 and 2 are refused. Negatives are rejected before
    // the cast to size_t, which would turn them into huge values.
    if (texIndex <= -1 || texIndex > mTexIndexMax ||
        static_cast<std::size_t>(texIndex) >= mTextures.size() || !mTextures[texIndex]) {
        logPrint(mTag, "wrong texIndex, render abandoned");
        return nullptr;
    }
    if (!mMesh) {
        logPrint(mTag, "%s has no mesh, render abandoned", mTag);
        return nullptr;
    }
    G_ABaseTexture* texture = mTextures[texIndex];
    if (texture->m_texID == kNoTexture) texture->generateTexture();
    // generateTexture returns nothing, so the name is the only sign of success. A failed upload is
    // tried again at the next draw.
    if (texture->m_texID == kNoTexture) {
        logPrint(mTag, "m_texID ungenerated, render abandoned");
        return nullptr;
    }
    return texture;
}

void Md2TexturedModel::drawFrame(int frame, int nextFrame, float blend, unsigned int flags, int texIndex) {
    G_ABaseTexture* texture = textureFor(texIndex);
    if (!texture) return;
    glBindTexture(GL_TEXTURE_2D, texture->m_texID);
    // mMesh needs no check here, since textureFor returns null without one.
    mMesh->modelDrawFrame(frame, nextFrame, blend, flags);
}

void Md2TexturedModel::drawSkeleton(unsigned int, int) { logPrint(mTag, "%s is no skeleton model", mTag); }

void Md2TexturedModel::draw(unsigned int flags, int texIndex) {
    G_ABaseTexture* texture = textureFor(texIndex);
    if (!texture) return;
    glBindTexture(GL_TEXTURE_2D, texture->m_texID);
    mMesh->modelDraw(flags);
}

void Md2TexturedModel::generateTexture() {
    for (G_ABaseTexture* texture : mTextures) {
        if (texture) texture->generateTexture();
    }
}

int Md2TexturedModel::getFrameLimitMax() const { return mMesh ? mMesh->modelGetFrameLimitMax() : 0; }

void Md2TexturedModel::releaseModel() {
    // The pointer stays set, so later calls still reach the released mesh.
    if (mMesh) mMesh->modelReleaseModel();
}

void Md2TexturedModel::getOBBbox(float* out) const {
    if (mMesh) mMesh->modelGetOBBbox(out);
    else zero(out, kBoxFloats);
}

void Md2TexturedModel::getSphere(float* out) const {
    if (mMesh) mMesh->modelGetSphere(out);
    else zero(out, kSphereFloats);
}

void Md2TexturedModel::getPlaneHorizontal(float* out) const {
    if (mMesh) mMesh->modelGetPlaneHorizontal(out);
    else zero(out, kPlaneFloats);
}

void Md2TexturedModel::getPlaneVertical(float* out) const {
    if (mMesh) mMesh->modelGetPlaneVertical(out);
    else zero(out, kPlaneFloats);
}

void Md2TexturedModel::getOBBWall(float* out) const {
    if (mMesh) mMesh->modelGetOBBWall(out);
    else zero(out, kBoxFloats);
}

Md2Tga::Md2Tga() : Md2TexturedModel("Md2Tga") {}

Md2Png::Md2Png() : Md2TexturedModel("Md2Png") {}

G_ABaseModel* Md2Tga_Decoder::decode(int meshId, std::list<int> textureIds, G_MeshPool* meshPool,
                                     G_TexturePool* texturePool) {
    return buildModel<Md2Tga>(meshId, textureIds, meshPool, texturePool, kTextureTypeTga);
}

G_ABaseModel* Md2Png_Decoder::decode(int meshId, std::list<int> textureIds, G_MeshPool* meshPool,
                                     G_TexturePool* texturePool) {
    // One texture of another type makes the whole decode return null.
    return buildModel<Md2Png>(meshId, textureIds, meshPool, texturePool, kTextureTypePng);
}

}  // namespace Korrin
