// Quads and view trees drawn through a real offscreen GL context, checked
// pixel by pixel.
#include <GL/gl.h>

#include <gtest/gtest.h>

#include "engine/core/gl_state.h"
#include "engine/gui/gui_entity_pool.h"
#include "engine/gui/gui_quad.h"
#include "engine/gui/layout_params.h"
#include "engine/gui/view_group.h"
#include "tests/support/offscreen_gl.h"
#include "tests/support/view_fixtures.h"

using namespace Korrin;
using TestSupport::OffscreenGL;
using TestSupport::Pixel;
using TestSupport::SolidTexture;

namespace {

constexpr int kSize = 64;

const Pixel kBlack{0, 0, 0, 0};
const Pixel kRed{255, 0, 0, 255};
const Pixel kGreen{0, 255, 0, 255};
const Pixel kYellow{255, 255, 0, 255};
const Pixel kGrey{128, 128, 128, 255};

// The interface pass as the GUI manager runs it: one pixel per unit, origin
// bottom-left, vertex arrays on, depth test off.
template <typename DrawFn>
void interfacePass(DrawFn draw) {
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    GLAT::pushAttribute();
    GLAT::pushColor();
    GLAT::enableVertexArray();
    GLAT::disableDepthTest();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, kSize, 0, kSize, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    draw();
    GLAT::popColor();
    GLAT::popAttribute();
}

class Quad : public G_ABaseGUIEntity {
public:
    explicit Quad(const Rect& r, G_ABaseTexture* t = nullptr) {
        mTexture = t;
        mClippedRect = r;
        updateVertexBuffer();
        updateCoordBuffer();
    }
};

void expectPixel(const OffscreenGL& gl, int x, int y, const Pixel& want, const char* what) {
    const Pixel got = gl.pixel(x, y);
    EXPECT_TRUE(TestSupport::near(got, want)) << what << " at " << x << "," << y << ": got " << int(got.r) << " "
                                              << int(got.g) << " " << int(got.b) << " " << int(got.a);
}

}  // namespace

TEST(GuiQuadDraw, UntexturedQuadCoversExactlyItsRectangle) {
    OffscreenGL gl(kSize, kSize);
    ASSERT_TRUE(gl.ok());
    Quad q(Rect(10, 20, 5, 15));
    q.setColor(Rgb(1.0f, 0.0f, 0.0f));
    interfacePass([&] { q.draw(); });
    expectPixel(gl, 10, 5, kRed, "bottom-left");
    expectPixel(gl, 19, 14, kRed, "top-right");
    expectPixel(gl, 9, 5, kBlack, "left of it");
    expectPixel(gl, 20, 14, kBlack, "right of it");
    expectPixel(gl, 19, 15, kBlack, "above it");
    expectPixel(gl, 10, 4, kBlack, "below it");
    EXPECT_EQ(GLAT::attributeSize(), 0);
    EXPECT_EQ(GLAT::colorSize(), 0);

    // Colour times blend colour; a quad that is not renderable draws nothing.
    q.setColor(Rgb(1.0f, 1.0f, 0.0f));
    q.setBlendColor(Rgb(0.5f, 1.0f, 1.0f));
    Quad flat(Rect(30, 30, 0, 64));
    flat.setColor(Rgb(1.0f, 1.0f, 1.0f));
    interfacePass([&] {
        q.draw();
        flat.draw();
    });
    expectPixel(gl, 15, 10, Pixel{128, 255, 0, 255}, "tinted");
    expectPixel(gl, 30, 30, kBlack, "zero-width quad");
}

