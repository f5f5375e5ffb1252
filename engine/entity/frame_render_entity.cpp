/*
 * Draws the entities that show a model's frames, with their shadow, billboard turn and tint. The
 * four classes at the end differ in type code and parts but share one set of drawing functions,
 * which take the entity as `self` and keep all animation state in it. A draw sets the GL state and
 * placement, then calls back into the entity's own frame methods; these check the range, restart a
 * cycle that is out of range, add the elapsed time, draw, and only then advance. Every matrix or
 * attribute push is matched by a pop under the same condition, so the two ends of draw must change
 * together.
 */
#include "engine/entity/frame_render_entity.h"

#include "engine/asset/asset.h"
#include "engine/core/data_ocean.h"
#include "engine/core/gl_state.h"
#include "engine/core/log.h"
#include "engine/core/pools.h"
#include "engine/physics/collision_object.h"
#include "engine/scene/world_tree.h"

#include <GL/gl.h>

#include <cmath>

namespace Korrin {

namespace {

constexpr const char* kRenderTag = "G_ABaseRenderEntity";
// The divisor is pi as a float holds it, so a float angle of pi gives 180 degrees.
constexpr double kRadiansToDegrees = 180.0 / 3.1415927410125732;
// Cosines beyond this are treated as no turn at all (acos is unusable there).
constexpr float kCosineLimit = 0.9999f;
// Height of the shadow quad above the ground; without it the quad would lie in the same plane as
// flat ground.
constexpr float kShadowLift = 0.4f;
// Two triangles of three vertices; the array sizes and the draw call all derive from it.
constexpr int kShadowVertexCount = 6;

// acos and the quaternion give radians, while glRotatef takes degrees.
float degreesOf(float radians) { return static_cast<float>(radians * kRadiansToDegrees); }

// The limit leaves out turns of less than about 0.8 degrees, and those as close to 180. A NaN
// fails both comparisons and counts as no turn as well.
bool usableCosine(float c) { return c > -kCosineLimit && c < kCosineLimit; }

// The tilt towards the eye about the x axis: up when the eye is above.
void tiltTowards(const Vector3f& proj, const Vector3f& towardsEye) {
    // Both vectors must have unit length, or the dot product is not the cosine of the angle
    // between them.
    const float c = proj.dot(towardsEye);
    if (!usableCosine(c)) return;
    const float angle = degreesOf(std::acos(c));
    // A negative turn about x lifts the z axis towards y. With the eye 45 degrees above, c is
    // about 0.707 and the call turns by -45.
    glRotatef(towardsEye.y > 0.0f ? -angle : angle, 1.0f, 0.0f, 0.0f);
}

// One axis of shiftIntoView: the low edge wins when both overflow.
float shiftAlong(float low, float high, float size, bool keepLow) {
    // With size 100, a span from -10 to 120 cannot fit: keepLow gives 10 and puts the low edge at
    // 0, otherwise the result is -20 and the high edge lands on 100.
    if (high - low > size) return keepLow ? -low : size - high;
    // The span fits from here on, so at most one edge is outside. For size 100, 60 to 120 gives
    // -20 and -10 to 50 gives 10.
    if (high > size) return size - high;
    if (low < 0.0f) return -low;
    return 0.0f;
}

// column-major 4x4 times (x, y, z, 1)
void transform(const float* m, const float* v, float* out) {
    // Element (r, c) lies at m[c * 4 + r], the layout glGetFloatv returns. The fourth input
    // coordinate is taken as 1, so m[12 + r] is added unscaled.
    for (int r = 0; r < 4; ++r) out[r] = m[r] * v[0] + m[4 + r] * v[1] + m[8 + r] * v[2] + m[12 + r];
}

// The window-space shift that keeps the model's box, placed by the current
// model-view, inside the viewport; {0, 0} when any corner lies behind the eye
// (no sound screen rectangle exists then).
ScreenShift shiftForModelBox(const G_ABaseModel& model) {
    // Only the first six floats are read, as two opposite corners of the box; the buffer has the
    // full length handed to getOBBbox.
    float box[15] = {};
    model.getOBBbox(box);
    const float xs[2] = {box[0], box[3]}, ys[2] = {box[1], box[4]}, zs[2] = {box[2], box[5]};
    // The matrices are read back from GL, so the caller must have placed the model already and the
    // projection must not be shifted yet.
    float modelView[16], projection[16];
    GLint viewport[4];
    glGetFloatv(GL_MODELVIEW_MATRIX, modelView);
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    glGetIntegerv(GL_VIEWPORT, viewport);
    float left = 0.0f, right = 0.0f, bottom = 0.0f, top = 0.0f;
    for (int i = 0; i < 8; ++i) {
        // The three low bits of i choose the x, y and z side, so 0 to 7 visits all eight corners.
        // For i = 5, binary 101, these are the second x, the first y and the second z.
        const float corner[3] = {xs[i & 1], ys[(i >> 1) & 1], zs[(i >> 2) & 1]};
        float eyeSpace[4], clip[4];
        transform(modelView, corner, eyeSpace);
        transform(projection, eyeSpace, clip);
        // Dividing by a w of zero or less would give a meaningless or mirrored position, so one
        // such corner gives up the whole shift.
        if (clip[3] <= 0.0f) return {0.0f, 0.0f};
        // Division by w gives -1 to 1, which is mapped to 0 to the viewport width. The viewport's
        // own origin is left out, so positions count from its lower left corner.
        const float x = (clip[0] / clip[3] * 0.5f + 0.5f) * static_cast<float>(viewport[2]);
        const float y = (clip[1] / clip[3] * 0.5f + 0.5f) * static_cast<float>(viewport[3]);
        // The first corner seeds all four edges; the zeros they start with would otherwise count
        // as a point of the box.
        if (i == 0 || x < left) left = x;
        if (i == 0 || x > right) right = x;
        if (i == 0 || y < bottom) bottom = y;
        if (i == 0 || y > top) top = y;
    }
    return shiftIntoView(left, right, bottom, top, static_cast<float>(viewport[2]),
                         static_cast<float>(viewport[3]));
}

}  // namespace

ScreenShift shiftIntoView(float left, float right, float bottom, float top, float width, float height) {
    // y grows upwards here, so the vertical span is flipped to count from the top edge, and the
    // result is negated to flip it back. A box too tall for the viewport thus keeps its top
    // visible. With height 600, bottom 550 and top 650, the flipped span is -50 to 50, its shift
    // 50, and dy is -50, which moves the box down.
    return {shiftAlong(left, right, width, true), -shiftAlong(height - top, height - bottom, height, true)};
}

// ------------------------------------------------------------ shared drawing

G_ABaseModel* FrameRenderDrawing::modelOf(G_ABaseRenderEntity& self, G_ModelPool* models) {
    // A missing pool is passed over silently, while a model id the pool does not know is logged at
    // each attempt. The callers treat null as nothing to draw.
    if (!models) return nullptr;
    G_ABaseModel* model = models->get(self.mModelId);
    if (!model) logPrint(kRenderTag, "model %d is not in the model pool, draw abandoned", self.mModelId);
    return model;
}

bool FrameRenderDrawing::framesFit(const G_ABaseModel& model, int32_t startFrame, int32_t endFrame,
                                   const char* tag) {
    // Frames run from 0 to count - 1, and a cycle runs forwards.
    if (startFrame < 0 || endFrame < 0 || endFrame >= model.getFrameLimitMax() || startFrame > endFrame) {
        // The limit is a count: a model with 10 frames accepts an end frame of 9 at most. The -1
        // an entity starts with is refused too, so a cycle must be set before animated drawing.
        logPrint(tag, "wrong frame to go, drawFrame abandoned");
        return false;
    }
    return true;
}

bool FrameRenderDrawing::texturesFit(const G_ABaseRenderEntity& self, const G_ABaseModel& model,
                                     const char* tag) {
    // The range comes from the entity itself, not from arguments as in framesFit. An entity whose
    // texture cycle was never set still holds -1 and is refused.
    if (self.mStartTexIndex < 0 || self.mEndTexIndex < 0 ||
        self.mEndTexIndex > model.getTexFrameLimitMax() || self.mStartTexIndex > self.mEndTexIndex) {
        logPrint(tag, "wrong texture index to go, drawFrame abandoned");
        return false;
    }
    return true;
}

void FrameRenderDrawing::restartFrames(G_ABaseRenderEntity& self, int32_t startFrame, int32_t endFrame) {
    // A current frame inside the range is kept, so calling this before each draw does not disturb
    // a running cycle. It restarts when the state is still -1 or when another range no longer
    // contains the frame.
    if (self.mCurrentFrame == -1 || self.mNextFrame == -1 || self.mCurrentFrame < startFrame ||
        self.mCurrentFrame > endFrame) {
        self.mCurrentFrame = startFrame;
        // A cycle of a single frame has no successor, so it blends the frame with itself.
        self.mNextFrame = endFrame - startFrame >= 1 ? startFrame + 1 : startFrame;
    }
}

void FrameRenderDrawing::restartTextures(G_ABaseRenderEntity& self) {
    // As with the frames, an index inside the cycle is kept and only an unset or outside one goes
    // back to the start.
    if (self.mCurrentTexIndex == -1 || self.mCurrentTexIndex < self.mStartTexIndex ||
        self.mCurrentTexIndex > self.mEndTexIndex) {
        self.mCurrentTexIndex = self.mStartTexIndex;
    }
}

void FrameRenderDrawing::accumulateFrame(G_ABaseRenderEntity& self, double elapsed) {
    // The time is added before the draw, so the blend factor already includes the current step. At
    // 25 frames per second a frame lasts 40 ms, and 16 ms after its start the factor is 0.4.
    self.mAccumMillionsec = static_cast<float>(self.mAccumMillionsec + elapsed);
    // A cycle whose rate was never set has no frame length: it shows each
    // frame fully and moves on at every draw.
    self.mModifier = self.mStandardMillionsec > 0.0f ? self.mAccumMillionsec / self.mStandardMillionsec : 1.0f;
}

void FrameRenderDrawing::advanceFrame(G_ABaseRenderEntity& self, int32_t startFrame, int32_t endFrame) {
    // The comparison is strict: exactly 40 ms of a 40 ms frame does not move on yet, nor does a
    // draw with no elapsed time when the frame length is 0.
    if (!(self.mAccumMillionsec > self.mStandardMillionsec)) return;
    self.mCurrentFrame += 1;
    // The surplus is dropped, not carried over: at 48 ms of a 40 ms frame the 8 ms are lost.
    // However long the step was, a call advances by one frame at most.
    self.mAccumMillionsec = 0.0f;
    self.mNextFrame = self.mCurrentFrame + 1;
    if (self.mCurrentFrame > endFrame) self.mCurrentFrame = startFrame;
    if (self.mNextFrame > endFrame) self.mNextFrame = startFrame;
}

void FrameRenderDrawing::advanceTexture(G_ABaseRenderEntity& self) {
    // The texture cycle has its own clock and frame length, so it can run at a different rate from
    // the model frames.
    if (!(self.mTexFrameAccumMillionsec > self.mTexFrameStandardMillionsec)) return;
    self.mCurrentTexIndex += 1;
    self.mTexFrameAccumMillionsec = 0.0f;
    // In a cycle from 2 to 4, index 4 becomes 5 and then wraps to 2.
    if (self.mCurrentTexIndex > self.mEndTexIndex) self.mCurrentTexIndex = self.mStartTexIndex;
}

void FrameRenderDrawing::drawFrame(G_ABaseRenderEntity& self, G_ModelPool* models, double elapsed,
                                   int32_t startFrame, int32_t endFrame, uint32_t drawWord) {
    G_ABaseModel* model = modelOf(self, models);
    // The check comes before any state changes, so a refused range leaves the current frame and
    // the accumulated time as they were.
    if (!model || !framesFit(*model, startFrame, endFrame, kRenderTag)) return;
    restartFrames(self, startFrame, endFrame);
    accumulateFrame(self, elapsed);
    // The last argument is the texture index; without texture animation it is 0.
    model->drawFrame(self.mCurrentFrame, self.mNextFrame, self.mModifier, drawWord, 0);
    // Advancing after the draw means the restarted or newly reached frame is shown at least once
    // before it is left.
    advanceFrame(self, startFrame, endFrame);
}

void FrameRenderDrawing::drawFrameOne(G_ABaseRenderEntity& self, G_ModelPool* models, uint32_t drawWord) {
    G_ABaseModel* model = modelOf(self, models);
    // Draws the mesh's current pose: no range is needed, and neither the frame nor the accumulated
    // time moves.
    if (model) model->draw(drawWord, 0);
}

void FrameRenderDrawing::drawFrameWithTexAni(G_ABaseRenderEntity& self, const char* tag, G_ModelPool* models,
                                             double elapsed, int32_t startFrame, int32_t endFrame,
                                             uint32_t drawWord) {
    G_ABaseModel* model = modelOf(self, models);
    // Both ranges must fit before either cycle is touched, so a wrong texture range also stops the
    // model frames. The tag is the class name, to tell the classes apart in the log.
    if (!model || !framesFit(*model, startFrame, endFrame, tag) || !texturesFit(self, *model, tag)) return;
    restartFrames(self, startFrame, endFrame);
    restartTextures(self);
    accumulateFrame(self, elapsed);
    // The same elapsed time goes to both clocks, each measured against its own frame length.
    self.mTexFrameAccumMillionsec = static_cast<float>(self.mTexFrameAccumMillionsec + elapsed);
    model->drawFrame(self.mCurrentFrame, self.mNextFrame, self.mModifier, drawWord, self.mCurrentTexIndex);
    advanceFrame(self, startFrame, endFrame);
    advanceTexture(self);
}

void FrameRenderDrawing::drawFrameOneWithTexAni(G_ABaseRenderEntity& self, const char* tag, G_ModelPool* models,
                                                double elapsed, uint32_t drawWord) {
    G_ABaseModel* model = modelOf(self, models);
    // The pose stands still here, so only the texture range is checked and only the texture clock
    // runs.
    if (!model || !texturesFit(self, *model, tag)) return;
    restartTextures(self);
    self.mTexFrameAccumMillionsec = static_cast<float>(self.mTexFrameAccumMillionsec + elapsed);
    model->draw(drawWord, self.mCurrentTexIndex);
    advanceTexture(self);
}

void FrameRenderDrawing::rotateBy(const Quaternion& direction) {
    // The zeros are the start values makeToAxis writes over; its angle is taken as radians.
    float angle = 0.0f, x = 0.0f, y = 0.0f, z = 0.0f;
    direction.makeToAxis(angle, x, y, z);
    // No turn: GL would have to normalise a zero axis.
    if (x == 0.0f && y == 0.0f && z == 0.0f) return;
    glRotatef(degreesOf(angle), x, y, z);
}

void FrameRenderDrawing::drawShadow(G_ABaseRenderEntity& self, G_TexturePool* textures, const Style& style) {
    // The quad and its scale are set at different places, so any of them may still be absent; the
    // entity is then drawn without a shadow.
    if (!self.mShadowVertices || !self.mShadowTexCoords || !self.mShadowScale) return;
    // The shadow texture is the entry with id -1 in the texture pool and is shared by all entities
    // drawn with that pool.
    G_ABaseTexture* shadow = textures ? textures->get(-1) : nullptr;
    if (!shadow) return;
    // The GL texture is made at its first use, which needs a current GL context. If it still has
    // no id, the shadow is skipped; all these exits come before the first push, so nothing is left
    // on a stack.
    if (shadow->m_texID == kNoTexture) shadow->generateTexture();
    if (shadow->m_texID == kNoTexture) return;

    GLAT::pushAttribute();
    GLAT::enableBlend();
    GLAT::disableLighting();
    // A style may keep the normal array and the depth test as they are; otherwise both are
    // switched off until popAttribute.
    if (!style.shadowLeavesNormalsAndDepth) {
        GLAT::disableNormalArray();
        GLAT::disableDepthTest();
    }
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    const Vector3f& position = self.getPosition();
    // The y of the entity is left out because the vertices already carry the ground height: the
    // shadow stays on the ground when the entity rises. The y scale of 1 below has the same
    // reason, since another value would multiply that height.
    glTranslatef(position.x, 0.0f, position.z);
    rotateBy(self.getDirection());
    glScalef(self.mShadowScale->x, 1.0f, self.mShadowScale->z);
    glBindTexture(GL_TEXTURE_2D, shadow->m_texID);
    glTexCoordPointer(2, GL_FLOAT, 0, self.mShadowTexCoords);
    glVertexPointer(3, GL_FLOAT, 0, self.mShadowVertices);
    glDrawArrays(GL_TRIANGLES, 0, kShadowVertexCount);
    glPopMatrix();
    GLAT::popAttribute();
}

void FrameRenderDrawing::draw(G_ABaseRenderEntity& self, G_ModelPool* models, G_TexturePool* textures,
                              G_MeshPool* meshes, double elapsed, Vector3f* eye, Vector3f* center,
                              const Style& style) {
    // The flags are copied once, so the pops at the end test the same value as the pushes even if
    // the entity's flag word changes in between.
    const int32_t flags = self.mRenderFlag;
    if (flags & kRenderFlagNormals) {
        GLAT::pushAttribute();
        GLAT::enableNormalArray();
    }
    if (flags & kRenderFlagBlend) {
        GLAT::pushAttribute();
        GLAT::enableBlend();
    }
    if (flags & kRenderFlagNoCullFace) {
        GLAT::pushAttribute();
        GLAT::disableCullFace();
    }
    // The shadow comes before the entity's own matrix is pushed, since drawShadow applies position
    // and direction itself and would otherwise be placed twice.
    if (flags & kRenderFlagShadow) drawShadow(self, textures, style);

    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    const Vector3f& position = self.getPosition();
    const Vector3f& scale = self.getScale();
    // The first billboard bit set wins. Without the camera's eye (and
    // centre) a billboard cannot turn: it is placed like any other model.
    int32_t billboard = flags & kRenderFlagSphereBillboard;
    // A style can limit its entities to the sphere billboard; the other two bits are then ignored.
    // Otherwise the cylinder bit wins over the horizontal one.
    if (!billboard && !style.sphereBillboardOnly) {
        billboard = (flags & kRenderFlagCylinderBillboard) ? kRenderFlagCylinderBillboard
                                                            : flags & kRenderFlagHorizontalBillboard;
    }
    if (billboard == kRenderFlagSphereBillboard && eye) {
        self.startSphereBillBoarding(position, scale, *eye);
    } else if (billboard == kRenderFlagCylinderBillboard && eye) {
        self.startCylindarBillBoarding(position, scale, *eye);
    } else if (billboard == kRenderFlagHorizontalBillboard && eye && center) {
        self.startHorizontalBillBoarding(position, scale, *center, *eye);
    } else {
        // GL applies the last call to the vertices first: the model is scaled in its own axes,
        // then turned, then moved.
        glTranslatef(position.x, position.y, position.z);
        rotateBy(self.getDirection());
        glScalef(scale.x, scale.y, scale.z);
    }

    // The shift is laid on the projection so the billboard keeps its size
    // and turn; it is put back after the model is drawn.
    bool shifted = false;
    // This must follow the placement, because the box is measured with the model-view just set.
    // Only billboards drawn with an eye position are shifted, and only if the entity asks for it.
    if (billboard && eye && self.mKeepInView && models) {
        if (G_ABaseModel* model = models->get(self.mModelId)) {
            const ScreenShift shift = shiftForModelBox(*model);
            GLint viewport[4];
            glGetIntegerv(GL_VIEWPORT, viewport);
            // An empty viewport would lead to a division by zero below.
            if ((shift.dx != 0.0f || shift.dy != 0.0f) && viewport[2] > 0 && viewport[3] > 0) {
                float projection[16];
                glGetFloatv(GL_PROJECTION_MATRIX, projection);
                glMatrixMode(GL_PROJECTION);
                glPushMatrix();
                // The order builds translation times projection, so the shift acts after the
                // projection and moves near and far points by the same distance on screen.
                glLoadIdentity();
                // The viewport spans 2 units from -1 to 1, so a shift in pixels is doubled and
                // divided by the size: 40 pixels in a width of 800 become 0.1.
                glTranslatef(2.0f * shift.dx / static_cast<float>(viewport[2]),
                             2.0f * shift.dy / static_cast<float>(viewport[3]), 0.0f);
                glMultMatrixf(projection);
                // The pushed projection stays active during the draw, but the matrix mode must go
                // back, so that transforms made while drawing reach the model-view.
                glMatrixMode(GL_MODELVIEW);
                shifted = true;
            }
        }
    }

    // The colour is pushed inside the attribute push and popped before it at the end.
    if (flags & kRenderFlagTint) {
        GLAT::pushAttribute();
        GLAT::enableBlend();
        GLAT::pushColor();
        GLAT::glColor(self.mColorToBlent);
    }

    // Bit 8 marks frame animation. The codes 10, 11, 14 and 15 have it; an entity without it, such
    // as 34, gets no model drawn here.
    if (self.getEntityType() & 8u) {
        // Texture frames need all three: a style that allows them, the entity's own switch and the
        // render flag bit.
        const bool texFrames = style.texFrames && self.mTexAnimating && (flags & kRenderFlagTexFrames);
        const uint32_t word = static_cast<uint32_t>(flags);
        // The frame methods are called through the entity, so a class that overrides one has its
        // own version used.
        if (self.mAnimating) {
            if (texFrames)
                self.drawFrameWithTexAni(models, textures, meshes, elapsed, self.mStartFrame, self.mEndFrame, word);
            else
                self.drawFrame(models, textures, meshes, elapsed, self.mStartFrame, self.mEndFrame, word);
        } else {
            if (texFrames)
                self.drawFrameOneWithTexAni(models, textures, meshes, elapsed, word);
            else
                self.drawFrameOne(models, textures, meshes, word);
        }
    }

    if (flags & kRenderFlagTint) {
        GLAT::popColor();
        GLAT::popAttribute();
    }
    // The projection stack is popped only if the shift pushed it; the matrix mode is then set back
    // before the model-view pop, which acts on the selected stack.
    if (shifted) {
        glMatrixMode(GL_PROJECTION);
        glPopMatrix();
    }
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    // The pops run in the reverse order of the pushes at the top.
    if (flags & kRenderFlagNoCullFace) GLAT::popAttribute();
    if (flags & kRenderFlagBlend) GLAT::popAttribute();
    if (flags & kRenderFlagNormals) GLAT::popAttribute();
}

// ------------------------------------------------ billboards and the shadow

void G_ABaseRenderEntity::startSphereBillBoarding(const Vector3f& position, const Vector3f& scale,
                                                  const Vector3f& eye) {
    glTranslatef(position.x, position.y, position.z);
    // The direction to the eye is flattened onto the ground plane first, which splits the turn
    // into one about y and a tilt about x.
    Vector3f toCam = eye - position;
    Vector3f proj(toCam.x, 0.0f, toCam.z);
    proj.normalize();
    // The cross product is (0, proj.x, 0), so its sign picks the side to turn to, and proj.z is
    // the cosine of the angle from the z axis. An eye towards +x gives a cosine of 0 and 90
    // degrees about +y, which turns +z to +x.
    const Vector3f axis = Vector3f(0.0f, 0.0f, 1.0f).cross(proj);
    const float c = proj.z;
    if (usableCosine(c)) glRotatef(degreesOf(std::acos(c)), axis.x, axis.y, axis.z);
    toCam.normalize();
    // The tilt must follow the turn about y, since it uses the x axis as already turned.
    tiltTowards(proj, toCam);
    // Scaling comes last so that uneven scales stretch the model along its own axes and do not
    // skew the turns.
    glScalef(scale.x, scale.y, scale.z);
}

void G_ABaseRenderEntity::startCylindarBillBoarding(const Vector3f& position, const Vector3f& scale,
                                                    const Vector3f& eye) {
    glTranslatef(position.x, position.y, position.z);
    const Vector3f toCam = eye - position;
    // The height of the eye is dropped and no tilt follows, so the model turns about y only and
    // stays upright even when seen from above.
    Vector3f proj(toCam.x, 0.0f, toCam.z);
    proj.normalize();
    const Vector3f axis = Vector3f(0.0f, 0.0f, 1.0f).cross(proj);
    const float c = proj.z;
    if (usableCosine(c)) glRotatef(degreesOf(std::acos(c)), axis.x, axis.y, axis.z);
    glScalef(scale.x, scale.y, scale.z);
}

void G_ABaseRenderEntity::startHorizontalBillBoarding(const Vector3f& position, const Vector3f& scale,
                                                      const Vector3f& center, const Vector3f& eye) {
    glTranslatef(position.x, position.y, position.z);
    // The turn follows the camera's viewing line, not the entity's position, so all entities drawn
    // with the same camera get the same turn.
    Vector3f view = eye - center;
    Vector3f proj(view.x, 0.0f, view.z);
    proj.normalize();
    // The factors are swapped compared with the sphere billboard, which reverses the axis; the
    // negated angle below reverses the turn again. For a view along +x both forms give 90 degrees
    // about +y.
    const Vector3f axis = proj.cross(Vector3f(0.0f, 0.0f, 1.0f));
    const float c = proj.z;
    if (usableCosine(c)) glRotatef(-degreesOf(std::acos(c)), axis.x, axis.y, axis.z);
    view.normalize();
    tiltTowards(proj, view);
    glScalef(scale.x, scale.y, scale.z);
}

void G_ABaseRenderEntity::generateTeraShadow(G_DataOcean* ocean) {
    if (!ocean) return;
    G_WorldTree* world = ocean->getWorldTree();
    // Without a world tree the ground is taken to be at height 0.
    const float height = world ? world->getHeight() : 0.0f;
    const int32_t frustumId = getFrustumId();
    // These three ids are markers and name no collision object; only for them is the shadow sized
    // from the model.
    if (frustumId != WRONG_ID && frustumId != -1 && frustumId != -2) {
        G_CollisionObjecPool* cObjs = ocean->getCollisionObjecPool();
        G_ABaseCObj* cObj = cObjs ? cObjs->get(frustumId) : nullptr;
        // The type check makes the downcast valid. With any other shape, or an id the pool does
        // not know, the method returns with no new quad and does not fall back to the model.
        if (cObj && cObj->mType == kCObjSphere) generateShadowFromSphere(height, static_cast<G_SphereCObj*>(cObj));
        return;
    }
    G_ModelPool* models = ocean->getModelPool();
    G_ABaseModel* model = (mModelId != WRONG_ID && models) ? models->get(mModelId) : nullptr;
    if (!model) {
        logPrint(kRenderTag, "generateTeraShadow: no way to generate, shadow generation abandoned");
        return;
    }
    // The temporary sphere built from the model serves only for its radius and ends with this
    // call. WRONG_ID marks it as belonging to no pool.
    G_SphereCObj bounds(WRONG_ID, model);
    generateShadowFromSphere(height, &bounds);
}

void G_ABaseRenderEntity::generateShadowFromSphere(float height, G_SphereCObj* sphere) {
    if (!sphere) return;
    // Only the radius is used, not the sphere's centre: the quad is built around the origin and
    // drawShadow moves it under the entity.
    const float r = sphere->getRadius();
    const float y = height + kShadowLift;
    // Both triangles share the diagonal from (-r, -r) to (r, r). With radius 2 and ground height 0
    // the corners lie at -2 and 2 in x and z, at y 0.4.
    const float vertices[kShadowVertexCount * 3] = {-r, y, -r, -r, y, r, r, y, r, -r, y, -r, r, y, r, r, y, -r};
    // One pair for each vertex, in the same order: the corner (-r, -r) takes (0, 1) in both
    // triangles and (r, r) takes (1, 0). The two lists must be changed together.
    const float texCoords[kShadowVertexCount * 2] = {0, 1, 0, 0, 1, 0, 0, 1, 1, 0, 1, 1};
    // A second generation replaces the quad: the first pair is freed.
    delete[] mShadowVertices;
    delete[] mShadowTexCoords;
    // The arrays live on because drawShadow hands them to GL at each draw; the render part owns
    // them. The shadow scale is not set here, and without it the quad is not drawn.
    mShadowVertices = new float[kShadowVertexCount * 3];
    mShadowTexCoords = new float[kShadowVertexCount * 2];
    for (int i = 0; i < kShadowVertexCount * 3; ++i) mShadowVertices[i] = vertices[i];
    for (int i = 0; i < kShadowVertexCount * 2; ++i) mShadowTexCoords[i] = texCoords[i];
}

// ------------------------------------------------------- the four classes

#define KORRIN_FRAME_RENDER_DRAWING(Class)                                                                  \
    void Class::drawFrame(G_ModelPool* models, G_TexturePool*, G_MeshPool*, double elapsed,                 \
                          int32_t startFrame, int32_t endFrame, uint32_t drawWord) {                        \
        FrameRenderDrawing::drawFrame(*this, models, elapsed, startFrame, endFrame, drawWord);              \
    }                                                                                                       \
    void Class::drawFrameOne(G_ModelPool* models, G_TexturePool*, G_MeshPool*, uint32_t drawWord) {         \
        FrameRenderDrawing::drawFrameOne(*this, models, drawWord);                                          \
    }                                                                                                       \
    void Class::draw(G_ModelPool* models, G_TexturePool* textures, G_MeshPool* meshes, double elapsed,      \
                     Matrix4f*, Vector3f* eye, Vector3f* center) {                                          \
        FrameRenderDrawing::draw(*this, models, textures, meshes, elapsed, eye, center,                     \
                                 FrameRenderDrawing::kFrameRenderStyle);                                    \
    }                                                                                                       \
    void Class::drawFrameWithTexAni(G_ModelPool* models, G_TexturePool*, G_MeshPool*, double elapsed,       \
                                    int32_t startFrame, int32_t endFrame, uint32_t drawWord) {              \
        FrameRenderDrawing::drawFrameWithTexAni(*this, #Class, models, elapsed, startFrame, endFrame,       \
                                                drawWord);                                                  \
    }                                                                                                       \
    void Class::drawFrameOneWithTexAni(G_ModelPool* models, G_TexturePool*, G_MeshPool*, double elapsed,    \
                                       uint32_t drawWord) {                                                 \
        FrameRenderDrawing::drawFrameOneWithTexAni(*this, #Class, models, elapsed, drawWord);               \
    }

namespace {
// The flags exist only for their initialisers, which install the casts at library load. Each code
// must equal the one the constructors of the same class pass on, since casting picks the class by
// the entity's code alone. The codes add up from the parts: 10 is render 2 plus frame animation 8,
// script adds 1 and physics adds 4.
[[maybe_unused]] const bool kFrameRenderParts = registerEntityClass<G_FrameRenderEntity>(10);
[[maybe_unused]] const bool kFrameRenderScriptParts = registerEntityClass<G_FrameRenderScriptEntity>(11);
[[maybe_unused]] const bool kFrameRenderPhysicsParts = registerEntityClass<G_FrameRenderPhysicsEntity>(14);
[[maybe_unused]] const bool kFrameRenderPhysicsScriptParts =
    registerEntityClass<G_FrameRenderPhyscsScriptEntity>(15);
}  // namespace

// The short forms fix the render priority at 0; only the longest constructor of each class takes
// it from the caller.
G_FrameRenderEntity::G_FrameRenderEntity(int32_t modelId, int32_t renderFlag, bool animating, int32_t id)
    : G_ABaseRenderEntity(modelId, renderFlag, animating, 0), G_ABaseEntity(id, 10) {}

G_FrameRenderEntity::G_FrameRenderEntity(int32_t modelId, int32_t renderFlag, bool animating, int32_t id,
                                         const Vector3f& position, const Quaternion& direction,
                                         const Vector3f& scale, int32_t frustumId)
    : G_ABaseRenderEntity(modelId, renderFlag, animating, 0),
      G_ABaseEntity(id, 10, position, direction, scale, frustumId) {}

G_FrameRenderEntity::G_FrameRenderEntity(int32_t modelId, int32_t renderFlag, bool animating, int32_t id,
                                         const Vector3f& position, const Quaternion& direction,
                                         const Vector3f& scale, bool pickable, int32_t pickableId,
                                         bool movable, int32_t frustumId, int32_t renderPrio)
    : G_ABaseRenderEntity(modelId, renderFlag, animating, renderPrio),
      G_ABaseEntity(id, 10, position, direction, scale, pickable, pickableId, movable, frustumId) {}

G_FrameRenderEntity::~G_FrameRenderEntity() = default;

// Expands to the five drawing overrides, which hand the entity to the shared functions. The class
// name becomes the log tag of the texture variants, and all classes here draw in the same style.
KORRIN_FRAME_RENDER_DRAWING(G_FrameRenderEntity)

G_FrameRenderScriptEntity::G_FrameRenderScriptEntity(int32_t modelId, int32_t renderFlag, bool animating,
                                                     int32_t scriptId, int32_t id)
    : G_ABaseRenderEntity(modelId, renderFlag, animating, 0), G_ABaseScriptEntity(scriptId), G_ABaseEntity(id, 11) {}

// The code 11 is fixed here rather than passed in, so an entity of this class cannot carry another
// class's code at construction.
G_FrameRenderScriptEntity::G_FrameRenderScriptEntity(int32_t modelId, int32_t renderFlag, bool animating,
                                                     int32_t scriptId, int32_t id, const Vector3f& position,
                                                     const Quaternion& direction, const Vector3f& scale,
                                                     int32_t frustumId)
    : G_ABaseRenderEntity(modelId, renderFlag, animating, 0),
      G_ABaseScriptEntity(scriptId),
      G_ABaseEntity(id, 11, position, direction, scale, frustumId) {}

G_FrameRenderScriptEntity::G_FrameRenderScriptEntity(int32_t modelId, int32_t renderFlag, bool animating,
                                                     int32_t scriptId, int32_t id, const Vector3f& position,
                                                     const Quaternion& direction, const Vector3f& scale,
                                                     bool pickable, int32_t pickableId, bool movable,
                                                     int32_t frustumId, int32_t renderPrio)
    : G_ABaseRenderEntity(modelId, renderFlag, animating, renderPrio),
      G_ABaseScriptEntity(scriptId),
      G_ABaseEntity(id, 11, position, direction, scale, pickable, pickableId, movable, frustumId) {}

G_FrameRenderScriptEntity::~G_FrameRenderScriptEntity() = default;

KORRIN_FRAME_RENDER_DRAWING(G_FrameRenderScriptEntity)

G_FrameRenderPhysicsEntity::G_FrameRenderPhysicsEntity(int32_t modelId, int32_t renderFlag, bool animating,
                                                       int32_t physicsFlag, int32_t cObjId,
                                                       const Vector3f& cObjScaler, int32_t id)
    : G_ABaseRenderEntity(modelId, renderFlag, animating, 0),
      G_ABasePhysicsEntity(physicsFlag, cObjId, cObjScaler),
      G_ABaseEntity(id, 14) {}

// The collision object is given by id, with its own scaler beside the entity's scale.
G_FrameRenderPhysicsEntity::G_FrameRenderPhysicsEntity(int32_t modelId, int32_t renderFlag, bool animating,
                                                       int32_t physicsFlag, int32_t cObjId,
                                                       const Vector3f& cObjScaler, int32_t id,
                                                       const Vector3f& position, const Quaternion& direction,
                                                       const Vector3f& scale, int32_t frustumId)
    : G_ABaseRenderEntity(modelId, renderFlag, animating, 0),
      G_ABasePhysicsEntity(physicsFlag, cObjId, cObjScaler),
      G_ABaseEntity(id, 14, position, direction, scale, frustumId) {}

G_FrameRenderPhysicsEntity::G_FrameRenderPhysicsEntity(int32_t modelId, int32_t renderFlag, bool animating,
                                                       int32_t physicsFlag, int32_t cObjId,
                                                       const Vector3f& cObjScaler, int32_t id,
                                                       const Vector3f& position, const Quaternion& direction,
                                                       const Vector3f& scale, bool pickable, int32_t pickableId,
                                                       bool movable, int32_t frustumId, int32_t renderPrio)
    : G_ABaseRenderEntity(modelId, renderFlag, animating, renderPrio),
      G_ABasePhysicsEntity(physicsFlag, cObjId, cObjScaler),
      G_ABaseEntity(id, 14, position, direction, scale, pickable, pickableId, movable, frustumId) {}

G_FrameRenderPhysicsEntity::~G_FrameRenderPhysicsEntity() = default;

KORRIN_FRAME_RENDER_DRAWING(G_FrameRenderPhysicsEntity)

G_FrameRenderPhyscsScriptEntity::G_FrameRenderPhyscsScriptEntity(int32_t modelId, int32_t renderFlag,
                                                                 bool animating, int32_t physicsFlag,
                                                                 int32_t cObjId, const Vector3f& cObjScaler,
                                                                 int32_t scriptId, int32_t id)
    : G_ABasePhysicsEntity(physicsFlag, cObjId, cObjScaler),
      G_ABaseRenderEntity(modelId, renderFlag, animating, 0),
      G_ABaseScriptEntity(scriptId),
      G_ABaseEntity(id, 15) {}

// The bases are constructed in the order of the class declaration, whatever the order of this
// list.
G_FrameRenderPhyscsScriptEntity::G_FrameRenderPhyscsScriptEntity(
    int32_t modelId, int32_t renderFlag, bool animating, int32_t physicsFlag, int32_t cObjId,
    const Vector3f& cObjScaler, int32_t scriptId, int32_t id, const Vector3f& position,
    const Quaternion& direction, const Vector3f& scale, int32_t frustumId)
    : G_ABasePhysicsEntity(physicsFlag, cObjId, cObjScaler),
      G_ABaseRenderEntity(modelId, renderFlag, animating, 0),
      G_ABaseScriptEntity(scriptId),
      G_ABaseEntity(id, 15, position, direction, scale, frustumId) {}

G_FrameRenderPhyscsScriptEntity::G_FrameRenderPhyscsScriptEntity(
    int32_t modelId, int32_t renderFlag, bool animating, int32_t physicsFlag, int32_t cObjId,
    const Vector3f& cObjScaler, int32_t scriptId, int32_t id, const Vector3f& position,
    const Quaternion& direction, const Vector3f& scale, bool pickable, int32_t pickableId, bool movable,
    int32_t frustumId, int32_t renderPrio)
    : G_ABasePhysicsEntity(physicsFlag, cObjId, cObjScaler),
      G_ABaseRenderEntity(modelId, renderFlag, animating, renderPrio),
      G_ABaseScriptEntity(scriptId),
      G_ABaseEntity(id, 15, position, direction, scale, pickable, pickableId, movable, frustumId) {}

G_FrameRenderPhyscsScriptEntity::~G_FrameRenderPhyscsScriptEntity() = default;

KORRIN_FRAME_RENDER_DRAWING(G_FrameRenderPhyscsScriptEntity)

}  // namespace Korrin
