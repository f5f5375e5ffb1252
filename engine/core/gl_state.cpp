/*
 * Mirrors the fixed-function GL switches and current colour on two stacks, and supplies a few GLU
 * matrix helpers. Ordinary GLAT calls change the top of a stack and GL together. Between
 * beginQuadRun() and endQuadRun(), prepareQuad() may move GL away from the stacks to save calls,
 * recording the live values in sRun; the push, pop, switch and colour calls run settle() first,
 * which brings GL back. That bookkeeping holds only while the tracked state is changed through
 * GLAT. GLUExt holds no state and works on column-major matrices.
 */
#include "engine/core/gl_state.h"

#include <GL/gl.h>

#include <cmath>
#include <cstring>
#include <utility>

namespace Korrin {

// Opaque white, which is also GL's initial current colour; topColor() returns it for an empty
// stack.
G_Color::G_Color() : r(1.0f), g(1.0f), b(1.0f), a(1.0f) {}

G_Color::G_Color(float r, float g, float b, float a) : r(r), g(g), b(b), a(a) {}

G_Color::G_Color(const G_Color& other) : r(other.r), g(other.g), b(other.b), a(other.a) {}

G_Color& G_Color::operator=(const G_Color& other) {
    r = other.r;
    g = other.g;
    b = other.b;
    a = other.a;
    return *this;
}

std::vector<uint64_t> GLAT::attributesStack;
std::vector<G_Color> GLAT::colorStack;

namespace {

struct Switch {
    uint64_t bit;
    GLenum cap;
    bool clientState;
};

// The order in which a mask is applied; turning everything off uses it too.
constexpr Switch kSwitches[] = {
    {GLAT::TEXTURE_2D, GL_TEXTURE_2D, false},
    {GLAT::VERTEX_ARRAY, GL_VERTEX_ARRAY, true},
    {GLAT::COLOR_ARRAY, GL_COLOR_ARRAY, true},
    {GLAT::TEXTURE_COORDINATE_ARRAY, GL_TEXTURE_COORD_ARRAY, true},
    {GLAT::NORMAL_ARRAY, GL_NORMAL_ARRAY, true},
    {GLAT::LIGHTING, GL_LIGHTING, false},
    {GLAT::LIGHT0, GL_LIGHT0, false},
    {GLAT::LIGHT1, GL_LIGHT1, false},
    {GLAT::BLEND, GL_BLEND, false},
    {GLAT::CULL_FACE, GL_CULL_FACE, false},
    {GLAT::DEPTH_TEST, GL_DEPTH_TEST, false},
};

const Switch& switchOf(uint64_t bit) {
    for (const Switch& s : kSwitches) {
        if (s.bit == bit) return s;
    }
    return kSwitches[0];  // unreachable: callers pass one of the constants
}

void issue(const Switch& s, bool on) {
    if (s.clientState) {
        if (on) glEnableClientState(s.cap); else glDisableClientState(s.cap);
    } else {
        if (on) glEnable(s.cap); else glDisable(s.cap);
    }
}

// What a quad run knows of the live GL state.
struct QuadRun {
    bool active = false;
    bool maskKnown = false;   // liveMask is what GL has
    bool colorKnown = false;  // liveColor is GL's current colour
    bool dirty = false;       // GL differs from what the stacks describe
    uint64_t liveMask = 0;
    G_Color liveColor;
    bool transparentSkips = false;         // blend function and tests allow skipping
    bool transparentSkipsTextured = false;  // and the texture environment modulates
};

// Runs do not nest: a second beginQuadRun() settles and replaces the first. While both known flags
// are set and dirty is not, liveMask equals the top mask and liveColor the top colour.
QuadRun sRun;

// 0 for an empty stack means every tracked switch off, which matches a fresh GL context.
uint64_t topMask(const std::vector<uint64_t>& stack) { return stack.empty() ? 0 : stack.back(); }

G_Color topColor(const std::vector<G_Color>& stack) { return stack.empty() ? G_Color() : stack.back(); }

bool sameColor(const G_Color& a, const G_Color& b) {
    return std::memcmp(&a, &b, sizeof(G_Color)) == 0;
}

}  // namespace

void GLAT::issueChanges(uint64_t from, uint64_t to) {
    for (const Switch& s : kSwitches) {
        if ((from & s.bit) != (to & s.bit)) issue(s, (to & s.bit) != 0);
    }
}

void GLAT::settle() {
    // dirty is set by prepareQuad() alone, which requires both live values to be known, so the
    // difference taken from liveMask below is exact.
    if (!sRun.dirty) return;
    sRun.dirty = false;
    const uint64_t top = topMask(attributesStack);
    issueChanges(sRun.liveMask, top);
    sRun.liveMask = top;
    const G_Color color = topColor(colorStack);
    if (!sameColor(sRun.liveColor, color)) {
        glColor4f(color.r, color.g, color.b, color.a);
        sRun.liveColor = color;
    }
}

void GLAT::beginQuadRun() {
    // Must come before the reset, which would otherwise erase the record of what has to be undone.
    settle();
    sRun = QuadRun();
    sRun.active = true;
    // Queried once per run, since reading state back from GL can be slow. The blend function,
    // stencil test, logic op and texture environment must therefore stay as they are until
    // endQuadRun().
    GLint src = 0, dst = 0, env = 0;
    glGetIntegerv(GL_BLEND_SRC, &src);
    glGetIntegerv(GL_BLEND_DST, &dst);
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &env);
    // Source alpha 0 then blends to the destination exactly, in every channel.
    sRun.transparentSkips = src == GL_SRC_ALPHA && dst == GL_ONE_MINUS_SRC_ALPHA &&
                            !glIsEnabled(GL_STENCIL_TEST) && !glIsEnabled(GL_COLOR_LOGIC_OP);
    // With GL_MODULATE the texel's alpha is multiplied by the colour's, so a colour alpha of 0
    // stays 0; other modes could take alpha from the texture.
    sRun.transparentSkipsTextured = sRun.transparentSkips && env == GL_MODULATE;
}