TEST(GuiQuadDraw, TexturedQuadIgnoresItsColourAndGeneratesOnce) {
    OffscreenGL gl(kSize, kSize);
    ASSERT_TRUE(gl.ok());
    SolidTexture green(4, 4, 0x00FF00FF);
    Quad q(Rect(0, 32, 0, 32), &green);
    q.setColor(Rgb(1.0f, 0.0f, 0.0f));
    interfacePass([&] { q.draw(); });
    expectPixel(gl, 16, 16, kGreen, "textured");
    expectPixel(gl, 40, 16, kBlack, "outside");
    EXPECT_EQ(green.generations, 1);
    EXPECT_EQ(green.getImageData(), nullptr);  // pixels freed after upload
    EXPECT_NE(green.m_texID, kNoTexture);

    q.setBlendColor(Rgb(0.5f, 0.5f, 0.5f));
    interfacePass([&] { q.draw(); });
    expectPixel(gl, 16, 16, Pixel{0, 128, 0, 255}, "tinted by the blend colour");
    EXPECT_EQ(green.generations, 1);

    q.setBlendColor(Rgb(1.0f, 1.0f, 1.0f));
    q.disableTexture();
    interfacePass([&] { q.draw(); });
    expectPixel(gl, 16, 16, kRed, "texture disabled: the colour shows");
    green.deleteTexture();
}

// A 32 x 32 grey panel in the top-left of a 64 x 64 window. Its child is
// 20 wide, half of it left of the panel, with an image that is blue on its
// left half and yellow on its right: only the yellow half may show.
TEST(ViewTreeDraw, ClippedChildShowsTheVisiblePartOfItsImage) {
    OffscreenGL gl(kSize, kSize);
    ASSERT_TRUE(gl.ok());
    G_GUIEntityPool* pool = G_GUIEntityPool::getInstance();
    G_ViewRoot* root = pool->getViewRoot();
    SolidTexture halves(2, 1, std::vector<uint32_t>{0x0000FFFF, 0xFFFF00FF});
    G_ViewGroup* panel = new G_ViewGroup();
    panel->setColor(Rgb(0.5f, 0.5f, 0.5f));
    root->addView(panel, new G_LayoutParams(32, 32, 16, 0));
    G_View* child = new G_View();
    child->setTexture(&halves);
    panel->addView(child, new G_LayoutParams(20, 10, -10, 4));
    G_View* hidden = new G_View();
    hidden->setColor(Rgb(1.0f, 0.0f, 0.0f));
    panel->addView(hidden, new G_LayoutParams(8, 8, 20, 20));
    hidden->setVisible(false);
    root->requestLayout(kSize, kSize);
    // Window rows: the panel spans y 32..64; the child y 50..60, x 16..26 after clipping.
    EXPECT_EQ(child->getClippedRect().x1, 16);
    EXPECT_EQ(child->getClippedRect().x2, 26);
    EXPECT_EQ(child->getClippedRect().y1, 50);
    EXPECT_EQ(child->getClippedRect().y2, 60);
    interfacePass([&] { root->draw(16.0); });
    expectPixel(gl, 16, 50, kYellow, "clipped edge");
    expectPixel(gl, 25, 59, kYellow, "far corner");
    expectPixel(gl, 15, 55, kBlack, "left of the panel");
    expectPixel(gl, 26, 55, kGrey, "panel right of the child");
    expectPixel(gl, 20, 49, kGrey, "panel below the child");
    expectPixel(gl, 20, 31, kBlack, "below the panel");
    expectPixel(gl, 40, 40, kGrey, "where the hidden view would be");
    EXPECT_EQ(halves.generations, 1);
    delete pool;
    halves.deleteTexture();
}

TEST(GuiEntityPoolGL, GenerateUploadsEveryRegisteredTextureAndFreesItsPixels) {
    OffscreenGL gl(8, 8);
    ASSERT_TRUE(gl.ok());
    G_GUIEntityPool* pool = G_GUIEntityPool::getInstance();
    SolidTexture* a = new SolidTexture(2, 2, 0xFF0000FF);
    SolidTexture* b = new SolidTexture(2, 2, 0x00FF00FF);
    pool->registerTexture(a);
    pool->registerTexture(b);
    pool->generateTexture();
    EXPECT_EQ(a->generations, 1);
    EXPECT_EQ(b->generations, 1);
    EXPECT_EQ(a->getImageData(), nullptr);
    EXPECT_NE(b->m_texID, kNoTexture);
    pool->generateTexture();
    EXPECT_EQ(a->generations, 1);  // already generated
    // A lost context: names forgotten, the next generation reloads the pixels.
    const unsigned int oldName = a->m_texID;
    pool->androidResume();
    EXPECT_EQ(a->m_texID, kNoTexture);
    pool->generateTexture();
    EXPECT_EQ(a->generations, 2);
    EXPECT_EQ(a->reloads, 1);
    GLuint stale = oldName;
    glDeleteTextures(1, &stale);
    delete pool;  // deletes both textures and their GL names
}

