// tests/engine/entity/recording_model.h
// A model that draws nothing but records every call an entity makes on it
// (frame pair, blend factor, render word, texture index) together with the GL
// state at that moment: the switches the entity set, the current colour and
// the model-view matrix of its placement. Needs a current GL context.
#pragma once

#include "engine/asset/asset.h"
#include "tests/support/asset_fakes.h"

#include <GL/gl.h>

#include <array>
#include <vector>

namespace EntityFakes {

struct ModelCall {
    bool still = false;  // draw (current pose) rather than drawFrame
    int frame = -1;
    int nextFrame = -1;
    float blend = 0.0f;
    unsigned int word = 0;
    int texIndex = -1;
    bool normals = false;
    bool blending = false;
    bool culling = false;
    bool lighting = false;
    bool light0 = false;
    bool light1 = false;
    std::array<float, 4> colour{};
    std::array<float, 16> modelView{};
};

class RecordingModel : public TestSupport::NullModel {
public:
    RecordingModel(int frames, int texMax, float radius = 1.0f)
        : mFrames(frames), mTexMax(texMax), mRadius(radius) {}

    void drawFrame(int frame, int nextFrame, float blend, unsigned int word, int texIndex) override {
        record(false, frame, nextFrame, blend, word, texIndex);
    }
    void draw(unsigned int word, int texIndex) override { record(true, -1, -1, 0.0f, word, texIndex); }
    int getFrameLimitMax() const override { return mFrames; }
    int getTexFrameLimitMax() const override { return mTexMax; }
    void getSphere(float* out) const override {
        out[0] = out[1] = out[2] = 0.0f;
        out[3] = mRadius;
    }

    std::vector<ModelCall> calls;

private:
    void record(bool still, int frame, int nextFrame, float blend, unsigned int word, int texIndex) {
        ModelCall call;
        call.still = still;
        call.frame = frame;
        call.nextFrame = nextFrame;
        call.blend = blend;
        call.word = word;
        call.texIndex = texIndex;
        call.normals = glIsEnabled(GL_NORMAL_ARRAY);
        call.blending = glIsEnabled(GL_BLEND);
        call.culling = glIsEnabled(GL_CULL_FACE);
        call.lighting = glIsEnabled(GL_LIGHTING);
        call.light0 = glIsEnabled(GL_LIGHT0);
        call.light1 = glIsEnabled(GL_LIGHT1);
        glGetFloatv(GL_CURRENT_COLOR, call.colour.data());
        glGetFloatv(GL_MODELVIEW_MATRIX, call.modelView.data());
        calls.push_back(call);
    }

    int mFrames;
    int mTexMax;
    float mRadius;
};

// A texture of one RGBA colour that uploads from memory (no file behind it).
// Large enough that linear filtering against the clamped border stays
// within the outermost pixel of what it covers.
class SolidTexture : public Korrin::G_ABaseTexture {
public:
    SolidTexture(unsigned char r, unsigned char g, unsigned char b) {
        mWidth = kSide;
        mHeight = kSide;
        mPixelFormat = GL_RGBA;
        mPixelType = GL_UNSIGNED_BYTE;
        initBufferSize(kSide * kSide * 4, 4);
        for (int i = 0; i < kSide * kSide; ++i) {
            mImageData[i * 4] = r;
            mImageData[i * 4 + 1] = g;
            mImageData[i * 4 + 2] = b;
            mImageData[i * 4 + 3] = 255;
        }
    }
    void generateTexture() override { generateWith(nullptr, "SolidTexture"); }
    static constexpr int kSide = 64;
};

// Looking straight down at a 64 × 64 window: world x to the right, world -z
// up the window, one unit per pixel, the world origin at window (32, 32);
// higher world y is nearer. Clears colour and depth.
inline void lookStraightDown() {
    glClearColor(0, 0, 0, 1);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-32, 32, -32, 32, -100, 100);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glRotatef(90, 1, 0, 0);
    glColor4f(1, 1, 1, 1);
}

}  // namespace EntityFakes
