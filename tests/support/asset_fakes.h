// tests/support/asset_fakes.h
// What the asset, pool and collision-object tests share: a model and a mesh
// that draw nothing and leave every bounding shape as it is (derive one to
// watch what a test needs), a texture's pixel buffer as bytes, and byte
// strings written as numbers.
#pragma once

#include "engine/asset/asset.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace TestSupport {

class NullModel : public Korrin::G_ABaseModel {
public:
    void drawFrame(int, int, float, unsigned int, int) override {}
    void drawSkeleton(unsigned int, int) override {}
    void draw(unsigned int, int) override {}
    void generateTexture() override {}
    int getFrameLimitMax() const override { return 0; }
    void releaseModel() override {}
    void getOBBbox(float*) const override {}
    void getSphere(float*) const override {}
    void getPlaneHorizontal(float*) const override {}
    void getPlaneVertical(float*) const override {}
    void getOBBWall(float*) const override {}
};

class NullMesh : public Korrin::G_ABaseMesh {
public:
    void modelDrawFrame(int, int, float, unsigned int) override {}
    void modelDrawSkeleton(unsigned int) override {}
    void modelDraw(unsigned int) override {}
    void modelReleaseModel() override {}
    int modelGetFrameLimitMax() const override { return 0; }
    void modelGetOBBbox(float*) const override {}
    void modelGetSphere(float*) const override {}
    void modelGetPlaneHorizontal(float*) const override {}
    void modelGetPlaneVertical(float*) const override {}
    void modelGetOBBWall(float*) const override {}
};

// The texture's mImageSize bytes of pixels; none while it has no buffer.
std::vector<uint8_t> pixelsOf(const Korrin::G_ABaseTexture& texture);

// One byte per value, e.g. bytes({0x89, 'P', 'N', 'G'}).
std::string bytes(std::initializer_list<int> values);

}  // namespace TestSupport
