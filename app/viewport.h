// app/viewport.h
// Lays the game view out for a new size: the GL viewport and the drawing
// projection, the widget tree, the pick ray and the culling frustum, and the
// farm input's device size. A minimised or tiny window never gives a view
// narrower than 240 or lower than 320 pixels.
// Window thread, with the window's GL context current.
#pragma once

namespace Korrin {
class G_BaseUserInput;
}

struct ViewportSize {
    int width = 0;
    int height = 0;
};

constexpr int kMinViewWidth = 240;
constexpr int kMinViewHeight = 320;
constexpr float kFieldOfView = 45.0f;
constexpr float kDrawNear = 1.0f;
constexpr float kPickNear = 10.0f;
constexpr float kFar = 5000.0f;

// Returns the size it laid out (after the floors); `input` may be null.
ViewportSize SetupViewport(int width, int height, Korrin::G_BaseUserInput* input);
