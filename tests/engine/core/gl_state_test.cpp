/*
 * Tests GLAT's stacks of switch masks and colours, its shortcut for runs of quads, the colour
 * type, and the matrix helpers in GLUExt, against a real offscreen GL context. The GL switch and
 * colour functions are redefined here so that each call is noted in one shared list and then
 * passed on to the provider. Tests can thus compare two things: the exact calls GLAT issued, and
 * the state the context really ended up in. The GLUExt tests check numbers directly, and finally
 * check a projected point against a drawn pixel.
 */
#include "engine/core/gl_state.h"

#include "tests/support/offscreen_gl.h"

#include <GL/gl.h>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

using Korrin::G_Color;
using Korrin::GLAT;
using Korrin::GLUExt;
using TestSupport::OffscreenGL;

// The switch calls the library makes are recorded on their way to the
// offscreen context: these definitions in the test program take precedence
// over the GL provider's for every caller, and forward to it.
namespace {

// One recorded call. Equality covers the function name and the capability, so comparing two
// vectors of these also compares the order and number of calls.
struct GlCall {
    std::string fn;
    GLenum cap;
    bool operator==(const GlCall& o) const { return fn == o.fn && cap == o.cap; }
};

// The list is a function-local static, so it is constructed on first use and is ready however
// early a wrapper is called. All wrappers and tests share it by reference.
std::vector<GlCall>& recorded() {
    static std::vector<GlCall> calls;
    return calls;
}

template <typename Fn>
Fn provider(const char* name) {
    // RTLD_NEXT looks for the symbol after this program in the search order, which finds the
    // provider's function. An ordinary lookup could return the wrapper defined below, which would
    // then call itself without end.
    return reinterpret_cast<Fn>(dlsym(RTLD_NEXT, name));
}

std::ostream& operator<<(std::ostream& out, const GlCall& c) {
    return out << c.fn << "(0x" << std::hex << c.cap << std::dec << ")";
}

}  // namespace

extern "C" {

// C linkage gives the wrapper the same symbol name as the provider's function. The provider's
// address is looked up once, on the first call. Direct calls from the tests are recorded too, not
// only those made by GLAT.
void GLAPIENTRY glEnable(GLenum cap) {
    static const auto next = provider<void (*)(GLenum)>("glEnable");
    recorded().push_back({"glEnable", cap});
    next(cap);
}

void GLAPIENTRY glDisable(GLenum cap) {
    static const auto next = provider<void (*)(GLenum)>("glDisable");
    recorded().push_back({"glDisable", cap});
    next(cap);
}

void GLAPIENTRY glEnableClientState(GLenum cap) {
    static const auto next = provider<void (*)(GLenum)>("glEnableClientState");
    recorded().push_back({"glEnableClientState", cap});
    next(cap);
}

void GLAPIENTRY glDisableClientState(GLenum cap) {
    static const auto next = provider<void (*)(GLenum)>("glDisableClientState");
    recorded().push_back({"glDisableClientState", cap});
    next(cap);
}

void GLAPIENTRY glColor4f(GLfloat r, GLfloat g, GLfloat b, GLfloat a) {
    static const auto next = provider<void (*)(GLfloat, GLfloat, GLfloat, GLfloat)>("glColor4f");
    // The colour values are not recorded; 0 merely fills the capability field. Tests that care
    // about the values read the current colour back from the context.
    recorded().push_back({"glColor4f", 0});
    next(r, g, b, a);
}

}  // extern "C"

