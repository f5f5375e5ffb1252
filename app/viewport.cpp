/*
 * Settles on one view size and gives that size, or its aspect ratio, to drawing, layout, picking
 * and culling alike, so that they agree on what is where.
 */
#include "app/viewport.h"

#include <GL/gl.h>

#include <algorithm>

#include "engine/core/gl_state.h"
#include "engine/core/user_input.h"
#include "engine/gui/gui_manager.h"
#include "engine/render/frustum.h"
#include "engine/render/pick_ray.h"

ViewportSize SetupViewport(int width, int height, Korrin::G_BaseUserInput* input) {
    ViewportSize size;
    // A 100 x 1000 window is laid out as 240 x 1000. The floors also keep the height above zero
    // for the division below.
    size.width = std::max(width, kMinViewWidth);
    size.height = std::max(height, kMinViewHeight);
    const float aspect = static_cast<float>(size.width) / static_cast<float>(size.height);

    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glViewport(0, 0, size.width, size.height);
    Korrin::G_GUIManager::getInstance()->requestLayout(size.width, size.height);
    Korrin::GLUExt::gluPerspectivef(kFieldOfView, aspect, kDrawNear, kFar);
    // Model-view becomes the current matrix again, so that later matrix calls do not alter the
    // projection.
    glMatrixMode(GL_MODELVIEW);

    // Picking and culling use a nearer plane further out than drawing does.
    Korrin::PickRay* ray = Korrin::G_PickRayManager::getInstance()->getPickRay();
    ray->setViewport(0, 0, size.width, size.height);
    ray->setProjection(kFieldOfView, aspect, kPickNear, kFar);
    Korrin::G_FrustumManager::getInstance()->getViewportFrustum()->setProjection(kFieldOfView, aspect, kPickNear, kFar);

    if (input) input->setDeviceWidthHeight(static_cast<float>(size.width), static_cast<float>(size.height));
    return size;
}