void GLAT::endQuadRun() {
    settle();
    sRun = QuadRun();
}

bool GLAT::prepareQuad(bool textured, const G_Color& color) {
    // Both values become known through a full issue inside the run: popAttribute() for the mask,
    // popColor() or glColor() for the colour. Until then the difference cannot be computed, and
    // false tells the caller that nothing was set.
    if (!sRun.active || !sRun.maskKnown || !sRun.colorKnown) return false;
    const uint64_t top = topMask(attributesStack);
    constexpr uint64_t kQuadBits = TEXTURE_2D | TEXTURE_COORDINATE_ARRAY;
    // With just BLEND on top, the first textured quad enables TEXTURE_2D and the coordinate array,
    // and a second one right after it issues no switch at all. The stack is left alone, so dirty
    // becomes true and a later settle() turns both off again.
    const uint64_t want = textured ? (top | kQuadBits) : (top & ~kQuadBits);
    issueChanges(sRun.liveMask, want);
    sRun.liveMask = want;
    if (!sameColor(sRun.liveColor, color)) {
        glColor4f(color.r, color.g, color.b, color.a);
        sRun.liveColor = color;
    }
    sRun.dirty = want != top || !sameColor(color, topColor(colorStack));
    return true;
}

bool GLAT::quadRunSkipsTransparent(bool textured) {
    if (!sRun.active) return false;
    const uint64_t top = topMask(attributesStack);
    // Skipping needs blending on, and depth testing off because an invisible fragment could still
    // write depth. The stack top suffices, as prepareQuad() alters no bits but the two for
    // texturing.
    if ((top & BLEND) == 0 || (top & DEPTH_TEST) != 0) return false;
    return textured ? sRun.transparentSkipsTextured : sRun.transparentSkips;
}

void GLAT::pushAttribute() {
    settle();
    attributesStack.push_back(attributesStack.empty() ? 0 : attributesStack.back());
}