namespace {

// Ties one GLAT mask bit to its GL capability and to the pair of functions that switch it. The
// clientState flag marks the arrays, which GL switches through glEnableClientState and
// glDisableClientState instead of glEnable and glDisable.
struct SwitchCase {
    const char* name;
    uint64_t bit;
    GLenum cap;
    bool clientState;
    void (*enable)();
    void (*disable)();
};

// In the order in which a whole mask is applied.
const SwitchCase kSwitches[] = {
    {"texture", GLAT::TEXTURE_2D, GL_TEXTURE_2D, false, GLAT::enableTexture2D, GLAT::disableTexture2D},
    {"vertex array", GLAT::VERTEX_ARRAY, GL_VERTEX_ARRAY, true, GLAT::enableVertexArray, GLAT::disableVertexArray},
    {"colour array", GLAT::COLOR_ARRAY, GL_COLOR_ARRAY, true, GLAT::enableColorArray, GLAT::disableColorArray},
    {"coordinate array", GLAT::TEXTURE_COORDINATE_ARRAY, GL_TEXTURE_COORD_ARRAY, true, GLAT::enableCoordinateArray, GLAT::disableCoordinateArray},
    {"normal array", GLAT::NORMAL_ARRAY, GL_NORMAL_ARRAY, true, GLAT::enableNormalArray, GLAT::disableNormalArray},
    {"lighting", GLAT::LIGHTING, GL_LIGHTING, false, GLAT::enableLighting, GLAT::disableLighting},
    {"light 0", GLAT::LIGHT0, GL_LIGHT0, false, GLAT::enableLight0, GLAT::disableLight0},
    {"light 1", GLAT::LIGHT1, GL_LIGHT1, false, GLAT::enableLight1, GLAT::disableLight1},
    {"blend", GLAT::BLEND, GL_BLEND, false, GLAT::enableBlend, GLAT::disableBlend},
    {"cull face", GLAT::CULL_FACE, GL_CULL_FACE, false, GLAT::enableCullFace, GLAT::disableCullFace},
    {"depth test", GLAT::DEPTH_TEST, GL_DEPTH_TEST, false, GLAT::enableDepthTest, GLAT::disableDepthTest},
};

// Builds the single call expected for one switch. The vertex array entry turned on gives
// glEnableClientState with GL_VERTEX_ARRAY, while blend turned off gives glDisable with GL_BLEND.
GlCall callFor(const SwitchCase& s, bool on) {
    if (s.clientState) return {on ? "glEnableClientState" : "glDisableClientState", s.cap};
    return {on ? "glEnable" : "glDisable", s.cap};
}

// The calls that apply `mask` to all eleven switches, one call each, in
// kSwitches order.
std::vector<GlCall> applyingMask(uint64_t mask) {
    // Switches missing from the mask get an explicit disable call rather than being left out. A
    // mask holding only BLEND therefore yields eleven calls: one enable and ten disables.
    std::vector<GlCall> calls;
    for (const SwitchCase& s : kSwitches) calls.push_back(callFor(s, (mask & s.bit) != 0));
    return calls;
}

// The switches that are on in the context, as a mask of GLAT bits.
uint64_t enabledInContext() {
    uint64_t mask = 0;
    // The answer comes from GL, not from GLAT's stack, so it also shows switches that were turned
    // on by direct GL calls. glIsEnabled accepts the client arrays as well as the server
    // capabilities.
    for (const SwitchCase& s : kSwitches) {
        if (glIsEnabled(s.cap)) mask |= s.bit;
    }
    return mask;
}

G_Color currentColor() {
    float c[4] = {0, 0, 0, 0};
    glGetFloatv(GL_CURRENT_COLOR, c);
    return G_Color(c[0], c[1], c[2], c[3]);
}

void expectColor(const G_Color& c, float r, float g, float b, float a) {
    EXPECT_FLOAT_EQ(c.r, r);
    EXPECT_FLOAT_EQ(c.g, g);
    EXPECT_FLOAT_EQ(c.b, b);
    EXPECT_FLOAT_EQ(c.a, a);
}

class GlatTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so no test goes on without a
        // context.
        ASSERT_TRUE(gl.ok());
        // GLAT's stacks are static and outlive a test, whereas the context is a fixture member and
        // new for each one. Emptying the stacks makes both start from nothing.
        GLAT::release();
        recorded().clear();
    }
    void TearDown() override { GLAT::release(); }

    // Runs `step` and returns the switch and colour calls it made.
    std::vector<GlCall> callsOf(const std::function<void()>& step) {
        // Clearing first drops calls made by earlier set-up, including direct GL calls, so the
        // result holds only what the step itself issued.
        recorded().clear();
        step();
        std::vector<GlCall> calls = recorded();
        recorded().clear();
        return calls;
    }

    OffscreenGL gl{8, 8};
};