// The interface pass draws its quads as one run: the picture and the state
// left behind are those of the same quads drawn one by one, and a quad of
// alpha 0 is skipped only where blending makes it invisible anyway.
TEST(GuiQuadDraw, QuadsOfARunDrawWhatTheyDrawOneByOne) {
    OffscreenGL gl(kSize, kSize);
    ASSERT_TRUE(gl.ok());
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    SolidTexture red(2, 2, 0xFF0000FFu), seeThrough(2, 2, 0x00FF0080u);
    Quad a(Rect(0, 40, 0, 40), &red), b(Rect(20, 60, 20, 60)), c(Rect(10, 50, 30, 50), &seeThrough),
        hidden(Rect(0, 64, 0, 64)), disabled(Rect(5, 25, 45, 60), &red);
    b.setColor(Rgb(0.0f, 0.0f, 1.0f));
    b.setAlpha(0.5f);
    c.setBlendColor(Rgb(1.0f, 0.5f, 1.0f));
    hidden.setColor(Rgb(1.0f, 1.0f, 1.0f));
    hidden.setAlpha(0.0f);
    disabled.disableTexture();
    disabled.setColor(Rgb(0.0f, 1.0f, 0.0f));
    const std::vector<const Quad*> quads = {&a, &b, &hidden, &c, &disabled, &a};

    struct Result {
        std::vector<uint8_t> frame;
        GLboolean texture, coords, blend;
        float colour[4];
    };
    auto pass = [&](bool run, bool blend) {
        Result r{};
        interfacePass([&] {
            if (blend) GLAT::enableBlend();
            if (run) GLAT::beginQuadRun();
            for (const Quad* q : quads) q->draw();
            if (run) GLAT::endQuadRun();
            r.texture = glIsEnabled(GL_TEXTURE_2D);
            r.coords = glIsEnabled(GL_TEXTURE_COORD_ARRAY);
            r.blend = glIsEnabled(GL_BLEND);
            glGetFloatv(GL_CURRENT_COLOR, r.colour);
        });
        r.frame = gl.frame();
        return r;
    };
    for (bool blend : {true, false}) {
        SCOPED_TRACE(blend ? "blending" : "no blending");
        const Result single = pass(false, blend), run = pass(true, blend);
        EXPECT_TRUE(single.frame == run.frame);
        EXPECT_EQ(single.texture, run.texture);
        EXPECT_EQ(single.coords, run.coords);
        EXPECT_EQ(single.blend, run.blend);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(single.colour[i], run.colour[i]) << i;
        // Without blending the quad of alpha 0 paints white over everything.
        expectPixel(gl, 63, 63, blend ? kBlack : Pixel{255, 255, 255, 0}, "corner");
    }
    EXPECT_EQ(GLAT::attributeSize(), 0);
    EXPECT_EQ(GLAT::colorSize(), 0);
}

TEST(GuiQuadDraw, AnInvisibleQuadStillLoadsItsTextureAtItsFirstDraw) {
    OffscreenGL gl(kSize, kSize);
    ASSERT_TRUE(gl.ok());
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    SolidTexture texture(2, 2, 0xFF0000FFu);
    Quad q(Rect(0, 10, 0, 10), &texture);
    q.setAlpha(0.0f);
    interfacePass([&] {
        GLAT::enableBlend();
        GLAT::beginQuadRun();
        q.draw();
        GLAT::endQuadRun();
    });
    EXPECT_EQ(texture.generations, 1);
    EXPECT_NE(texture.m_texID, kNoTexture);
    expectPixel(gl, 5, 5, kBlack, "under the invisible quad");
}