void GLAT::popAttribute() {
    settle();
    if (attributesStack.empty()) return;
    attributesStack.pop_back();
    const uint64_t top = topMask(attributesStack);
    // Reissues every tracked switch rather than the difference, which brings GL in line even after
    // changes made outside GLAT.
    setEnviroment(top);
    // Every switch was just issued: GL now holds exactly the top mask.
    sRun.liveMask = top;
    sRun.maskKnown = sRun.active;
}

void GLAT::setEnviroment(uint64_t mask) {
    for (const Switch& s : kSwitches) issue(s, (mask & s.bit) != 0);
}

bool GLAT::isEnabled(uint64_t mask) {
    // True when at least one bit of the mask is set, not necessarily all of them. It reads the
    // stack, so state set by prepareQuad() does not show.
    return !attributesStack.empty() && (attributesStack.back() & mask) != 0;
}

int GLAT::attributeSize() { return static_cast<int>(attributesStack.size()); }
int GLAT::attributeStackSize() { return static_cast<int>(attributesStack.size()); }
int GLAT::colorSize() { return static_cast<int>(colorStack.size()); }
int GLAT::colorStackSize() { return static_cast<int>(colorStack.size()); }

void GLAT::enableSwitch(uint64_t bit) {
    settle();
    sRun.liveMask |= bit;
    if (attributesStack.empty()) attributesStack.push_back(bit);
    else attributesStack.back() |= bit;
    issue(switchOf(bit), true);
}

void GLAT::disableSwitch(uint64_t bit) {
    settle();
    sRun.liveMask &= ~bit;
    if (attributesStack.empty()) attributesStack.push_back(0);
    else attributesStack.back() &= ~bit;
    issue(switchOf(bit), false);
}

void GLAT::enableTexture2D() { enableSwitch(TEXTURE_2D); }
void GLAT::enableVertexArray() { enableSwitch(VERTEX_ARRAY); }
void GLAT::enableColorArray() { enableSwitch(COLOR_ARRAY); }
void GLAT::enableCoordinateArray() { enableSwitch(TEXTURE_COORDINATE_ARRAY); }
void GLAT::enableNormalArray() { enableSwitch(NORMAL_ARRAY); }
void GLAT::enableLighting() { enableSwitch(LIGHTING); }
void GLAT::enableLight0() { enableSwitch(LIGHT0); }
void GLAT::enableLight1() { enableSwitch(LIGHT1); }
void GLAT::enableBlend() { enableSwitch(BLEND); }
void GLAT::enableCullFace() { enableSwitch(CULL_FACE); }
void GLAT::enableDepthTest() { enableSwitch(DEPTH_TEST); }
void GLAT::disableTexture2D() { disableSwitch(TEXTURE_2D); }
void GLAT::disableVertexArray() { disableSwitch(VERTEX_ARRAY); }
void GLAT::disableColorArray() { disableSwitch(COLOR_ARRAY); }
void GLAT::disableCoordinateArray() { disableSwitch(TEXTURE_COORDINATE_ARRAY); }
void GLAT::disableNormalArray() { disableSwitch(NORMAL_ARRAY); }
void GLAT::disableLighting() { disableSwitch(LIGHTING); }
void GLAT::disableLight0() { disableSwitch(LIGHT0); }
void GLAT::disableLight1() { disableSwitch(LIGHT1); }
void GLAT::disableBlend() { disableSwitch(BLEND); }
void GLAT::disableCullFace() { disableSwitch(CULL_FACE); }
void GLAT::disableDepthTest() { disableSwitch(DEPTH_TEST); }

void GLAT::pushColor() {
    settle();
    colorStack.push_back(colorStack.empty() ? G_Color() : colorStack.back());
}

void GLAT::popColor() {
    settle();
    if (colorStack.empty()) return;
    colorStack.pop_back();
    const G_Color c = topColor(colorStack);
    glColor4f(c.r, c.g, c.b, c.a);
    sRun.liveColor = c;
    sRun.colorKnown = sRun.active;
}

void GLAT::glColor(float r, float g, float b, float a) {
    glColor(G_Color(r, g, b, a));
}