TEST_F(GlatTest, LastPopSwitchesEverythingOffNotOnlyWhatWasOn) {
    GLAT::pushAttribute();
    EXPECT_EQ(GLAT::attributeSize(), 1);
    EXPECT_EQ(callsOf(GLAT::enableBlend), (std::vector<GlCall>{{"glEnable", GL_BLEND}}));
    EXPECT_EQ(GLAT::attributeStackSize(), 1);
    EXPECT_TRUE(GLAT::isEnabled(GLAT::BLEND));
    EXPECT_EQ(enabledInContext(), GLAT::BLEND);

    // Turn on switches behind GLAT's back: the last pop still clears them.
    glEnable(GL_DEPTH_TEST);
    glEnableClientState(GL_NORMAL_ARRAY);
    glEnable(GL_LIGHT1);
    // No outer mask is left, so mask 0 is applied in full: eleven disable calls. That reaches
    // depth test, normal array and light 1, which GLAT's own mask never contained.
    EXPECT_EQ(callsOf(GLAT::popAttribute), applyingMask(0));
    EXPECT_EQ(GLAT::attributeSize(), 0);
    EXPECT_EQ(enabledInContext(), 0u);
}

TEST_F(GlatTest, PopSetsEverySwitchToTheOuterMaskOneCallEach) {
    // On an empty stack the first enable pushes a level and the second changes that same level,
    // which is why the size is 1 and not 2.
    GLAT::enableTexture2D();
    GLAT::enableVertexArray();
    ASSERT_EQ(GLAT::attributeSize(), 1);
    ASSERT_EQ(enabledInContext(), GLAT::TEXTURE_2D | GLAT::VERTEX_ARRAY);

    GLAT::pushAttribute();
    GLAT::enableCullFace();
    EXPECT_TRUE(GLAT::isEnabled(GLAT::CULL_FACE));
    EXPECT_EQ(enabledInContext(), GLAT::TEXTURE_2D | GLAT::VERTEX_ARRAY | GLAT::CULL_FACE);

    EXPECT_EQ(callsOf(GLAT::popAttribute), applyingMask(GLAT::TEXTURE_2D | GLAT::VERTEX_ARRAY));
    EXPECT_EQ(GLAT::attributeSize(), 1);
    EXPECT_FALSE(GLAT::isEnabled(GLAT::CULL_FACE));
    EXPECT_TRUE(GLAT::isEnabled(GLAT::TEXTURE_2D | GLAT::VERTEX_ARRAY));
    EXPECT_EQ(enabledInContext(), GLAT::TEXTURE_2D | GLAT::VERTEX_ARRAY);
}

TEST_F(GlatTest, EachSwitchTouchesOnlyItsOwnBitAndCapability) {
    for (const SwitchCase& s : kSwitches) {
        SCOPED_TRACE(s.name);
        GLAT::release();
        // Everything else on, so a call that touched a neighbour would show.
        for (const SwitchCase& other : kSwitches) other.enable();
        // Read from the context after every switch has been turned on, this is the baseline from
        // which exactly one bit should go missing and come back.
        const uint64_t all = enabledInContext();
        ASSERT_EQ(GLAT::attributeSize(), 1);

        EXPECT_EQ(callsOf(s.disable), std::vector<GlCall>{callFor(s, false)});
        EXPECT_EQ(enabledInContext(), all & ~s.bit);
        EXPECT_FALSE(GLAT::isEnabled(s.bit));
        // A shared bit is enough for isEnabled to return true, so this line alone would not notice
        // a lost neighbour; the exact comparison is the context mask checked above.
        EXPECT_TRUE(GLAT::isEnabled(all & ~s.bit));

        EXPECT_EQ(callsOf(s.enable), std::vector<GlCall>{callFor(s, true)});
        EXPECT_EQ(enabledInContext(), all);
        EXPECT_TRUE(GLAT::isEnabled(s.bit));
        EXPECT_EQ(GLAT::attributeSize(), 1);
    }
}

