// engine/core/gl_state.h
// The engine's thin layer over OpenGL 1.1 state:
// - GLAT caches the few GL switches the engine uses (texturing, client
//   arrays, lighting, two lights, blending, culling, depth test) and the
//   current colour, as two stacks. A draw pushes, switches what it needs
//   through GLAT, draws and pops; the pop puts every tracked switch back.
// - GLUExt holds the few GL utility operations the engine needs (project,
//   unproject, perspective, look-at), so no utility library is linked.
// - G_Color is the engine's RGBA colour of four floats.
// The stacks live from library load to unload (release() empties them).
// Window thread only, inside the frame: it is GL state, so no lock.
#pragma once

#include <cstdint>
#include <vector>

namespace Korrin {

struct G_Color {
    float r;
    float g;
    float b;
    float a;

    G_Color();  // opaque white
    G_Color(float r, float g, float b, float a);
    G_Color(const G_Color& other);
    G_Color& operator=(const G_Color& other);
};

class GLAT {
public:
    static constexpr uint64_t TEXTURE_2D = 0x1;
    static constexpr uint64_t VERTEX_ARRAY = 0x2;
    static constexpr uint64_t COLOR_ARRAY = 0x4;
    static constexpr uint64_t TEXTURE_COORDINATE_ARRAY = 0x8;
    static constexpr uint64_t NORMAL_ARRAY = 0x10;
    static constexpr uint64_t BLEND = 0x20;
    static constexpr uint64_t CULL_FACE = 0x40;
    static constexpr uint64_t DEPTH_TEST = 0x80;
    static constexpr uint64_t LIGHTING = 0x10000000;
    static constexpr uint64_t LIGHT0 = 0x20000000;
    static constexpr uint64_t LIGHT1 = 0x40000000;

    // Pushes a copy of the top mask (0 on an empty stack); no GL call.
    static void pushAttribute();
    // Pops and applies the new top to all eleven switches; when the stack
    // runs empty every switch is turned off. Nothing on an empty stack.
    static void popAttribute();
    // True when the top mask shares a bit with `mask`; false on an empty
    // stack (callers push before they ask).
    static bool isEnabled(uint64_t mask);
    static int attributeSize();
    static int attributeStackSize();
    static int colorSize();
    static int colorStackSize();

    // Each sets (or clears) its bit in the top mask, pushing a mask of its
    // own on an empty stack, and always issues its GL call.
    static void enableTexture2D();
    static void enableVertexArray();
    static void enableColorArray();
    static void enableCoordinateArray();
    static void enableNormalArray();
    static void enableLighting();
    static void enableLight0();
    static void enableLight1();
    static void enableBlend();
    static void enableCullFace();
    static void enableDepthTest();
    static void disableTexture2D();
    static void disableVertexArray();
    static void disableColorArray();
    static void disableCoordinateArray();
    static void disableNormalArray();
    static void disableLighting();
    static void disableLight0();
    static void disableLight1();
    static void disableBlend();
    static void disableCullFace();
    static void disableDepthTest();

    // Pushes a copy of the top colour (white on an empty stack); no GL call.
    static void pushColor();
    // Pops and sets the GL colour to the new top, or white when the stack
    // runs empty. Nothing on an empty stack.
    static void popColor();
    // Replaces the top colour (pushes it on an empty stack) and sets it.
    static void glColor(float r, float g, float b, float a);
    static void glColor(const G_Color& color);

    // Empties both stacks without touching GL (tear-down); ends a quad run.
    static void release();

    // A run of quads (the interface pass). Each quad would push, switch
    // texturing, set its colour, draw and pop all eleven switches; inside a
    // run a quad only issues what differs from the live GL state, and the
    // state the stacks describe is put back before the next other GLAT call
    // and at the end of the run. Outside a run nothing changes.
    static void beginQuadRun();
    static void endQuadRun();
    // Sets up GL for one quad of a run: texturing and the texture coordinate
    // array on or off, the current colour, the other switches as the top
    // mask says. False (nothing issued) when no run is active or the live
    // state is not yet known; the caller then draws the quad the long way,
    // whose pops make it known.
    static bool prepareQuad(bool textured, const G_Color& color);
    // Inside a run, whether a quad of alpha 0 would leave every pixel as it
    // is: blending on with the source-alpha function, no depth test.
    static bool quadRunSkipsTransparent(bool textured);

private:
    GLAT();
    // Puts back the state the stacks describe if a quad changed it.
    static void settle();
    static void issueChanges(uint64_t from, uint64_t to);
    static void setEnviroment(uint64_t mask);
    static void enableSwitch(uint64_t bit);
    static void disableSwitch(uint64_t bit);

    static std::vector<uint64_t> attributesStack;
    static std::vector<G_Color> colorStack;
};

// Matrices are sixteen values in OpenGL's column-major order; no state.
class GLUExt {
public:
    // Window coordinates of an object point; 0 (nothing written) when the
    // transformed w is 0, else 1.
    static int gluProject(double objX, double objY, double objZ, const double model[16],
                          const double proj[16], const int viewport[4], double* winX, double* winY,
                          double* winZ);
    // Object coordinates of a window point; 0 (nothing written) when
    // proj·model is singular, the viewport has no area or the result's w is
    // 0, else 1.
    static int gluUnProject(double winX, double winY, double winZ, const double model[16],
                            const double proj[16], const int viewport[4], double* objX,
                            double* objY, double* objZ);
    // Multiplies the current GL matrix by a perspective projection; a zero
    // depth range, field of view or aspect leaves GL untouched.
    static void gluPerspectivef(float fovy, float aspect, float zNear, float zFar);
    // Multiplies the current GL matrix by a view from eye towards center.
    static void gluLookAtf(float eyeX, float eyeY, float eyeZ, float centerX, float centerY,
                           float centerZ, float upX, float upY, float upZ);

private:
    GLUExt();
    static void transform_point(double out[4], const double m[16], const double in[4]);
    static void matmul(double product[16], const double a[16], const double b[16]);
    static bool invert_matrix(const double m[16], double out[16]);
    static void crossf(const float a[3], const float b[3], float out[3]);
    static void normalizef(float v[3]);
    static void __identf(float m[16]);
};

}  // namespace Korrin