void GLAT::glColor(const G_Color& color) {
    settle();
    if (colorStack.empty()) colorStack.push_back(color);
    else colorStack.back() = color;
    glColor4f(color.r, color.g, color.b, color.a);
    sRun.liveColor = color;
    sRun.colorKnown = sRun.active;
}

void GLAT::release() {
    // Makes no GL call: switches and colour stay as GL has them, and a pending difference is
    // dropped.
    attributesStack.clear();
    colorStack.clear();
    sRun = QuadRun();
}

int GLUExt::gluProject(double objX, double objY, double objZ, const double model[16],
                       const double proj[16], const int viewport[4], double* winX, double* winY,
                       double* winZ) {
    const double in[4] = {objX, objY, objZ, 1.0};
    double eye[4];
    double clip[4];
    transform_point(eye, model, in);
    transform_point(clip, proj, eye);
    // A clip w of 0 allows no perspective division, and the outputs are left unwritten. Otherwise,
    // for viewport {0, 0, 800, 600}, nx = 0.5 gives winX = 1.5 * 800 / 2 = 600 and nz = 0 gives
    // winZ = 0.5.
    if (clip[3] == 0.0) return 0;
    const double nx = clip[0] / clip[3];
    const double ny = clip[1] / clip[3];
    const double nz = clip[2] / clip[3];
    *winX = viewport[0] + (1.0 + nx) * viewport[2] / 2.0;
    *winY = viewport[1] + (1.0 + ny) * viewport[3] / 2.0;
    *winZ = (1.0 + nz) / 2.0;
    return 1;
}

int GLUExt::gluUnProject(double winX, double winY, double winZ, const double model[16],
                         const double proj[16], const int viewport[4], double* objX,
                         double* objY, double* objZ) {
    // A viewport without area maps every point to infinity: no answer.
    if (viewport[2] == 0 || viewport[3] == 0) return 0;
    double product[16];
    double inverse[16];
    // One inverse undoes both transforms, after the input below has reversed the viewport step of
    // gluProject().
    matmul(product, proj, model);
    if (!invert_matrix(product, inverse)) return 0;
    const double in[4] = {
        2.0 * (winX - viewport[0]) / viewport[2] - 1.0,
        2.0 * (winY - viewport[1]) / viewport[3] - 1.0,
        2.0 * winZ - 1.0,
        1.0,
    };
    double out[4];
    transform_point(out, inverse, in);
    if (out[3] == 0.0) return 0;
    *objX = out[0] / out[3];
    *objY = out[1] / out[3];
    *objZ = out[2] / out[3];
    return 1;
}

void GLUExt::gluPerspectivef(float fovy, float aspect, float zNear, float zFar) {
    const float radians = fovy / 2.0f * 3.1415927f / 180.0f;
    const float deltaZ = zFar - zNear;
    const float sine = std::sin(radians);
    if (deltaZ == 0.0f || sine == 0.0f || aspect == 0.0f) return;
    // A fovy of 90 and an aspect of 2 give m[5] of about 1 and m[0] of about 0.5. With zNear 1 and
    // zFar 3, m[10] = -2 and m[14] = -3, so z = -1 maps to depth -1 and z = -3 to depth 3 / 3 = 1.
    const float cotangent = std::cos(radians) / sine;
    float m[16];
    std::memset(m, 0, sizeof m);
    m[0] = cotangent / aspect;
    m[5] = cotangent;
    m[10] = -(zFar + zNear) / deltaZ;
    m[11] = -1.0f;
    m[14] = -2.0f * zNear * zFar / deltaZ;
    glMultMatrixf(m);
}