TEST_F(GlatTest, SwitchOnAnEmptyStackPushesItsOwnMask) {
    for (const SwitchCase& s : kSwitches) {
        SCOPED_TRACE(s.name);
        GLAT::release();
        s.enable();
        EXPECT_EQ(GLAT::attributeSize(), 1);
        for (const SwitchCase& other : kSwitches) {
            EXPECT_EQ(GLAT::isEnabled(other.bit), other.bit == s.bit) << other.name;
        }
        // Release empties the stack but issues no GL calls, so this switch is still on in the
        // context and the disable below has something to turn off.
        GLAT::release();
        // Depth test is on in GL but unknown to GLAT. The checks below then show that the mask
        // pushed by the disable is empty and not copied from the context.
        glEnable(GL_DEPTH_TEST);
        s.disable();
        EXPECT_EQ(GLAT::attributeSize(), 1);
        for (const SwitchCase& other : kSwitches) EXPECT_FALSE(GLAT::isEnabled(other.bit));
        EXPECT_EQ(glIsEnabled(s.cap), GL_FALSE);
        s.enable();  // leave nothing on for the next case
        // This pops the last level, so all switches go off, including the depth test that was
        // enabled directly.
        GLAT::popAttribute();
    }
}

TEST_F(GlatTest, DisableDepthTestOnEmptyStackPushesZero) {
    glEnable(GL_DEPTH_TEST);
    EXPECT_EQ(callsOf(GLAT::disableDepthTest),
              (std::vector<GlCall>{{"glDisable", GL_DEPTH_TEST}}));
    EXPECT_EQ(GLAT::attributeSize(), 1);
    // With every bit asked for, any bit set in the top mask would make this true, so false proves
    // that the pushed mask is exactly zero.
    EXPECT_FALSE(GLAT::isEnabled(~uint64_t{0}));
    EXPECT_EQ(glIsEnabled(GL_DEPTH_TEST), GL_FALSE);
}

TEST_F(GlatTest, IsEnabledLooksOnlyAtTheTopMask) {
    EXPECT_FALSE(GLAT::isEnabled(GLAT::LIGHT1));  // empty stack
    GLAT::enableLight1();
    EXPECT_TRUE(GLAT::isEnabled(GLAT::LIGHT1));
    EXPECT_TRUE(GLAT::isEnabled(GLAT::LIGHT1 | GLAT::BLEND));  // any shared bit
    EXPECT_FALSE(GLAT::isEnabled(GLAT::LIGHT0 | GLAT::LIGHTING));
    GLAT::pushAttribute();
    GLAT::disableLight1();
    EXPECT_FALSE(GLAT::isEnabled(GLAT::LIGHT1));
    GLAT::popAttribute();
    EXPECT_TRUE(GLAT::isEnabled(GLAT::LIGHT1));
    EXPECT_EQ(glIsEnabled(GL_LIGHT1), GL_TRUE);
}

// Each push copies the top mask, and later switches change only the copy. The levels end up as
// TEXTURE_2D, then BLEND, then BLEND with LIGHTING and LIGHT0. Each pop must bring back the mask
// below, so texture, switched off on the second level, returns when that level is popped.
TEST_F(GlatTest, NestedPushesUnwindOneLevelAtATime) {
    GLAT::pushAttribute();
    GLAT::enableTexture2D();
    GLAT::pushAttribute();
    GLAT::enableBlend();
    GLAT::disableTexture2D();
    GLAT::pushAttribute();
    GLAT::enableLighting();
    GLAT::enableLight0();
    EXPECT_EQ(GLAT::attributeSize(), 3);
    EXPECT_EQ(enabledInContext(), GLAT::BLEND | GLAT::LIGHTING | GLAT::LIGHT0);

    GLAT::popAttribute();
    EXPECT_EQ(enabledInContext(), GLAT::BLEND);
    GLAT::popAttribute();
    EXPECT_EQ(enabledInContext(), GLAT::TEXTURE_2D);
    GLAT::popAttribute();
    EXPECT_EQ(enabledInContext(), 0u);
    EXPECT_TRUE(callsOf(GLAT::popAttribute).empty());  // empty stack: nothing
    EXPECT_EQ(GLAT::attributeSize(), 0);
}

