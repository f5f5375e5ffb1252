// engine/gui/gui_quad.cpp
#include "engine/gui/gui_quad.h"

#include <GL/gl.h>

#include <cstring>

#include "engine/asset/asset.h"
#include "engine/core/gl_state.h"

namespace Korrin {

namespace {

// Four corners of x, y, z make 12 floats, and four corners of s, t make 8.
constexpr int kVertexFloats = 12;
constexpr int kCoordFloats = 8;

// Maps the whole image onto the quad, with s growing to the right and t growing upward.
void setDefaultCoords(Point2f* coords) {
    coords[G_ABaseGUIEntity::LEFT_LOWER].init(0.0f, 0.0f);
    coords[G_ABaseGUIEntity::RIGHT_LOWER].init(1.0f, 0.0f);
    coords[G_ABaseGUIEntity::LEFT_UPPER].init(0.0f, 1.0f);
    coords[G_ABaseGUIEntity::RIGHT_UPPER].init(1.0f, 1.0f);
}

}  // namespace

// Both arrays start zeroed. The default coordinates set here reach mCoordBuffer only when
// updateCoordBuffer() runs.
G_ABaseGUIEntity::G_ABaseGUIEntity()
    : mVertexBuffer(new float[kVertexFloats]()), mCoordBuffer(new float[kCoordFloats]()) {
    setDefaultCoords(mTexCoords);
    setDefaultCoords(mDrawnTexCoords);
}

// The arrays can stay uninitialised here because copyFrom() overwrites every float in them.
G_ABaseGUIEntity::G_ABaseGUIEntity(const G_ABaseGUIEntity& other)
    : mVertexBuffer(new float[kVertexFloats]), mCoordBuffer(new float[kCoordFloats]) {
    copyFrom(other);
}

G_ABaseGUIEntity& G_ABaseGUIEntity::operator=(const G_ABaseGUIEntity& other) {
    // Self-assignment has to be skipped: copyFrom() would reset the absolute rectangle and call
    // memcpy on overlapping memory, which is undefined.
    if (this != &other) copyFrom(other);
    return *this;
}

void G_ABaseGUIEntity::copyFrom(const G_ABaseGUIEntity& other) {
    mColor = other.mColor;
    mBlendColor = other.mBlendColor;
    mAlpha = other.mAlpha;
    mRenderable = other.mRenderable;
    mTextureEnabled = other.mTextureEnabled;
    mTexture = other.mTexture;
    for (unsigned int i = 0; i < VERTEX_NUM; ++i) {
        mTexCoords[i].init(other.mTexCoords[i].x, other.mTexCoords[i].y);
        mDrawnTexCoords[i].init(other.mDrawnTexCoords[i].x, other.mDrawnTexCoords[i].y);
    }
    // The contents are copied, not the pointers, since each quad deletes its own arrays.
    std::memcpy(mVertexBuffer, other.mVertexBuffer, sizeof(float) * kVertexFloats);
    std::memcpy(mCoordBuffer, other.mCoordBuffer, sizeof(float) * kCoordFloats);
    mClippedRect = other.mClippedRect;
    mAbsoluteRect = Rect();
}

G_ABaseGUIEntity::~G_ABaseGUIEntity() {
    delete[] mVertexBuffer;
    delete[] mCoordBuffer;
}

void G_ABaseGUIEntity::draw() const {
    if (!mRenderable) return;
    const bool textured = mTexture != nullptr && mTextureEnabled;
    // This happens at the first draw, and again whenever the texture has lost its GL name. The
    // image is released only after generateTexture() has run.
    if (textured && mTexture->m_texID == kNoTexture) {
        mTexture->generateTexture();
        mTexture->releaseImage();
    }
    // A textured quad is tinted by the blend colour alone.
    const G_Color color = textured ? G_Color(mBlendColor.r, mBlendColor.g, mBlendColor.b, mAlpha)
                                   : G_Color(mBlendColor.r * mColor.r, mBlendColor.g * mColor.g,
                                             mBlendColor.b * mColor.b, mAlpha);
    // Colours are clamped to 0..1, so such a quad blends to what is there.
    if (color.a <= 0.0f && GLAT::quadRunSkipsTransparent(textured)) return;
    // When this returns true, only the texture binding and the arrays are left to set, and nothing
    // is restored afterwards. Otherwise the code below saves the state, sets it for this one quad
    // and puts it back.
    if (GLAT::prepareQuad(textured, color)) {
        if (textured) {
            glBindTexture(GL_TEXTURE_2D, mTexture->m_texID);
            glTexCoordPointer(2, GL_FLOAT, 0, mCoordBuffer);
        }
        glVertexPointer(3, GL_FLOAT, 0, mVertexBuffer);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        return;
    }
    if (textured) {
        GLAT::pushAttribute();
        GLAT::pushColor();
        GLAT::enableCoordinateArray();
        GLAT::enableTexture2D();
        GLAT::glColor(color);
        glBindTexture(GL_TEXTURE_2D, mTexture->m_texID);
        glTexCoordPointer(2, GL_FLOAT, 0, mCoordBuffer);
    } else {
        GLAT::pushAttribute();
        GLAT::disableTexture2D();
        GLAT::disableCoordinateArray();
        GLAT::pushColor();
        GLAT::glColor(color);
    }
    glVertexPointer(3, GL_FLOAT, 0, mVertexBuffer);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    // The pops run in the reverse order of the pushes above.
    GLAT::popColor();
    GLAT::popAttribute();
}

// Corners are written in the order of the corner constants, which the triangle strip in draw()
// relies on. A rectangle with x 10 to 30 and y 5 to 25 gives (10, 5), (30, 5), (10, 25), (30, 25),
// all at z 0.
void G_ABaseGUIEntity::updateVertexBuffer() {
    const Rect& r = mClippedRect;
    // The old vertices stay in the array, but draw() returns before using them while mRenderable
    // is false.
    if (!(r.y1 < r.y2 && r.x1 < r.x2)) {
        mRenderable = false;
        return;
    }
    mRenderable = true;
    const float x1 = static_cast<float>(r.x1), x2 = static_cast<float>(r.x2);
    const float y1 = static_cast<float>(r.y1), y2 = static_cast<float>(r.y2);
    const float corners[kVertexFloats] = {x1, y1, 0.0f, x2, y1, 0.0f, x1, y2, 0.0f, x2, y2, 0.0f};
    std::memcpy(mVertexBuffer, corners, sizeof(corners));
}

// Reads mDrawnTexCoords, not mTexCoords, so a value given to setTexCoord() does not reach the
// array through this call alone.
void G_ABaseGUIEntity::updateCoordBuffer() const {
    for (unsigned int i = 0; i < VERTEX_NUM; ++i) {
        mCoordBuffer[i * 2] = mDrawnTexCoords[i].x;
        mCoordBuffer[i * 2 + 1] = mDrawnTexCoords[i].y;
    }
}

Point2f G_ABaseGUIEntity::getTexCoord(unsigned int corner) const {
    if (corner >= VERTEX_NUM) return Point2f(-1.0f, -1.0f);
    return Point2f(mTexCoords[corner].x, mTexCoords[corner].y);
}

void G_ABaseGUIEntity::setTexCoord(unsigned int corner, float s, float t) {
    if (corner >= VERTEX_NUM) return;
    mTexCoords[corner].x = s;
    mTexCoords[corner].y = t;
}

// Even values are s and odd values are t, with the corner being half the value: TEXCOORD_T2 is 5,
// so it reads y of corner 2.
float G_ABaseGUIEntity::getTexCoord(eTexCoordsType which) const {
    const int index = static_cast<int>(which);
    if (index < 0 || index >= static_cast<int>(VERTEX_NUM * 2)) return -1.0f;
    const Point2f& p = mTexCoords[index / 2];
    return (index % 2 == 0) ? p.x : p.y;
}

void G_ABaseGUIEntity::setTexCoord(eTexCoordsType which, float value) {
    const int index = static_cast<int>(which);
    if (index < 0 || index >= static_cast<int>(VERTEX_NUM * 2)) return;
    Point2f& p = mTexCoords[index / 2];
    if (index % 2 == 0) {
        p.x = value;
    } else {
        p.y = value;
    }
}

// Quads that share an edge both contain the points on it: with spans of 10 to 20 and 20 to 30, x =
// 20 is in both.
bool G_ABaseGUIEntity::isPointIn(int x, int y) const {
    return mClippedRect.x1 <= x && x <= mClippedRect.x2 && mClippedRect.y1 <= y && y <= mClippedRect.y2;
}

}  // namespace Korrin