void GLUExt::gluLookAtf(float eyeX, float eyeY, float eyeZ, float centerX, float centerY,
                        float centerZ, float upX, float upY, float upZ) {
    float forward[3] = {centerX - eyeX, centerY - eyeY, centerZ - eyeZ};
    const float up[3] = {upX, upY, upZ};
    float side[3];
    float u[3];
    // The up vector must not be parallel to the viewing direction: side would be zero,
    // normalizef() leaves it so, and u becomes zero too. u needs no normalizing, being the cross
    // product of two perpendicular unit vectors.
    normalizef(forward);
    crossf(forward, up, side);
    normalizef(side);
    crossf(side, forward, u);

    float m[16];
    __identf(m);
    for (int i = 0; i < 3; ++i) {
        m[i * 4 + 0] = side[i];
        m[i * 4 + 1] = u[i];
        m[i * 4 + 2] = -forward[i];
    }
    glMultMatrixf(m);
    // Multiplied last and so applied to points first: the eye moves to the origin before the
    // rotation.
    glTranslatef(-eyeX, -eyeY, -eyeZ);
}

// out must not overlap in or m, since entries are written while the inputs are still being read.
void GLUExt::transform_point(double out[4], const double m[16], const double in[4]) {
    for (int row = 0; row < 4; ++row) {
        out[row] = m[row] * in[0] + m[4 + row] * in[1] + m[8 + row] * in[2] + m[12 + row] * in[3];
    }
}

// Computes a * b, so a point transformed by the product goes through b first; gluUnProject()
// relies on this with proj and model.
void GLUExt::matmul(double product[16], const double a[16], const double b[16]) {
    double result[16];  // product may alias a or b
    for (int col = 0; col < 4; ++col) {
        for (int row = 0; row < 4; ++row) {
            double sum = 0.0;
            for (int k = 0; k < 4; ++k) sum += a[k * 4 + row] * b[col * 4 + k];
            result[col * 4 + row] = sum;
        }
    }
    std::memcpy(product, result, sizeof result);
}

// Gauss-Jordan elimination with partial pivoting on [m | I].
bool GLUExt::invert_matrix(const double m[16], double out[16]) {
    double a[4][4];
    double inv[4][4];
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 4; ++col) {
            a[row][col] = m[col * 4 + row];
            inv[row][col] = row == col ? 1.0 : 0.0;
        }
    }
    for (int col = 0; col < 4; ++col) {
        // The largest remaining entry of the column becomes the pivot, which limits rounding
        // errors and moves a zero off the diagonal. If even that one is 0 the matrix has no
        // inverse, and out is left unwritten.
        int pivot = col;
        for (int row = col + 1; row < 4; ++row) {
            if (std::fabs(a[row][col]) > std::fabs(a[pivot][col])) pivot = row;
        }
        if (a[pivot][col] == 0.0) return false;
        if (pivot != col) {
            for (int k = 0; k < 4; ++k) {
                std::swap(a[pivot][k], a[col][k]);
                std::swap(inv[pivot][k], inv[col][k]);
            }
        }
        const double scale = 1.0 / a[col][col];
        for (int k = 0; k < 4; ++k) {
            a[col][k] *= scale;
            inv[col][k] *= scale;
        }
        for (int row = 0; row < 4; ++row) {
            if (row == col) continue;
            // Kept in a variable because the loop below changes a[row][col] itself when k reaches
            // col.
            const double factor = a[row][col];
            if (factor == 0.0) continue;
            for (int k = 0; k < 4; ++k) {
                a[row][k] -= factor * a[col][k];
                inv[row][k] -= factor * inv[col][k];
            }
        }
    }
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 4; ++col) out[col * 4 + row] = inv[row][col];
    }
    return true;
}

void GLUExt::crossf(const float a[3], const float b[3], float out[3]) {
    // Locals allow out to be the same array as a or b.
    const float x = a[1] * b[2] - a[2] * b[1];
    const float y = a[2] * b[0] - a[0] * b[2];
    const float z = a[0] * b[1] - a[1] * b[0];
    out[0] = x;
    out[1] = y;
    out[2] = z;
}

void GLUExt::normalizef(float v[3]) {
    const float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (length == 0.0f) return;
    v[0] /= length;
    v[1] /= length;
    v[2] /= length;
}

void GLUExt::__identf(float m[16]) {
    for (int i = 0; i < 16; ++i) m[i] = (i % 5 == 0) ? 1.0f : 0.0f;
}

}  // namespace Korrin