TEST_F(GlatTest, ColourStackSetsAndRestoresTheCurrentColour) {
    // Setting a colour on an empty stack pushes it as the first entry. Popping that last entry
    // sets the current colour to opaque white, not to whatever was current before.
    GLAT::glColor(0.5f, 0.5f, 0.5f, 1.0f);
    EXPECT_EQ(GLAT::colorSize(), 1);
    expectColor(currentColor(), 0.5f, 0.5f, 0.5f, 1.0f);
    GLAT::popColor();
    EXPECT_EQ(GLAT::colorStackSize(), 0);
    expectColor(currentColor(), 1.0f, 1.0f, 1.0f, 1.0f);

    GLAT::glColor(G_Color(1.0f, 0.0f, 0.0f, 1.0f));
    GLAT::pushColor();
    EXPECT_EQ(GLAT::colorSize(), 2);
    GLAT::glColor(0.0f, 1.0f, 0.0f, 0.25f);  // replaces the top, does not push
    EXPECT_EQ(GLAT::colorSize(), 2);
    expectColor(currentColor(), 0.0f, 1.0f, 0.0f, 0.25f);
    GLAT::popColor();
    expectColor(currentColor(), 1.0f, 0.0f, 0.0f, 1.0f);
    EXPECT_EQ(GLAT::colorSize(), 1);
}

TEST_F(GlatTest, PushColorOnEmptyStackIsWhiteAndPopOnEmptyIsSilent) {
    GLAT::pushColor();
    EXPECT_EQ(GLAT::colorSize(), 1);
    GLAT::pushColor();
    // Changes the current colour without GLAT knowing, so the pop has to send white to GL again
    // even though both stack entries are white.
    glColor4f(0.0f, 0.0f, 1.0f, 1.0f);
    GLAT::popColor();  // the copy of white is the top again
    expectColor(currentColor(), 1.0f, 1.0f, 1.0f, 1.0f);
    GLAT::popColor();
    EXPECT_EQ(GLAT::colorSize(), 0);
    glColor4f(0.0f, 0.0f, 1.0f, 1.0f);
    EXPECT_TRUE(callsOf(GLAT::popColor).empty());
    expectColor(currentColor(), 0.0f, 0.0f, 1.0f, 1.0f);
}

TEST_F(GlatTest, ReleaseEmptiesBothStacksWithoutTouchingGl) {
    GLAT::enableBlend();
    GLAT::pushAttribute();
    GLAT::glColor(0.2f, 0.4f, 0.6f, 0.8f);
    GLAT::pushColor();
    // Only GLAT's bookkeeping is dropped. The context keeps blend and the last colour, so code
    // that releases the stacks must not expect GL to be back at its defaults.
    EXPECT_TRUE(callsOf(GLAT::release).empty());
    EXPECT_EQ(GLAT::attributeSize(), 0);
    EXPECT_EQ(GLAT::colorSize(), 0);
    EXPECT_EQ(enabledInContext(), GLAT::BLEND);
    expectColor(currentColor(), 0.2f, 0.4f, 0.6f, 0.8f);
}

