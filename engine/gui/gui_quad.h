// engine/gui/gui_quad.h
// G_ABaseGUIEntity: the flat, axis-aligned quad in window pixels (origin
// bottom-left, y up) that every view and bitmap-font object is drawn as.
// Owns its vertex and texture-coordinate arrays; never owns its texture.
// No lock: callers hold the engine lock. draw() calls OpenGL and, for a
// texture without a GL name, generates it: window thread, inside the frame.
#pragma once

#include "engine/gui/gui_types.h"
#include "engine/math/vector.h"

namespace Korrin {

class G_ABaseTexture;

// One texture coordinate: s or t of one corner.
enum eTexCoordsType : int {
    TEXCOORD_S0 = 0,
    TEXCOORD_T0 = 1,
    TEXCOORD_S1 = 2,
    TEXCOORD_T1 = 3,
    TEXCOORD_S2 = 4,
    TEXCOORD_T2 = 5,
    TEXCOORD_S3 = 6,
    TEXCOORD_T3 = 7
};

class G_ABaseGUIEntity {
public:
    // Corners, in the order of a GL triangle strip.
    static constexpr unsigned int LEFT_LOWER = 0;
    static constexpr unsigned int RIGHT_LOWER = 1;
    static constexpr unsigned int LEFT_UPPER = 2;
    static constexpr unsigned int RIGHT_UPPER = 3;
    static constexpr unsigned int VERTEX_NUM = 4;

    G_ABaseGUIEntity();
    // Shares the texture; the copy's absolute rectangle starts at zero.
    G_ABaseGUIEntity(const G_ABaseGUIEntity& other);
    // As the copy constructor, keeping this quad's own arrays.
    G_ABaseGUIEntity& operator=(const G_ABaseGUIEntity& other);
    virtual ~G_ABaseGUIEntity();

    void draw() const;
    // Vertex array from the clipped rectangle; a rectangle of zero (or
    // negative) width or height makes the quad not renderable.
    void updateVertexBuffer();
    // Texture coordinate array from the drawn texture coordinates.
    void updateCoordBuffer() const;

    Rgb& getColor() { return mColor; }
    void setColor(Rgb color) { mColor = color; }
    Rgb& getBlendColor() { return mBlendColor; }
    void setBlendColor(Rgb color) { mBlendColor = color; }
    float getAlpha() const { return mAlpha; }
    void setAlpha(float alpha) { mAlpha = alpha; }

    // Corner i's (s, t); (-1, -1) for an index of 4 or more.
    Point2f getTexCoord(unsigned int corner) const;
    // An index of 4 or more is ignored.
    void setTexCoord(unsigned int corner, float s, float t);
    // -1 for a value outside the eight coordinates.
    float getTexCoord(eTexCoordsType which) const;
    void setTexCoord(eTexCoordsType which, float value);

    void enableTexture() { mTextureEnabled = true; }
    void disableTexture() { mTextureEnabled = false; }
    bool isTextureEnabled() const { return mTextureEnabled; }
    // Holds until the next updateVertexBuffer().
    void setRenderable(bool renderable) { mRenderable = renderable; }
    bool isRenderable() const { return mRenderable; }

    // Inside the clipped rectangle, all edges inclusive; renderable is not
    // looked at.
    bool isPointIn(int x, int y) const;

    const Rect& getClippedRect() const { return mClippedRect; }
    void setClippedRect(const Rect& rect) { mClippedRect = rect; }
    const Rect& getAbsoluteRect() const { return mAbsoluteRect; }
    void setAbsoluteRect(const Rect& rect) { mAbsoluteRect = rect; }
    // The image actually on the quad (a widget may show a state texture).
    G_ABaseTexture* getDrawnTexture() const { return mTexture; }
    // The coordinates drawn after clipping, corner 0 to 3.
    const Point2f& getDrawnTexCoord(unsigned int corner) const { return mDrawnTexCoords[corner % VERTEX_NUM]; }
    const float* getVertexBuffer() const { return mVertexBuffer; }
    const float* getCoordBuffer() const { return mCoordBuffer; }

protected:
    Rgb mColor;
    Rgb mBlendColor;
    float mAlpha = 1.0f;
    bool mRenderable = true;
    bool mTextureEnabled = true;
    G_ABaseTexture* mTexture = nullptr;
    Point2f mTexCoords[VERTEX_NUM];
    Point2f mDrawnTexCoords[VERTEX_NUM];
    float* mVertexBuffer;
    float* mCoordBuffer;
    Rect mClippedRect;
    Rect mAbsoluteRect;

private:
    void copyFrom(const G_ABaseGUIEntity& other);
};

}  // namespace Korrin