// Inside a quad run, prepareQuad compares what the next quad needs with the live GL state and
// sends only the differences, leaving the stacks alone. The context may then differ from the stack
// tops until another GLAT call or the end of the run settles it, meaning it brings GL back to
// those tops.
TEST_F(GlatTest, QuadRunIssuesOnlyWhatDiffersAndSettlesBeforeAnyOtherCall) {
    const G_Color red(1, 0, 0, 1), green(0, 1, 0, 0.5f);
    constexpr uint64_t kPass = GLAT::BLEND | GLAT::VERTEX_ARRAY;
    GLAT::pushAttribute();
    GLAT::pushColor();
    GLAT::enableBlend();
    GLAT::enableVertexArray();
    GLAT::beginQuadRun();
    // The live state is unknown until a quad drawn the long way pops.
    EXPECT_FALSE(GLAT::prepareQuad(true, red));
    // A quad drawn the long way. Its pops apply a complete mask and colour, after which the live
    // state is known and prepareQuad can return true.
    GLAT::pushAttribute();
    GLAT::pushColor();
    GLAT::enableTexture2D();
    GLAT::popColor();
    GLAT::popAttribute();

    using Calls = std::vector<GlCall>;
    const GlCall colour{"glColor4f", 0};
    // One step of the run: the action, the exact calls it may issue, and the switches that must be
    // on in the context afterwards.
    struct Step {
        const char* what;
        std::function<void()> action;
        Calls calls;
        uint64_t inContext;
    };
    // The steps run in order, each starting from the state the previous one left. Going untextured
    // keeps green, so no colour call is expected there. The cull face call then finds texture
    // already off and only has to restore white, the top of the colour stack, before its own
    // enable. The next quad is white as well, so it needs just the two texture switches.
    const Step steps[] = {
        {"textured", [&] { EXPECT_TRUE(GLAT::prepareQuad(true, red)); },
         {{"glEnable", GL_TEXTURE_2D}, {"glEnableClientState", GL_TEXTURE_COORD_ARRAY}, colour},
         kPass | GLAT::TEXTURE_2D | GLAT::TEXTURE_COORDINATE_ARRAY},
        {"same again", [&] { GLAT::prepareQuad(true, red); }, {}, kPass | GLAT::TEXTURE_2D | GLAT::TEXTURE_COORDINATE_ARRAY},
        {"other colour", [&] { GLAT::prepareQuad(true, green); }, {colour},
         kPass | GLAT::TEXTURE_2D | GLAT::TEXTURE_COORDINATE_ARRAY},
        {"untextured", [&] { GLAT::prepareQuad(false, green); },
         {{"glDisable", GL_TEXTURE_2D}, {"glDisableClientState", GL_TEXTURE_COORD_ARRAY}}, kPass},
        {"another GLAT call settles first", [&] { GLAT::enableCullFace(); },
         {colour, {"glEnable", GL_CULL_FACE}}, kPass | GLAT::CULL_FACE},
        {"textured again", [&] { GLAT::prepareQuad(true, G_Color()); },
         {{"glEnable", GL_TEXTURE_2D}, {"glEnableClientState", GL_TEXTURE_COORD_ARRAY}},
         kPass | GLAT::CULL_FACE | GLAT::TEXTURE_2D | GLAT::TEXTURE_COORDINATE_ARRAY},
        {"end of the run settles", [&] { GLAT::endQuadRun(); },
         {{"glDisable", GL_TEXTURE_2D}, {"glDisableClientState", GL_TEXTURE_COORD_ARRAY}}, kPass | GLAT::CULL_FACE},
        {"no run, no shortcut", [&] { EXPECT_FALSE(GLAT::prepareQuad(true, red)); }, {}, kPass | GLAT::CULL_FACE},
    };
    for (const Step& step : steps) {
        EXPECT_EQ(callsOf(step.action), step.calls) << step.what;
        EXPECT_EQ(enabledInContext(), step.inContext) << step.what;
    }
    // The last colour asked for was red, but that call was refused outside a run, so the white at
    // the top of the stack is still current.
    expectColor(currentColor(), 1, 1, 1, 1);
    GLAT::popColor();
    GLAT::popAttribute();
}

TEST(GColor, DefaultsToOpaqueWhiteAndCopiesAllFourChannels) {
    expectColor(G_Color(), 1.0f, 1.0f, 1.0f, 1.0f);
    const G_Color source(0.1f, 0.2f, 0.3f, 0.4f);
    const G_Color copy(source);
    expectColor(copy, 0.1f, 0.2f, 0.3f, 0.4f);
    G_Color assigned;
    assigned = source;
    expectColor(assigned, 0.1f, 0.2f, 0.3f, 0.4f);
}

// All matrices here are in GL's column-major order: element 4 * column + row, with the translation
// in elements 12 to 14.
const double kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
const int kViewport[4] = {0, 0, 640, 480};

TEST(GluExt, UnProjectOfTheWindowCentreIsTheOrigin) {
    double x = 9, y = 9, z = 9;
    // Window coordinates are first mapped to the range -1 to 1: 320 / 640 * 2 - 1 = 0, 240 / 480 *
    // 2 - 1 = 0 and 0.5 * 2 - 1 = 0. The outputs start at 9, so a result of 0 must have been
    // written.
    EXPECT_EQ(GLUExt::gluUnProject(320, 240, 0.5, kIdentity, kIdentity, kViewport, &x, &y, &z), 1);
    EXPECT_DOUBLE_EQ(x, 0.0);
    EXPECT_DOUBLE_EQ(y, 0.0);
    EXPECT_DOUBLE_EQ(z, 0.0);

    // A corner checks the signs: x 640 maps to 1, y 0 to -1, and depth 1 to 1.
    EXPECT_EQ(GLUExt::gluUnProject(640, 0, 1.0, kIdentity, kIdentity, kViewport, &x, &y, &z), 1);
    EXPECT_DOUBLE_EQ(x, 1.0);
    EXPECT_DOUBLE_EQ(y, -1.0);
    EXPECT_DOUBLE_EQ(z, 1.0);
}

TEST(GluExt, UnProjectRefusesWhatHasNoAnswer) {
    const double singular[16] = {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};  // y collapsed
    // The last row is all zero, so w is 0 for every point and the matrix cannot be inverted.
    const double noW[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0};
    const int flatViewport[4] = {0, 0, 640, 0};
    struct Case {
        const char* what;
        const double* model;
        const double* proj;
        const int* viewport;
    };
    const Case cases[] = {
        {"singular model", singular, kIdentity, kViewport},
        {"singular projection", kIdentity, singular, kViewport},
        {"projection without w", kIdentity, noW, kViewport},
        {"viewport without height", kIdentity, kIdentity, flatViewport},
    };
    for (const Case& c : cases) {
        // Three different starting values show that a refused call leaves every output as the
        // caller had it.
        double x = 7, y = 8, z = 9;
        EXPECT_EQ(GLUExt::gluUnProject(10, 20, 0.5, c.model, c.proj, c.viewport, &x, &y, &z), 0)
            << c.what;
        EXPECT_EQ(x, 7) << c.what;
        EXPECT_EQ(y, 8) << c.what;
        EXPECT_EQ(z, 9) << c.what;
    }
}

TEST(GluExt, ProjectOfAPointAtZeroWWritesNothing) {
    // A perspective projection maps eye depth 0 to w = 0.
    const double proj[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, -1, 0, 0, -2, 0};
    double x = 7, y = 8, z = 9;
    EXPECT_EQ(GLUExt::gluProject(1, 2, 0, kIdentity, proj, kViewport, &x, &y, &z), 0);
    EXPECT_EQ(x, 7);
    EXPECT_EQ(y, 8);
    EXPECT_EQ(z, 9);
    // This matrix gives w = -z, so the same point moved to z = -1 has w = 1 and can be projected.
    EXPECT_EQ(GLUExt::gluProject(1, 2, -1, kIdentity, proj, kViewport, &x, &y, &z), 1);
}

class GluGlTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(gl.ok()); }

    static void read(GLenum which, double out[16]) { glGetDoublev(which, out); }

    OffscreenGL gl{64, 48};
};

TEST_F(GluGlTest, PerspectiveMultipliesTheCurrentMatrix) {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // The scale shows that the helper multiplies instead of loading. Perspective alone has 1 / 2 =
    // 0.5 in element 0, and the factor 2 makes it 1. With near 1 and far 3, element 10 is -(3 + 1)
    // / (3 - 1) = -2 and element 14 is -2 * 3 * 1 / (3 - 1) = -3.
    glScalef(2.0f, 1.0f, 1.0f);
    GLUExt::gluPerspectivef(90.0f, 2.0f, 1.0f, 3.0f);  // cotangent of 45 degrees is 1
    float m[16];
    glGetFloatv(GL_PROJECTION_MATRIX, m);
    const float expected[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -2, -1, 0, 0, -3, 0};
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(m[i], expected[i], 1e-6) << i;
}

TEST_F(GluGlTest, PerspectiveWithoutDepthAngleOrAspectChangesNothing) {
    const float args[][4] = {
        {60.0f, 1.5f, 2.0f, 2.0f},  // zNear equal to zFar
        {0.0f, 1.5f, 1.0f, 10.0f},  // no field of view
        {60.0f, 0.0f, 1.0f, 10.0f}, // no aspect
    };
    for (const auto& a : args) {
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        // A recognisable matrix to preserve: loading another would lose the 1 in element 12, and
        // multiplying by a perspective would put -1 in element 11.
        glTranslatef(1.0f, 2.0f, 3.0f);
        GLUExt::gluPerspectivef(a[0], a[1], a[2], a[3]);
        float m[16];
        glGetFloatv(GL_PROJECTION_MATRIX, m);
        EXPECT_EQ(m[12], 1.0f);
        EXPECT_EQ(m[0], 1.0f);
        EXPECT_EQ(m[11], 0.0f);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
}

TEST_F(GluGlTest, LookAtPutsTheEyeAtTheOriginLookingDownMinusZ) {
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // From +x towards the origin: the side points to -z, up stays y.
    GLUExt::gluLookAtf(5, 0, 0, 0, 0, 0, 0, 1, 0);
    double model[16];
    read(GL_MODELVIEW_MATRIX, model);
    struct Case {
        double world[3];
        double eye[3];
    };
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, -5}},   // the centre is straight ahead
        {{5, 0, 0}, {0, 0, 0}},    // the eye itself
        {{5, 1, 0}, {0, 1, 0}},    // up
        {{5, 0, -1}, {1, 0, 0}},   // to the right
    };
    for (const Case& c : cases) {
        for (int row = 0; row < 3; ++row) {
            // Multiplies one row of the column-major matrix by the world point with w = 1. For (5,
            // 0, -1) the offset from the eye is (0, 0, -1), which lies along the side direction,
            // so the result is (1, 0, 0).
            const double v = model[row] * c.world[0] + model[4 + row] * c.world[1] +
                             model[8 + row] * c.world[2] + model[12 + row];
            EXPECT_NEAR(v, c.eye[row], 1e-6) << c.world[0] << "," << c.world[1] << "," << c.world[2];
        }
    }
}

TEST_F(GluGlTest, ProjectLandsWhereGlDrawsAndUnProjectGoesBack) {
    glViewport(0, 0, 64, 48);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    GLUExt::gluPerspectivef(60.0f, 64.0f / 48.0f, 1.0f, 20.0f);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    GLUExt::gluLookAtf(1, 2, 6, 0, 0, 0, 0, 1, 0);

    double model[16], proj[16];
    int viewport[4];
    read(GL_MODELVIEW_MATRIX, model);
    read(GL_PROJECTION_MATRIX, proj);
    glGetIntegerv(GL_VIEWPORT, viewport);

    const double point[3] = {0.8, -0.6, 0.5};
    double wx = 0, wy = 0, wz = 0;
    ASSERT_EQ(GLUExt::gluProject(point[0], point[1], point[2], model, proj, viewport, &wx, &wy, &wz), 1);
    // The point must land at least a pixel inside the 64 by 48 window, so that it is not clipped
    // and the read below stays within the image.
    ASSERT_GT(wx, 1);
    ASSERT_LT(wx, 63);
    ASSERT_GT(wy, 1);
    ASSERT_LT(wy, 47);

    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // With no depth test, the point's colour is written whatever the depth buffer holds.
    glDisable(GL_DEPTH_TEST);
    glColor4f(1, 0, 0, 1);
    glPointSize(1.0f);
    glBegin(GL_POINTS);
    glVertex3d(point[0], point[1], point[2]);
    glEnd();
    glFinish();
    // Pixel n covers window coordinates from n up to n + 1, so dropping the fraction picks the
    // pixel that contains the projected point.
    const TestSupport::Pixel hit = gl.pixel(static_cast<int>(wx), static_cast<int>(wy));
    EXPECT_EQ(hit, (TestSupport::Pixel{255, 0, 0, 255}));

    double ox = 0, oy = 0, oz = 0;
    // The depth from gluProject goes back in as well; x and y alone would only fix a line of
    // possible points.
    ASSERT_EQ(GLUExt::gluUnProject(wx, wy, wz, model, proj, viewport, &ox, &oy, &oz), 1);
    EXPECT_NEAR(ox, point[0], 1e-5);
    EXPECT_NEAR(oy, point[1], 1e-5);
    EXPECT_NEAR(oz, point[2], 1e-5);
}

}  // namespace
